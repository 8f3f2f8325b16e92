// A refused editing key in the window: the command bar says why in place
// of the mode's name, no dialog comes, and the next key (or the command
// line) takes the words away. Keys go to the window as the display sends
// them; the bar is drawn on a real image surface.

#include <string>
#include <vector>

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <pangomm/layout.h>

#include "app/app_for_test.h"
#include "app/main_window.h"
#include "ctrl/cmd/cmd_ctrl.h"
#include "ctrl/modes/mode.h"
#include "seq/context.h"
#include "support/test_env.h"
#include "view/command_bar.h"
#include "view/widgets_for_test.h"

namespace velkaro::test {
namespace {

// The column just right of the rightmost lit pixel of the bar as it draws
// itself now: where its text at the left ends (no keys are pending at the
// right).
int text_end(ViewCommandBar& bar)
{
  const int width = bar.get_allocated_width();
  const int height = bar.get_allocated_height();
  const auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, width, height);
  gtk_widget_draw(GTK_WIDGET(bar.gobj()), Cairo::Context::create(surface)->cobj());
  surface->flush();
  const unsigned char* data = surface->get_data();
  int end = 0;
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * surface->get_stride());
    for (int x = end; x < width; ++x)
      if ((row[x] & 0xffffff) != 0)
        end = x + 1;
  }
  return end;
}

int pixel_width(const Glib::RefPtr<Pango::Layout>& layout)
{
  int width = 0, height = 0;
  layout->get_pixel_size(width, height);
  return width;
}

// What the window's command bar holds as the refusal it shows.
std::string shown(MainWindow& window)
{
  return window.get_command_bar().get_cmd()->get_refusal_layout()->get_text();
}

class WindowRefusals : public MainWindowFixture {
protected:
  // A new window, shown and active, as the user has it.
  std::unique_ptr<MainWindow> shown_window()
  {
    auto window = make_window();
    window->show_all();
    activate(*window);
    frame(*window);
    return window;
  }
};

TEST_F(WindowRefusals, EachRefusedEditIsSaidInTheCommandBarWithoutADialog)
{
  VELKARO_REQUIRE_GTK();
  const auto window = shown_window();
  struct Case {
    const char* what;
    // Typed from cell (0, 0) of an empty document.
    const char* keys;
    const char* said;
  };
  // A life line in column 0 ("i"), then the refused key.
  const std::vector<Case> cases{
    {"an insertion", "ijM", "Nothing is inserted: a new message starts only on an empty cell."},
    {"a fragment", "ivllI",
     "No fragment is made there: a fragment needs at least three columns and three rows."},
    {"a paste", "iyjjp",
     "Nothing is pasted: the life-line cell at (0, 2) is in the way, and it goes only with the life line at "
     "(0, 0), outside the pasted cells."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window->get_ctrl()->new_context(std::nullopt);
    frame(*window);
    type_keys(*window, c.keys);
    EXPECT_EQ(shown(*window), c.said);
    EXPECT_EQ(window->get_ctrl()->get_refusal(), c.said);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
  }
}

TEST_F(WindowRefusals, TheRefusalStandsInPlaceOfTheModeUntilTheNextKey)
{
  VELKARO_REQUIRE_GTK();
  const auto window = shown_window();
  auto& bar = window->get_command_bar();
  const int mode_end = text_end(bar);
  ASSERT_GT(mode_end, 0);
  EXPECT_LE(mode_end, pixel_width(bar.get_cmd()->get_mode_layout()) + 2) << "the mode's name alone";

  type_keys(*window, "ijM");
  frame(*window);
  const int refusal_width = pixel_width(bar.get_cmd()->get_refusal_layout());
  ASSERT_GT(refusal_width, mode_end + 100);
  const int said_end = text_end(bar);
  EXPECT_GT(said_end, refusal_width - 10) << "the bar draws the refusal";
  EXPECT_LE(said_end, refusal_width + 2);
  EXPECT_EQ(window->get_ctrl()->get_now_mode()->get_name(), "CELL MODE");

  // Any next key takes it away, before it does its own work.
  press(*window, GDK_KEY_j);
  EXPECT_EQ(shown(*window), "");
  EXPECT_EQ(text_end(bar), mode_end);
  EXPECT_EQ(window->get_ctrl()->get_now_cell(), (CellPos{0, 2}));

  // So does the command line: its prompt takes the bar, and the refusal
  // does not come back when it closes.
  type_keys(*window, "M:");
  EXPECT_EQ(shown(*window), "");
  press(*window, GDK_KEY_Escape);
  EXPECT_EQ(shown(*window), "");
  EXPECT_EQ(text_end(bar), mode_end);
  EXPECT_TRUE(dialogs.messages.empty());
}

} // namespace
} // namespace velkaro::test
