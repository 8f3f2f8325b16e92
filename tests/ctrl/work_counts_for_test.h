#pragma once
// The work of an edit, counted for the tests that show it grows with what
// the edit touches rather than with its square: the links between elements
// followed, the elements the workspace looks at, the grid edges it moves,
// the work of its covering index and the entries its record looks at.
// A test runs each edit at two sizes in one run and compares the counts,
// never a time.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "ctrl/context.h"
#include "ctrl/undo/action.h"
#include "ctrl/undo/action_processor.h"
#include "model/document_for_test.h"
#include "model/workspace.h"
#include "model/workspace_diff.h"

namespace velkaro::test {


// The work press (keys pressed) did on ctx's document, the records of a
// step it made included (a text action keeps none).
inline uint64_t work_of(CtrlContext& ctx, const std::function<void()>& press)
{
  const auto& proc = *ctx.get_action_proc();
  const size_t steps = proc.get_undo_stack().size();
  const uint64_t before = work_so_far(*ctx.get_ws());
  press();
  uint64_t work = work_so_far(*ctx.get_ws()) - before;
  if (proc.get_undo_stack().size() > steps)
    for (const CtrlAction* a = proc.get_undo_stack().back().get(); a; a = a->get_next_action().get())
      if (a->get_diff())
        work += a->get_diff()->get_entries_visited();
  return work;
}

// Every edit of smaller did some work, and at most factor times as much at
// the larger size of larger.
inline void expect_work_grows_at_most(const std::map<std::string, uint64_t>& smaller,
                                      const std::map<std::string, uint64_t>& larger, uint64_t factor)
{
  ASSERT_EQ(smaller.size(), larger.size());
  for (const auto& [edit, work] : smaller) {
    EXPECT_GT(work, 0u) << edit;
    EXPECT_LE(larger.at(edit), factor * work) << edit << ": " << work << ", then " << larger.at(edit);
  }
}

} // namespace velkaro::test
