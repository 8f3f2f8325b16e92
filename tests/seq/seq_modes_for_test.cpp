/*
 * Builds the fixtures of the sequence mode tests: crowded documents written out as XML text from
 * cell strings, the key alphabet of random scripts, elements inserted through the workspace and
 * then taken out of process, and two scans of every cell for frames that cross and labels left
 * empty. Each builder inserts and then calls clear_in_process, so the document it leaves is
 * settled. The scans walk get_cells() and each cell's element chain, and return "" when they find
 * nothing. expect_block_as_lines judges the kit's state after a block of keys and then undoes it
 * once.
 */
#include "seq/seq_modes_for_test.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace velkaro::test {
namespace {

// Joins n results of one, each followed by a newline; with n of zero or less the result is "".
std::string seq_repeated(int n, const std::function<std::string(int)>& one)
{
  std::string text;
  for (int i = 0; i < n; ++i)
    text += one(i) + "\n";
  return text;
}

// For example, seq_cell(3, 1, "") gives <cell h="3" v="1"></cell> and a newline.
std::string seq_cell(int32_t x, int32_t y, const std::string& elements)
{
  return "<cell h=\"" + std::to_string(x) + "\" v=\"" + std::to_string(y) + "\">" + elements + "</cell>\n";
}

// Puts the XML declaration and the workspace and element_cells elements around the given cells.
std::string seq_crowded_document(const std::string& cells)
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workspace><element_cells>\n" + cells +
         "</element_cells></workspace>\n";
}

// The element strings the crowded documents repeat: a life-line cell, a head named "A", a
// fragment's top-left cell with its text "loop x", and the frame line of a fragment's left edge.
const std::string CROWD_LL_CELL = R"(<life_line pi="0" pv="0" has_stop="false"/>)";
const std::string CROWD_NAMED_HEAD = R"(<life_head/><seq_text pi="0">A</seq_text>)";
const std::string CROWD_FRAME_TOP = R"(<fragment/><seq_text pi="0">loop x</seq_text>)";
const std::string CROWD_FRAME_LEFT = R"(<fragment_line role="1" pi="0" pv="0" is_topleft="true" is_start="true"/>)";

// A life line at column x from its head at row 0 down to row last, whose
// cell at row crowded holds extra after its life-line cell.
std::string seq_life_line(int32_t x, int32_t last, int32_t crowded = -1, const std::string& extra = "")
{
  // Rows run from 1 to last inclusive below the head, so the default crowded of -1 never matches a
  // row and no cell gets extra.
  std::string cells = seq_cell(x, 0, CROWD_NAMED_HEAD);
  for (int32_t y = 1; y <= last; ++y)
    cells += seq_cell(x, y, CROWD_LL_CELL + (y == crowded ? extra : ""));
  return cells;
}

// A fragment framing (5, 0) to (8, 2), whose left edge at (5, 1) holds
// left_extra after its frame line and whose cell (6, 1) holds inner.
std::string seq_fragment(const std::string& left_extra, const std::string& inner = "")
{
  // Row 0 holds the top edge over columns 5 to 8, row 1 only the left and right edges (and inner
  // at column 6), and row 2 the bottom edge.
  std::string cells = seq_cell(5, 0, CROWD_FRAME_TOP);
  cells += seq_cell(6, 0, R"(<fragment_line pi="0" ph="5" is_topleft="true" is_start="true"/>)");
  cells += seq_cell(7, 0, R"(<fragment_line pi="0" ph="5"/>)");
  cells += seq_cell(8, 0, R"(<fragment_line role="1" pi="0" ph="5" is_start="true"/>)");
  cells += seq_cell(5, 1, CROWD_FRAME_LEFT + left_extra);
  if (!inner.empty())
    cells += seq_cell(6, 1, inner);
  cells += seq_cell(8, 1, R"(<fragment_line role="1" pi="0" ph="5" pv="0"/>)");
  cells += seq_cell(5, 2, R"(<fragment_line role="1" pi="0" pv="0" is_topleft="true" is_end="true"/>)");
  cells += seq_cell(6, 2, R"(<fragment_line pi="0" ph="5" pv="0" is_start="true"/>)");
  cells += seq_cell(7, 2, R"(<fragment_line pi="0" ph="5" pv="0"/>)");
  cells += seq_cell(8, 2, R"(<fragment_line role="1" pi="0" ph="5" pv="0" is_end="true"/>)");
  return cells;
}

} // namespace

std::vector<CrowdedDocument> seq_crowded_documents(int n)
{
  const auto msg = [](int) { return std::string(R"(<message role="1" pi="0"/>)"); };
  // Each entry holds a name, its cells and the crowded cell. The counts make that cell hold n
  // elements in all: n - 1 heads plus one text, one head plus n - 1 texts, one frame line plus n -
  // 1 separators, and so on. "Messages with their kinds" adds two elements per step, so n / 2
  // steps give n elements for an even n and n - 1 for an odd one.
  std::vector<CrowdedDocument> docs = {
    {"life-line cells", seq_cell(1, 0, CROWD_NAMED_HEAD) + seq_cell(1, 1, seq_repeated(n, [](int) { return CROWD_LL_CELL; })),
     {1, 1}},
    {"life heads sharing a name",
     seq_cell(1, 0, seq_repeated(n - 1, [](int) { return std::string("<life_head/>"); }) + R"(<seq_text pi="0">A</seq_text>)"),
     {1, 0}},
    {"texts of a life head",
     seq_cell(1, 0, "<life_head/>" + seq_repeated(n - 1, [](int) { return std::string(R"(<seq_text pi="0">A</seq_text>)"); })),
     {1, 0}},
    {"messages on a life line", seq_life_line(1, 3, 2, seq_repeated(n - 1, msg)) + seq_life_line(5, 3), {1, 2}},
    {"messages with their kinds",
     seq_cell(1, 1, seq_repeated(n / 2, [](int i) {
                return R"(<message role="1"/><message_type pi=")" + std::to_string(2 * i) + R"(" msg_type="asynchronous"/>)";
              })),
     {1, 1}},
    {"message lines",
     seq_cell(1, 1, seq_repeated(n, [](int) { return std::string(R"(<message role="1"/>)"); })) +
       seq_cell(2, 1, seq_repeated(n, [](int i) {
                  return R"(<message_line pi=")" + std::to_string(i) + R"(" ph="1" point="0"/>)";
                })),
     {2, 1}},
    {"separators", seq_fragment(seq_repeated(n - 1, [](int) { return std::string(R"(<separator pi="0"/>)"); })), {5, 1}},
    {"separator lines",
     seq_fragment(R"(<separator pi="0"/>)",
                  seq_repeated(n, [](int) { return std::string(R"(<separator-line pi="1" ph="5"/>)"); })),
     {6, 1}},
    {"separator texts",
     seq_fragment(R"(<separator pi="0"/>)" +
                  seq_repeated(n - 2, [](int) { return std::string(R"(<seq_text pi="1">[else]</seq_text>)"); })),
     {5, 1}},
    {"frame lines",
     seq_cell(5, 0, CROWD_FRAME_TOP) +
       seq_cell(6, 0, seq_repeated(n, [](int) {
                  return std::string(R"(<fragment_line pi="0" ph="5" is_topleft="true" is_start="true"/>)");
                })),
     {6, 0}},
    {"fragments",
     seq_cell(5, 0, seq_repeated(n / 2, [](int i) {
                return R"(<fragment/><seq_text pi=")" + std::to_string(2 * i) + R"(">loop</seq_text>)";
              })),
     {5, 0}},
    {"message lines of one message",
     seq_cell(1, 0, CROWD_NAMED_HEAD) + seq_cell(1, 1, CROWD_LL_CELL + R"(<message role="1" pi="0"/>)") +
       seq_cell(2, 1, seq_repeated(n, [](int) { return std::string(R"(<message_line pi="1" ph="1"/>)"); })),
     {2, 1}},
  };
  // The cells are wrapped only after the list is built, so each entry keeps its name and crowded
  // cell and only its text becomes a whole document.
  for (auto& doc : docs)
    doc.text = seq_crowded_document(doc.text);
  return docs;
}

const RandomAlphabet& seq_alphabet()
{
  // A function-local static: it is built on the first call, and every later call returns the same
  // object.
  static const RandomAlphabet alphabet = {
    {"MOUSE", "MOUSE",   "MOUSE",  "MOUSE",   "MOUSE",  "MOUSE",  "TYPE",   "TYPE",      "h",         "j",
     "k",     "l",       "h",      "j",       "k",      "l",      "i",      "a",         "I",         "A",
     "M",     "tm",      "tt",     "T",       "c",      "r",      "x",      "y",         "p",         "v",
     "R",     "u",       "<C-r>",  "<Esc>",   "<Esc>",  "<Enter>", "<Enter>", "<space>",  "<C-space>", "w",
     "b",     "o",       "O",      "dd",      "gg",     "G",      "<Tab>",  "<Del>",     "<BS>",      "e",
     "0",     "$",       "D",      "P",       "V",      "s",      "q",      "z",         "m",         "n",
     "<C-c>", "<C-v>",   "<C-x>",  "<Left>",  "<Right>", "<Up>",  "<Down>", "<PageUp>", "<C-e>",     "<C-y>",
     "<plus>", "<minus>", "<equal>", "1",     "f",      "g",      "H",      "L",         "J",         "K",
     // Blocks of the select-cell mode, and yanks pasted beside themselves.
     "vlji", "vjji", "vllljjji", "vjla", "vlja", "vljI", "vlljjI", "vllljjjI", "vljA", "vljdd", "vjjdd", "vlldd",
     "vlo", "vjO", "<C-space>vjjjjjjli", "<C-space>vjjjjjjjjjjla", "yjp", "ylp", "ykp", "vljyjp", "vlyllp"},
    {"ab", "x", "Zq", "<eacute>", "<Enter>", "<space>"},
    10,
    14,
    true,
  };
  return alphabet;
}

std::shared_ptr<SeqMessage> add_message(SeqWorkspace& ws, int32_t x, int32_t y, const CellRange& range, int32_t point)
{
  // right is passed as an lvalue; whatever the workspace leaves in it is not used.
  int32_t right = 1;
  auto msg = ws.insert_message({x, y}, right, &range, point);
  ws.clear_in_process();
  return msg;
}

std::shared_ptr<SeqExecSpec> add_exec_spec(SeqWorkspace& ws, int32_t x, int32_t y, int32_t step, const CellRange* range)
{
  // range may be null, in which case the box is inserted without a run.
  auto es = ws.insert_execspec({x, y}, step, range, true);
  ws.clear_in_process();
  return es;
}

void add_fragment(SeqWorkspace& ws, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
  const CellRange r{{x0, y0}, {x1, y1}};
  // EXPECT_TRUE, not ASSERT_TRUE: a refused frame fails the test, but clear_in_process still runs.
  EXPECT_TRUE(ws.insert_frag(r));
  ws.clear_in_process();
}

void add_fragment_nested_on_separator(SeqWorkspace& ws, int32_t top)
{
  // The separator goes in before the inner fragment, whose top row top + 3 is the separator's row.
  life_line(ws, 2, top - 1, 9);
  life_line(ws, 4, top - 1, 9);
  add_fragment(ws, 1, top, 6, top + 7);
  // ASSERT_TRUE leaves this function early when the separator is refused, so the inner fragment is
  // never added.
  ASSERT_TRUE(ws.insert_separator({1, top + 3}));
  add_fragment(ws, 3, top + 3, 5, top + 6);
  ws.clear_in_process();
}

void add_two_life_lines(SeqWorkspace& ws)
{
  life_line(ws, 1, 1, 6);
  life_line(ws, 5, 1, 6);
  // The box's run covers rows 3 and 4 of column 1. The first message goes from (1, 3) rightwards
  // to column 5, and the second from (5, 5) leftwards to column 1.
  const CellRange run = range(1, 3, 1, 4);
  EXPECT_TRUE(add_exec_spec(ws, 1, 3, 1, &run));
  EXPECT_TRUE(add_message(ws, 1, 3, range(1, 3, 5, 3)));
  EXPECT_TRUE(add_message(ws, 5, 5, range(5, 5, 1, 6)));
  put(ws, SeqTextElement::create(), 8, 2);
  ws.clear_in_process();
}

std::string crossing_frames(const ModelWorkspace& ws)
{
  // Maps each fragment to the smallest range holding every cell where it or one of its frame lines
  // lies. For example, cells (5, 0) and then (8, 2) grow the range from (5, 0)-(5, 0) to (5,
  // 0)-(8, 2).
  std::map<const ModelElement*, CellRange> frames;
  const auto cover = [&frames](const ModelElement* fm, int32_t x, int32_t y) {
    const auto [it, fresh] = frames.try_emplace(fm, CellRange{{x, y}, {x, y}});
    CellRange& r = it->second;
    r.start = {std::min(r.start.x, x), std::min(r.start.y, y)};
    r.end = {std::max(r.end.x, x), std::max(r.end.y, y)};
  };
  ws.get_cells()->foreach([&](int32_t x, int32_t y, const std::shared_ptr<ModelElement>& head) {
    head->foreach([&](const std::shared_ptr<ModelElement>& e) {
      if (dynamic_cast<const SeqFragment*>(e.get()))
        cover(e.get(), x, y);
      else if (const auto* line = dynamic_cast<const SeqFragLine*>(e.get()); line && line->get_parent())
        cover(line->get_parent().get(), x, y);
    });
    return true;
  });
  // Alike frames lie one inside the other: each is compared once (a cell
  // may hold thousands of fragments).
  const auto key = [](const CellRange& r) { return std::tuple(r.start.x, r.start.y, r.end.x, r.end.y); };
  // Keyed by the four corners, so any number of fragments with the same frame become a single
  // entry. This keeps the pairwise loop below small.
  std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, CellRange> distinct;
  for (const auto& [fm, r] : frames)
    distinct.emplace(key(r), r);
  const auto inside = [](const CellRange& a, const CellRange& b) {
    return b.is_pos_inside(a.start) && b.is_pos_inside(a.end);
  };
  for (auto a = distinct.begin(); a != distinct.end(); ++a) {
    for (auto b = std::next(a); b != distinct.end(); ++b) {
      const CellRange& p = a->second;
      const CellRange& q = b->second;
      // Two frames are apart when one ends before the other starts on either axis. For example,
      // (1, 1)-(3, 3) and (3, 2)-(5, 5) share column 3, neither holds both corners of the other,
      // and so they are reported. Only the first such pair, in key order, is returned.
      const bool apart = p.end.x < q.start.x || q.end.x < p.start.x || p.end.y < q.start.y || q.end.y < p.start.y;
      if (!apart && !inside(p, q) && !inside(q, p))
        return p.start.to_string() + " and " + q.start.to_string();
    }
  }
  return {};
}

std::string empty_labels(const ModelWorkspace& ws)
{
  std::string cells;
  ws.get_cells()->foreach([&](int32_t x, int32_t y, const std::shared_ptr<ModelElement>& head) {
    head->foreach([&](const std::shared_ptr<ModelElement>& e) {
      // Texts that are not empty are skipped, and so are texts with no parent (free texts) and
      // texts under a life head or a fragment.
      auto* text = dynamic_cast<SeqTextElement*>(e.get());
      if (!text || !text->get_text().empty())
        return;
      const ModelElement* parent = text->get_parent().get();
      if (parent && !dynamic_cast<const SeqLifeHead*>(parent) && !dynamic_cast<const SeqFragment*>(parent))
        cells += (cells.empty() ? "" : " ") + CellPos{x, y}.to_string();
    });
    return true;
  });
  return cells;
}

std::string select_keys(int columns, int rows)
{
  // For example, select_keys(3, 2) gives "vllj".
  return "v" + std::string(static_cast<size_t>(columns - 1), 'l') + std::string(static_cast<size_t>(rows - 1), 'j');
}

void expect_block_as_lines(SeqKit& kit, const std::string& before, const std::string& by_lines,
                           const std::string& where)
{
  // Every check runs before the undo, since "u" changes both the document and the history.
  // undo_steps() of 1 means the block made exactly one history step, and that step alone must
  // bring before back.
  EXPECT_EQ(kit.mode_name(), "CELL MODE");
  EXPECT_EQ(kit.command_bar->refusals, std::vector<std::string>{});
  EXPECT_EQ(kit.main_window->alerts, std::vector<std::string>{});
  EXPECT_EQ(kit.undo_steps(), 1u);
  EXPECT_EQ(kit.doc(), by_lines);
  kit.expect_reads_back_alike(where);
  kit.keys("u");
  EXPECT_EQ(kit.doc(), before);
}

} // namespace velkaro::test
