#pragma once
// The check, input by input, that a step leaving the document as it was is
// no step: for the random scripts of every kind.
//
// After an input whose saved document is the one before it, the undo stack
// holds no step more than before and the modified flag is as it was, unless
// the input made several steps and each changed the document (a cut pasted
// back where it was: two steps that together give the document back); a
// script that hands look() each key lets the watch see the document as
// each step left it, and without it such an input fails. After
// an input that took the newest steps back as if they had never been made
// (the undo stack is again one it was before, and the steps it lost are
// not on the redo stack, where an undo puts them), the document and the
// flag are those it had with that stack, unless its newest step was joined
// to since: an input may join work to the newest step and then record
// another (leaving a text mode joins the removal of the emptied text to the
// step that emptied it, and the mode it goes to records a step of its own);
// taking that other back returns to the step as it grew.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ctrl/undo/action.h"
#include "ctrl/undo/action_processor.h"
#include "model/workspace.h"

namespace velkaro::test {

class UnchangedDocumentWatch {
public:
  // Watches ws and proc, whose saved document doc() gives, from now on.
  UnchangedDocumentWatch(const ModelWorkspace& ws, const CtrlActionProcessor& proc, std::function<std::string()> doc)
    : m_ws(ws), m_proc(proc), m_doc(std::move(doc))
  {
    note(m_doc());
  }

  // Checks the input just made; where names it.
  void check(const std::string& where) { check(where, m_doc()); }
  // The same with doc, the saved document as doc() gives it now, written
  // once for all the checks of an input.
  void check(const std::string& where, const std::string& doc)
  {
    const auto& stack = m_proc.get_undo_stack();
    if (doc == m_last.doc && !(stack.size() > m_stack.size() + 1 && each_step_changed(doc))) {
      EXPECT_LE(stack.size(), m_stack.size()) << "a step kept that leaves the document as it was, " << where;
      EXPECT_EQ(m_ws.modified, m_last.modified)
          << "the modified flag changed by an input that leaves the document as it was, " << where;
    }
    const size_t n = stack.size();
    const bool taken_back = n < m_stack.size() && std::equal(stack.begin(), stack.end(), m_stack.begin()) &&
                            !undone(m_stack.back());
    if (taken_back && n < m_at.size() && m_at[n] && m_at[n]->newest_length == newest_length()) {
      EXPECT_EQ(doc, m_at[n]->doc) << "steps taken back leave another document, " << where;
      EXPECT_EQ(m_ws.modified, m_at[n]->modified) << "steps taken back leave another modified flag, " << where;
    }
    note(doc);
  }

  // Before each key of an input: notes the document when the keys before
  // it changed the undo stack, as the step they made left it.
  void look()
  {
    const auto& stack = m_proc.get_undo_stack();
    const CtrlAction* top = stack.empty() ? nullptr : stack.back().get();
    if (stack.size() == m_looked.size && top == m_looked.top)
      return;
    m_looked = {stack.size(), top};
    m_steps_left.push_back({stack.size(), m_doc()});
  }

private:
  struct Moment {
    std::string doc;
    bool modified = false;
    // How many actions the newest step's chain held.
    size_t newest_length = 0;
  };

  // How many actions the chain of the newest step holds; 0 without one.
  size_t newest_length() const
  {
    const auto& stack = m_proc.get_undo_stack();
    size_t n = 0;
    for (const CtrlAction* a = stack.empty() ? nullptr : stack.back().get(); a; a = a->get_next_action().get())
      ++n;
    return n;
  }

  // True when each step of the input changed the document it found, as
  // look() saw them one by one: each noted growth of the stack by one step
  // came with another document; doc is the document after the input.
  bool each_step_changed(const std::string& doc) const
  {
    size_t size = m_stack.size();
    const std::string* found = &m_last.doc;
    std::vector<StepLeft> seen = m_steps_left;
    seen.push_back({m_proc.get_undo_stack().size(), doc});
    for (const StepLeft& step : seen) {
      if (step.size > size + 1 || (step.size == size + 1 && step.doc == *found))
        return false;
      size = step.size;
      found = &step.doc;
    }
    return true;
  }

  bool undone(const std::shared_ptr<CtrlAction>& step) const
  {
    const auto& redo = m_proc.get_redo_stack();
    return redo && !redo->empty() && redo->back() == step;
  }

  void note(std::string doc)
  {
    const auto& stack = m_proc.get_undo_stack();
    // What is known of a shorter stack holds while its steps stay.
    size_t same = 0;
    while (same < stack.size() && same < m_stack.size() && stack[same] == m_stack[same])
      ++same;
    m_at.resize(std::min(m_at.size(), same + 1));
    m_at.resize(stack.size() + 1);
    m_last = {std::move(doc), m_ws.modified, newest_length()};
    m_at[stack.size()] = m_last;
    m_stack = stack;
    m_looked = {stack.size(), stack.empty() ? nullptr : stack.back().get()};
    m_steps_left.clear();
  }

  // The undo stack's size and newest step as look() last saw them.
  struct Looked {
    size_t size = 0;
    const CtrlAction* top = nullptr;
  };
  // A change of the undo stack within an input, and the document then.
  struct StepLeft {
    size_t size = 0;
    std::string doc;
  };

  const ModelWorkspace& m_ws;
  const CtrlActionProcessor& m_proc;
  std::function<std::string()> m_doc;
  // The stack, document and flag after the last input.
  CtrlActionProcessor::Stack m_stack;
  Moment m_last;
  // For each length n of the undo stack, the document and flag after the
  // latest input that left it exactly its first n steps.
  std::vector<std::optional<Moment>> m_at;
  Looked m_looked;
  // What look() saw since the last input.
  std::vector<StepLeft> m_steps_left;
};

} // namespace velkaro::test
