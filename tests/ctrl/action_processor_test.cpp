// The undo processor through a real workspace: actions store and remove
// boxes while their changes are recorded; after every step the serialized
// document, the stacks and the cursor moves are compared with the expected
// ones.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ctrl/undo/action.h"
#include "ctrl/undo/action_processor.h"
#include "ctrl/undo/delegate_action.h"
#include "ctrl/undo/undo_group.h"
#include "ctrl/undo/undo_preview.h"
#include "ctrl/action_handler_for_test.h"
#include "model/workspace_diff.h"
#include "model/workspace_for_test.h"
#include "support/test_env.h"

namespace velkaro {
namespace {

using test::Box;
using test::document_of;
using test::FakeCursor;
using test::TestWorkspace;

// Box "A" lives at (0, 1), "B" at (1, 1), and so on.
CellPos cell_of(const std::string& name) { return {name[0] - 'A', 1}; }

// Edits "+N" (store box N) and "-N" (remove it).
void apply_edits(ModelWorkspace& ws, const std::vector<std::string>& edits)
{
  for (const auto& edit : edits) {
    const std::string name = edit.substr(1);
    if (edit[0] == '+') {
      ws.move_to(cell_of(name));
      ASSERT_TRUE(ws.store(Box::create(name)));
    } else {
      const auto elm = ws.elm_at(cell_of(name));
      ASSERT_TRUE(elm) << edit;
      ws.remove(elm);
    }
  }
}

// The document holding exactly the boxes named.
std::string document_with(const std::vector<std::string>& names)
{
  const auto ws = ModelWorkspace::create<TestWorkspace>();
  for (const auto& name : names)
    apply_edits(*ws, {"+" + name});
  return document_of(*ws);
}

enum class ProcOp { exec, fail, undo, undo_in_place, redo, open_group, close_group, open_preview, take_back, keep };

struct ProcStep {
  ProcOp op;
  std::vector<std::string> edits; // what an executed action does
  CellPos cursor;                 // the context's cursor before the step
  std::vector<std::string> doc;   // the boxes afterwards
  size_t undo_size;
  int redo_size; // -1: no redo history
  std::optional<CellPos> moved_to;
};

struct ProcScript {
  const char* name;
  std::vector<ProcStep> steps;
};

const CellPos C0{0, 0};
const CellPos C1{5, 5};
const CellPos C2{6, 6};
const CellPos C3{7, 7};

const std::vector<ProcScript> PROC_SCRIPTS = {
  {"undo and redo move the cursor to the recorded cell",
   {{ProcOp::exec, {"+H"}, C1, {"H"}, 1, -1, {}},
    {ProcOp::exec, {"+A"}, C2, {"H", "A"}, 2, -1, {}},
    {ProcOp::undo, {}, C0, {"H"}, 1, 1, C2},
    {ProcOp::undo, {}, C0, {}, 0, 2, C1},
    {ProcOp::undo, {}, C0, {}, 0, 2, {}},
    {ProcOp::redo, {}, C0, {"H"}, 1, 1, C1},
    {ProcOp::redo, {}, C0, {"H", "A"}, 2, 0, C2},
    {ProcOp::redo, {}, C0, {"H", "A"}, 2, 0, {}}}},
  {"undo without moving the cursor, then redo moves it",
   {{ProcOp::exec, {"+H"}, C1, {"H"}, 1, -1, {}},
    {ProcOp::undo_in_place, {}, C0, {}, 0, 1, {}},
    {ProcOp::redo, {}, C0, {"H"}, 1, 0, C1}}},
  {"a failed action keeps both stacks and the redo history",
   {{ProcOp::exec, {"+H"}, C1, {"H"}, 1, -1, {}},
    {ProcOp::exec, {"+A"}, C2, {"H", "A"}, 2, -1, {}},
    {ProcOp::undo, {}, C0, {"H"}, 1, 1, C2},
    {ProcOp::fail, {}, C3, {"H"}, 1, 1, {}},
    {ProcOp::redo, {}, C0, {"H", "A"}, 2, 0, C2}}},
  // Left in the document, B would be on neither stack, and the steps
  // recorded after it would patch a document they do not fit.
  {"a failed action is taken back with what it changed",
   {{ProcOp::exec, {"+H"}, C1, {"H"}, 1, -1, {}},
    {ProcOp::exec, {"+A"}, C2, {"H", "A"}, 2, -1, {}},
    {ProcOp::undo, {}, C0, {"H"}, 1, 1, C2},
    {ProcOp::fail, {"+B", "-H"}, C3, {"H"}, 1, 1, {}},
    {ProcOp::undo, {}, C0, {}, 0, 2, C1},
    {ProcOp::redo, {}, C0, {"H"}, 1, 1, C1},
    {ProcOp::redo, {}, C0, {"H", "A"}, 2, 0, C2}}},
  {"a successful action drops the redo history",
   {{ProcOp::exec, {"+H"}, C1, {"H"}, 1, -1, {}},
    {ProcOp::exec, {"+A"}, C2, {"H", "A"}, 2, -1, {}},
    {ProcOp::undo, {}, C0, {"H"}, 1, 1, C2},
    {ProcOp::exec, {"+B"}, C3, {"H", "B"}, 2, -1, {}},
    {ProcOp::redo, {}, C0, {"H", "B"}, 2, -1, {}}}},
  // An undo would seem to take such a step back without effect.
  {"an action that changes nothing is no step and keeps the redo history",
   {{ProcOp::exec, {"+H"}, C1, {"H"}, 1, -1, {}},
    {ProcOp::exec, {"+A"}, C2, {"H", "A"}, 2, -1, {}},
    {ProcOp::undo, {}, C0, {"H"}, 1, 1, C2},
    {ProcOp::exec, {}, C3, {"H"}, 1, 1, {}},
    {ProcOp::exec, {"+B", "-B"}, C3, {"H"}, 1, 1, {}},
    {ProcOp::redo, {}, C0, {"H", "A"}, 2, 0, C2}}},
  {"the actions recorded while a group is open are one step",
   {{ProcOp::exec, {"+H"}, C1, {"H"}, 1, -1, {}},
    {ProcOp::open_group, {}, C0, {"H"}, 1, -1, {}},
    {ProcOp::exec, {"+A"}, C2, {"H", "A"}, 2, -1, {}},
    {ProcOp::exec, {"+B"}, C3, {"H", "A", "B"}, 2, -1, {}},
    {ProcOp::close_group, {}, C0, {"H", "A", "B"}, 2, -1, {}},
    {ProcOp::exec, {"+C"}, C3, {"H", "A", "B", "C"}, 3, -1, {}},
    {ProcOp::undo, {}, C0, {"H", "A", "B"}, 2, 1, C3},
    {ProcOp::undo, {}, C0, {"H"}, 1, 2, C2},
    {ProcOp::redo, {}, C0, {"H", "A", "B"}, 2, 1, C2}}},
  // Undone in the wrong order (X's addition first) X would come back;
  // redone in the wrong order (its removal first) X would stay.
  {"a group's step is undone newest first and redone oldest first",
   {{ProcOp::open_group, {}, C0, {}, 0, -1, {}},
    {ProcOp::exec, {"+X"}, C1, {"X"}, 1, -1, {}},
    {ProcOp::exec, {"+Z"}, C2, {"X", "Z"}, 1, -1, {}},
    {ProcOp::exec, {"-X"}, C3, {"Z"}, 1, -1, {}},
    {ProcOp::close_group, {}, C0, {"Z"}, 1, -1, {}},
    {ProcOp::undo, {}, C0, {}, 0, 1, C1},
    {ProcOp::redo, {}, C0, {"Z"}, 1, 0, C1}}},
  {"a group whose changes cancel out leaves no step and the redo history it found",
   {{ProcOp::exec, {"+H"}, C1, {"H"}, 1, -1, {}},
    {ProcOp::undo, {}, C0, {}, 0, 1, C1},
    {ProcOp::open_group, {}, C0, {}, 0, 1, {}},
    {ProcOp::exec, {"+X"}, C2, {"X"}, 1, -1, {}},
    {ProcOp::exec, {"-X"}, C2, {}, 0, 1, {}},
    {ProcOp::close_group, {}, C0, {}, 0, 1, {}},
    {ProcOp::redo, {}, C0, {"H"}, 1, 0, C1}}},
  {"after an undo a group begins a new step",
   {{ProcOp::open_group, {}, C0, {}, 0, -1, {}},
    {ProcOp::exec, {"+A"}, C1, {"A"}, 1, -1, {}},
    {ProcOp::exec, {"+B"}, C1, {"A", "B"}, 1, -1, {}},
    {ProcOp::undo, {}, C0, {}, 0, 1, C1},
    {ProcOp::exec, {"+C"}, C2, {"C"}, 1, -1, {}},
    {ProcOp::exec, {"+D"}, C2, {"C", "D"}, 1, -1, {}},
    {ProcOp::close_group, {}, C0, {"C", "D"}, 1, -1, {}}}},
  // As a mergeable head stays mergeable through an undo and a redo.
  {"a redo makes a group's step the newest again, and what comes next joins it",
   {{ProcOp::open_group, {}, C0, {}, 0, -1, {}},
    {ProcOp::exec, {"+A"}, C1, {"A"}, 1, -1, {}},
    {ProcOp::undo, {}, C0, {}, 0, 1, C1},
    {ProcOp::redo, {}, C0, {"A"}, 1, 0, C1},
    {ProcOp::exec, {"+B"}, C2, {"A", "B"}, 1, -1, {}},
    {ProcOp::close_group, {}, C0, {"A", "B"}, 1, -1, {}},
    {ProcOp::undo, {}, C0, {}, 0, 1, C1}}},
  // What a range mode takes back, a cancelled insertion among them, leaves
  // no redo step that would bring it back.
  {"a preview taken back leaves the redo history its step dropped",
   {{ProcOp::exec, {"+H"}, C1, {"H"}, 1, -1, {}},
    {ProcOp::exec, {"+A"}, C2, {"H", "A"}, 2, -1, {}},
    {ProcOp::undo, {}, C0, {"H"}, 1, 1, C2},
    {ProcOp::open_preview, {}, C0, {"H"}, 1, 1, {}},
    {ProcOp::exec, {"+B"}, C3, {"H", "B"}, 2, -1, {}},
    {ProcOp::take_back, {}, C0, {"H"}, 1, 1, {}},
    {ProcOp::exec, {"+C"}, C3, {"H", "C"}, 2, -1, {}},
    {ProcOp::close_group, {}, C0, {"H"}, 1, 1, {}},
    {ProcOp::redo, {}, C0, {"H", "A"}, 2, 0, C2}}},
  {"a kept preview is one step, whatever it took back before",
   {{ProcOp::open_preview, {}, C0, {}, 0, -1, {}},
    {ProcOp::exec, {"+A"}, C1, {"A"}, 1, -1, {}},
    {ProcOp::take_back, {}, C0, {}, 0, -1, {}},
    {ProcOp::exec, {"+B"}, C2, {"B"}, 1, -1, {}},
    {ProcOp::exec, {"+C"}, C2, {"B", "C"}, 1, -1, {}},
    {ProcOp::take_back, {}, C0, {}, 0, -1, {}},
    {ProcOp::exec, {"+D"}, C3, {"D"}, 1, -1, {}},
    {ProcOp::keep, {}, C0, {"D"}, 1, -1, {}},
    {ProcOp::exec, {"+E"}, C1, {"D", "E"}, 2, -1, {}},
    {ProcOp::undo, {}, C0, {"D"}, 1, 1, C1},
    {ProcOp::undo, {}, C0, {}, 0, 2, C3}}},
};

void PrintTo(const ProcScript& script, std::ostream* os) { *os << script.name; }

class ProcessorScript : public ::testing::TestWithParam<ProcScript> {
protected:
  void run(const ProcStep& step)
  {
    cursor->now = step.cursor;
    cursor->moves.clear();
    switch (step.op) {
    case ProcOp::exec:
    case ProcOp::fail: {
      const bool succeed = step.op != ProcOp::fail;
      const auto edits = step.edits;
      auto action = CtrlDelegateAction::create(ws, [this, edits, succeed] {
        apply_edits(*ws, edits);
        return succeed;
      });
      EXPECT_EQ(proc->execute(action), succeed);
      EXPECT_EQ(proc->get_last_action(), action);
      break;
    }
    case ProcOp::undo: proc->undo(true); break;
    case ProcOp::undo_in_place: proc->undo(false); break;
    case ProcOp::redo: proc->redo(); break;
    case ProcOp::open_group: group = std::make_unique<CtrlUndoGroup>(proc); break;
    case ProcOp::close_group:
      group.reset();
      preview.reset();
      break;
    case ProcOp::open_preview: preview = std::make_unique<CtrlUndoPreview>(proc, true); break;
    case ProcOp::take_back: preview->take_back(); break;
    case ProcOp::keep:
      preview->keep();
      preview.reset();
      break;
    }
  }

  std::shared_ptr<TestWorkspace> ws = ModelWorkspace::create<TestWorkspace>();
  std::shared_ptr<CtrlActionProcessor> proc = CtrlActionProcessor::create();
  std::shared_ptr<FakeCursor> cursor = std::make_shared<FakeCursor>();
  std::unique_ptr<CtrlUndoGroup> group;
  std::unique_ptr<CtrlUndoPreview> preview;
};

TEST_P(ProcessorScript, DocumentStacksAndCursorAfterEachStep)
{
  proc->set_ctrl(cursor);
  const auto& steps = GetParam().steps;
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1));
    const ProcStep& step = steps[i];
    run(step);
    EXPECT_EQ(document_of(*ws), document_with(step.doc));
    EXPECT_EQ(proc->get_undo_stack().size(), step.undo_size);
    EXPECT_EQ(proc->get_has_undo_stack(), step.undo_size > 0);
    const auto& redo = proc->get_redo_stack();
    EXPECT_EQ(redo ? static_cast<int>(redo->size()) : -1, step.redo_size);
    EXPECT_EQ(proc->get_has_redo_stack(), step.redo_size > 0);
    const std::vector<CellPos> moves = step.moved_to ? std::vector<CellPos>{*step.moved_to} : std::vector<CellPos>{};
    EXPECT_EQ(cursor->moves, moves);
    EXPECT_FALSE(ws->get_diff()) << "a record was left open";
    for (const auto& kept : proc->get_undo_stack())
      EXPECT_TRUE(kept->get_has_changes()) << "no step without a change";
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ProcessorScript, ::testing::ValuesIn(PROC_SCRIPTS),
                         [](const ::testing::TestParamInfo<ProcScript>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c)))
                               c = '_';
                           return name;
                         });

// An action that logs its undo and redo and refuses or accepts merges.
class LoggingAction : public CtrlAction {
public:
  LoggingAction(std::string name, std::vector<std::string>& log, bool accept_merge = true)
    : m_name(std::move(name)), m_log(log), m_accept_merge(accept_merge)
  {
  }
  bool merge(const std::shared_ptr<CtrlAction>& other) override
  {
    return m_accept_merge && CtrlAction::merge(other);
  }

protected:
  void undo_own() override
  {
    CtrlAction::undo_own();
    m_log.push_back("undo " + m_name);
  }
  void redo_own() override
  {
    m_log.push_back("redo " + m_name);
    CtrlAction::redo_own();
  }

private:
  std::string m_name;
  std::vector<std::string>& m_log;
  bool m_accept_merge;
};

TEST(ActionProcessor, ActionsJoinedInAGroupAreUndoneNewestFirstAndRecordNoCursor)
{
  std::vector<std::string> log;
  const auto proc = CtrlActionProcessor::create();
  const auto cursor = std::make_shared<FakeCursor>();
  proc->set_ctrl(cursor);
  const auto h = std::make_shared<LoggingAction>("H", log);
  const auto a = std::make_shared<LoggingAction>("A", log);
  const auto b = std::make_shared<LoggingAction>("B", log);
  {
    const CtrlUndoGroup group(proc);
    cursor->now = C1;
    ASSERT_TRUE(proc->execute(h));
    cursor->now = C2;
    ASSERT_TRUE(proc->execute(a));
    ASSERT_TRUE(proc->execute(b));
  }

  EXPECT_EQ(h->get_next_action(), a);
  EXPECT_EQ(a->get_next_action(), b);
  EXPECT_EQ(h->get_cursor_cell(), C1);
  EXPECT_EQ(a->get_cursor_cell(), (CellPos{-1, -1}));
  EXPECT_EQ(b->get_cursor_cell(), (CellPos{-1, -1}));

  proc->undo(true);
  proc->redo();
  EXPECT_EQ(log, (std::vector<std::string>{"undo B", "undo A", "undo H", "redo H", "redo A", "redo B"}));
  EXPECT_EQ(cursor->moves, (std::vector<CellPos>{C1, C1}));
}

TEST(ActionProcessor, RefusedMergePushesTheActionWithItsCursorCell)
{
  std::vector<std::string> log;
  const auto proc = CtrlActionProcessor::create();
  const auto cursor = std::make_shared<FakeCursor>();
  proc->set_ctrl(cursor);
  const auto head = std::make_shared<LoggingAction>("H", log, false);
  const CtrlUndoGroup group(proc);
  ASSERT_TRUE(proc->execute(head));
  cursor->now = C2;
  const auto next = std::make_shared<LoggingAction>("A", log);
  ASSERT_TRUE(proc->execute(next));
  EXPECT_EQ(proc->get_undo_stack().size(), 2u);
  EXPECT_EQ(next->get_cursor_cell(), C2);
  EXPECT_FALSE(head->get_next_action());
}

TEST(ActionProcessor, WithoutCursorHolderNothingIsRecordedOrMoved)
{
  const auto ws = ModelWorkspace::create<TestWorkspace>();
  const auto proc = CtrlActionProcessor::create();
  const auto action = CtrlDelegateAction::create(ws, [&ws] {
    apply_edits(*ws, {"+H"});
    return true;
  });
  ASSERT_TRUE(proc->execute(action));
  EXPECT_EQ(action->get_cursor_cell(), (CellPos{-1, -1}));

  // A holder set afterwards still finds no recorded cell to go back to.
  const auto cursor = std::make_shared<FakeCursor>();
  proc->set_ctrl(cursor);
  proc->undo(true);
  EXPECT_EQ(document_of(*ws), document_with({}));
  proc->redo();
  EXPECT_EQ(document_of(*ws), document_with({"H"}));
  EXPECT_TRUE(cursor->moves.empty());
}

TEST(ActionProcessor, EmptyStacksAndResetChangeNothingElse)
{
  const auto proc = CtrlActionProcessor::create();
  const auto first_last = proc->get_last_action();
  ASSERT_TRUE(first_last);
  EXPECT_FALSE(first_last->get_ws());
  proc->undo(true);
  proc->redo();
  EXPECT_FALSE(proc->get_has_undo_stack());
  EXPECT_FALSE(proc->get_redo_stack().has_value());

  ASSERT_TRUE(proc->execute(CtrlAction::create()));
  ASSERT_TRUE(proc->execute(CtrlAction::create()));
  proc->undo(true);
  const auto last = proc->get_last_action();
  proc->reset();
  EXPECT_FALSE(proc->get_has_undo_stack());
  EXPECT_FALSE(proc->get_redo_stack().has_value());
  EXPECT_EQ(proc->get_last_action(), last);
}

TEST(ActionProcessor, AFailedExecutionStillBecomesTheLastAction)
{
  class Failing : public CtrlAction {
  public:
    bool execute() override { return false; }
  };
  const auto proc = CtrlActionProcessor::create();
  const auto failing = std::make_shared<Failing>();
  EXPECT_FALSE(proc->execute(failing));
  EXPECT_EQ(proc->get_last_action(), failing);
  EXPECT_FALSE(proc->get_has_undo_stack());
}

TEST(ActionProcessor, EveryStepThatChangesTheDocumentMarksItModifiedAndTellsOnce)
{
  struct Case {
    const char* what;
    std::function<bool(ModelWorkspace&)> func;
    bool changes;
    // How often the observers are told.
    int updates;
  };
  const std::vector<Case> cases = {
    {"a store that announces nothing",
     [](ModelWorkspace& ws) {
       ws.move_hv(3, 3);
       return ws.store(Box::create("N"));
     },
     true, 1},
    // Taken back: the document went and came back, so the observers are
    // told, but it is not modified, not even while they are told.
    {"a change reported as nothing done",
     [](ModelWorkspace& ws) {
       ws.move_hv(3, 3);
       (void)ws.store(Box::create("N"));
       return false;
     },
     false, 1},
    {"line changes that announce themselves twice",
     [](ModelWorkspace& ws) { return ws.insert_row(0) && ws.insert_col(0); }, true, 1},
    {"nested steps",
     [](ModelWorkspace& ws) {
       ws.begin_step();
       ws.signal_update();
       ws.end_step(true);
       return ws.remove_row(1);
     },
     true, 1},
    {"nothing changed", [](ModelWorkspace&) { return true; }, false, 0},
    {"a store and its removal", [](ModelWorkspace& ws) {
       const auto n = Box::create("N");
       ws.move_hv(3, 3);
       (void)ws.store(n);
       ws.remove(n);
       return true;
     },
     false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto ws = ModelWorkspace::create<TestWorkspace>();
    ws->move_hv(1, 1);
    ASSERT_TRUE(ws->store(Box::create("A")));
    const auto proc = CtrlActionProcessor::create();
    int updates = 0;
    std::vector<bool> seen_modified;
    ws->signal_updated().connect([&] {
      ++updates;
      seen_modified.push_back(ws->modified);
    });
    const std::string before = document_of(*ws);
    (void)proc->execute(CtrlDelegateAction::create(ws, [&] { return c.func(*ws); }));
    EXPECT_EQ(document_of(*ws) != before, c.changes);
    EXPECT_EQ(ws->modified, c.changes);
    EXPECT_EQ(updates, c.updates);
    EXPECT_EQ(proc->get_has_undo_stack(), c.changes) << "a step without a change is dropped";
    // Undo, then redo, of what the undo stack took.
    for (const bool undo : {true, false}) {
      if (!proc->get_has_undo_stack())
        break;
      ws->modified = false;
      updates = 0;
      if (undo)
        proc->undo(false);
      else
        proc->redo();
      // Patching with an empty record still announces itself, once.
      EXPECT_TRUE(ws->modified || !c.changes) << (undo ? "undo" : "redo");
      EXPECT_EQ(updates, 1) << (undo ? "undo" : "redo");
    }
    EXPECT_TRUE(std::all_of(seen_modified.begin(), seen_modified.end(), [&c](bool b) { return b == c.changes; }))
      << "observers see the flag as the step leaves it";
  }

  // A dry run on the scratch cells is no change of the document.
  const auto ws = ModelWorkspace::create<TestWorkspace>();
  const auto proc = CtrlActionProcessor::create();
  int updates = 0;
  ws->signal_updated().connect([&] { ++updates; });
  ws->is_tmp = true;
  (void)proc->execute(CtrlDelegateAction::create(ws, [&] { return ws->insert_row(0); }));
  ws->is_tmp = false;
  EXPECT_EQ(updates, 0);
  EXPECT_FALSE(ws->modified);
}

// A step that leaves the document as it found it is no step, whether it
// changed nothing, was taken back, or ended as the joined steps of a group
// that cancel out: the modified flag is as it was before the step began.
// Only a step that is kept marks the document modified, and a document
// saved in the middle of a step differs from its file once the step is
// taken back.
TEST(ActionProcessor, AStepLeftAsIfNeverMadeLeavesTheModifiedFlagAsItFoundIt)
{
  struct Run {
    std::shared_ptr<TestWorkspace> ws;
    std::shared_ptr<CtrlActionProcessor> proc;
    bool exec(const std::vector<std::string>& edits, bool succeed = true)
    {
      return proc->execute(CtrlDelegateAction::create(ws, [this, edits, succeed] {
        apply_edits(*ws, edits);
        return succeed;
      }));
    }
  };
  struct Case {
    const char* name;
    std::function<void(Run&, const std::function<void()>& save)> steps;
    bool modified;
    size_t undo_size;
  };
  const std::vector<Case> cases = {
    {"a step kept", [](Run& r, const auto&) { r.exec({"+B"}); }, true, 1},
    {"a failed step", [](Run& r, const auto&) { r.exec({"+B"}, false); }, false, 0},
    {"a store and its removal", [](Run& r, const auto&) { r.exec({"+B", "-B"}); }, false, 0},
    {"a box replaced by one alike", [](Run& r, const auto&) { r.exec({"-A", "+A"}); }, false, 0},
    {"a group whose steps cancel out",
     [](Run& r, const auto&) {
       const CtrlUndoGroup group(r.proc);
       r.exec({"+B"});
       r.exec({"-B"});
     },
     false, 0},
    {"a preview taken back",
     [](Run& r, const auto&) {
       CtrlUndoPreview preview(r.proc, true);
       r.exec({"+B"});
       preview.take_back();
     },
     false, 0},
    {"a group whose steps cancel out, saved in between",
     [](Run& r, const std::function<void()>& save) {
       const CtrlUndoGroup group(r.proc);
       r.exec({"+B"});
       save();
       r.exec({"-B"});
     },
     true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run r{ModelWorkspace::create<TestWorkspace>(), CtrlActionProcessor::create()};
    apply_edits(*r.ws, {"+A"});
    test::TempDir dir;
    const auto save = [&] { ASSERT_TRUE(r.ws->save(dir.file("saved.xml"))); };
    save();
    c.steps(r, save);
    EXPECT_EQ(r.ws->modified, c.modified);
    EXPECT_EQ(r.proc->get_undo_stack().size(), c.undo_size);
  }
}

// A line opened or removed moves what is anchored on it or beyond; an
// element anchored before it that covers it stays as it was, so that with
// nothing beyond the step changed nothing and is no step.
TEST(ActionProcessor, ALineThroughAnElementAnchoredBeforeItAloneIsNoStep)
{
  struct Case {
    const char* what;
    std::function<bool(ModelWorkspace&)> line;
  };
  const std::vector<Case> cases = {
    {"a column opened", [](ModelWorkspace& ws) { return ws.insert_col(3); }},
    {"a row opened", [](ModelWorkspace& ws) { return ws.insert_row(3); }},
    {"a column removed", [](ModelWorkspace& ws) { return ws.remove_col(3); }},
    {"a row removed", [](ModelWorkspace& ws) { return ws.remove_row(3); }},
  };
  for (const Case& c : cases)
    for (const bool beyond : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (beyond ? ", a box beyond it" : ", nothing beyond it"));
      const auto ws = ModelWorkspace::create<TestWorkspace>();
      // A box at (1, 1) covering the cells up to (5, 5).
      const auto wide = Box::create("W");
      wide->dh = 4;
      wide->dv = 4;
      ws->move_hv(1, 1);
      ASSERT_TRUE(ws->store(wide));
      if (beyond) {
        ws->move_hv(4, 4);
        ASSERT_TRUE(ws->store(Box::create("B")));
      }
      ws->modified = false;
      const auto proc = CtrlActionProcessor::create();
      const std::string before = document_of(*ws);
      EXPECT_TRUE(proc->execute(CtrlDelegateAction::create(ws, [&] { return c.line(*ws); })));
      EXPECT_EQ(document_of(*ws) != before, beyond);
      EXPECT_EQ(proc->get_has_undo_stack(), beyond);
      EXPECT_EQ(ws->modified, beyond);
    }
}

// An action whose recording a test runs directly.
struct RecordingAction : CtrlAction {
  using CtrlAction::CtrlAction;
  using CtrlAction::record_changes;
};

TEST(Action, RecordChangesClosesTheRecordAndKeepsItWhateverTheResult)
{
  const auto ws = ModelWorkspace::create<TestWorkspace>();
  for (const bool result : {true, false}) {
    SCOPED_TRACE(result);
    const auto action = std::make_shared<RecordingAction>(ws);
    std::shared_ptr<const ModelWorkspaceDiff> open_while_running;
    EXPECT_EQ(action->record_changes([&] {
      open_while_running = ws->get_diff();
      return result;
    }),
              result);
    EXPECT_FALSE(ws->get_diff());
    ASSERT_TRUE(action->get_diff());
    EXPECT_EQ(action->get_diff(), open_while_running);
  }
}

TEST(Action, RecordChangesPutsBackARecordThatWasOpen)
{
  const auto ws = ModelWorkspace::create<TestWorkspace>();
  const auto outer = ws->new_diff();
  ws->set_diff(outer);
  const auto action = std::make_shared<RecordingAction>(ws);
  action->record_changes([&ws] {
    apply_edits(*ws, {"+A"});
    return true;
  });
  EXPECT_EQ(ws->get_diff(), outer);
  apply_edits(*ws, {"+B"});
  ws->set_diff(nullptr);
  // Each record holds its own change: undoing the inner one keeps B.
  action->undo();
  EXPECT_EQ(document_of(*ws), document_with({"B"}));
}

TEST(Action, WithoutWorkspaceTheFunctionRunsAndNothingIsRecorded)
{
  const auto action = std::make_shared<RecordingAction>();
  bool ran = false;
  EXPECT_TRUE(action->record_changes([&ran] { return ran = true; }));
  EXPECT_TRUE(ran);
  EXPECT_FALSE(action->get_diff());
  action->undo();
  action->redo();
}

// An action that counts how often its chain asks it anything while actions
// join the chain, and how deep the stack goes while it is undone.
class CountingAction : public CtrlAction {
public:
  struct Counts {
    size_t asked = 0;
    size_t undone = 0;
    size_t redone = 0;
  };
  explicit CountingAction(Counts& counts, bool takes_in = false) : m_counts(counts), m_takes_in(takes_in) {}

protected:
  void undo_own() override { ++m_counts.undone; }
  void redo_own() override { ++m_counts.redone; }
  bool get_takes_in() const override
  {
    ++m_counts.asked;
    return m_takes_in;
  }
  bool take_in(const std::shared_ptr<CtrlAction>&) override
  {
    ++m_counts.asked;
    return false;
  }

private:
  Counts& m_counts;
  bool m_takes_in;
};

// Joining n actions one at a time to a step (the class editor's block
// fallback joins one a line) asks each action a bounded number of times:
// the count grows as n, not n squared. A chain far longer than the stack
// could recurse through is undone, redone and freed.
TEST(Action, AChainJoinedOneAtATimeCostsItsLengthAndNeedsNoStack)
{
  std::map<size_t, size_t> asked;
  for (const size_t n : {size_t{1000}, size_t{4000}, size_t{200000}}) {
    SCOPED_TRACE(n);
    CountingAction::Counts counts;
    {
      // A text edit heads the step and is asked to take in each joiner.
      const auto head = std::make_shared<CountingAction>(counts, /*takes_in=*/true);
      for (size_t i = 1; i < n; ++i)
        ASSERT_TRUE(head->merge(std::make_shared<CountingAction>(counts)));
      asked[n] = counts.asked;
      EXPECT_LE(counts.asked, 2 * n);
      head->undo();
      head->redo();
    }
    EXPECT_EQ(counts.undone, n);
    EXPECT_EQ(counts.redone, n);
  }
  EXPECT_LE(asked[4000], 4 * (asked[1000] + 2));
}

// n steps joined in one group through the processor (the class editor's
// block fallback opens one line a step): each step joining is judged by
// what it brings, not by a walk of the whole chain and every record joined
// before, so the work grows as n, not n squared; and one undo still takes
// all of it back.
TEST(ActionProcessor, StepsJoinedInAGroupCostTheirNumber)
{
  struct Case {
    const char* name;
    std::function<bool(ModelWorkspace&, int)> step;
  };
  const std::vector<Case> cases = {
    {"a box stored a step",
     [](ModelWorkspace& ws, int i) {
       ws.move_to({i % 100, 2 + i / 100});
       return ws.store(Box::create("b"));
     }},
    {"a row opened a step", [](ModelWorkspace& ws, int) { return ws.insert_line(CellDir::v, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<int, uint64_t> weighed;
    for (const int n : {1000, 4000}) {
      const auto ws = ModelWorkspace::create<TestWorkspace>();
      // A box that every opened row moves.
      apply_edits(*ws, {"+A"});
      const std::string start = document_of(*ws);
      const auto proc = CtrlActionProcessor::create();
      const uint64_t before = CtrlAction::get_weighed();
      {
        const CtrlUndoGroup group(proc);
        for (int i = 0; i < n; ++i)
          ASSERT_TRUE(proc->record(ws, CtrlRecord::diff, [&] { return c.step(*ws, i); }));
      }
      weighed[n] = CtrlAction::get_weighed() - before;
      ASSERT_EQ(proc->get_undo_stack().size(), 1u);
      proc->undo(false);
      EXPECT_EQ(document_of(*ws), start);
    }
    EXPECT_GT(weighed[1000], 0u);
    EXPECT_LE(weighed[4000], 5 * weighed[1000]) << weighed[1000] << ", then " << weighed[4000];
  }
}

TEST(DelegateAction, EveryRecordedRunIsANewActionWithARecordOfItsOwn)
{
  const auto ws = ModelWorkspace::create<TestWorkspace>();
  const auto proc = CtrlActionProcessor::create();
  int runs = 0;
  const auto work = [&] {
    apply_edits(*ws, {std::string("+") + static_cast<char>('A' + runs++)});
    return true;
  };
  ASSERT_TRUE(proc->record(ws, CtrlRecord::diff, work));
  ASSERT_TRUE(proc->record(ws, CtrlRecord::diff, work));
  EXPECT_EQ(runs, 2);
  const auto& stack = proc->get_undo_stack();
  ASSERT_EQ(stack.size(), 2u);
  EXPECT_EQ(proc->get_last_action(), stack[1]);
  EXPECT_NE(stack[0], stack[1]);
  EXPECT_NE(stack[0]->get_diff(), stack[1]->get_diff());
  proc->undo(true);
  EXPECT_EQ(document_of(*ws), document_with({"A"}));
}

TEST(DelegateAction, ARecordedStepStartsFresh)
{
  const auto ws = ModelWorkspace::create<TestWorkspace>();
  const auto proc = CtrlActionProcessor::create();
  ASSERT_TRUE(proc->record(ws, CtrlRecord::diff, [&ws] {
    apply_edits(*ws, {"+A"});
    return true;
  }));
  const auto first = proc->get_last_action();
  EXPECT_EQ(first->get_ws(), ws);
  ASSERT_TRUE(first->get_diff());
  EXPECT_FALSE(first->get_diff()->get_is_empty());
  EXPECT_EQ(first->get_cursor_cell(), (CellPos{-1, -1})) << "no cursor holder";
  ASSERT_TRUE(proc->record(ws, CtrlRecord::diff, [] { return true; }));
  const auto plain = proc->get_last_action();
  EXPECT_NE(plain, first);
  EXPECT_NE(plain->get_diff(), first->get_diff());
  EXPECT_TRUE(plain->get_diff()->get_is_empty());
  // Unrecorded work just runs.
  bool ran = false;
  EXPECT_FALSE(proc->record(ws, CtrlRecord::none, [&ran] { return !(ran = true); }));
  EXPECT_TRUE(ran);
  EXPECT_EQ(proc->get_last_action(), plain);
  EXPECT_EQ(proc->get_undo_stack().size(), 1u) << "the step that changed nothing is dropped";
}

// A step recorded inside a running one: stored B is removed again by the
// running step afterwards. Undone in the order of recording (B's removal
// with A, before B's storing), B would come back.
TEST(ActionProcessor, AStepRecordedInsideARunningOneIsPartOfItInTheOrderOfTheChanges)
{
  const auto ws = ModelWorkspace::create<TestWorkspace>();
  const auto proc = CtrlActionProcessor::create();
  apply_edits(*ws, {"+H"});
  const std::string start = document_of(*ws);
  ASSERT_TRUE(proc->record(ws, CtrlRecord::diff, [&] {
    apply_edits(*ws, {"+A"});
    EXPECT_TRUE(proc->record(ws, CtrlRecord::diff, [&] {
      apply_edits(*ws, {"+B"});
      return true;
    }));
    // An inner step that fails is taken back alone.
    EXPECT_FALSE(proc->record(ws, CtrlRecord::diff, [&] {
      apply_edits(*ws, {"+C"});
      return false;
    }));
    apply_edits(*ws, {"-B", "-H"});
    return true;
  }));
  EXPECT_EQ(document_of(*ws), document_with({"A"}));
  ASSERT_EQ(proc->get_undo_stack().size(), 1u);
  proc->undo(false);
  EXPECT_EQ(document_of(*ws), start);
  proc->redo();
  EXPECT_EQ(document_of(*ws), document_with({"A"}));
}

TEST(ActionProcessor, APreviewOpenedInsideARunningStepTakesItBack)
{
  const auto ws = ModelWorkspace::create<TestWorkspace>();
  const auto proc = CtrlActionProcessor::create();
  std::unique_ptr<CtrlUndoPreview> preview;
  // As a key inserts an element and enters the mode that stretches it.
  ASSERT_TRUE(proc->record(ws, CtrlRecord::diff, [&] {
    apply_edits(*ws, {"+A"});
    preview = std::make_unique<CtrlUndoPreview>(proc, true);
    return true;
  }));
  ASSERT_EQ(proc->get_undo_stack().size(), 1u);
  preview->take_back();
  EXPECT_EQ(document_of(*ws), document_with({}));
  ASSERT_TRUE(proc->record(ws, CtrlRecord::diff, [&] {
    apply_edits(*ws, {"+B"});
    return true;
  }));
  preview.reset();
  EXPECT_EQ(document_of(*ws), document_with({})) << "cancelled: neither the insertion nor the preview is left";
  EXPECT_FALSE(proc->get_has_undo_stack());
  EXPECT_FALSE(proc->get_has_redo_stack());
}

} // namespace
} // namespace velkaro
