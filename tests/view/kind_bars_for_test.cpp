/*
 * Builds the shared rows and checks declared in the header. A BarsWindow packs a kind's menu bar
 * above its tool bar in a shown window, and the expect_ functions read those widgets back through
 * lines_of, items_of and the bars' foreach walkers. expect_bars_follow_states drives an EditorKit
 * through each state and waits for the delayed actionable refresh. Only then does it compare every
 * entry's and button's sensitivity with the context's actionable names.
 */
#include "view/kind_bars_for_test.h"

#include <gtest/gtest.h>

#include "ctrl/gdk_events_for_test.h"
#include "view/bars_for_test.h"
#include "view/context_menu.h"
#include "view/icon_bundle.h"
#include "view/menu_item.h"
#include "view/tool_button.h"

namespace velkaro::test {

const BarLines EDIT_MENU_HEAD_LINES = {
  "_Undo -> undo", "_Redo -> redo", "---", "_Copy -> copy", "Cu_t -> cut", "_Paste -> paste", "---",
};
const BarLines EDIT_MENU_TAIL_LINES = {"---", "Toggle HV Mode -> toggle-hv", "---", "_Key setting -> key-setting"};
const BarLines TOOL_BAR_HEAD_LINES = {
  "New -> new-file", "Open -> open-file", "Save -> save-file", "Export PNG image -> export-png-n", "|",
  "Undo -> undo",    "Redo -> redo",      "|",                 "Toggle HV Modes -> toggle-hv",     "|",
  "Copy -> copy",    "Cut -> cut",        "Paste -> paste",    "|",
};
const BarLines TOOL_BAR_LINE_LINES = {
  "Insert row -> insert-row", "Insert column -> insert-col", "Delete row -> delete-row",
  "Delete column -> delete-col", "|",
};
const BarLines TOOL_BAR_HELP_LINES = {"Help -> manual"};

BarLines joined_lines(std::initializer_list<BarLines> groups)
{
  BarLines lines;
  for (const BarLines& group : groups)
    lines.insert(lines.end(), group.begin(), group.end());
  return lines;
}

BarsWindow::BarsWindow(std::unique_ptr<ViewMainMenu> menu_bar, std::unique_ptr<ViewToolBar> tool_bar)
  : menu_bar(std::move(menu_bar)), tool_bar(std::move(tool_bar))
{
  // Neither bar expands nor fills, so each keeps its natural height in the vertical box.
  box.pack_start(*this->menu_bar, false, false);
  box.pack_start(*this->tool_bar, false, false);
  window.add(box);
  window.show_all();
  settle();
}

BarsWindow::~BarsWindow()
{
  // Members are destroyed in reverse order (box, window, tool_bar, menu_bar), so the box goes
  // before the bars; they are taken out of it first, and only their unique_ptrs free them.
  box.remove(*menu_bar);
  box.remove(*tool_bar);
}

Gtk::Menu& BarsWindow::menu(const std::string& title)
{
  auto* top = find_item(*menu_bar, title);
  // EXPECT_TRUE rather than ASSERT_TRUE, since gtest's ASSERT_ macros can only return from
  // functions returning void.
  EXPECT_TRUE(top) << title;
  return *top->get_submenu();
}

ViewMenuItem* BarsWindow::entry(const std::string& title, const std::string& label)
{
  return find_item<ViewMenuItem>(menu(title), label);
}

ViewToolButton* BarsWindow::button(const std::string& action)
{
  ViewToolButton* found = nullptr;
  // Every button is visited; when two buttons share an action name, the last one visited is
  // returned.
  tool_bar->foreach_tool_btn([&](ViewToolButton& b) {
    if (b.action_name == action)
      found = &b;
  });
  return found;
}

void expect_menu_bar_holds(BarsWindow& bars, const BarLines& titles, const std::vector<MenuLines>& menus)
{
  BarLines shown;
  // The top-level labels in bar order, so the comparison checks order as well as presence.
  for (Gtk::MenuItem* item : items_of(*bars.menu_bar))
    shown.push_back(item->get_label());
  EXPECT_EQ(shown, titles);
  for (const MenuLines& menu : menus) {
    SCOPED_TRACE(menu.title);
    auto* top = find_item(*bars.menu_bar, menu.title);
    // An ASSERT here returns from the whole function, so a missing title leaves the menus after it
    // unchecked.
    ASSERT_TRUE(top && top->get_submenu());
    EXPECT_EQ(lines_of(*top->get_submenu()), menu.lines);
  }
}

void expect_tool_bar_holds(BarsWindow& bars, const BarLines& lines)
{
  EXPECT_EQ(lines_of(*bars.tool_bar), lines);
  // An ASSERT inside this lambda returns only from the lambda, so a button without a child skips
  // its own checks while the walk goes on.
  bars.tool_bar->foreach_tool_btn([](ViewToolButton& button) {
    // The display name is the tooltip too.
    ASSERT_TRUE(button.get_child());
    EXPECT_EQ(button.get_child()->get_tooltip_text(), button.get_label());
    // Its icon is drawn into the bundle at build time.
    std::string error;
    // The icon's name is the action name plus ".png", loaded at 16 by 16; error carries the load
    // message into the failure output.
    const auto icon = view_icon_load(button.action_name + ".png", 16, 16, &error);
    EXPECT_TRUE(icon) << button.action_name << ": " << error;
  });
}

int expect_buttons_follow(BarsWindow& bars, const CtrlIActionHandler::NameSet& names)
{
  int buttons = 0;
  bars.tool_bar->foreach_tool_btn([&](ViewToolButton& button) {
    ++buttons;
    // "manual" is expected enabled whatever the set, so with an empty set it is the only sensitive
    // button.
    EXPECT_EQ(button.get_sensitive(), names.contains(button.action_name) || button.action_name == "manual")
      << button.action_name;
  });
  return buttons;
}

BarsCounts expect_bars_follow(BarsWindow& bars, const CtrlIActionHandler::NameSet& names)
{
  BarsCounts counts;
  bars.menu_bar->foreach_menu_item([&](ViewMenuItem& item) {
    ++counts.entries;
    EXPECT_EQ(item.get_sensitive(), names.contains(item.action_name) || item.action_name == "manual")
      << item.get_label();
  });
  counts.buttons = expect_buttons_follow(bars, names);
  // These hold in every state checked, on top of the per-entry rule above.
  EXPECT_FALSE(bars.entry("_Help", "_Version info.")->get_sensitive());
  EXPECT_TRUE(bars.entry("_Help", "_Manual")->get_sensitive());
  EXPECT_TRUE(bars.button("manual")->get_sensitive());
  return counts;
}

void expect_bars_follow_states(EditorKit& kit, BarsWindow& bars, std::span<const BarsState> states,
                               const BarsStateCheck& also)
{
  for (const BarsState& s : states) {
    SCOPED_TRACE(s.name);
    // A state with at restarts from cell mode at that cell; without it, keys continue from where
    // the previous state left the kit, so the order of states matters.
    if (s.at) {
      kit.context().change_to_cell_mode();
      kit.go(s.at->x, s.at->y);
    }
    kit.keys(s.keys);
    // Stops the remaining states, since later ones may build on the mode this one reaches.
    ASSERT_EQ(kit.mode_name(), s.mode);
    // The bars change only after the delayed refresh, so names read before it could disagree with
    // what they show.
    wait_for_actionable_refresh(kit.context());
    const CtrlIActionHandler::NameSet names = kit.context().enum_actionable_name();
    const BarsCounts counts = expect_bars_follow(bars, names);
    if (also)
      also(s, names, counts);
  }
}

Gtk::Menu* right_press_popup(ViewContextMenu& popup, GdkWindow* window, double x, double y)
{
  gtk_main_do_event(button_event(GDK_BUTTON_PRESS, window, GDK_BUTTON_SECONDARY, x, y).get());
  return popup.get_popup();
}

} // namespace velkaro::test
