/*
 * Supplies the state-machine kit's inputs. These are the random-script alphabet, states put in
 * through the workspace, drawings made by keystrokes (optionally started from the insert popup),
 * and documents crowded onto one cell. It also holds the popup helpers, which find the shown menu
 * among mapped top-level windows, send it key events and close it. Each helper settles pending
 * events before it looks. The kit's destructor closes any popup still up.
 */
#include "stm/stm_modes_for_test.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/window.h>

#include "ctrl/gdk_events_for_test.h"
#include "view/bars_for_test.h"
#include "view/widgets_for_test.h"

namespace velkaro::test {

const RandomAlphabet& stm_alphabet()
{
  static const RandomAlphabet alphabet = {
    {"MOUSE", "MOUSE", "MOUSE", "TYPE",    "TYPE",    "h",     "j",       "k",      "l",      "h",
     "j",     "k",     "l",     "i",       "i",       "a",     "a",       "I",      "A",      "tt",
     "T",     "c",     "r",     "x",       "y",       "p",     "v",       "v",      "R",      "u",
     "u",     "<C-r>", "<Esc>", "<Esc>",   "<Enter>", "<Enter>", "w",     "b",      "o",      "O",
     "dd",    "gg",    "G",     "<Tab>",   "<Del>",   "<BS>",  "e",       "0",      "$",      "<C-c>",
     "<C-v>", "<C-x>", "<Left>", "<Right>", "<Up>",   "<Down>", "<plus>", "<minus>", "s",     "D"},
    {"ab", "x", "Zq", "<eacute>", "<Enter>", "<space>"},
    10,
    10,
    false,
  };
  return alphabet;
}

void put_state(StmWorkspace& ws, const std::string& name, int32_t x, int32_t y)
{
  ASSERT_TRUE(ws.insert_elm({x, y}, name)) << name << " at " << x << ", " << y;
}

void draw_by_keys(StmKit& kit, const StmDrawing& drawing)
{
  for (const auto& [name, at] : drawing.states)
    ASSERT_NO_FATAL_FAILURE(put_state(*kit.ws, name, at.x, at.y));
  // Each stroke first moves the cursor to its cell. A "popup " prefix opens the insert menu with
  // "i" and picks the transition item, which must leave the range mode current. Every stroke must
  // end back in the cell mode.
  for (const auto& [at, keys] : drawing.strokes) {
    kit.go(at.x, at.y);
    std::string_view rest = keys;
    if (rest.starts_with("popup ")) {
      StmVKMenu* menu = kit.popup_by_keys("i");
      ASSERT_NE(menu, nullptr) << keys;
      ASSERT_NO_FATAL_FAILURE(choose_item(*menu, "_Transaction"));
      ASSERT_EQ(kit.mode_name(), "RANGE MODE") << keys;
      // Drops the six characters of "popup " so that only the keys after it are sent.
      rest.remove_prefix(6);
    }
    kit.keys(rest);
    ASSERT_EQ(kit.mode_name(), "CELL MODE") << keys;
  }
}

void expect_one_step(StmKit& kit, const std::string& start, const std::vector<std::string>& cells,
                     const std::string& where)
{
  EXPECT_EQ(kit.mode_name(), "CELL MODE");
  EXPECT_EQ(kit.cells(), cells);
  EXPECT_EQ(kit.undo_steps(), 1u);
  EXPECT_TRUE(kit.command_bar->refusals.empty());
  kit.expect_reads_back_alike(where);
  // Requires exactly one undo step and no refusal, then that the document reads back alike and
  // that each step from start shows a change.
  expect_every_step_shows_a_change(kit, start);
}

std::vector<CrowdedDocument> stm_crowded_documents(int n)
{
  // For n = 3 the cell holds one element without pi, then two with pi="0" and pi="1". The element
  // argument carries the open tag's attributes, while name closes the tag. With n of 0 or 1 only
  // the first element is written.
  const auto nested = [n](const std::string& element, const std::string& name) {
    std::string cells = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workspace><element_cells>\n<cell h=\"1\" v=\"1\">";
    cells += "<" + element + ">t</" + name + ">\n";
    for (int i = 0; i < n - 1; ++i)
      cells += "<" + element + " pi=\"" + std::to_string(i) + "\">t</" + name + ">\n";
    return cells + "</cell></element_cells></workspace>\n";
  };
  // A transition from (0, 1) to (2, 1) and, on the cell it passes, n
  // transitions branching off it downwards: paths the editor draws, all
  // joined.
  std::string branches = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workspace><element_cells>\n"
                         "<cell h=\"0\" v=\"1\"><transaction width=\"2\">t</transaction></cell>\n<cell h=\"1\" v=\"1\">";
  // With n = 0 the cell at (1, 1) is left empty, and only the transition from (0, 1) remains.
  for (int i = 0; i < n; ++i)
    branches += "<transaction width=\"0\" height=\"1\" pi=\"0\" ph=\"0\" pv=\"1\">t</transaction>\n";
  branches += "</cell></element_cells></workspace>\n";
  return {
    {"nested composites", nested("composite width=\"1\" height=\"1\"", "composite"), {1, 1}},
    {"transitions branching off one", branches, {1, 1}},
  };
}

namespace {

// Sends input until the popup is up (see StmKit::popup_by_keys()).
StmVKMenu* popup_by(const std::function<void()>& input)
{
  // Settling after the input lets the popup get mapped before shown_popup() scans for it.
  input();
  settle();
  return shown_popup();
}

} // namespace

// Closing here stops a menu left up by one test from being found by the next test's shown_popup().
StmKit::~StmKit() { close_popups(); }

StmVKMenu* StmKit::popup_by_keys(std::string_view pattern)
{
  return popup_by([this, pattern] { keys(pattern); });
}

StmVKMenu* StmKit::popup_by_double_press(const CellPos& cell)
{
  return popup_by([this, cell] { double_press(cell); });
}

StmVKMenu* shown_popup()
{
  // The first mapped top-level window whose child is an StmVKMenu wins. The result is null when
  // none is mapped.
  for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
    if (!top->get_mapped())
      continue;
    if (auto* menu = dynamic_cast<StmVKMenu*>(top->get_child()))
      return menu;
  }
  return nullptr;
}

void menu_keys(StmVKMenu& menu, std::string_view pattern)
{
  for (const auto& key : script_keys(pattern)) {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(menu.gobj()));
    auto event = key_event(GDK_KEY_PRESS, window, key.get_keyval(), key.get_state());
    // GTK's menu keys are key bindings, which go by the hardware key.
    GdkKeymapKey* entries = nullptr;
    gint n = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_window_get_display(window)),
                                          key.get_keyval(), &entries, &n) &&
        n > 0) {
      // The first keymap entry's code and group are used. A keyval with no entry leaves the event
      // as key_event made it.
      event->key.hardware_keycode = static_cast<guint16>(entries[0].keycode);
      event->key.group = static_cast<guint8>(entries[0].group);
    }
    // g_free accepts null, so this runs even when the lookup failed.
    g_free(entries);
    gtk_widget_event(GTK_WIDGET(menu.gobj()), event.get());
  }
}

void choose_item(StmVKMenu& menu, const std::string& label)
{
  auto* item = find_item(menu, label);
  ASSERT_NE(item, nullptr) << label;
  // The item is selected and Enter is pressed, so the choice goes through the menu's own key
  // handling rather than a direct activation.
  menu.select_item(*item);
  menu_keys(menu, "<Enter>");
  settle();
}

std::vector<std::string> labels_of(StmVKMenu& menu)
{
  std::vector<std::string> labels;
  for (Gtk::MenuItem* item : items_of(menu))
    labels.push_back(item->get_label());
  return labels;
}

std::string selected_label(StmVKMenu& menu)
{
  GtkWidget* selected = gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(menu.gobj()));
  return selected ? gtk_menu_item_get_label(GTK_MENU_ITEM(selected)) : "";
}

void close_popups()
{
  // Deactivates each mapped popup found until none is left, then settles.
  while (StmVKMenu* menu = shown_popup())
    menu->deactivate();
  settle();
}

} // namespace velkaro::test
