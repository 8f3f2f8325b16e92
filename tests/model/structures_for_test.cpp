// The full recomputations of structures_for_test.h.

#include "model/structures_for_test.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/point.h"
#include "common/rectangle.h"
#include "model/expanded_cells.h"
#include "model/text_element.h"

namespace velkaro::test {

std::shared_ptr<ModelGrid> fresh_grid(ModelWorkspace& ws)
{
  auto grid = std::make_shared<ModelGrid>();
  grid->h = ModelGridGridList::create(ws.grid->h->get_min_size());
  grid->v = ModelGridGridList::create(ws.grid->v->get_min_size());
  std::map<int32_t, double> cols, rows;
  ws.get_cells()->foreach([&](int32_t x, int32_t y, const std::shared_ptr<ModelElement>& head) {
    head->foreach([&](const std::shared_ptr<ModelElement>& e) {
      const Rectangle r = e->get_rect();
      for (int64_t i = 0; i < e->get_mwidth(); ++i) {
        double& need = cols[static_cast<int32_t>(x + i * e->get_exthdir())];
        need = std::max(need, (r.width + 10.0) / e->get_mwidth());
      }
      for (int64_t j = 0; j < e->get_mheight(); ++j) {
        double& need = rows[static_cast<int32_t>(y + j * e->get_extvdir())];
        need = std::max(need, (r.height + 10.0) / e->get_mheight());
      }
    });
    return true;
  });
  for (const auto& [x, need] : cols)
    grid->h->set_size(x, need);
  for (const auto& [y, need] : rows)
    grid->v->set_size(y, need);
  return grid;
}

namespace {
void expect_grid_by_elements(ModelWorkspace& ws, int32_t last, const std::string& where);
bool checked_by_elements(ModelWorkspace& ws);
} // namespace

void expect_fresh_grid(ModelWorkspace& ws, int32_t last, const std::string& where)
{
  if (checked_by_elements(ws)) {
    expect_grid_by_elements(ws, last, where);
    return;
  }
  const auto fresh = fresh_grid(ws);
  for (int32_t i = 0; i <= last; ++i) {
    ASSERT_NEAR(ws.grid->h->get(i), fresh->h->get(i), 1e-6) << where << ": column " << i;
    ASSERT_NEAR(ws.grid->v->get(i), fresh->v->get(i), 1e-6) << where << ": row " << i;
  }
}

namespace {

// The elements of a stack, for a failure message.
std::vector<const ModelElement*> names(const std::shared_ptr<ModelExpStack>& stack)
{
  std::vector<const ModelElement*> elms;
  if (stack)
    for (const auto& e : stack->get_data())
      elms.push_back(e.get());
  return elms;
}

// Two stacks hold the same elements in the same order (no stack holds none).
bool same_stack(const std::shared_ptr<ModelExpStack>& a, const std::shared_ptr<ModelExpStack>& b)
{
  static const std::vector<std::shared_ptr<ModelElement>> none;
  const auto& x = a ? a->get_data() : none;
  const auto& y = b ? b->get_data() : none;
  return x == y;
}

// A stack of the index against the one built from scratch; the elements
// of both are listed (and what() says where) only when they differ.
template <class What>
void expect_same_stack(const std::shared_ptr<ModelExpStack>& got, const std::shared_ptr<ModelExpStack>& expected,
                       const What& what)
{
  if (!same_stack(got, expected)) {
    EXPECT_EQ(names(got), names(expected)) << what();
  }
}

// An element as the covering map built from scratch (ModelElementCells::
// expand()) lays it: the cells it stands for there (its anchor cell alone
// but for an element of more than one cell) and its place in the walk that
// builds the map, which orders every stack.
struct Laid {
  std::shared_ptr<ModelElement> elm;
  int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  size_t order = 0;
  bool holds(int64_t x, int64_t y) const { return x0 <= x && x <= x1 && y0 <= y && y <= y1; }
};

std::vector<Laid> laid_out(ModelElementCells& cells)
{
  std::vector<Laid> laid;
  cells.foreach([&](int32_t x, int32_t y, const std::shared_ptr<ModelElement>& head) {
    head->foreach([&](const std::shared_ptr<ModelElement>& e) {
      Laid l{e, x, x, y, y, laid.size()};
      if (e->get_is_multi()) {
        const int64_t x_far = x + int64_t{e->get_mwidth() - 1} * e->get_exthdir();
        const int64_t y_far = y + int64_t{e->get_mheight() - 1} * e->get_extvdir();
        l.x0 = static_cast<int32_t>(std::min<int64_t>(x, x_far));
        l.x1 = static_cast<int32_t>(std::max<int64_t>(x, x_far));
        l.y0 = static_cast<int32_t>(std::min<int64_t>(y, y_far));
        l.y1 = static_cast<int32_t>(std::max<int64_t>(y, y_far));
      }
      laid.push_back(std::move(l));
    });
    return true;
  });
  return laid;
}

// The covering index of a document whose elements cover more cells than
// a covering map of every cell is built for at every step: against what
// the elements lay (laid_out()), on every line and at every cell where an
// element starts or ends and the lines and cells beside them, and on the
// lines and cells of the top-left corner the editors' scripts work in.
// Between those lines what covers a line is what covers the line before.
// The lines and cells a check by elements looks at: those of the top-left
// corner the editors' scripts work in, and every line and cell where an
// element of laid starts or ends, and beside them.
struct Marks {
  std::vector<int32_t> cols, rows;
  std::vector<CellPos> at;
};

Marks marks_of(const std::vector<Laid>& laid)
{
  constexpr int32_t CORNER = 40;
  Marks m;
  for (int32_t i = 0; i <= CORNER; ++i) {
    m.cols.push_back(i);
    m.rows.push_back(i);
  }
  for (int32_t x = 0; x <= CORNER; ++x)
    for (int32_t y = 0; y <= CORNER; ++y)
      m.at.push_back({x, y});
  for (const Laid& l : laid) {
    const int64_t xs[] = {int64_t{l.x0} - 1, int64_t{l.x0}, int64_t{l.x1}, int64_t{l.x1} + 1};
    const int64_t ys[] = {int64_t{l.y0} - 1, int64_t{l.y0}, int64_t{l.y1}, int64_t{l.y1} + 1};
    for (const int64_t x : xs)
      if (CellPos::in_range(x))
        m.cols.push_back(static_cast<int32_t>(x));
    for (const int64_t y : ys)
      if (CellPos::in_range(y))
        m.rows.push_back(static_cast<int32_t>(y));
    for (const int64_t x : xs)
      for (const int64_t y : ys)
        if (CellPos::in_range(x) && CellPos::in_range(y))
          m.at.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y)});
  }
  for (auto* lines : {&m.cols, &m.rows}) {
    std::sort(lines->begin(), lines->end());
    lines->erase(std::unique(lines->begin(), lines->end()), lines->end());
  }
  return m;
}

// The elements a line meets, each with the cell it is met at.
using CoveredLine = std::vector<std::pair<const ModelElement*, CellPos>>;

// The covering map's visit of each column of cols and each row of rows
// against what expected_on adds to its empty line for it.
void expect_lines_covered(ModelElementCells& cells, const std::vector<int32_t>& cols, const std::vector<int32_t>& rows,
                          const std::function<void(CellDir, int32_t, CoveredLine&)>& expected_on,
                          const std::string& where)
{
  CoveredLine expected, got;
  const auto visit = [&](CellDir dir, int32_t index) {
    expected.clear();
    expected_on(dir, index, expected);
    got.clear();
    for (const auto& met : cells.covering(dir, index))
      got.push_back({met.elm.get(), {met.x, met.y}});
    EXPECT_EQ(got, expected) << where << ": the elements covering " << (dir == CellDir::h ? "column " : "row ")
                             << index;
  };
  for (int32_t x : cols)
    visit(CellDir::h, x);
  for (int32_t y : rows)
    visit(CellDir::v, y);
}

void expect_index_by_elements(ModelElementCells& cells, const std::string& where)
{
  const std::vector<Laid> laid = laid_out(cells);
  const auto [cols, rows, at] = marks_of(laid);
  for (const CellPos& c : at) {
    std::vector<const ModelElement*> expected;
    for (const Laid& l : laid)
      if (l.holds(c.x, c.y))
        expected.push_back(l.elm.get());
    std::vector<const ModelElement*> got = names(cells.stack_at(c.x, c.y));
    if (got != expected) {
      EXPECT_EQ(got, expected) << where << ": the stack at " << c.to_string();
    }
  }
  // A line's elements in the order the covering map visits it: the cells
  // along the line in order, each stack in its order, an element of more
  // than one cell once, at the first of its cells on the line.
  std::vector<const Laid*> on_line;
  expect_lines_covered(cells, cols, rows, [&](CellDir dir, int32_t index, CoveredLine& expected) {
    on_line.clear();
    for (const Laid& l : laid)
      if (dir == CellDir::h ? l.x0 <= index && index <= l.x1 : l.y0 <= index && index <= l.y1)
        on_line.push_back(&l);
    std::sort(on_line.begin(), on_line.end(), [dir](const Laid* a, const Laid* b) {
      const int32_t a_at = dir == CellDir::h ? a->y0 : a->x0;
      const int32_t b_at = dir == CellDir::h ? b->y0 : b->x0;
      return std::tie(a_at, a->order) < std::tie(b_at, b->order);
    });
    for (const Laid* l : on_line)
      expected.push_back({l->elm.get(), dir == CellDir::h ? CellPos{index, l->y0} : CellPos{l->x0, index}});
  }, where);
}

// Beyond this many covered cells (a document near the bound,
// ModelElementCells::MAX_COVER), the index and the grid are checked by the
// elements (expect_index_by_elements(), expect_grid_by_elements()) rather
// than against a covering map and a grid of every line, which would cost
// seconds at every step.
constexpr int64_t EXPANDED_CHECK_CELLS = int64_t{1} << 18;

bool checked_by_elements(ModelWorkspace& ws) { return ws.get_cells()->get_covered() > EXPANDED_CHECK_CELLS; }

// The grid of ws against the sizes its elements need (as fresh_grid()
// gives them) on the lines up to last that marks_of() names, line by line
// (all of them from 0 in the top-left corner).
void expect_grid_by_elements(ModelWorkspace& ws, int32_t last, const std::string& where)
{
  struct Need {
    Laid laid;
    double w = 0, h = 0;
  };
  std::vector<Need> needs;
  std::vector<Laid> laid;
  ws.get_cells()->foreach([&](int32_t x, int32_t y, const std::shared_ptr<ModelElement>& head) {
    head->foreach([&](const std::shared_ptr<ModelElement>& e) {
      const int64_t x_far = x + int64_t{e->get_mwidth() - 1} * e->get_exthdir();
      const int64_t y_far = y + int64_t{e->get_mheight() - 1} * e->get_extvdir();
      Laid l{e,
             static_cast<int32_t>(std::min<int64_t>(x, x_far)),
             static_cast<int32_t>(std::max<int64_t>(x, x_far)),
             static_cast<int32_t>(std::min<int64_t>(y, y_far)),
             static_cast<int32_t>(std::max<int64_t>(y, y_far)),
             laid.size()};
      const Rectangle r = e->get_rect();
      needs.push_back({l, (r.width + 10.0) / e->get_mwidth(), (r.height + 10.0) / e->get_mheight()});
      laid.push_back(std::move(l));
    });
    return true;
  });
  const Marks marks = marks_of(laid);
  auto fresh = std::make_shared<ModelGrid>();
  fresh->h = ModelGridGridList::create(ws.grid->h->get_min_size());
  fresh->v = ModelGridGridList::create(ws.grid->v->get_min_size());
  for (const CellDir dir : {CellDir::h, CellDir::v}) {
    const auto& lines = dir == CellDir::h ? marks.cols : marks.rows;
    const auto& list = dir == CellDir::h ? fresh->h : fresh->v;
    for (const int32_t i : lines) {
      std::optional<double> need;
      for (const Need& n : needs)
        if (dir == CellDir::h ? n.laid.x0 <= i && i <= n.laid.x1 : n.laid.y0 <= i && i <= n.laid.y1)
          need = std::max(need.value_or(0.0), dir == CellDir::h ? n.w : n.h);
      if (need)
        list->set_size(i, *need);
    }
    for (const int32_t i : lines) {
      if (i > last)
        break;
      const double got = dir == CellDir::h ? ws.grid->h->get_size(i) : ws.grid->v->get_size(i);
      ASSERT_NEAR(got, list->get_size(i), 1e-6) << where << (dir == CellDir::h ? ": column " : ": row ") << i;
    }
  }
}

// The places of the elements: each where its chain holds it.
void expect_places(ModelElementCells& cells, const std::string& where)
{
  using ElementPtr = std::shared_ptr<ModelElement>;
  cells.foreach([&](int32_t x, int32_t y, const ElementPtr& head) {
    int32_t index = 0;
    for (ElementPtr e = head; e; e = e->get_next(), ++index) {
      const auto found = cells.find(*e);
      EXPECT_TRUE(found && *found == (ModelElementElmPos{x, y, index})) << where << ": the place of element "
                                                                        << index << " at " << x << ", " << y;
    }
    return true;
  });
}

} // namespace

void expect_index_exact(ModelElementCells& cells, const std::string& where)
{
  using ElementPtr = std::shared_ptr<ModelElement>;
  if (cells.get_covered() > EXPANDED_CHECK_CELLS) {
    expect_index_by_elements(cells, where);
    expect_places(cells, where);
    return;
  }
  const auto expanded = cells.expand();
  std::vector<int32_t> cols, rows;
  expanded->foreach([&](int32_t x, int32_t y, const std::shared_ptr<ModelExpStack>& stack) {
    expect_same_stack(cells.stack_at(x, y), stack, [&] {
      return where + ": the stack at " + std::to_string(x) + ", " + std::to_string(y);
    });
    cols.push_back(x);
    rows.push_back(y);
    // A cell beside it may be empty: it has no stack either.
    expect_same_stack(cells.stack_at(x + 1, y), expanded->get(x + 1, y), [&] {
      return where + ": the stack at " + std::to_string(x + 1) + ", " + std::to_string(y) + ", right of a covered cell";
    });
    return true;
  });
  cols.push_back(0);
  rows.push_back(0);
  // Each line once: a line holds many covered cells.
  for (auto* lines : {&cols, &rows}) {
    std::sort(lines->begin(), lines->end());
    lines->erase(std::unique(lines->begin(), lines->end()), lines->end());
  }
  expect_lines_covered(cells, cols, rows, [&](CellDir dir, int32_t index, CoveredLine& expected) {
    const auto add = [&](int32_t x, int32_t y, const ElementPtr& e) { expected.push_back({e.get(), {x, y}}); };
    if (dir == CellDir::h)
      expanded->foreach_col(index, add);
    else
      expanded->foreach_row(index, add);
  }, where);
  expect_places(cells, where);
}

void expect_structures(ModelWorkspace& ws, const std::string& where)
{
  const auto cells = ws.get_cells();
  expect_index_exact(*cells, where);
  cells->foreach([&](int32_t x, int32_t y, const std::shared_ptr<ModelElement>& head) {
    for (auto e = head; e; e = e->get_next())
      EXPECT_EQ(e->pos, (CellPos{x, y})) << where;
    return true;
  });
  const auto used = cells->get_exists_range();
  expect_fresh_grid(ws, std::max(used->end.x, used->end.y) + 4, where);
  // Every text sits in the box of its cells as the grid now has them: laid
  // out again, it stays where it is.
  cells->foreach([&](int32_t x, int32_t y, const std::shared_ptr<ModelElement>& head) {
    for (auto e = head; e; e = e->get_next()) {
      auto* const text = dynamic_cast<ModelTextElement*>(e.get());
      if (!text)
        continue;
      const Point before = text->get_pango_layout_offset();
      text->layout_for(ws, x, y);
      const Point after = text->get_pango_layout_offset();
      EXPECT_NEAR(after.get_x(), before.get_x(), 1e-6) << where << ": the text at " << x << ", " << y;
      EXPECT_NEAR(after.get_y(), before.get_y(), 1e-6) << where << ": the text at " << x << ", " << y;
    }
    return true;
  });
}

void expect_parent_links(ModelWorkspace& ws, const std::string& where)
{
  using ElementPtr = std::shared_ptr<ModelElement>;
  using Chained = std::pair<const ModelElement*, CellPos>;
  const auto cells = ws.get_cells();
  // Every chain's elements with the cell of the chain, gathered once and
  // sorted by element: a crowded cell's chain holds thousands, each of
  // whose parent is looked up. (An element in two chains is there twice.)
  std::vector<Chained> chained;
  cells->foreach([&](int32_t x, int32_t y, const ElementPtr& head) {
    for (ElementPtr e = head; e; e = e->get_next())
      chained.emplace_back(e.get(), CellPos{x, y});
    return true;
  });
  const auto by_element = [](const Chained& a, const Chained& b) { return std::less<>{}(a.first, b.first); };
  std::sort(chained.begin(), chained.end(), by_element);
  // Stored, and held by the chain of the cell the document says it stands at.
  const auto in_document = [&](const ElementPtr& parent) {
    const CellPos at = ws.anchor_of(parent);
    if (!parent->stored || !at.get_is_valid())
      return false;
    const auto [from, to] = std::equal_range(chained.begin(), chained.end(), Chained{parent.get(), {}}, by_element);
    return std::any_of(from, to, [&at](const Chained& found) { return found.second == at; });
  };
  // Each parent's children, gathered once and sorted: a life head lists
  // every cell.
  std::unordered_map<const ModelElement*, std::vector<const ModelElement*>> listed;
  cells->foreach([&](int32_t x, int32_t y, const ElementPtr& head) {
    for (ElementPtr e = head; e; e = e->get_next()) {
      // Said only on a failure: where holds a whole script.
      const auto what = [&] { return where + ": the " + e->get_type_name() + " at " + CellPos{x, y}.to_string(); };
      const ElementPtr kept = e->ModelElement::get_parent();
      // The kept parent's verdict serves the computed one when they are
      // the same element: nothing changes in between.
      bool kept_in_document = false;
      if (kept) {
        kept_in_document = in_document(kept);
        if (!kept_in_document)
          ADD_FAILURE() << what() << " has a " << kept->get_type_name() << " outside the document as its parent";
        auto [it, fresh] = listed.try_emplace(kept.get());
        if (fresh) {
          for (const auto& child : kept->get_children())
            it->second.push_back(child.get());
          std::sort(it->second.begin(), it->second.end(), std::less<>{});
        }
        if (!std::binary_search(it->second.begin(), it->second.end(), e.get(), std::less<>{}))
          ADD_FAILURE() << what() << " is not among the children of its parent, a " << kept->get_type_name();
      }
      if (const ElementPtr parent = e->get_parent()) {
        if (!(parent == kept ? kept_in_document : in_document(parent)))
          ADD_FAILURE() << what() << " finds a " << parent->get_type_name() << " outside the document as its parent";
      }
    }
    return true;
  });
}

void expect_structures_and_links(ModelWorkspace& ws, const std::string& where)
{
  expect_structures(ws, where);
  expect_parent_links(ws, where);
}

} // namespace velkaro::test
