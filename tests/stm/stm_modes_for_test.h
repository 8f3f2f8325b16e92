#pragma once
// The state-machine editor's controller on a real canvas, for the tests of
// its modes, popup, menus and tool bar: the editor kit
// (view/editor_kit_for_test.h) on a state-machine workspace, its StmContext
// and a StmCanvas; and the insert popup driven by keys. Needs a display:
// build it inside the test, after VELKARO_REQUIRE_GTK().

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stm/canvas.h"
#include "stm/context.h"
#include "stm/doc/stm_doc_for_test.h"
#include "stm/doc/workspace.h"
#include "stm/vk_menu.h"
#include "model/element_cells.h"
#include "view/crowded_keys_for_test.h"
#include "view/editor_kit_for_test.h"
#include "view/random_scripts_for_test.h"
#include "view/widgets_for_test.h"

namespace velkaro::test {

// The kit holds this process's turn to pop up menus (PopupTurn) for as long
// as it lives; its popups go before the turn ends.
struct StmKit : EditorKitOf<StmWorkspace, StmContext, StmCanvas> {
  StmKit() : EditorKitOf(new_stm_ws()) {}
  // The popups go before the modes leave.
  ~StmKit();

  // The document as a cell dump.
  std::vector<std::string> cells() const { return stm_dump(*ws); }
  // Presses keys, which are to bring up the insert popup, and gives the
  // popup; null when none came up.
  StmVKMenu* popup_by_keys(std::string_view pattern);
  // The same with a double click on cell.
  StmVKMenu* popup_by_double_press(const CellPos& cell);

  PopupTurn turn;
};

// A state, an element of one cell ("beginstate", "junction", ...), named
// name put at (x, y) of ws; fails when ws refuses it.
void put_state(StmWorkspace& ws, const std::string& name, int32_t x, int32_t y);

// States and the transitions drawn between them with the keys: each state
// put at its cell (put_state()), then each stroke's keys pressed with the
// cursor on its cell. A stroke "popup <keys>" first chooses the transition
// item of the insert popup "i" brings up there, then presses <keys>.
struct StmDrawing {
  std::vector<std::pair<const char*, CellPos>> states;
  std::vector<std::pair<CellPos, const char*>> strokes;
};
// Draws drawing in kit, expecting each stroke to end in the cell mode (a
// popup's transition item to start the range mode); fails at the first
// state refused or stroke that does not.
void draw_by_keys(StmKit& kit, const StmDrawing& drawing);

// Expects the keys just pressed on kit's document, which was start, to
// have made one step that leaves the cells cells: the editor back in the
// cell mode, nothing refused, the document as saved read back alike
// (EditorKitOf::expect_reads_back_alike()), and each step of the history
// showing a change. where names the edit.
void expect_one_step(StmKit& kit, const std::string& start, const std::vector<std::string>& cells,
                     const std::string& where);

// What the state-machine editor's random scripts draw from: the keys its
// modes bind and keys nothing binds, typing and pointer events.
const RandomAlphabet& stm_alphabet();

// Documents each with one cell (1, 1) of n elements, as a file may hold
// them: composites each nested in the one before, transitions branching
// off one that passes the cell. At ModelElementCells::MAX_IN_CELL, the fullest
// cells a document may hold.
std::vector<CrowdedDocument> stm_crowded_documents(int n = ModelElementCells::MAX_IN_CELL);

// The insert popup that is up, or null.
StmVKMenu* shown_popup();
// Each key of the key pattern text pressed on menu, as GTK delivers it
// there.
void menu_keys(StmVKMenu& menu, std::string_view pattern);
// Selects the item of menu labelled label and presses Return on it, as a
// user chooses it, then runs the idle work that follows. Fails when menu
// has no such item.
void choose_item(StmVKMenu& menu, const std::string& label);
// The labels of menu's items, in order.
std::vector<std::string> labels_of(StmVKMenu& menu);
// The label of the selected item of menu, or "".
std::string selected_label(StmVKMenu& menu);
// Dismisses every popup that is up and runs the idle work that destroys it.
void close_popups();

} // namespace velkaro::test
