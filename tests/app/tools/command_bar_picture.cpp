// Draws the sequence editor's command bar, WIDTH pixels wide, as it shows
// the refusal TEXT, into the PNG image OUT, and ends: 0 when the image was
// written.
// Usage: velkaro_command_bar_picture WIDTH TEXT OUT.png
//
// The bar is the window's own (ViewCommandBar over a sequence context, told
// the refusal through CtrlContext::show_refusal()), drawn on a window off
// the screen of the same display, so that its text comes out as the
// editor's window draws it. The whole-program test compares the bottom of a
// screenshot of the editor with this picture: so it reads what the command
// bar says.
//
// Needs a display; the context reads its configuration from
// XDG_CONFIG_HOME.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <gdkmm/pixbuf.h>
#include <glibmm/main.h>
#include <gtkmm/main.h>
#include <gtkmm/offscreenwindow.h>

#include "seq/context.h"
#include "seq/doc/workspace.h"
#include "view/command_bar.h"

using namespace velkaro;

int main(int argc, char** argv)
{
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s WIDTH TEXT OUT.png\n", argv[0]);
    return 2;
  }
  const int width = std::atoi(argv[1]);
  if (width <= 0) {
    std::fprintf(stderr, "%s: WIDTH must be a positive number of pixels\n", argv[0]);
    return 2;
  }
  int gtk_argc = 1;
  Gtk::Main kit(gtk_argc, argv);

  const auto ws = ModelWorkspace::create<SeqWorkspace>();
  const auto ctx = SeqContext::create(ws);
  const auto bar = std::make_shared<ViewCommandBar>(ctx);
  ctx->set_command_bar(bar);

  Gtk::OffscreenWindow window;
  window.set_size_request(width, -1);
  window.add(*bar);
  window.show_all();
  ctx->show_refusal(argv[2]);

  // Drawn once the main loop has laid the window out and painted it.
  bool drawn = false;
  bar->signal_draw().connect_notify([&drawn](const Cairo::RefPtr<Cairo::Context>&) { drawn = true; }, true);
  bar->queue_draw();
  for (int i = 0; i < 1000 && !drawn; ++i)
    Glib::MainContext::get_default()->iteration(true);
  while (Glib::MainContext::get_default()->iteration(false)) {
  }
  const Glib::RefPtr<Gdk::Pixbuf> picture = window.get_pixbuf();
  if (!drawn || !picture) {
    std::fprintf(stderr, "%s: the bar was not drawn\n", argv[0]);
    return 1;
  }
  picture->save(argv[3], "png");
  window.remove();
  ctx->clear_ports();
  return 0;
}
