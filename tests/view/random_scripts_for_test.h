#pragma once
// Seeded random scripts over a diagram kind's editor kit, for the tests that
// drive a kind's modes with random input: the events a script draws from
// the kind's alphabet, the check that the history the script left undoes
// back to the start and redoes to its end, and the check that the picture
// of the document is the picture of its saved file opened again. Each kind
// keeps its own alphabet, its own document and its own checks.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "common/rectangle.h"
#include "model/document_for_test.h"
#include "view/crowded_keys_for_test.h"
#include "view/editor_kit_for_test.h"
#include "view/exporting_cnavas.h"

namespace velkaro::test {

// What a kind's scripts draw from.
struct RandomAlphabet {
  // Key patterns, each as likely as its copies make it. "MOUSE" stands for
  // a pointer event; "TYPE" for one of typed, which an insert mode types
  // and any other mode takes as keys.
  std::vector<std::string> keys;
  std::vector<std::string> typed;
  // Pointer events land on the cells (0..columns-1, 0..rows-1).
  int32_t columns = 10;
  int32_t rows = 10;
  // Some pointer events are presses at points anywhere around the
  // document, off the cells too.
  bool presses_anywhere = false;
};

// One seeded script on kit. Its text names every event so far, for the
// trace of a failure.
class RandomScript {
public:
  RandomScript(int seed, EditorKit& kit, const RandomAlphabet& alphabet);

  // Sends one event drawn from the alphabet.
  void event();
  // One event in six (drawn), a pause between a user's events
  // (EditorKit::pause()), which the text notes as "[pause]".
  void pause_now_and_then();
  // An index below n, drawn.
  size_t draw(size_t n) { return m_random() % n; }
  // Adds what an event the caller sent was to the text.
  void note(const std::string& what) { m_text += what; }
  // "seed <seed>: <the events so far>".
  std::string where() const;
  // The key pattern the last event() sent ("" for a pointer event or typed
  // text).
  const std::string& last_keys() const { return m_last_keys; }

private:
  std::string pointer_event();

  int m_seed;
  EditorKit& m_kit;
  const RandomAlphabet& m_alphabet;
  std::mt19937 m_random;
  std::string m_text;
  std::string m_last_keys;
};

// Watches the history after every input, whatever the mode: a step on the
// undo or the redo stack that holds no change (CtrlAction::get_has_changes():
// no element added or removed, no line opened or removed, no text changed,
// taken over all its records) is an input that changed nothing yet left a
// step, which the next "u" or Ctrl+r would seem to take back or bring back
// without effect: a failure. (A paste of copies over the very elements they
// copy replaces them, and is a step.)
class EmptyStepWatch {
public:
  explicit EmptyStepWatch(EditorKit& kit);
  // Checks both stacks; where names the input.
  void check(const std::string& where);

private:
  EditorKit& m_kit;
};

// No cell of kit's document holds an empty text element but the one a text
// mode is editing: an empty text draws nothing, and nothing but editing it
// reaches it. where names the input.
void expect_no_empty_text(EditorKit& kit, const std::string& where);

// One seed in CROWDED_SEED_EVERY starts its script from a document with a
// cell at the bound (ModelElementCells::MAX_IN_CELL), the cursor on that
// cell: the one of docs, the kind's crowded documents, that seed draws;
// null for the other seeds.
constexpr int CROWDED_SEED_EVERY = 10;
const CrowdedDocument* crowded_start(int seed, const std::vector<CrowdedDocument>& docs);

// Checks the document after a step; where names the step.
using DocumentCheck = std::function<void(const std::string& where)>;

// Back in the cell mode after a script, undoes every step the history holds
// one at a time, checking the document after each, and expects the
// document start; at_start then checks more. Redoes them all, checking after
// each, and expects the document as the script left it.
void expect_history_round_trip(EditorKit& kit, const std::string& start, const DocumentCheck& check,
                               const std::function<void()>& at_start = {});

// Undoes every step the history holds one at a time, then redoes them all:
// each undo and each redo changes the document as written, the undos end
// at start and the redos where they began.
void expect_every_step_shows_a_change(EditorKit& kit, const std::string& start);

// Makes the exporter of a kind for a context and a rectangle.
using PictureExporter =
  std::function<std::shared_ptr<ViewExportingCnavas>(const std::shared_ptr<CtrlContext>& ctx, const Rectangle& rect)>;

// The pictures of two documents, each exported whole (the union of the two
// rectangles whole gives) through exporter on a real cairo surface and
// read back from its PNG file: "" when they are alike pixel for pixel,
// else how many pixels differ and where they lie.
std::string picture_difference(const std::shared_ptr<CtrlContext>& edited, const std::shared_ptr<ModelWorkspace>& opened,
                               const std::function<Rectangle(const ModelWorkspace&)>& whole,
                               const PictureExporter& exporter);

// The picture of the kit's document, exported through the kind's exporter
// E, against the picture of the file it saves, opened in a new workspace
// of its kind: "" when alike (picture_difference()). align, when given,
// first hands the opened document what the kind chooses by the history of
// the edits and not by the document (the class editor's routes, searched
// when each connector was drawn or moved), so that any difference left is
// a difference of drawing.
template <class E, class Kit, class Ws = typename decltype(Kit::ws)::element_type>
std::string reopened_picture_difference(Kit& kit, const std::type_identity_t<std::function<void(Ws& opened)>>& align = {})
{
  const auto opened = ModelWorkspace::create<Ws>();
  std::string error;
  if (!load_text(*opened, kit.doc(), &error))
    return "the saved document is refused: " + error;
  if (align)
    align(*opened);
  return picture_difference(
    kit.ctx, opened, [](const ModelWorkspace& ws) { return E::whole_rect(ws); },
    [](const std::shared_ptr<CtrlContext>& ctx, const Rectangle& rect) {
      return ViewExportingCnavas::create<E>(ctx, rect);
    });
}

// What a user saves is what they see: the kit's document, settled in the
// cell mode, is drawn as its saved file opened again
// (reopened_picture_difference()). Fails naming where.
template <class E, class Kit, class Ws = typename decltype(Kit::ws)::element_type>
void expect_picture_reopens(Kit& kit, const std::string& where,
                            const std::type_identity_t<std::function<void(Ws& opened)>>& align = {})
{
  kit.context().change_to_cell_mode();
  kit.pause();
  EXPECT_EQ(reopened_picture_difference<E>(kit, align), "")
    << where << ": the picture of the saved document opened again differs";
}

} // namespace velkaro::test
