/*
 * Implements the widget-driving helpers: frame settles pending events around a wait for the
 * window's next draw, and activate, press and press_modifier each dispatch a synthetic GDK event
 * through gtk_main_do_event and then call frame. PopupTurn keeps a process-wide count of nested
 * turns and takes an exclusive flock on a per-display file only on the first.
 */
#include "view/widgets_for_test.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/window.h>

#include "ctrl/gdk_events_for_test.h"

namespace velkaro::test {

void frame(Gtk::Window& window)
{
  settle();
  // Only a mapped window is waited on for a draw; an unmapped one is just settled.
  if (window.get_mapped())
    gtk_test_widget_wait_for_draw(GTK_WIDGET(window.gobj()));
  settle();
}

void activate(Gtk::Window& window)
{
  GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
  // The event holds its own reference to the GdkWindow, which gdk_event_free releases.
  event->focus_change.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
  event->focus_change.send_event = TRUE;
  event->focus_change.in = TRUE;
  gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_main_do_event(event);
  gdk_event_free(event);
  frame(window);
}

void press(Gtk::Window& window, guint keyval, guint state)
{
  auto event = key_event(GDK_KEY_PRESS, window.get_window()->gobj(), keyval, state);
  // GTK's key bindings (Return activating the focus widget) look keys up by
  // their hardware code.
  GdkKeymapKey* keys = nullptr;
  gint n = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys, &n) &&
      n > 0) {
    // When the keyval has several keymap entries, the first one is used.
    event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    event->key.group = static_cast<guint8>(keys[0].group);
  }
  g_free(keys);
  gtk_main_do_event(event.get());
  frame(window);
}

void press_modifier(Gtk::Window& window, guint keyval)
{
  auto event = key_event(GDK_KEY_PRESS, window.get_window()->gobj(), keyval);
  event->key.is_modifier = 1;
  gtk_main_do_event(event.get());
  frame(window);
}

namespace {

// The turns this process holds, and the lock file's descriptor while it
// holds any.
int turns = 0;
int turn_fd = -1;

// One lock file per display, in the temporary folder.
std::string turn_path()
{
  std::string display = gdk_display_get_name(gdk_display_get_default());
  for (char& c : display)
    if (c == '/')
      c = '_';
  // Slashes in the display name are replaced so the lock stays one file in the temporary folder;
  // display ":0" gives "velkaro-test-popups-:0.lock".
  return std::string(g_get_tmp_dir()) + "/velkaro-test-popups-" + display + ".lock";
}

} // namespace

PopupTurn::PopupTurn()
{
  // Only the outermost turn opens and locks the file; nested ones just count.
  if (turns++ > 0)
    return;
  turn_fd = open(turn_path().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (turn_fd < 0) {
    ADD_FAILURE() << "cannot open " << turn_path() << ": " << g_strerror(errno);
    return;
  }
  // flock blocks until no other process holds the lock, and is retried when a signal interrupts
  // it.
  while (flock(turn_fd, LOCK_EX) != 0)
    if (errno != EINTR) {
      ADD_FAILURE() << "cannot lock " << turn_path() << ": " << g_strerror(errno);
      break;
    }
}

PopupTurn::~PopupTurn()
{
  // The file is closed only when the outermost turn ends, and never if it could not be opened.
  if (--turns > 0 || turn_fd < 0)
    return;
  // Closing the file drops the lock.
  close(turn_fd);
  turn_fd = -1;
}

} // namespace velkaro::test
