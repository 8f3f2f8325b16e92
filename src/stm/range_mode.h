#pragma once
// StmRangeMode ("RANGE MODE"): the range mode of the state-machine editor.
// The base (CtrlRangeMode) keeps the selected range following the cursor
// and previews every change of it as one undoable step; this class says
// what the range means for the element under edit, by its exact class
// name: a composite ("StmComposite"), a transition ("StmTransaction"), a
// concurrency line ("StmConcurrent") or a free text ("StmTextElement")
// takes the range's extent from its anchor cell. A plain
// "ModelTextElement" is left as it is. Any other element cannot be put
// under edit by this editor; should one arrive it is left alone with a
// warning, the preview stays empty and the user settles or cancels as
// usual.
//
// Insert sub-mode (a line element just started): each preview stores a
// resized copy at the element's anchor cell and edits that copy from then
// on. A line element takes the axis the range runs along more and only
// the extent along it (StmLineElms::drawn_extent()), so that it covers no
// cell it is not drawn over. A cursor left of or above the anchor gives a
// negative extent, which
// the workspace refuses: the element is then out of the document until
// the cursor comes back right of or below its start cell, so line
// elements run right or down from where they start.
//
// Other sub-modes (change, change-selected, mouse, resize): each preview
// stretches the element from its anchor cell to the cursor cell; the
// element under edit stays the stored one, which the next preview puts
// back before it stretches again. A line element keeps a length: with the
// cursor on its anchor cell the preview leaves it as it was, so settling
// there changes nothing and records nothing (as the insertion of a line
// settled where it started stores nothing). A stretch changes the element
// under edit alone (StmWorkspace::resize_joined()): what goes on from a
// transition, at its end or along it, stays where it is, and a stretch
// that would cut it loose is refused. A line element keeps its axis and
// stores only the extent it is drawn with: a stretch that would turn it
// onto the other axis is refused, and so is one across its axis that
// leaves it drawn as it was; back where it started it changes nothing. A
// refused stretch leaves the preview as it was, and the command bar says
// why, once for each reason in a visit of the mode.
//
// Ownership: as every mode; it keeps the context's StmWorkspace.

#include <memory>
#include <string>

#include "ctrl/modes/range_mode.h"

namespace velkaro {

class StmContext;
class StmWorkspace;

class StmRangeMode : public CtrlRangeMode {
public:
  explicit StmRangeMode(StmContext& ctrl);

  void update_element(CellPos epos) override;
  // Forgets the refusal told in the previous visit.
  void on_enter_for(ModelElementKind kind) override;
  // A transition or a concurrency line of no length is no element.
  bool get_keeps_point_insertion() const override;

private:
  void update_stm_element(CellPos epos);

  std::shared_ptr<StmWorkspace> m_ws;
  // The refusal of a stretch told last in this visit.
  std::string m_told;
};

} // namespace velkaro
