#pragma once
// StmTransaction: a transition, one straight run from its anchor cell to
// its end cell. A path with turns is a line of transitions, each the
// parent of the next one: a transition started on the path of another one,
// where that one ends (a turn) or runs through (a branch), takes it as its
// parent (pick_parent()). Transitions that merely start on one cell (two
// leaving one state) are two paths, none the parent of the other. Written
// as "transaction" with the common attributes (the parent reference among
// them).

#include <memory>

#include "common/directions.h"
#include "stm/doc/kind.h"
#include "stm/doc/line_elms.h"

namespace velkaro {

class StmTransaction : public StmLineElms {
public:
  static std::shared_ptr<StmTransaction> create() { return std::make_shared<StmTransaction>(); }
  StmTransaction() { tag = "transaction"; }

  static constexpr ModelElementKind KIND = stm_kind(StmKind::transaction);
  const char* get_type_name() const override { return "StmTransaction"; }
  ModelElementKind get_kind() const override { return KIND; }
  ElementPtr new_instance() const override { return std::make_shared<StmTransaction>(); }

  // The parent becomes the first transition of the stack at the workspace
  // cursor whose path runs through the cursor cell or ends there
  // (StmLineElms::get_runs_through(): one starting there is no parent), or
  // none; head is not looked at. The workspace calls it before it stores a
  // new or resized transition at the cursor, so the transition does not
  // find itself.
  void pick_parent(ModelWorkspace& ws, const ElementPtr& head) override;

  // The chain at its anchor cell holds a point state: it starts on one.
  bool get_is_start() const;
  // No transition goes on from its end (none of its children that is
  // exactly a transition starts at its end cell): the last part of a path,
  // drawn with the arrow head. A branch leaving along it takes nothing from
  // it.
  bool get_is_end() const;
  // The chain at its end cell holds a point state (a state, a junction, a
  // choice, any point): it arrives there, whatever leaves that state.
  bool get_ends_on_state() const;
  // Drawn with its arrow head, its end on the circle of the figure there:
  // it ends on a state or ends its path. Only a transition that goes on
  // from a turn on a cell without a state has none, so a path is drawn with
  // one head.
  bool get_has_head() const { return get_is_end() || get_ends_on_state(); }
  // The way it runs at its end: left or right on axis h (left for dh < 1),
  // up or down on axis v (up for dv < 1).
  MovingDir get_mdir() const;
};

} // namespace velkaro
