// Seeded random scripts of keys and pointer events over the class-diagram
// modes, on a real context and canvas. After every input the class
// workspace holds together: the route graph equals one built afresh from
// its registrations, every occupied cell is a terminal and every terminal
// holds an element, every route joins its ends in straight runs with finite
// coordinates, a floating connector exists exactly while "CONNECT MODE" is
// current, and the focused connector is one of the connector set; the
// select-connector mode lists only members of the set and its focused
// connector carries the flag; the edit-connector mode edits a label of a member with a route;
// a class's edited compartment is one of its shown ones; every connector
// with a route is laid out with its labels beside its ends; no two
// connectors' runs lie on one another; no cell holds an empty text but the
// one a text mode is editing, and neither stack of the history holds a step
// that changes nothing; every connector joining two elements that was drawn
// before the input, or that the input added, is drawn after it (a route
// between cells that are no neighbours: test::ClsDrawnWatch), the input
// being refused otherwise; every element lying wholly outside the cells the
// input covered is still there, moved only by the lines it opened or
// closed (test::CoverWatch; a paste covers the block it lays the class
// buffer over), and so is every connector whose two ends lie outside
// those cells, but the one the user pointed at, of the same kind and
// labels, its ends moved by those lines alone; a paste adds each connector
// the class buffer holds, to where the paste takes its ends
// (test::watch_cls_cover()); the saved document read from its file, given the
// routes the editor chose, is drawn alike (while no connector floats). At
// the end the whole history is undone back to the first document, byte
// for byte, and redone to the last, with the same checks after each step;
// before and after, the export of the document is the export of its saved
// file opened again (seeds chosen by hand also tell how many reopen drawn
// otherwise along the routes a reading searches). The scripts start from a
// diagram with free texts joined by connectors, and must reach range cuts
// that route connectors again and free texts typed, pasted, cut and moved
// with connectors to and from them. One seed in three of the others starts
// from classes crowded on a few cells, many of them side by side, joined by
// connectors between those that are not (start_crowded_classes()): lines
// closed between joined classes and classes or texts put beside a class
// wall it in often there. One seed in ten starts instead from a
// class and a free text joined by as many connectors as may end at a cell
// (test::crowded_start()), its cursor on the class, with the checks such a
// document allows (expect_sound_crowded()) after every step and through
// its undone and redone history. One seed in ten more starts from a
// document covering all but one of the cells a document may
// (test::cls_near_bound_document()), with the same checks, without the
// move-view mode's "<Tab>", which would draw the grid of its millions of
// cells. A failure names its seed and step.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cls/cls_ctrl_kit_for_test.h"
#include "cls/doc/abstract_connector_element.h"
#include "cls/doc/cls_ws_for_test.h"
#include "cls/doc/class_element.h"
#include "cls/doc/connectors.h"
#include "cls/doc/yank_buffer.h"
#include "cls/edit_connector_mode.h"
#include "cls/exporting_cnavas.h"
#include "cls/mode_text.h"
#include "cls/select_connector_mode.h"
#include "cls/route/segment.h"
#include "common/rectangle.h"
#include "ctrl/cover_watch_for_test.h"
#include "ctrl/gdk_events_for_test.h"
#include "ctrl/text/mode_text.h"
#include "model/grid.h"
#include "model/text_element.h"
#include "support/test_env.h"
#include "view/crowded_keys_for_test.h"
#include "view/random_scripts_for_test.h"

namespace velkaro {
namespace {

constexpr int32_t RANDOM_SPAN = 8;
// The seeds whose remainder by test::CROWDED_SEED_EVERY this is start from
// a document near the bound of cells it may cover
// (test::cls_near_bound_document()).
constexpr int NEAR_BOUND_SEED = 4;

class RandomClsInput {
public:
  RandomClsInput(unsigned seed, test::ClsKit& kit) : m_rng(seed), m_kit(kit) {}

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
  CellPos any_cell() { return {pick(RANDOM_SPAN), pick(RANDOM_SPAN)}; }

  // Leaves "<Tab>" out of the keys: on a document of millions of covered
  // cells the move-view mode it enters draws the grid of every one of
  // them, near a minute's work in a checked build, and it edits nothing.
  void press_no_tab() { m_no_tab = true; }

  void start_diagram()
  {
    auto& ws = *m_kit.ws;
    for (int i = 0; i < 5; ++i)
      ws.add_class(any_cell());
    std::vector<CellPos> texts;
    for (int i = 0; i < 2; ++i) {
      const CellPos at = any_cell();
      if (ws.elm_at(at))
        continue;
      auto text = ModelTextElement::create();
      text->set_text("t" + std::to_string(i));
      ws.add_text(at, text);
      texts.push_back(at);
    }
    const auto cells = test::cls_class_cells(ws);
    const auto connect = [&ws](const CellPos& from, const CellPos& to, size_t kind) {
      ws.new_floating_connector(from, ClsAbstractConnectorElement::type_names()[kind]);
      ws.update_floating_connector(to);
      // Only drawn ones: no edit may leave one drawn nowhere.
      if (!ClsWorkspace::is_drawn(*ws.get_floating_connector()) || !ws.fix_floating_connector())
        ws.rm_floating_connector();
    };
    for (size_t i = 0; i + 1 < cells.size() && i < 3; ++i)
      connect(cells[i], cells[i + 1], i);
    // A connector from each free text, and one to it.
    for (size_t i = 0; i < texts.size() && !cells.empty(); ++i) {
      connect(texts[i], cells[i % cells.size()], 1 + i);
      connect(cells[(i + 1) % cells.size()], texts[i], 3 + i);
    }
    ws.update_layout_all();
  }

  // Eight classes on sixteen cells, most side by side, a free text among
  // them, and connectors between those that are no neighbours, each drawn.
  void start_crowded_classes()
  {
    auto& ws = *m_kit.ws;
    std::vector<CellPos> cells;
    while (cells.size() < 9) {
      const CellPos at{1 + pick(4), 1 + pick(4)};
      if (std::find(cells.begin(), cells.end(), at) == cells.end())
        cells.push_back(at);
    }
    for (size_t i = 0; i + 1 < cells.size(); ++i)
      ws.add_class(cells[i]);
    auto text = ModelTextElement::create();
    text->set_text("t");
    ws.add_text(cells.back(), text);
    for (int i = 0; i < 8; ++i) {
      const CellPos from = cells[static_cast<size_t>(pick(9))];
      const CellPos to = cells[static_cast<size_t>(pick(9))];
      ws.new_floating_connector(from, ClsAbstractConnectorElement::type_names()[static_cast<size_t>(pick(5))]);
      ws.update_floating_connector(to);
      if (!ClsWorkspace::is_drawn(*ws.get_floating_connector()) || !ws.fix_floating_connector())
        ws.rm_floating_connector();
    }
    ws.update_layout_all();
  }

  // One input; what it was.
  std::string input()
  {
    if (pick(8) == 0)
      return aimed_keys();
    const int what = pick(10);
    if (what < 7) {
      const auto& keys = test::cls_random_keys();
      std::string key = keys[static_cast<size_t>(pick(static_cast<int>(keys.size())))];
      while (m_no_tab && key == "<Tab>")
        key = keys[static_cast<size_t>(pick(static_cast<int>(keys.size())))];
      m_kit.keys(key);
      return "key " + key;
    }
    if (what == 9 && pick(2))
      return pick_connector_end();
    const Point pt = any_point();
    if (what == 7) {
      m_kit.press_pt(pt);
      m_kit.release_pt(pt);
      return "click " + test::cls_point_text(pt);
    }
    if (what == 8) {
      m_kit.double_press_pt(pt);
      m_kit.release_pt(pt);
      return "double click " + test::cls_point_text(pt);
    }
    const Point to = m_kit.centre(any_cell());
    m_kit.press_pt(pt);
    m_kit.drag_pt(to);
    m_kit.release_pt(to);
    return "drag " + test::cls_point_text(pt) + " to " + test::cls_point_text(to);
  }

private:
  // The cells whose chain is headed by an element of type T.
  template <class T>
  std::vector<CellPos> cells_of() const
  {
    std::vector<CellPos> cells;
    m_kit.ws->get_cells()->foreach([&cells](int32_t x, int32_t y, const ModelElement::ElementPtr& head) {
      if (std::dynamic_pointer_cast<T>(head))
        cells.push_back({x, y});
      return true;
    });
    return cells;
  }

  CellPos one_of(const std::vector<CellPos>& cells) { return cells[static_cast<size_t>(pick(int(cells.size())))]; }

  CellPos empty_cell()
  {
    CellPos c = any_cell();
    for (int i = 0; i < 8 && m_kit.ws->elm_at(c); ++i)
      c = any_cell();
    return c;
  }

  // Keys aimed at what random keys seldom reach, from the cell mode: a
  // range cut at a class, a free text typed, a connector drawn from or to
  // a free text, a free text yanked and pasted, cut, or moved by a line
  // opened before it, a class's text modes.
  std::string aimed_keys()
  {
    for (int i = 0; i < 4 && m_kit.mode_name() != "CELL MODE"; ++i)
      m_kit.keys("<Esc>");
    if (m_kit.mode_name() != "CELL MODE")
      return "no aim from " + m_kit.mode_name();
    const auto texts = cells_of<ModelTextElement>();
    const auto classes = cells_of<ClsClassElement>();
    const int aim = pick(7);
    if (aim == 6 && !classes.empty()) {
      // Into a class's text modes, which random keys leave soon.
      static const char* const keys[] = {"<CR>", "<CR>i", "<CR>a", "<CR>v", "<CR>vl"};
      const CellPos at = one_of(classes);
      const std::string k = keys[pick(5)];
      m_kit.go(at.x, at.y);
      m_kit.keys(k);
      return "class text at " + at.to_string() + ": " + k;
    }
    if (aim == 0 || aim == 6 || texts.empty()) {
      if (classes.empty() || pick(2)) {
        const CellPos at = empty_cell();
        m_kit.go(at.x, at.y);
        const std::string typed = std::string(1, char('a' + pick(26))) + (pick(2) ? "<Esc>" : "");
        m_kit.keys("a" + typed);
        return "text typed at " + at.to_string() + ": a" + typed;
      }
      static const char* const motions[] = {"", "h", "j", "k", "l"};
      const CellPos at = one_of(classes);
      const std::string keys = std::string("v") + motions[pick(5)] + "x";
      m_kit.go(at.x, at.y);
      m_kit.keys(keys);
      return "range cut at " + at.to_string() + ": " + keys;
    }
    const CellPos text = one_of(texts);
    if (aim == 1 || aim == 2) {
      static const char* const kinds[] = {"R", "D", "A", "C", "G"};
      const std::vector<CellPos>& others = classes.empty() ? texts : classes;
      CellPos from = text;
      CellPos to = one_of(others);
      if (aim == 2)
        std::swap(from, to);
      const std::string kind = kinds[pick(5)];
      m_kit.go(from.x, from.y);
      m_kit.keys(kind);
      m_kit.click(to);
      m_kit.keys("<CR>");
      return "connector " + kind + " from " + from.to_string() + " to " + to.to_string();
    }
    m_kit.go(text.x, text.y);
    if (aim == 3) {
      const CellPos to = empty_cell();
      m_kit.keys("y");
      m_kit.go(to.x, to.y);
      m_kit.keys("p");
      return "text yanked at " + text.to_string() + ", pasted at " + to.to_string();
    }
    if (aim == 4) {
      m_kit.keys("x");
      return "text cut at " + text.to_string();
    }
    const CellPos at{std::max(0, text.x - pick(2)), std::max(0, text.y - pick(2))};
    const std::string key = (at == text || pick(2)) ? "O" : "o";
    m_kit.go(at.x, at.y);
    m_kit.keys(key);
    return "line " + key + " at " + at.to_string();
  }

  // A click on the end cell of a connector, then "r" (towards the
  // select-connector mode) and maybe "i" (the edit-connector mode).
  std::string pick_connector_end()
  {
    const auto& cons = m_kit.ws->get_connectors()->get_members();
    if (cons.empty())
      return "no connector to pick";
    const auto& con = cons[static_cast<size_t>(pick(static_cast<int>(cons.size())))];
    const CellPos cell = pick(2) ? con->start : con->end;
    m_kit.click(cell);
    const std::string keys = pick(2) ? "r" : "ri";
    m_kit.keys(keys);
    return "click " + cell.to_string() + ", " + keys;
  }

  // A cell centre, or a point beside a connector's segment.
  Point any_point()
  {
    const auto& cons = m_kit.ws->get_connectors()->get_members();
    if (!cons.empty() && pick(2)) {
      const auto& con = cons[static_cast<size_t>(pick(static_cast<int>(cons.size())))];
      if (!con->get_segments().empty()) {
        const auto& segs = con->get_segments();
        const Rectangle r = segs[static_cast<size_t>(pick(static_cast<int>(segs.size())))]->get_rect(*m_kit.ws->grid);
        return Point(r.x + r.width / 2 + pick(9) - 4, r.y + r.height / 2 + pick(9) - 4);
      }
    }
    return m_kit.centre(any_cell());
  }

  std::mt19937 m_rng;
  test::ClsKit& m_kit;
  bool m_no_tab = false;
};

// Every cell holding an element is a terminal, a typed free text's as a
// read one's, and every terminal holds an element.
void expect_terminals_are_the_elements(ClsWorkspace& ws)
{
  ws.get_cells()->foreach([&ws](int32_t x, int32_t y, const ModelElement::ElementPtr&) {
    EXPECT_TRUE(ws.get_terminals().count({x, y})) << CellPos{x, y}.to_string();
    return true;
  });
  for (const CellPos& p : ws.get_terminals())
    EXPECT_NE(ws.elm_at(p), nullptr) << p.to_string();
}

// The saved documents of one script that read back, each with what it
// drew given the routes of the editor (cls_take_routes()) for each set of
// routes it was drawn along. Reading is a function of the text and taking
// routes one of the routes: the same text given the same routes draws the
// same, so a document met again (most inputs leave it as it was, and undo
// and redo bring back the documents of the script) is not read again.
class ReopenedDrawings {
public:
  using Routes = std::vector<std::vector<CellPos>>;

  // The routes ws's connectors run along, in their order.
  static Routes routes_of(const ClsWorkspace& ws)
  {
    Routes routes;
    for (const auto& c : *ws.get_connectors())
      routes.push_back(test::cls_route_cells(*c));
    return routes;
  }

  // Whether text has read back.
  bool read_back(const std::string& text) const { return m_known.count(text) != 0; }
  // What text drew along routes, or null when it was not drawn along them.
  const std::string* drawn(const std::string& text, const Routes& routes) const
  {
    const auto it = m_known.find(text);
    if (it == m_known.end())
      return nullptr;
    for (const auto& [along, drawn] : it->second)
      if (along == routes)
        return &drawn;
    return nullptr;
  }
  // Notes that text read back; and what it drew along routes.
  void keep(const std::string& text) { (void)m_known[text]; }
  void keep(const std::string& text, const Routes& routes, const std::string& drawn)
  {
    m_known[text].emplace_back(routes, drawn);
  }

private:
  std::unordered_map<std::string, std::vector<std::pair<Routes, std::string>>> m_known;
};

// text: the kit's document as saved now (kit.doc()); known: what the
// script's documents read back and drew so far.
void expect_sound(test::ClsKit& kit, const std::string& where, const std::string& text, ReopenedDrawings& known)
{
  SCOPED_TRACE(where);
  auto& ws = *kit.ws;
  // One router built afresh serves both: the graph's comparison, which
  // only reads it, comes first.
  const auto fresh = test::cls_fresh_router(ws);
  EXPECT_EQ(test::cls_router_vs_fresh(ws, *fresh), "");
  EXPECT_EQ(test::cls_routes_vs_fresh(ws, *fresh), "");
  EXPECT_EQ(test::cls_layout_problems(ws), "");
  // The scripts' diagrams are small: every line has room for its runs, and
  // no two connectors' runs are drawn at one place (runs that reach the
  // same end cell meet at its middle, where they end).
  EXPECT_EQ(test::cls_runs_on_top_of_each_other(ws), "");
  // The document reads back as saved, and is drawn as the editor draws
  // it, along the routes the editor chose (a floating connector, which is
  // not saved, spreads the runs beside it while it is drawn).
  if (ws.get_floating_connector()) {
    if (!known.read_back(text)) {
      const auto opened = test::new_cls_ws();
      test::expect_reads_back(*opened, text, where);
      if (!::testing::Test::HasFailure())
        known.keep(text);
    }
  } else {
    const ReopenedDrawings::Routes routes = ReopenedDrawings::routes_of(ws);
    const std::string* drawn = known.drawn(text, routes);
    std::string opened_drawn;
    if (!drawn) {
      const auto opened = test::new_cls_ws();
      test::expect_reads_back(*opened, text, where);
      test::cls_take_routes(*opened, ws);
      opened_drawn = test::cls_drawn(*opened);
      drawn = &opened_drawn;
      if (!::testing::Test::HasFailure())
        known.keep(text, routes, opened_drawn);
    }
    EXPECT_EQ(*drawn, test::cls_drawn(ws)) << "the saved document opened again";
  }
  test::expect_no_empty_text(kit, where);
  expect_terminals_are_the_elements(ws);
  // No routed connector runs over a class or a free text but at its ends.
  ws.get_cells()->foreach([&ws](int32_t x, int32_t y, const ModelElement::ElementPtr&) {
    const CellPos cell{x, y};
    for (const auto& c : ws.connectors_through(cell))
      EXPECT_TRUE(c->start == cell || c->end == cell)
        << "a connector from " << c->start.to_string() << " to " << c->end.to_string() << " runs over "
        << cell.to_string();
    return true;
  });
  for (const auto& c : *ws.get_connectors())
    EXPECT_EQ(test::cls_route_problems(*c, [](const CellPos&) { return false; }), "");
  EXPECT_EQ(ws.get_floating_connector() != nullptr, kit.mode_name() == "CONNECT MODE");
  if (const auto con = kit.ctx->get_focused_connector()) {
    EXPECT_TRUE(ws.get_connectors()->contains(*con));
  }
  const auto& now = kit.ctx->get_now_mode();
  if (const auto select = std::dynamic_pointer_cast<ClsSelectConnectorMode>(now)) {
    for (int d = 0; d < 4; ++d)
      for (const auto& con : select->get_side_list(static_cast<MovingDir>(d)).get_connectors())
        EXPECT_TRUE(ws.get_connectors()->contains(*con));
    const auto focused = select->get_focused_connector();
    EXPECT_EQ(focused, kit.ctx->get_focused_connector());
    if (focused) {
      EXPECT_TRUE(focused->focus);
    }
  }
  if (const auto edit = std::dynamic_pointer_cast<ClsEditConnectorMode>(now); edit && edit->get_is_editing()) {
    const auto con = kit.ctx->get_focused_connector();
    ASSERT_TRUE(con);
    EXPECT_FALSE(con->get_segments().empty());
  }
  if (std::dynamic_pointer_cast<ClsAInClassMode>(now)) {
    if (const auto klass = std::dynamic_pointer_cast<ClsClassElement>(kit.ctx->get_now_elm())) {
      EXPECT_TRUE(klass->check_shown(*klass->active_text_elem));
    }
  }
}

// The names of the modes the scripts were in after an input, and of the
// cases they reached.
using VisitedModes = std::set<std::string>;

// What an input may change that the reached cases are told by: the free
// texts with their cells, the connectors with their segment lists, and how
// many connectors with a route are joined to a free text.
struct ClsScriptMoment {
  std::vector<std::pair<CellPos, ModelElement::ElementPtr>> texts;
  std::map<const ClsAbstractConnectorElement*, ClsAbstractConnectorElement::Segments> routes;
  size_t at_texts = 0;

  explicit ClsScriptMoment(const ClsWorkspace& ws)
  {
    ws.get_cells()->foreach([this](int32_t x, int32_t y, const ModelElement::ElementPtr& head) {
      if (std::dynamic_pointer_cast<ModelTextElement>(head))
        texts.emplace_back(CellPos{x, y}, head);
      return true;
    });
    for (const auto& c : *ws.get_connectors()) {
      routes.emplace(c.get(), c->get_segments());
      if (!c->get_segments().empty() && (is_text(c->start_elem) || is_text(c->end_elem)))
        ++at_texts;
    }
  }

  static bool is_text(const ModelElement::ElementPtr& e)
  {
    return std::dynamic_pointer_cast<ModelTextElement>(e) != nullptr;
  }
};

// The cases a script reached, and the free texts it typed.
struct ClsScriptReach {
  VisitedModes cases;
  std::set<ModelElement::ElementPtr> typed;

  // The cases the input what reached, going from before to after.
  void note(const ClsScriptMoment& before, const ClsScriptMoment& after, const ClsWorkspace& ws,
            const std::string& what)
  {
    const auto starts = [&what](const char* tag) { return what.rfind(tag, 0) == 0; };
    if (starts("range cut") && after.routes.size() < before.routes.size())
      for (const auto& [con, segs] : after.routes)
        if (const auto it = before.routes.find(con); it != before.routes.end() && it->second != segs)
          cases.insert("a range cut routing a connector again");
    if (starts("text typed") && after.texts.size() > before.texts.size()) {
      cases.insert("a free text typed");
      for (const auto& t : after.texts)
        if (std::find(before.texts.begin(), before.texts.end(), t) == before.texts.end())
          typed.insert(t.second);
    }
    for (const auto& c : *ws.get_connectors())
      if (!before.routes.count(c.get()) && !c->get_segments().empty() &&
          (typed.count(c->start_elem) || typed.count(c->end_elem)))
        cases.insert("a connector drawn at a typed free text");
    if (starts("text yanked") && after.at_texts > before.at_texts)
      cases.insert("a free text pasted with a connector");
    if (starts("text cut") && after.texts.size() < before.texts.size() && after.at_texts < before.at_texts)
      cases.insert("a free text cut with its connectors");
    if (starts("line") && before.at_texts > 0 && after.texts.size() == before.texts.size() &&
        after.texts != before.texts)
      cases.insert("a free text with connectors moved by a line");
    if ((what == "key u" || what == "key <C-r>") && after.at_texts != before.at_texts)
      cases.insert("a connector at a free text undone or redone");
  }
};

// How the scripts' documents reopen from their files: drawn otherwise at
// all, and where their routes were searched otherwise.
struct ReopenTally {
  int scripts = 0;
  int drawn_otherwise = 0;
  int with_other_routes = 0;
};

// What holds of a document with a cell at the bound after every input:
// it saves a file that opens (read again only when its bytes changed),
// every cell holding an element is a terminal and the other way round, a
// connector floats exactly in the connect mode, and no cell holds an empty
// text but the edited one. Its thousands of connectors between two cells
// lie on one another by force, and the checks of a small diagram that
// route or draw everything again are left to those.
void expect_sound_crowded(test::ClsKit& kit, const std::string& path, test::ReadBack& known, const std::string& where)
{
  SCOPED_TRACE(where);
  auto& ws = *kit.ws;
  test::expect_saved_document_reopens(kit, path, where, &known);
  test::expect_no_empty_text(kit, where);
  expect_terminals_are_the_elements(ws);
  EXPECT_EQ(ws.get_floating_connector() != nullptr, kit.mode_name() == "CONNECT MODE");
  if (const auto con = kit.ctx->get_focused_connector()) {
    EXPECT_TRUE(ws.get_connectors()->contains(*con));
  }
}

void run_random_modes_script(unsigned seed, int steps, VisitedModes& visited, VisitedModes& reached,
                             ReopenTally* tally)
{
  test::ClsKit kit;
  RandomClsInput input(seed, kit);
  // Some seeds start on a cell where as many connectors end as may, some
  // from a document that covers all but one of the cells it may.
  static const std::vector<test::CrowdedDocument> crowded = {test::cls_crowded_document()};
  static const test::CrowdedDocument near_bound = test::cls_near_bound_document();
  const test::CrowdedDocument* start = test::crowded_start(int(seed), crowded);
  if (!start && int(seed % test::CROWDED_SEED_EVERY) == NEAR_BOUND_SEED) {
    start = &near_bound;
    input.press_no_tab();
  }
  test::TempDir dir;
  test::ReadBack known;
  ReopenedDrawings reopened;
  const std::string saved = dir.file("saved.xml");
  if (start) {
    const std::string source = dir.file("crowded.xml");
    std::ofstream(source, std::ios::binary) << start->text;
    ASSERT_TRUE(kit.context().new_context(source)) << kit.ws->get_last_error();
    kit.go(start->crowded.x, start->crowded.y);
  } else if (seed % 3 == 0) {
    input.start_crowded_classes();
  } else {
    input.start_diagram();
  }
  // text: the document as saved now, written once for every check of a
  // step.
  const auto check_text = [&](const std::string& where, const std::string& text) {
    if (start)
      expect_sound_crowded(kit, saved, known, where);
    else
      expect_sound(kit, where, text, reopened);
  };
  const auto check = [&](const std::string& where) { check_text(where, kit.doc()); };
  const std::string first = kit.doc();
  ClsScriptReach reach;
  test::EmptyStepWatch watch(kit);
  test::UnchangedDocumentWatch unchanged = test::unchanged_document_watch(kit);
  test::CoverWatch cover(kit.context());
  kit.before_key = [&cover, &unchanged, &kit] {
    cover.look(kit.pressing);
    unchanged.look();
  };
  // The class kind's buffer and its connectors (test::watch_cls_cover()).
  test::watch_cls_cover(cover, kit);
  for (int step = 0; step < steps; ++step) {
    const ClsScriptMoment before(*kit.ws);
    const test::ClsDrawnWatch drawn(*kit.ws);
    cover.note();
    const std::string what = input.input();
    test::settle();
    visited.insert(kit.mode_name());
    reach.note(before, ClsScriptMoment(*kit.ws), *kit.ws, what);
    const std::string where = "seed " + std::to_string(seed) + (start ? " (" + start->name + ")" : "") + ", step " +
                              std::to_string(step) + " (" + what + ")";
    const std::string text = kit.doc();
    check_text(where, text);
    EXPECT_EQ(drawn.lost(*kit.ws), "") << where << ": connectors left drawn nowhere";
    const auto& refusals = kit.command_bar->refusals;
    if (std::any_of(refusals.begin(), refusals.end(), [](const std::string& r) {
          return r.find("would find no route") != std::string::npos ||
                 r.find("would join neighbouring cells") != std::string::npos;
        }))
      reach.cases.insert("an edit refused for a connector it would leave drawn nowhere");
    cover.check(where);
    watch.check(where);
    unchanged.check(where, text);
    if (::testing::Test::HasFailure())
      return;
  }
  if (start) {
    test::expect_history_round_trip(kit, first, check);
    return;
  }
  reached.insert(reach.cases.begin(), reach.cases.end());
  SCOPED_TRACE("seed " + std::to_string(seed));
  // What the script leaves is drawn as its file opened again, along the
  // routes the editor chose; the same once undone and redone.
  const auto same_routes = [&kit](ClsWorkspace& opened) { test::cls_take_routes(opened, *kit.ws); };
  test::expect_picture_reopens<ClsExportingCnavas>(kit, "at the end", same_routes);
  if (tally) {
    size_t other_routes = 0;
    const std::string plain = test::reopened_picture_difference<ClsExportingCnavas>(
      kit, [&](ClsWorkspace& opened) { other_routes = test::cls_other_routes(opened, *kit.ws); });
    ++tally->scripts;
    tally->drawn_otherwise += !plain.empty();
    tally->with_other_routes += !plain.empty() && other_routes > 0;
    if (!plain.empty())
      std::printf("seed %u reopens drawn otherwise (%s), %zu connectors on other routes\n", seed, plain.c_str(),
                  other_routes);
  }
  test::expect_history_round_trip(kit, first, [&kit, &reopened](const std::string& where) {
    expect_sound(kit, where, kit.doc(), reopened);
  });
  test::expect_picture_reopens<ClsExportingCnavas>(kit, "undone and redone", same_routes);
}

TEST(ClsModesRandom, ScriptsUndoneAndRedoneBackToTheStart)
{
  VELKARO_REQUIRE_GTK();
  VisitedModes visited;
  VisitedModes reached;
  const test::SeedRange seeds = test::seed_range(1, 12);
  // Seeds chosen by hand also tell how their documents reopen.
  ReopenTally tally;
  for (unsigned seed = seeds.first; seed < seeds.end(); ++seed) {
    run_random_modes_script(seed, test::script_steps(150), visited, reached, seeds.chosen ? &tally : nullptr);
    if (HasFailure())
      return;
  }
  if (seeds.chosen) {
    std::printf("%d of %d scripts reopen drawn otherwise, %d of them with connectors on other routes\n",
                tally.drawn_otherwise, tally.scripts, tally.with_other_routes);
    return;
  }
  for (const char* name : {"a range cut routing a connector again", "a free text typed",
                           "a connector drawn at a typed free text", "a free text pasted with a connector",
                           "a free text cut with its connectors", "a free text with connectors moved by a line",
                           "a connector at a free text undone or redone",
                           "an edit refused for a connector it would leave drawn nowhere"})
    EXPECT_TRUE(reached.count(name)) << name;
  // The scripts reach the modes they are meant to cover.
  for (const char* name : {"CELL MODE", "SELECT CELL MODE", "SELECT CONNECTOR MODE", "CONNECT MODE",
                           "NORMAL MODE (CLASS)", "INSERT MODE (DIRECT)", "INSERT MODE (NORMAL)", "VISUAL MODE (CLASS)",
                           "EDIT CONNECTOR MODE", "MOVE VIEW MODE"})
    EXPECT_TRUE(visited.count(name)) << name;
}

} // namespace
} // namespace velkaro
