#pragma once
// The class-diagram controller on a real canvas, for the tests of its
// context and modes: the editor kit (view/editor_kit_for_test.h) on a class
// workspace, its ClsContext and a canvas with the standard drawers, with
// nothing yanked. Needs a display: build it inside the test, after
// VELKARO_REQUIRE_GTK(). Beside it, what the tests that press keys at
// random and those that press every key on a crowded cell share: the keys
// of the class modes and the documents with a cell at the bound.

#include <string>
#include <vector>

#include "cls/context.h"
#include "cls/doc/connectors.h"
#include "cls/doc/workspace.h"
#include "ctrl/cover_watch_for_test.h"
#include "view/crowded_keys_for_test.h"
#include "view/editor_kit_for_test.h"

namespace velkaro::test {

struct ClsKit : EditorKitOf<ClsWorkspace, ClsContext> {
  ClsKit();
};

// The keys of every class mode the random scripts reach, each as likely as
// its copies make it; letters also type in the text modes.
const std::vector<std::string>& cls_random_keys();

// A document whose class A at (1, 1) and free text T at (3, 1), the two
// elements a class cell holds, are joined by n connectors
// (ClsConnectors::MAX_AT_CELL the most that end at one cell): of the five
// kinds, half of them leaving A and half arriving, a few with
// multiplicities, all running over the cell (2, 1) between them. The class
// C at (2, 5) is free to be joined to. Its crowded cell is A.
CrowdedDocument cls_crowded_document(int n = ClsConnectors::MAX_AT_CELL);

// A document covering one cell less than a document may
// (ModelElementCells::MAX_COVER), the cursor on its class A: classes A at
// (1, 1), B at (4, 1) and C at (1, 4), a free text T at (4, 4), connectors
// from A to B, from C to A and from T to B, and free texts read with
// extents that cover the rest: W at (6, 6), twelve cells wide and high,
// which the keys reach, and three far beyond them. A class or a copy put
// down reaches the bound, a second one would pass it (the class kind's
// copies keep no extent: one cell each).
CrowdedDocument cls_near_bound_document();

// The class kind's hooks of cover (made on kit's context): its buffer is
// its own, and a paste lays the block of the yanked cells with its top left
// corner at the cursor, adding each connector the buffer holds from its
// start moved with the block to its end moved with it too, or, for an end
// outside the yanked cells, to the element it ended at where that stands
// now, when the paste leaves it standing; the document's connectors are
// its links (test::CoverLink), told apart by kind, labels and end cells,
// and the focused connector is the one the user points at. A cut is pasted
// back from the class buffer as the paste key pastes it, at the cell of
// its top-left copy.
void watch_cls_cover(CoverWatch& cover, ClsKit& kit);

} // namespace velkaro::test
