// Key table rows: one row type and one registration for every set of named
// actions, on an action handler and on the command line's command map.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ctrl/undo/action.h"
#include "ctrl/action_handler_for_test.h"
#include "ctrl/undo/action_processor.h"
#include "ctrl/keys/action_row.h"
#include "ctrl/cmd/cmd_ctrl.h"
#include "model/document_for_test.h"
#include "model/workspace_for_test.h"

namespace velkaro {
namespace {

using test::TestHandler;

// An owner that rows keep alive while they run (it has hold()); its work is
// logged, and a row may drop the last owner from outside while it runs.
struct RowTestOwner : std::enable_shared_from_this<RowTestOwner> {
  std::shared_ptr<RowTestOwner> hold() { return shared_from_this(); }

  // Shared with the test, which reads it after the owner went.
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<RowTestOwner>* outside = nullptr;
  bool done = true;
  bool can = false;
  // Where the "store" row stores a box, and at which column.
  std::shared_ptr<ModelWorkspace> ws;
  int32_t column = 0;
};

const CtrlActionRows<RowTestOwner>& row_test_rows()
{
  static const CtrlActionRows<RowTestOwner> rows = {
    {"plain", {"x", "y"}, N_("Plain work"), CtrlRecord::none,
     [](RowTestOwner& o) {
       o.log->push_back("plain");
       return false;
     }},
    {"step", {"y", "z"}, nullptr, CtrlRecord::diff,
     [](RowTestOwner& o) {
       // The only owner outside goes while the row runs; the row holds it.
       o.outside->reset();
       o.log->push_back("step");
       return o.done;
     }},
    {"store", {}, nullptr, CtrlRecord::diff,
     [](RowTestOwner& o) {
       o.ws->move_hv(o.column++, 0);
       (void)o.ws->store(test::Box::create("B"));
       return o.done;
     },
     [](RowTestOwner& o) { return o.can; }},
  };
  return rows;
}

TEST(ActionRows, RowsRegisterInOrderWithTheirKeysDescriptionsRecordsAndTests)
{
  const auto ws = ModelWorkspace::create<test::TestWorkspace>();
  const auto proc = CtrlActionProcessor::create();
  const auto h = TestHandler::create("ROWS", std::make_shared<test::Log>(), proc, ws);
  auto owner = std::make_shared<RowTestOwner>();
  owner->outside = &owner;
  const auto log = owner->log;
  ctrl_register_rows(*h, *owner, row_test_rows());

  const auto actions = h->enum_actions();
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[0]->get_name(), "plain");
  EXPECT_EQ(actions[1]->get_name(), "step");
  EXPECT_EQ(actions[2]->get_name(), "store");
  // The earlier row keeps a key a later one claims too.
  EXPECT_EQ(h->bound("y"), "plain");
  EXPECT_EQ(h->bound("z"), "step");
  EXPECT_EQ(actions[1]->get_app_keys(), (CtrlActionWrapper::Keys{"y", "z"}));
  EXPECT_EQ(actions[0]->get_description(), "Plain work");
  EXPECT_EQ(actions[1]->get_description(), std::nullopt);
  EXPECT_EQ(actions[0]->get_record(), CtrlRecord::none);
  EXPECT_EQ(actions[1]->get_record(), CtrlRecord::diff);
  EXPECT_EQ(actions[2]->get_record(), CtrlRecord::diff);
  EXPECT_FALSE(actions[0]->has_is_actionable_func());
  ASSERT_TRUE(actions[2]->has_is_actionable_func());
  EXPECT_FALSE(actions[2]->get_is_actionable());

  EXPECT_TRUE(h->action("plain")) << "unrecorded work counts as done";
  EXPECT_TRUE(proc->get_undo_stack().empty());
  EXPECT_TRUE(h->action("step"));
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(*log, (std::vector<std::string>{"plain", "step"})) << "the owner lived while its row ran";
}

TEST(ActionRows, RecordedRowsAreStepsWhenTheyChangeTheDocument)
{
  const auto ws = ModelWorkspace::create<test::TestWorkspace>();
  const auto proc = CtrlActionProcessor::create();
  const auto h = TestHandler::create("ROWS", std::make_shared<test::Log>(), proc, ws);
  const auto owner = std::make_shared<RowTestOwner>();
  owner->ws = ws;
  ctrl_register_rows(*h, *owner, row_test_rows());
  owner->can = true;
  EXPECT_TRUE(h->get_ah_map().at("store")->get_is_actionable());

  const std::string empty = test::document_of(*ws);
  owner->done = false;
  EXPECT_FALSE(h->action("store")) << "failed work is not done";
  EXPECT_TRUE(proc->get_undo_stack().empty()) << "nothing recorded";
  EXPECT_EQ(test::document_of(*ws), empty) << "and what it stored is taken back";
  owner->done = true;
  EXPECT_TRUE(h->action("store"));
  ASSERT_EQ(proc->get_undo_stack().size(), 1u);
  std::shared_ptr<RowTestOwner> outside = owner;
  owner->outside = &outside;
  EXPECT_TRUE(h->action("step")) << "work done";
  EXPECT_EQ(proc->get_undo_stack().size(), 1u) << "but a step that changed nothing is dropped";
}

// Replacement rows: the owner's work under the names of an included
// handler's actions, keyless and unlisted; the two rows that do nothing
// differ only in what they leave of the name in the actionable set.
TEST(ActionRows, ReplacementRowsRunTheOwnersWorkUnderAnIncludedName)
{
  const auto log = std::make_shared<test::Log>();
  const auto host = TestHandler::create("HOST", log);
  const auto base = TestHandler::create("BASE", log);
  for (const char* name : {"up", "left", "undo", "redo"})
    base->add_logged(name, {});
  host->include(base);
  static const CtrlActionRows<RowTestOwner> rows = {
    {"own", {"o"}, nullptr, CtrlRecord::none, [](RowTestOwner& o) { o.log->push_back("owner:own"); return true; }},
    ctrl_replacement_row<RowTestOwner>("up", [](RowTestOwner& o) { o.log->push_back("owner:up"); return false; },
                                       [](RowTestOwner& o) { return o.can; }),
    ctrl_switched_off_row<RowTestOwner>("undo"),
    ctrl_do_nothing_row<RowTestOwner>("redo"),
  };
  const auto owner = std::make_shared<RowTestOwner>();
  ctrl_register_rows(*host, *owner, rows);

  ASSERT_EQ(host->enum_actions().size(), 1u) << "replacements are not listed";
  EXPECT_EQ(host->enum_actions()[0]->get_name(), "own");
  EXPECT_EQ(host->get_replacement().size(), 3u);
  EXPECT_EQ(host->bound("o"), "own");

  EXPECT_TRUE(host->action("up")) << "a replacement runs unrecorded: done, whatever it reports";
  EXPECT_TRUE(host->action("left"));
  EXPECT_TRUE(host->action("undo"));
  EXPECT_TRUE(host->action("redo"));
  EXPECT_EQ(*log, (test::Log{"BASE:left"}));
  EXPECT_EQ(*owner->log, (std::vector<std::string>{"owner:up"}));

  // The test of a replacement decides the name's membership; "undo" is
  // switched off in menus too, "redo" stays as the base set has it.
  auto names = host->enum_actionable_name();
  EXPECT_FALSE(names.count("up"));
  EXPECT_FALSE(names.count("undo"));
  EXPECT_TRUE(names.count("redo"));
  EXPECT_TRUE(names.count("left"));
  owner->can = true;
  EXPECT_TRUE(host->enum_actionable_name().count("up"));
}

// The command line's commands: rows whose work takes the argument words.
struct RowTestCommands {
  std::vector<std::string> seen;
};

TEST(ActionRows, CommandRowsTakeTheirArgumentWords)
{
  using Args = CtrlCommandActionMap::Args;
  static const CtrlActionRows<RowTestCommands, const Args&> rows = {
    {"keep", {}, nullptr, CtrlRecord::none,
     [](RowTestCommands& c, const Args& args) {
       c.seen.insert(c.seen.end(), args.begin(), args.end());
       return true;
     }},
    {"fail", {}, nullptr, CtrlRecord::none, [](RowTestCommands&, const Args&) { return false; }},
  };
  RowTestCommands commands;
  CtrlCommandActionMap map;
  ctrl_register_rows(map, commands, rows);
  EXPECT_TRUE(map.has("keep"));
  EXPECT_TRUE(map.action("keep  a b"));
  EXPECT_EQ(commands.seen, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(map.action("fail x")) << "a command's result is its own";
  EXPECT_FALSE(map.action("none"));
}

} // namespace
} // namespace velkaro
