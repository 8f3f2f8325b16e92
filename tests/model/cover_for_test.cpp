#include "model/cover_for_test.h"

#include <algorithm>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include <gtest/gtest.h>

#include "common/cell_range.h"
#include "model/element_cells.h"
#include "model/itext_editable.h"
#include "model/workspace_diff.h"

namespace velkaro::test {

CoverBox CoverBox::of(const CellPos& cell, int32_t dh, int32_t dv)
{
  return {std::min(cell.x, cell.x + dh), std::min(cell.y, cell.y + dv), std::max(cell.x, cell.x + dh),
          std::max(cell.y, cell.y + dv)};
}

CoverBox CoverBox::of(const CellRange& range)
{
  return {std::min(range.start.x, range.end.x), std::min(range.start.y, range.end.y),
          std::max(range.start.x, range.end.x), std::max(range.start.y, range.end.y)};
}

std::string CoverBox::to_string() const
{
  return CellPos{x0, y0}.to_string() + "-" + CellPos{x1, y1}.to_string();
}

void EditCover::add_lines_of(const ModelWorkspaceDiff& record)
{
  if (const auto& l = record.inserted_line)
    lines.push_back({true, l->dir, l->index, l->count});
  if (const auto& l = record.removed_line)
    lines.push_back({false, l->dir, l->index, l->count});
}

std::string CoverItem::to_string() const
{
  std::string s = std::string(type) + " role " + std::to_string(role) + " at " + box.to_string();
  if (!text.empty())
    s += " \"" + text + "\"";
  if (label)
    s += " (a label)";
  return s;
}

std::vector<CoverItem> cover_items(ModelWorkspace& ws)
{
  std::vector<CoverItem> items;
  ws.get_cells()->foreach([&](int32_t x, int32_t y, const std::shared_ptr<ModelElement>& head) {
    head->foreach([&](const std::shared_ptr<ModelElement>& e) {
      CoverItem item;
      item.elm = e;
      item.parent = e->get_parent().get();
      item.type = e->get_type_name();
      item.role = e->get_role();
      item.box = CoverBox::of({x, y}, e->dh, e->dv);
      item.anchor = {x, y};
      if (auto* text = dynamic_cast<CtrlITextEditable*>(e.get())) {
        item.text = text->get_text();
        item.label = item.parent != nullptr;
      }
      items.push_back(std::move(item));
    });
    return true;
  });
  return items;
}

bool cover_goes_with(const ModelElement& parent, const ModelElement& /*child*/)
{
  // What names a state machine's element its parent (a transition drawn on
  // from it or branching off it, what a file names its child elsewhere)
  // stands on its own.
  return std::string_view(parent.get_type_name()).rfind("Stm", 0) != 0;
}

bool cover_goes_whole(const ModelElement& e)
{
  // A life line goes with its head; a message with its anchor cell, its
  // lines and labels wherever they run.
  const std::string_view type = e.get_type_name();
  return type == "SeqLifeHead" || type == "SeqMessage";
}

bool cover_moves_with_end(const ModelElement& /*parent*/, const ModelElement& /*child*/)
{
  // A state-machine transition stretched leaves what goes on from its end
  // where it is.
  return false;
}

bool cover_link_goes_with_end(const ModelElement& link)
{
  // A class diagram's connector goes with the class or text at its end.
  const std::string_view type = link.get_type_name();
  return type.rfind("Cls", 0) == 0 && type.size() > 16 && type.substr(type.size() - 16) == "ConnectorElement";
}

std::optional<CoverBox> cover_run_of(const std::vector<CoverItem>& items, const ModelElement& elm)
{
  // A sequence execution specification goes as its box: the cells of its
  // level in its column from the box's top cell down to the cell before
  // the next top.
  if (std::string_view(elm.get_type_name()) != "SeqExecSpec")
    return std::nullopt;
  const auto own_item = std::find_if(items.begin(), items.end(), [&elm](const CoverItem& i) { return i.elm.get() == &elm; });
  if (own_item == items.end())
    return std::nullopt;
  const CoverItem* own = &*own_item;
  std::map<int32_t, const CoverItem*> column;
  for (const CoverItem& item : items)
    if (item.type == std::string_view("SeqExecSpec") && item.role == elm.get_role() && item.anchor.x == own->anchor.x)
      column.emplace(item.anchor.y, &item);
  CoverBox run = own->box;
  for (int32_t y = own->anchor.y; !column.at(y)->elm->get_is_top() && column.count(y - 1); --y)
    run.y0 = y - 1;
  for (int32_t y = own->anchor.y + 1; column.count(y) && !column.at(y)->elm->get_is_top(); ++y)
    run.y1 = y;
  return run;
}

std::string cover_cut_back(const std::string& doc)
{
  // A paste appends what it puts down to the chain of its cell: a cut
  // does not carry an element's place in its chain, nor so the place its
  // children name their parent by ("pi"). The elements of each cell are
  // compared as a set, each with its parent's cell.
  static const std::regex place(" pi=\"[0-9]+\"");
  std::istringstream in(doc);
  std::string out;
  std::vector<std::string> entries;
  bool in_cell = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("  <cell ", 0) == 0) {
      in_cell = true;
      out += line + "\n";
    } else if (line.rfind("  </cell>", 0) == 0) {
      std::sort(entries.begin(), entries.end());
      for (const std::string& e : entries)
        out += e;
      entries.clear();
      in_cell = false;
      out += line + "\n";
    } else if (in_cell && (line.rfind("   <", 0) == 0 || entries.empty())) {
      entries.push_back(std::regex_replace(line, place, "") + "\n");
    } else if (in_cell) {
      // A text of more than one line goes on.
      entries.back() += line + "\n";
    } else {
      out += line + "\n";
    }
  }
  return out;
}

namespace {

using Cell = std::pair<int32_t, int32_t>;

// The cell a line's first h and v attributes name, as in "<cell h=\"1\"
// v=\"2\">" or "<start h=\"1\" v=\"2\"/>".
std::optional<Cell> cell_named(const std::string& line)
{
  static const std::regex hv(" h=\"(-?[0-9]+)\" v=\"(-?[0-9]+)\"");
  std::smatch m;
  if (!std::regex_search(line, m, hv))
    return std::nullopt;
  return Cell{std::stoi(m[1].str()), std::stoi(m[2].str())};
}

// One connector of a written connector set: its lines, and its ends.
struct WrittenConnector {
  std::string text;
  std::optional<Cell> start;
  std::optional<Cell> end;
};

} // namespace

std::string cover_cut_back(const std::string& before, const CoverCut& cut)
{
  if (cut.cells.empty())
    return before;
  std::set<Cell> taken;
  CoverBox box = CoverBox::of(cut.cells.front());
  for (const CellPos& c : cut.cells) {
    taken.insert({c.x, c.y});
    box = {std::min(box.x0, c.x), std::min(box.y0, c.y), std::max(box.x1, c.x), std::max(box.y1, c.y)};
  }
  // The cells holding an element before the cut.
  std::set<Cell> held;
  {
    std::istringstream in(before);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("  <cell ", 0) == 0)
        if (const auto at = cell_named(line))
          held.insert(*at);
  }
  static const std::regex extent(" (width|height)=\"-?[0-9]+\"");
  std::istringstream in(before);
  std::string out;
  std::optional<Cell> cell;
  std::vector<WrittenConnector> stay;
  std::vector<WrittenConnector> pasted;
  std::optional<WrittenConnector> con;
  bool in_set = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("  <cell ", 0) == 0) {
      cell = cell_named(line);
    } else if (line.rfind("  </cell>", 0) == 0) {
      cell.reset();
    } else if (cell && taken.contains(*cell) && line.rfind("   <", 0) == 0 && line.rfind("   </", 0) != 0) {
      // A duplicate keeps no extent; only the element's own start tag
      // names it.
      const size_t tag_end = std::min(line.find('>'), line.size());
      line = std::regex_replace(line.substr(0, tag_end), extent, "") + line.substr(tag_end);
    }
    if (line == " <connector_set>") {
      in_set = true;
      continue;
    }
    if (in_set && line == " </connector_set>") {
      in_set = false;
      if (stay.empty() && pasted.empty()) {
        out += " <connector_set/>\n";
        continue;
      }
      out += " <connector_set>\n";
      for (const auto* list : {&stay, &pasted})
        for (const WrittenConnector& c : *list)
          out += c.text;
      out += line + "\n";
      continue;
    }
    if (!in_set) {
      out += line + "\n";
      continue;
    }
    if (line.rfind("  <connector", 0) == 0)
      con = WrittenConnector{};
    if (!con) {
      ADD_FAILURE() << "a line of the connector set outside a connector: " << line;
      continue;
    }
    con->text += line + "\n";
    if (line.rfind("   <start ", 0) == 0)
      con->start = cell_named(line);
    else if (line.rfind("   <end ", 0) == 0)
      con->end = cell_named(line);
    if (line.rfind("  </connector>", 0) != 0 && !(line.rfind("  <connector", 0) == 0 && line.ends_with("/>")))
      continue;
    const bool from_taken = con->start && taken.contains(*con->start);
    const bool to_taken = con->end && taken.contains(*con->end);
    if (from_taken) {
      // Its end follows the block, or stays at the element there.
      if (con->end && (box.holds(con->end->first, con->end->second) || held.contains(*con->end)))
        pasted.push_back(std::move(*con));
    } else if (!to_taken) {
      stay.push_back(std::move(*con));
    }
    con.reset();
  }
  return out;
}

bool cover_cut_comes_back(const std::vector<CoverItem>& before,
                          const std::vector<std::shared_ptr<ModelElement>>& copies)
{
  // The cells of the top and bottom edges and corners of frames, and those
  // of separators.
  const auto edge = [](std::string_view type, int32_t role) {
    return (type == "SeqFragLine" && role == 0) || type == "SeqFragment";
  };
  const auto separator = [](std::string_view type) { return type == "SeqSeparator" || type == "SeqSepLine"; };
  std::set<std::pair<int32_t, int32_t>> edges;
  std::set<std::pair<int32_t, int32_t>> separators;
  // The messages of each direction starting in each cell, and the life
  // heads of each cell.
  std::map<std::tuple<std::string_view, int32_t, int32_t, int32_t>, int> alike;
  for (const CoverItem& item : before) {
    if (edge(item.type, item.role))
      edges.insert({item.anchor.x, item.anchor.y});
    if (separator(item.type))
      separators.insert({item.anchor.x, item.anchor.y});
    if (item.type == std::string_view("SeqMessage") || item.type == std::string_view("SeqLifeHead"))
      ++alike[{item.type, item.anchor.x, item.anchor.y, item.role}];
  }
  std::vector<const ModelElement*> todo;
  for (const auto& c : copies)
    if (c)
      todo.push_back(c.get());
  while (!todo.empty()) {
    const ModelElement* e = todo.back();
    todo.pop_back();
    const std::string_view type = e->get_type_name();
    const std::pair<int32_t, int32_t> at{e->origpos.x, e->origpos.y};
    if ((separator(type) && edges.contains(at)) || (edge(type, e->get_role()) && separators.contains(at)))
      return false;
    // A message pasted cuts every message going its way from its cell, and
    // a life head everything in its cell but its own: two such never start
    // in one cell. The cut one shared its cell with another, so that one,
    // or the copy pasted before it, is cut.
    if (const auto others = alike.find({type, at.first, at.second, e->get_role()});
        others != alike.end() && others->second > 1)
      return false;
    for (const auto& sub : e->subs)
      todo.push_back(sub.get());
  }
  return true;
}

std::string cover_kind(const ModelElement& e)
{
  // A sequence text is attached or free by the cell it stands on: a copy
  // of a label without its owner is a free text.
  if (std::string_view(e.get_type_name()) == "SeqTextElement")
    return e.get_type_name();
  return std::string(e.get_type_name()) + " role " + std::to_string(e.get_role());
}

namespace {

// The span of box along a line's direction.
std::pair<int32_t&, int32_t&> span(CoverBox& box, CellDir dir)
{
  return dir == CellDir::h ? std::pair<int32_t&, int32_t&>{box.x0, box.x1}
                           : std::pair<int32_t&, int32_t&>{box.y0, box.y1};
}

// The cells box may cover after line: moved or left as it was, and for an
// opened line that runs through it, stretched over it, left as it was or
// moved with its anchor beyond the line (a kind chooses whether an element
// grows with a line opened through it); none when a closed line runs
// through it. The fill hooks of an opened line reach what covers the line
// before it or the one after it, once or twice (a column's two hooks), and
// a kind may let such an element grow by the lines opened each time, over
// what the line stretched.
std::vector<CoverBox> moved(CoverBox box, const CoverLine& line)
{
  auto [lo, hi] = span(box, line.dir);
  if (line.inserted) {
    if (lo > line.index) {
      lo += line.count;
      hi += line.count;
      return {box};
    }
    if (hi < line.index - 1)
      return {box};
    std::vector<CoverBox> boxes;
    const int32_t lo0 = lo, hi0 = hi;
    for (const int32_t l : {lo0, lo0 + line.count})
      for (const int32_t h : {hi0, hi0 + line.count, hi0 + 2 * line.count, hi0 + 3 * line.count})
        if (l <= h) {
          lo = l;
          hi = h;
          boxes.push_back(box);
        }
    return boxes;
  }
  if (hi < line.index)
    return {box};
  if (lo >= line.index + line.count) {
    lo -= line.count;
    hi -= line.count;
    return {box};
  }
  return {};
}

// box after every line of cover, each in turn; none when a closed line
// runs through it.
std::vector<CoverBox> moved_by_lines(const CoverBox& box, const EditCover& cover)
{
  std::vector<CoverBox> boxes = {box};
  for (const CoverLine& line : cover.lines) {
    std::vector<CoverBox> next;
    for (const CoverBox& b : boxes)
      for (const CoverBox& m : moved(b, line))
        next.push_back(m);
    boxes = std::move(next);
  }
  return boxes;
}

// box after every line and block of cover, each in turn; none when a
// closed line runs through it.
std::vector<CoverBox> moved(const CoverBox& box, const EditCover& cover)
{
  std::vector<CoverBox> boxes = moved_by_lines(box, cover);
  // A block opened or closed moves what lies beyond it across its columns
  // (axis h) by its height, down when opened, up when closed, or across
  // its rows (v) by its width, right or left; and may stretch or shrink
  // what lies partly there.
  for (const CoverBlock& block : cover.blocks) {
    const bool h = block.axis == CellDir::h;
    const CoverBox& k = block.box;
    const int32_t size = h ? k.y1 - k.y0 + 1 : k.x1 - k.x0 + 1;
    const int32_t d = block.opened ? size : -size;
    std::vector<CoverBox> next;
    for (const CoverBox& b : boxes) {
      next.push_back(b);
      const bool across = h ? b.x0 <= k.x1 && k.x0 <= b.x1 : b.y0 <= k.y1 && k.y0 <= b.y1;
      if (!across)
        continue;
      // Along the axis: the box's first and last line, and the block's.
      const int32_t lo = h ? b.y0 : b.x0, hi = h ? b.y1 : b.x1;
      const int32_t first = h ? k.y0 : k.x0, last = h ? k.y1 : k.x1;
      const auto with = [h, &b](int32_t lo2, int32_t hi2) {
        return h ? CoverBox{b.x0, lo2, b.x1, hi2} : CoverBox{lo2, b.y0, hi2, b.y1};
      };
      // What borders a block opened from before may have grown into it,
      // a cell or more (the fill hooks).
      for (int32_t n = 1; block.opened && n <= size && hi == first - 1; ++n)
        next.push_back(with(lo, hi + n));
      if (lo > last || hi > last) {
        if (lo > last)
          next.push_back(with(lo + d, hi + d));
        next.push_back(with(lo, hi + d));
      }
    }
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end()), next.end());
    boxes = std::move(next);
  }
  return boxes;
}

// An element's parts: its descendants that go with it. Each element is a
// part of its parent when the document holds the parent and the kind takes
// the element along with it (cover_goes_with()); the parts of an element
// are those below it by such links. Built once in time linear in the
// elements (and a sort), however deep the nesting.
class Families {
public:
  explicit Families(const std::vector<CoverItem>& items)
  {
    m_items.reserve(items.size());
    for (const CoverItem& item : items)
      m_items.emplace(item.elm.get(), &item);
    // The element each one is a part of directly, if any.
    m_up.reserve(items.size());
    for (const CoverItem& item : items) {
      const ModelElement* up = nullptr;
      if (item.parent && item.parent != item.elm.get() && m_items.count(item.parent) &&
          cover_goes_with(*item.parent, *item.elm))
        up = item.parent;
      m_up.emplace(item.elm.get(), up);
    }
    // How far each element lies below the element it is a part of, a loop
    // of links cut where it closes; the deepest first, each element's cells
    // join those of the one it is a part of.
    std::unordered_map<const ModelElement*, size_t> depth;
    depth.reserve(items.size());
    constexpr size_t kOnPath = SIZE_MAX;
    std::vector<const ModelElement*> path;
    for (const CoverItem& item : items) {
      size_t base = 0;
      for (bool walked = false; !walked;) {
        path.clear();
        walked = true;
        base = 0;
        for (const ModelElement* e = item.elm.get(); e; e = m_up.at(e)) {
          const auto [it, added] = depth.try_emplace(e, kOnPath);
          if (!added && it->second != kOnPath) {
            base = it->second + 1;
            break;
          }
          if (!added) {
            // A loop: the element met again stands on its own; walk again.
            m_up[e] = nullptr;
            for (const ModelElement* on : path)
              depth.erase(on);
            walked = false;
            break;
          }
          path.push_back(e);
        }
      }
      for (auto it = path.rbegin(); it != path.rend(); ++it)
        depth[*it] = base++;
    }
    std::vector<const CoverItem*> order;
    order.reserve(items.size());
    for (const CoverItem& item : items) {
      order.push_back(&item);
      CoverBox& own = m_extents.try_emplace(item.elm.get(), item.box).first->second;
      own = unite(own, item.box);
    }
    std::stable_sort(order.begin(), order.end(), [&depth](const CoverItem* a, const CoverItem* b) {
      return depth.at(a->elm.get()) > depth.at(b->elm.get());
    });
    for (const CoverItem* item : order)
      if (const ModelElement* up = m_up.at(item->elm.get())) {
        CoverBox& whole = m_extents.at(up);
        whole = unite(whole, m_extents.at(item->elm.get()));
      }
    // The shallowest first, each element's root is that of the one it is a
    // part of.
    m_roots.reserve(items.size());
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      const ModelElement* e = (*it)->elm.get();
      const ModelElement* up = m_up.at(e);
      m_roots.emplace(e, up ? m_roots.at(up) : e);
    }
  }

  // The cells of e and its parts.
  const CoverBox& extent(const ModelElement* e) const { return m_extents.at(e); }
  // The element e is a part of (itself when it is no part of any).
  const ModelElement* root(const CoverItem& item) const { return m_roots.at(item.elm.get()); }
  const CoverItem* item(const ModelElement* e) const
  {
    const auto it = m_items.find(e);
    return it == m_items.end() ? nullptr : it->second;
  }

private:
  static CoverBox unite(const CoverBox& a, const CoverBox& b)
  {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
  }

  std::unordered_map<const ModelElement*, const CoverItem*> m_items;
  std::unordered_map<const ModelElement*, const ModelElement*> m_up;
  std::unordered_map<const ModelElement*, CoverBox> m_extents;
  std::unordered_map<const ModelElement*, const ModelElement*> m_roots;
};

// The cells and lines an edit covers, for a failure.
std::string covered_cells(const EditCover& cover)
{
  std::string covered;
  for (const CoverBox& b : cover.boxes)
    covered.append(" ").append(b.to_string());
  for (const CoverLine& l : cover.lines)
    covered += std::string(" ") + (l.inserted ? "opened " : "closed ") + (l.dir == CellDir::h ? "column " : "row ") +
               std::to_string(l.index) + "+" + std::to_string(l.count);
  return covered;
}

using Key = std::tuple<std::string_view, int32_t, CoverBox, std::string_view, bool>;

Key key_of(const CoverItem& item, const CoverBox& box) { return {item.type, item.role, box, item.text, item.label}; }

} // namespace

void expect_outside_cover_kept(const std::vector<CoverItem>& before, ModelWorkspace& ws, const EditCover& cover,
                               const std::string& where)
{
  // Each element before: the cells it may cover after the lines, or none
  // when the edit covers some of its cells; whether the edit covers all of
  // them.
  const auto meets = [&cover](const CoverBox& box) {
    return std::any_of(cover.boxes.begin(), cover.boxes.end(), [&box](const CoverBox& b) { return b.meets(box); });
  };
  const Families families(before);
  // Wholly inside: each cell of the element and its parts in a box, or on
  // a closed line.
  std::unordered_map<const ModelElement*, bool> inside;
  const auto wholly_inside = [&](const ModelElement* e) {
    const auto [it, added] = inside.try_emplace(e, true);
    if (!added)
      return it->second;
    const CoverBox& box = families.extent(e);
    bool whole = true;
    for (int32_t x = box.x0; x <= box.x1 && whole; ++x)
      for (int32_t y = box.y0; y <= box.y1 && whole; ++y)
        whole = meets(CoverBox{x, y, x, y}) || moved_by_lines(CoverBox{x, y, x, y}, cover).empty();
    return it->second = whole;
  };
  // Its own cells (without its parts) in a box, or on a closed line.
  const auto own_inside = [&](const CoverItem& item) {
    for (int32_t x = item.box.x0; x <= item.box.x1; ++x)
      for (int32_t y = item.box.y0; y <= item.box.y1; ++y)
        if (!meets(CoverBox{x, y, x, y}) && !moved_by_lines(CoverBox{x, y, x, y}, cover).empty())
          return false;
    return true;
  };
  // The cells each element may cover after the lines, or none when the
  // edit covers some of its cells before or after it (the cursor where
  // the edit left it).
  std::vector<std::vector<CoverBox>> outside(before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    const CoverBox& box = before[i].box;
    std::vector<CoverBox> now = moved(box, cover);
    if (!now.empty() && !meets(box) && std::none_of(now.begin(), now.end(), meets))
      outside[i] = std::move(now);
  }
  // The elements taken whole, and the cells of their runs.
  std::unordered_set<const ModelElement*> wholes(cover.wholes.begin(), cover.wholes.end());
  for (const ModelElement* w : cover.wholes)
    if (const std::optional<CoverBox> run = cover_run_of(before, *w))
      for (const CoverItem& item : before)
        if (item.type == std::string_view(w->get_type_name()) && item.role == w->get_role() &&
            run->holds(item.anchor.x, item.anchor.y))
          wholes.insert(item.elm.get());
  // Whether an element goes as a part of one wholly inside, or of one
  // taken whole.
  const auto taken_along = [&](const CoverItem& item) {
    const ModelElement* child = item.elm.get();
    if (wholes.contains(child))
      return true;
    std::unordered_set<const ModelElement*> met = {child};
    for (const ModelElement* p = item.parent; p && met.insert(p).second;) {
      const CoverItem* up = families.item(p);
      if (!up || !cover_goes_with(*p, *child))
        return false;
      if (wholly_inside(p) || (cover_goes_whole(*p) && own_inside(*up)) || wholes.contains(p))
        return true;
      child = p;
      p = up->parent;
    }
    return false;
  };
  const std::vector<CoverItem> after = cover_items(ws);
  std::map<Key, int> now;
  for (const CoverItem& item : after)
    ++now[key_of(item, item.box)];
  // Where each element outside the cells covered was found.
  std::vector<std::optional<CoverBox>> found_at(before.size());
  std::vector<size_t> missing;
  // The very element first, where the lines may have taken it: another
  // like it that the edit put there (an element beside it moved over the
  // line) must not take its place, leaving it unmatched.
  std::unordered_map<const ModelElement*, const CoverItem*> after_of;
  for (const CoverItem& item : after)
    after_of.emplace(item.elm.get(), &item);
  for (size_t i = 0; i < before.size(); ++i) {
    const auto it = after_of.find(before[i].elm.get());
    if (outside[i].empty() || it == after_of.end())
      continue;
    const CoverBox& box = it->second->box;
    if (key_of(*it->second, box) == key_of(before[i], box) &&
        std::find(outside[i].begin(), outside[i].end(), box) != outside[i].end()) {
      --now[key_of(before[i], box)];
      found_at[i] = box;
    }
  }
  for (size_t i = 0; i < before.size(); ++i) {
    if (outside[i].empty() || found_at[i])
      continue;
    const auto found = std::find_if(outside[i].begin(), outside[i].end(), [&](const CoverBox& box) {
      const auto it = now.find(key_of(before[i], box));
      return it != now.end() && it->second > 0;
    });
    if (found != outside[i].end()) {
      --now[key_of(before[i], *found)];
      found_at[i] = *found;
    } else if (!taken_along(before[i])) {
      missing.push_back(i);
    }
  }
  // What moves an element (a block, a resize) takes its descendants along:
  // one not found where the lines took it may stand where the nearest
  // ancestor found moved it.
  std::unordered_map<const ModelElement*, size_t> index_of;
  for (size_t i = 0; i < before.size() && !missing.empty(); ++i)
    index_of.emplace(before[i].elm.get(), i);
  // What stands where now, before the elements outside were matched.
  const std::map<Key, int> present = missing.empty() ? std::map<Key, int>{} : [&] {
    std::map<Key, int> all;
    for (const CoverItem& item : after)
      ++all[key_of(item, item.box)];
    return all;
  }();
  const auto moved_along = [&](size_t i) {
    const CoverItem& item = before[i];
    std::unordered_set<const ModelElement*> met = {item.elm.get()};
    for (const ModelElement* p = item.parent; p && met.insert(p).second;) {
      const auto at = index_of.find(p);
      if (at == index_of.end())
        return false;
      const CoverItem& up = before[at->second];
      // Where the ancestor went: where it was found, or for one the
      // cells covered may have moved, where the lines and blocks may take
      // it and an element like it stands now.
      std::vector<CoverBox> went;
      if (found_at[at->second])
        went.push_back(*found_at[at->second]);
      else if (outside[at->second].empty())
        for (const CoverBox& to : moved(up.box, cover))
          if (present.count(key_of(up, to)))
            went.push_back(to);
      for (const CoverBox& to : went) {
        const int32_t dx = to.x0 - up.box.x0, dy = to.y0 - up.box.y0;
        const CoverBox b{item.box.x0 + dx, item.box.y0 + dy, item.box.x1 + dx, item.box.y1 + dy};
        const auto it = now.find(key_of(item, b));
        if (!meets(b) && it != now.end() && it->second > 0) {
          --it->second;
          found_at[i] = b;
          return true;
        }
      }
      if (!went.empty())
        return false;
      p = up.parent;
    }
    return false;
  };
  // Ancestors first: one found so lets its descendants be found.
  for (bool more = true; more;) {
    const size_t n = missing.size();
    std::erase_if(missing, moved_along);
    more = missing.size() < n;
  }
  for (const size_t i : missing) {
    const std::string covered = covered_cells(cover);
    // The elements of its kind now, near it, for the failure.
    std::string near;
    const CoverBox& at = outside[i].front();
    const CoverBox around{at.x0 - 3, at.y0 - 3, at.x1 + 3, at.y1 + 3};
    for (const CoverItem& item : after)
      if (std::string_view(item.type) == before[i].type && item.box.meets(around))
        near.append(" ").append(item.to_string());
    ADD_FAILURE() << "an element outside the cells the edit covers is gone or changed: " << before[i].to_string()
                  << " (expected at " << at.to_string() << "; the edit covers" << covered << "; near it now:"
                  << (near.empty() ? " none" : near) << "), " << where;
  }
}

std::string CoverLink::to_string() const
{
  return kind + " from " + start.to_string() + " to " + end.to_string();
}

namespace {

// The cells c may stand on after the lines and blocks of cover.
std::vector<CellPos> moved_cell(const CellPos& c, const EditCover& cover)
{
  std::vector<CellPos> cells;
  for (const CoverBox& b : moved(CoverBox::of(c), cover))
    if (b.x0 == b.x1 && b.y0 == b.y1 && std::find(cells.begin(), cells.end(), CellPos{b.x0, b.y0}) == cells.end())
      cells.push_back({b.x0, b.y0});
  return cells;
}

using LinkKey = std::tuple<std::string_view, int32_t, int32_t, int32_t, int32_t>;

LinkKey link_key(const CoverLink& link, const CellPos& start, const CellPos& end)
{
  return {link.kind, start.x, start.y, end.x, end.y};
}

} // namespace

void expect_outside_links_kept(const std::vector<CoverLink>& before, const std::vector<CoverLink>& now,
                               const EditCover& cover, const std::vector<const ModelElement*>& pointed,
                               const std::string& where)
{
  const auto meets = [&cover](const CoverBox& box) {
    return std::any_of(cover.boxes.begin(), cover.boxes.end(), [&box](const CoverBox& b) { return b.meets(box); });
  };
  // Where an end may stand after the edit; none when the edit covers its
  // cell, before or after.
  const auto outside = [&](const CellPos& c) {
    std::vector<CellPos> cells = moved_cell(c, cover);
    if (meets(CoverBox::of(c)) ||
        std::any_of(cells.begin(), cells.end(), [&](const CellPos& m) { return meets(CoverBox::of(m)); }))
      cells.clear();
    return cells;
  };
  const std::unordered_set<const ModelElement*> pointed_at(pointed.begin(), pointed.end());
  std::map<LinkKey, int> left;
  for (const CoverLink& link : now)
    ++left[link_key(link, link.start, link.end)];
  for (const CoverLink& link : before) {
    if (pointed_at.count(link.elm.get()))
      continue;
    const std::vector<CellPos> starts = outside(link.start);
    const std::vector<CellPos> ends = outside(link.end);
    if ((starts.empty() || ends.empty()) && link.elm && cover_link_goes_with_end(*link.elm))
      continue;
    bool found = false;
    for (size_t i = 0; i < starts.size() && !found; ++i)
      for (size_t j = 0; j < ends.size() && !found; ++j) {
        const auto it = left.find(link_key(link, starts[i], ends[j]));
        if (it != left.end() && it->second > 0) {
          --it->second;
          found = true;
        }
      }
    if (found)
      continue;
    const std::string covered = covered_cells(cover);
    // The links now at either of its ends, for the failure.
    std::string near;
    for (const CoverLink& l : now)
      if (l.start == link.start || l.end == link.end || l.start == link.end || l.end == link.start)
        near += "; " + l.to_string();
    ADD_FAILURE() << "a link outside the cells the edit covers is gone or changed: " << link.to_string()
                  << " (the edit covers" << covered << "; at its ends now: " << (near.empty() ? "none" : near.substr(2))
                  << "), " << where;
  }
}

CoverCounts cover_counts(const std::vector<CoverItem>& items, const CoverBox* box)
{
  CoverCounts counts;
  for (const CoverItem& item : items) {
    if (box && !(box->holds(item.box.x0, item.box.y0) && box->holds(item.box.x1, item.box.y1)))
      continue;
    ++counts[cover_kind(*item.elm)];
  }
  return counts;
}

namespace {

// cover_whole_of() with the families of items at hand.
std::optional<CoverBox> whole_of(const Families& families, const std::vector<CoverItem>& items,
                                 const ModelElement& elm)
{
  if (!families.item(&elm))
    return std::nullopt;
  if (const std::optional<CoverBox> run = cover_run_of(items, elm))
    return CoverBox{std::min(run->x0, families.extent(&elm).x0), std::min(run->y0, families.extent(&elm).y0),
                    std::max(run->x1, families.extent(&elm).x1), std::max(run->y1, families.extent(&elm).y1)};
  return families.extent(&elm);
}

} // namespace

std::optional<CoverBox> cover_whole_of(const std::vector<CoverItem>& items, const ModelElement& elm)
{
  return whole_of(Families(items), items, elm);
}

std::vector<const ModelElement*> cover_gone_wholes_at(const std::vector<CoverItem>& before,
                                                      const std::vector<CoverItem>& after, const CellPos& cell)
{
  std::set<Key> now;
  for (const CoverItem& item : after)
    now.insert(key_of(item, item.box));
  const Families families(before);
  std::vector<const ModelElement*> wholes;
  std::unordered_set<const ModelElement*> met;
  for (const CoverItem& item : before) {
    if (!item.box.holds(cell.x, cell.y))
      continue;
    // The element and every element it is a part of, nearest first.
    for (const CoverItem* at = &item; at && met.insert(at->elm.get()).second;) {
      if (!now.contains(key_of(*at, at->box)))
        wholes.push_back(at->elm.get());
      at = at->parent && cover_goes_with(*at->parent, *at->elm) ? families.item(at->parent) : nullptr;
    }
  }
  return wholes;
}

std::optional<CoverBox> cover_whole_around(const std::vector<CoverItem>& items, const ModelElement& elm)
{
  const Families families(items);
  const CoverItem* item = families.item(&elm);
  if (!item)
    return std::nullopt;
  return families.extent(families.root(*item));
}

std::optional<CoverBox> cover_stretch_whole_of(const std::vector<CoverItem>& items, const ModelElement& elm)
{
  const CoverItem* stretched = nullptr;
  const auto copy = elm.get_latest_copy();
  for (const CoverItem& item : items)
    if (item.elm.get() == &elm || (!stretched && copy && item.elm == copy))
      stretched = &item;
  if (!stretched)
    return std::nullopt;
  std::unordered_map<const ModelElement*, std::vector<const CoverItem*>> children;
  for (const CoverItem& item : items)
    if (item.parent)
      children[item.parent].push_back(&item);
  const ModelElement& e = *stretched->elm;
  const CellPos end = stretched->anchor.add(e.pos.delta(e.get_endpos()));
  CoverBox whole = stretched->box;
  std::vector<const CoverItem*> moving;
  for (const CoverItem* child : children[&e])
    if (child->anchor == end && cover_moves_with_end(e, *child->elm))
      moving.push_back(child);
  std::unordered_set<const ModelElement*> met = {&e};
  while (!moving.empty()) {
    const CoverItem* item = moving.back();
    moving.pop_back();
    if (!met.insert(item->elm.get()).second)
      continue;
    whole = {std::min(whole.x0, item->box.x0), std::min(whole.y0, item->box.y0), std::max(whole.x1, item->box.x1),
             std::max(whole.y1, item->box.y1)};
    for (const CoverItem* below : children[item->elm.get()])
      moving.push_back(below);
  }
  return whole;
}

std::vector<const CoverItem*> cover_cut_items(ModelWorkspace& ws, const std::vector<CoverItem>& items,
                                              const CoverBox& box)
{
  // A copy takes what a range cut takes (no sliding, the axis of rows).
  std::unordered_set<const ModelElement*> taken;
  for (const CoverItem& item : items)
    if (box.holds(item.anchor.x, item.anchor.y) && ws.range_cut_target(*item.elm, false, CellDir::v))
      taken.insert(item.elm.get());
  std::unordered_map<const ModelElement*, const CoverItem*> by_elm;
  for (const CoverItem& item : items)
    by_elm.emplace(item.elm.get(), &item);
  std::vector<const CoverItem*> cut;
  for (const CoverItem& item : items) {
    bool in = false;
    std::unordered_set<const ModelElement*> met;
    for (const ModelElement* e = item.elm.get(); e && !in && met.insert(e).second;) {
      in = taken.count(e) > 0;
      const auto it = by_elm.find(e);
      e = it == by_elm.end() ? nullptr : it->second->parent;
    }
    if (in)
      cut.push_back(&item);
  }
  return cut;
}

CoverCounts cover_counts(const std::vector<const CoverItem*>& items)
{
  CoverCounts counts;
  for (const CoverItem* item : items)
    ++counts[cover_kind(*item->elm)];
  return counts;
}

namespace {

// Of elms and the copies they carry, each once, those keep() keeps.
CoverCounts counts_of_copies(const std::vector<std::shared_ptr<ModelElement>>& elms,
                             bool (*keep)(const ModelElement&))
{
  CoverCounts counts;
  std::unordered_set<const ModelElement*> met;
  std::vector<const ModelElement*> todo;
  for (const auto& e : elms)
    if (e)
      todo.push_back(e.get());
  while (!todo.empty()) {
    const ModelElement* e = todo.back();
    todo.pop_back();
    if (!met.insert(e).second)
      continue;
    if (keep(*e))
      ++counts[cover_kind(*e)];
    for (const auto& sub : e->subs)
      if (sub)
        todo.push_back(sub.get());
  }
  return counts;
}

} // namespace

CoverCounts cover_counts(const std::vector<std::shared_ptr<ModelElement>>& elms)
{
  return counts_of_copies(elms, [](const ModelElement&) { return true; });
}

CoverCounts cover_put_down_counts(const std::vector<std::shared_ptr<ModelElement>>& elms)
{
  return counts_of_copies(elms, [](const ModelElement& e) {
    auto* text = dynamic_cast<CtrlITextEditable*>(const_cast<ModelElement*>(&e));
    return !text || !text->get_text().empty();
  });
}

std::string to_string(const CoverCounts& counts)
{
  std::string s;
  for (const auto& [kind, n] : counts)
    s += (s.empty() ? "" : ", ") + kind + ": " + std::to_string(n);
  return s.empty() ? "none" : s;
}

} // namespace velkaro::test
