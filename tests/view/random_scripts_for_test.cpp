/*
 * Drives an editor kit with seeded random events and checks what the events leave behind.
 * RandomScript draws every choice from one mt19937 seeded with the seed, sends each event to the
 * kit and appends a bracketed trace to its text, which where() prefixes with the seed. The history
 * checks undo the kit's step count one step at a time and then redo it, comparing document text
 * along the way. The watches inspect the top of the undo and redo stacks and every cell's
 * elements. picture_difference exports both documents as PNG files over one shared rectangle and
 * counts the pixels that differ.
 */
#include "view/random_scripts_for_test.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include <gtest/gtest.h>

#include "ctrl/text/mode_text.h"
#include "ctrl/undo/action.h"
#include "ctrl/undo/action_processor.h"
#include "model/element_cells.h"
#include "model/text_element.h"
#include "model/workspace.h"
#include "support/test_env.h"
#include "view/draw_kit_for_test.h"
#include "view/editor_kit_for_test.h"
#include "view/png_reader_for_test.h"

namespace velkaro::test {

// The seed becomes the engine's seed, so one seed always replays the same draws and therefore the
// same events.
RandomScript::RandomScript(int seed, EditorKit& kit, const RandomAlphabet& alphabet)
  : m_seed(seed), m_kit(kit), m_alphabet(alphabet), m_random(static_cast<std::mt19937::result_type>(seed))
{
}

void RandomScript::event()
{
  // Each entry is equally likely, so a pattern listed three times among ten entries is drawn 3
  // times in 10.
  const std::string& keys = m_alphabet.keys[draw(m_alphabet.keys.size())];
  // Cleared first, so last_keys() is "" after a pointer event or typed text.
  m_last_keys.clear();
  if (keys == "MOUSE") {
    m_text += pointer_event();
  } else if (keys == "TYPE") {
    // Typed text also reaches the kit through keys(); the trace wraps it in "[type ...]" to tell
    // it apart from a key pattern.
    const std::string& typed = m_alphabet.typed[draw(m_alphabet.typed.size())];
    m_text += "[type " + typed + "]";
    m_kit.keys(typed);
  } else {
    m_text += keys;
    m_last_keys = keys;
    m_kit.keys(keys);
  }
}

void RandomScript::pause_now_and_then()
{
  // This draw uses the same engine as the events, so adding or removing a call here shifts every
  // later event for a seed.
  if (m_random() % 6 != 0)
    return;
  m_text += "[pause]";
  m_kit.pause();
}

const CrowdedDocument* crowded_start(int seed, const std::vector<CrowdedDocument>& docs)
{
  // With CROWDED_SEED_EVERY at 10, only seeds 9, 19, 29 and so on qualify; a negative seed's
  // remainder is never 9, so it gets null.
  if (docs.empty() || seed % CROWDED_SEED_EVERY != CROWDED_SEED_EVERY - 1)
    return nullptr;
  // For seed 29 and two documents: 29 / 10 = 2, and 2 % 2 = 0, so docs[0].
  return &docs[static_cast<size_t>(seed / CROWDED_SEED_EVERY) % docs.size()];
}

std::string RandomScript::where() const { return "seed " + std::to_string(m_seed) + ": " + m_text; }

namespace {

// The events on one cell a script sends, with the word its text gives each.
struct CellEvent {
  const char* word;
  // Pointer to the kit member that sends this event to a cell.
  void (EditorKit::*send)(const CellPos& cell);
};
// The order fixes which kind index sends which event in pointer_event().
constexpr CellEvent CELL_EVENTS[] = {
  {"press", &EditorKit::press},
  {"release", &EditorKit::release},
  {"double", &EditorKit::double_press},
  {"drag", &EditorKit::drag_to},
  {"right", &EditorKit::right_press},
};

} // namespace

// One pointer event on a cell near the document (or, with presses
// anywhere, at a point anywhere around it); what it was.
std::string RandomScript::pointer_event()
{
  // The cell is drawn before the kind, even when the kind then ignores it, so the number of draws
  // per pointer event stays fixed.
  const CellPos cell{static_cast<int32_t>(m_random() % static_cast<uint32_t>(m_alphabet.columns)),
                     static_cast<int32_t>(m_random() % static_cast<uint32_t>(m_alphabet.rows))};
  // Indices 0 to 4 are cell events. Index 5 is a press anywhere when presses_anywhere is set. The
  // last index (6, or 5 without it) is a short drag.
  const size_t kind = m_random() % (std::size(CELL_EVENTS) + (m_alphabet.presses_anywhere ? 2 : 1));
  if (kind < std::size(CELL_EVENTS)) {
    (m_kit.*CELL_EVENTS[kind].send)(cell);
    return std::string("[") + CELL_EVENTS[kind].word + " " + cell.to_string() + "]";
  }
  if (m_alphabet.presses_anywhere && kind == std::size(CELL_EVENTS)) {
    // Coordinates run from -100 to 499, so some presses fall off the cells.
    const double x = static_cast<double>(m_random() % 600) - 100.0;
    const double y = static_cast<double>(m_random() % 600) - 100.0;
    m_kit.button(GDK_BUTTON_PRESS, GDK_BUTTON_PRIMARY, x, y);
    return "[press at " + std::to_string(int(x)) + "," + std::to_string(int(y)) + "]";
  }
  // Press, drag two cells right and down, then release at that cell.
  m_kit.press(cell);
  m_kit.drag_to({cell.x + 2, cell.y + 2});
  m_kit.release({cell.x + 2, cell.y + 2});
  return "[drag from " + cell.to_string() + "]";
}

void expect_history_round_trip(EditorKit& kit, const std::string& start, const DocumentCheck& check,
                               const std::function<void()>& at_start)
{
  // Settles the mode before the end document and the step count are read, so both describe the
  // same history.
  kit.context().change_to_cell_mode();
  kit.pause();
  const std::string end = kit.doc();
  const size_t steps = kit.undo_steps();
  // Counts down so each label says how many steps remain.
  for (size_t i = steps; i > 0; --i) {
    kit.undo(1);
    check("undo, " + std::to_string(i) + " steps left");
  }
  EXPECT_EQ(kit.doc(), start);
  // Runs with the history fully undone, before any redo.
  if (at_start)
    at_start();
  for (size_t i = 1; i <= steps; ++i) {
    kit.redo(1);
    check("redo of step " + std::to_string(i));
  }
  EXPECT_EQ(kit.doc(), end);
}

// Unlike the round trip, the mode is not changed and no pause is taken first.
void expect_every_step_shows_a_change(EditorKit& kit, const std::string& start)
{
  const std::string end = kit.doc();
  const size_t steps = kit.undo_steps();
  for (size_t i = 0; i < steps; ++i) {
    const std::string before = kit.doc();
    kit.undo(1);
    EXPECT_NE(kit.doc(), before) << "undo " << i + 1 << " showed no change";
  }
  EXPECT_EQ(kit.doc(), start);
  for (size_t i = 0; i < steps; ++i) {
    const std::string before = kit.doc();
    kit.redo(1);
    EXPECT_NE(kit.doc(), before) << "redo " << i + 1 << " showed no change";
  }
  EXPECT_EQ(kit.doc(), end);
}

EmptyStepWatch::EmptyStepWatch(EditorKit& kit) : m_kit(kit) {}

void EmptyStepWatch::check(const std::string& where)
{
  const auto& proc = *m_kit.context().get_action_proc();
  const auto& undo = proc.get_undo_stack();
  // Only the top of each stack is checked, so calling this after every input covers every step.
  if (!undo.empty() && !undo.back()->get_has_changes())
    ADD_FAILURE() << "a step to undo that changes nothing, " << where;
  // The redo stack is reached through a handle that may be null, so it is tested before use.
  if (const auto& redo = proc.get_redo_stack(); redo && !redo->empty() && !redo->back()->get_has_changes())
    ADD_FAILURE() << "a step to redo that changes nothing, " << where;
}

UnchangedDocumentWatch unchanged_document_watch(EditorKit& kit)
{
  CtrlContext& ctx = kit.context();
  // The lambda holds kit by reference, so the watch must not outlive kit.
  return UnchangedDocumentWatch(*ctx.get_ws(), *ctx.get_action_proc(), [&kit] { return kit.doc(); });
}

void expect_second_paste_onto_itself_is_no_step(EditorKit& kit, const CellPos& at)
{
  const std::string start = kit.doc();
  kit.go(at.x, at.y);
  kit.keys("p");
  // The first paste must be exactly one step and must change the document.
  ASSERT_EQ(kit.undo_steps(), 1u);
  const std::string pasted = kit.doc();
  ASSERT_NE(pasted, start);
  ModelWorkspace& ws = *kit.context().get_ws();
  TempDir dir;
  // The save marks the state that the identical second paste is expected to leave unmodified.
  ASSERT_TRUE(ws.save(dir.file("pasted.xml")));

  kit.go(at.x, at.y);
  kit.keys("p");
  EXPECT_EQ(kit.doc(), pasted);
  EXPECT_EQ(kit.undo_steps(), 1u);
  EXPECT_FALSE(ws.modified) << "the document is the one saved";
  // A single "u" reaching start shows that the second paste added no step of its own.
  kit.keys("u");
  EXPECT_EQ(kit.doc(), start) << "the first undo takes the first paste back";
}

void expect_no_empty_text(EditorKit& kit, const std::string& where)
{
  CtrlContext& ctx = kit.context();
  const auto* mode = dynamic_cast<const CtrlATextModeRoot*>(ctx.get_now_mode().get());
  // Null outside a text mode, in which case every empty text fails.
  const auto edited = mode ? mode->get_edited_text() : nullptr;
  ctx.get_ws()->get_cells()->foreach([&](int32_t x, int32_t y, const std::shared_ptr<ModelElement>& head) {
    head->foreach([&](const std::shared_ptr<ModelElement>& e) {
      const auto text = std::dynamic_pointer_cast<ModelTextElement>(e);
      if (text && text != edited && text->get_text().empty())
        ADD_FAILURE() << "an empty text at (" << x << ", " << y << ") in " << kit.mode_name() << ", " << where;
    });
    return true;
  });
}

std::string picture_difference(const std::shared_ptr<CtrlContext>& edited, const std::shared_ptr<ModelWorkspace>& opened,
                               const std::function<Rectangle(const ModelWorkspace&)>& whole,
                               const PictureExporter& exporter)
{
  // One union rectangle serves both exports, so both images share an origin and pixel (x, y) lies
  // at (rect.x + x, rect.y + y).
  const Rectangle rect = whole(*edited->get_ws()).combine(whole(*opened));
  const auto other = CtrlContext::create<PlainDrawContext>(opened, "test", "OpenedDrawContext");
  TempDir dir;
  // Errors from both pictures are collected, so both exports are attempted before returning.
  const auto picture = [&](const std::shared_ptr<CtrlContext>& ctx, const std::string& name, std::string& error) {
    const auto e = exporter(ctx, rect);
    PngImage png;
    if (!e || !e->export_png(dir.file(name)))
      png.error = e ? e->get_last_error() : "no exporter";
    else
      png = read_png(dir.file(name));
    if (!png.ok())
      error += name + ": " + png.error + "\n";
    return png;
  };
  std::string error;
  const PngImage a = picture(edited, "edited.png", error);
  const PngImage b = picture(other, "opened.png", error);
  if (!error.empty())
    return error;
  // Sizes are compared first, because rows below are indexed by a's width.
  if (a.width() != b.width() || a.height() != b.height())
    return "images of other sizes";
  size_t differ = 0;
  Rectangle where;
  // Samples of the same layout that are alike byte for byte are alike pixel
  // for pixel: such a row is passed over whole (most are).
  const size_t row_size = size_t(a.width()) * size_t(a.header.channels);
  // When the channel counts differ, every row goes through the pixel comparison.
  const bool same_layout = a.header.channels == b.header.channels;
  for (int y = 0; y < a.height(); ++y) {
    if (same_layout && std::memcmp(a.samples.data() + size_t(y) * row_size, b.samples.data() + size_t(y) * row_size,
                                   row_size) == 0)
      continue;
    for (int x = 0; x < a.width(); ++x) {
      const Pixel p = a.at(x, y);
      const Pixel q = b.at(x, y);
      if (p == q)
        continue;
      // For example, rect.x 10 and x 3 mark document column 13.
      const Rectangle px{rect.x + x, rect.y + y, 1, 1};
      where = differ == 0 ? px : where.combine(px);
      ++differ;
    }
  }
  if (differ == 0)
    return "";
  // snprintf cuts the message to fit in 159 characters.
  char text[160];
  std::snprintf(text, sizeof text, "%zu pixels differ, within (%g, %g) to (%g, %g)", differ, where.x, where.y,
                where.get_right(), where.get_bottom());
  return text;
}

} // namespace velkaro::test
