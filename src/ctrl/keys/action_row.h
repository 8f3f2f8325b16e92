#pragma once
// CtrlActionRow: one row of a key table, the form in which the sets of named
// actions that bind keys are written down: the modes' key sets, the text
// editors', the in-cell text modes', the command line's keys and commands.
// The window's parameterless file commands are rows too, of which the window
// takes the name and the work alone (a window action binds no key and has
// no description or record of its own); the window's "export-png", which
// takes a path, its "key-setting", and the View menu's setting toggles
// (ViewToggleSettingAction) are actions made in code. A row names the
// action, its default key patterns, its description, how it is recorded for
// undo (CtrlRecord), the work and, when it has one, its is-actionable test.
// The work and the test are plain functions of the row's owner (a mode, an
// editor, the command line, the window), so the tables are static data.
//
// A row either adds an action of its own (CtrlRowRole::action, the default)
// or replaces, in its owner, the action of that name of a handler the owner
// includes (CtrlRowRole::replacement): the owner's work then runs under the
// included action's name and keys (CtrlIActionHandler::replace_void). A
// replacement binds no key, is not listed in the key-binding editor and runs
// unrecorded, so its row has no keys, no description and the record none. A
// replacement that does nothing switches the included action off in the
// owner (ctrl_do_nothing_row(), ctrl_switched_off_row()). Replacement rows
// are made by ctrl_replacement_row() and those two.
//
// ctrl_register_rows() registers rows in order on a target (an earlier row
// keeps a key that a later one claims too; a later replacement of a name
// takes the place of an earlier one): an action handler
// (CtrlIActionHandler::add_action and replace_void), the command line's
// command map, or whatever else offers the same add_action(). Descriptions
// are marked with N_() in the tables and translated here; a null one
// registers the action without a description (the key-binding editor then
// shows its name).
//
// Arguments: a row of Owner alone runs as run(owner); the command line's
// commands take their argument words too (Args, see CtrlCmdCtrl).
//
// Lifetime: the functions registered refer to the owner by reference, never
// by a counted reference: the owner owns its actions. An owner that can be
// kept alive (it has hold(), as the text editors and the command line do) is
// held while a row of it runs, so a signal handler that drops it does not
// take the running work away with it.

#include <cassert>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/i18n.h"
#include "ctrl/keys/action_wrapper.h"
#include "ctrl/undo/record.h"

namespace velkaro {

// What a row registers (see the header comment).
enum class CtrlRowRole { action, replacement };

template <class Owner, class... Args>
struct CtrlActionRow {
  const char* name;
  CtrlActionWrapper::Keys keys;
  // Marked with N_(); null: no description.
  const char* description;
  CtrlRecord record;
  // The work: true when it did something (for an unrecorded row the result
  // is ignored).
  bool (*run)(Owner&, Args...);
  // Null: always actionable.
  bool (*is_actionable)(Owner&) = nullptr;
  CtrlRowRole role = CtrlRowRole::action;
};

template <class Owner, class... Args>
using CtrlActionRows = std::vector<CtrlActionRow<Owner, Args...>>;

// The row of a replacement of name running run (see the header comment).
template <class Owner>
CtrlActionRow<Owner> ctrl_replacement_row(const char* name, bool (*run)(Owner&),
                                          bool (*is_actionable)(Owner&) = nullptr)
{
  return {name, {}, nullptr, CtrlRecord::none, run, is_actionable, CtrlRowRole::replacement};
}

// Rows of replacements that do nothing: the included action name is
// switched off in the owner, its keys doing nothing there. The first has no
// is-actionable test, so menus and tool buttons still offer the name as the
// included handlers decide; the second is never actionable, so they do not.
template <class Owner>
CtrlActionRow<Owner> ctrl_do_nothing_row(const char* name)
{
  return ctrl_replacement_row<Owner>(name, [](Owner&) { return true; });
}
template <class Owner>
CtrlActionRow<Owner> ctrl_switched_off_row(const char* name)
{
  return ctrl_replacement_row<Owner>(name, [](Owner&) { return true; }, [](Owner&) { return false; });
}

template <class Target, class Owner, class... Args>
void ctrl_register_rows(Target& target, Owner& owner, const CtrlActionRows<Owner, Args...>& rows)
{
  for (const auto& row : rows) {
    std::optional<std::string> description;
    if (row.description)
      description = _(row.description);
    std::function<bool()> is_actionable;
    if (row.is_actionable)
      is_actionable = [&owner, test = row.is_actionable] { return test(owner); };
    std::function<bool(Args...)> run = [&owner, run = row.run](Args... args) {
      if constexpr (requires { owner.hold(); }) {
        const auto keep = owner.hold();
        return run(owner, args...);
      } else {
        return run(owner, args...);
      }
    };
    if (row.role == CtrlRowRole::action) {
      target.add_action(row.name, row.keys, std::move(run), std::move(description), row.record,
                        std::move(is_actionable));
      continue;
    }
    assert(row.keys.empty() && !row.description && row.record == CtrlRecord::none);
    if constexpr (requires { target.replace_void(row.name, std::function<void()>(), std::move(is_actionable)); })
      target.replace_void(row.name, [run = std::move(run)](Args... args) { (void)run(args...); },
                          std::move(is_actionable));
    else
      assert(!"a replacement row on a target without replacements");
  }
}

} // namespace velkaro
