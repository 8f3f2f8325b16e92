// The class-diagram context: its ten modes in order, the focused connector
// and what it decides, "now-text-elm", the class-box navigation, and the
// edits of its modes as recorded steps of its history.

#include <typeindex>
#include <vector>

#include <gtest/gtest.h>

#include "cls/cell_mode.h"
#include "cls/cls_ctrl_kit_for_test.h"
#include "cls/connect_mode.h"
#include "cls/context.h"
#include "cls/doc/class_element.h"
#include "cls/doc/cls_ws_for_test.h"
#include "cls/doc/connectors.h"
#include "cls/edit_connector_mode.h"
#include "cls/mode_text.h"
#include "cls/select_cell_mode.h"
#include "cls/select_connector_mode.h"
#include "ctrl/modes/move_view_mode.h"
#include "ctrl/undo/action_processor.h"
#include "ctrl/undo/delegate_action.h"
#include "model/text_element.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace velkaro {
namespace {

TEST(ClsContext, TenModesInOrderTheCellModeFirst)
{
  VELKARO_REQUIRE_GTK();
  test::ClsKit kit;
  const std::vector<std::type_index> want = {
    typeid(ClsCellMode),          typeid(ClsSelectCellMode),   typeid(ClsSelectConnectorMode),
    typeid(ClsConnectMode),       typeid(ClsNormalModeInClass), typeid(ClsVisualModeInClass),
    typeid(ClsInsertModeNormal),  typeid(ClsInsertModeDirect), typeid(ClsEditConnectorMode),
    typeid(CtrlMoveViewMode),
  };
  std::vector<std::type_index> got;
  for (const auto& m : kit.ctx->get_mode_list())
    got.emplace_back(typeid(*m));
  EXPECT_EQ(got, want);
  const std::vector<std::string> names = {"CELL MODE", "SELECT CELL MODE", "SELECT CONNECTOR MODE", "CONNECT MODE",
                                          "NORMAL MODE (CLASS)", "VISUAL MODE (CLASS)", "INSERT MODE (NORMAL)",
                                          "INSERT MODE (DIRECT)", "EDIT CONNECTOR MODE", "MOVE VIEW MODE"};
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(kit.ctx->get_mode_list()[i]->get_name(), names[i]);
  EXPECT_EQ(kit.mode_name(), "CELL MODE");
  EXPECT_EQ(kit.ctx->get_default_mode(), kit.ctx->get_mode_list().front());
  EXPECT_EQ(kit.ctx->get_focused_connector(), nullptr);
  EXPECT_FALSE(kit.ctx->get_check_copy());
  EXPECT_EQ(kit.ctx->get_name(), "ClsContext");
}

TEST(ClsContext, NullWorkspaceBuildsNothing)
{
  test::LogCapture capture;
  EXPECT_EQ(ClsContext::create(nullptr), nullptr);
}

TEST(ClsContext, NowTextElmAndClassNavigation)
{
  VELKARO_REQUIRE_GTK();
  test::ClsKit kit;
  auto& ws = *kit.ws;
  ASSERT_TRUE(ws.add_class({1, 1}));
  ASSERT_TRUE(ws.add_text({3, 1}));
  ASSERT_TRUE(ws.add_text({4, 1}));
  ASSERT_TRUE(ws.add_class({6, 1}));
  const auto klass = std::dynamic_pointer_cast<ClsClassElement>(ws.elm_at({1, 1}));
  ASSERT_TRUE(klass);
  klass->active_text_elem = klass->name_elem;

  kit.go(1, 1);
  EXPECT_EQ(kit.ctx->get_now_text_elm(), klass->name_elem);
  EXPECT_TRUE(kit.ctx->get_check_copy());
  kit.go(3, 1);
  EXPECT_EQ(kit.ctx->get_now_text_elm(), ws.elm_at({3, 1}));
  kit.go(2, 1);
  EXPECT_EQ(kit.ctx->get_now_text_elm(), nullptr);

  // From a free text "w" passes the other free text and stops at the next
  // class box; from the last class box it stays.
  kit.go(3, 1);
  kit.keys("w");
  EXPECT_EQ(kit.cursor(), (CellPos{6, 1}));
  kit.keys("w");
  EXPECT_EQ(kit.cursor(), (CellPos{6, 1}));
  kit.keys("b");
  EXPECT_EQ(kit.cursor(), (CellPos{1, 1}));
}


// Each edit a mode makes of the class workspace is one step that records the
// workspace's changes (CtrlActionProcessor::record), and undo takes it back.
TEST(ClsContext, EveryEditOfTheWorkspaceIsARecordedStep)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    CellPos at;
    bool focus_connector;
    const char* keys;
  };
  const Case cases[] = {
    {"add a class", {3, 4}, false, "c"},
    {"cut a class", {1, 1}, false, "x"},
    {"cut the focused connector", {8, 8}, true, "x"},
    {"cut a range", {1, 1}, false, "vlx"},
    {"open rows", {0, 2}, false, "vji"},
    {"remove a row", {0, 1}, false, "vdd"},
    {"draw a connector", {1, 1}, false, "Rjjj<CR>"},
    {"remove the selected connector", {1, 1}, false, "rx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ClsKit kit;
    test::cls_put_class(*kit.ws, 1, 1, "A");
    test::cls_put_class(*kit.ws, 5, 1, "B");
    test::cls_put_class(*kit.ws, 1, 4, "C");
    const auto con = test::cls_draw(*kit.ws, "association", {1, 1}, {5, 1});
    const std::string start = kit.doc();
    kit.go(c.at.x, c.at.y);
    if (c.focus_connector)
      kit.ctx->set_focused_connector(con);
    kit.keys(c.keys);
    EXPECT_EQ(kit.mode_name(), "CELL MODE");
    ASSERT_EQ(kit.undo_steps(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<CtrlDelegateAction>(kit.ctx->get_action_proc()->get_undo_stack().back()));
    EXPECT_NE(kit.doc(), start);
    kit.keys("u");
    EXPECT_EQ(kit.doc(), start);
  }
}

} // namespace
} // namespace velkaro
