// What keeps the elements of a sequence diagram whole when a block of cells
// or a whole line opens or closes: which wholes a block may move, stretch
// or shrink, which lines may close, and the refusal that names the first
// whole the edit would tear apart.

#include <algorithm>
#include <array>
#include <unordered_set>

#include <glibmm/ustring.h>

#include "common/i18n.h"
#include "model/element_cells.h"
#include "seq/doc/exec_spec.h"
#include "seq/doc/frag_line.h"
#include "seq/doc/fragment.h"
#include "seq/doc/life_head.h"
#include "seq/doc/life_line.h"
#include "seq/doc/message.h"
#include "seq/doc/msg_line.h"
#include "seq/doc/msg_type.h"
#include "seq/doc/sep_line.h"
#include "seq/doc/separator.h"
#include "seq/doc/text_element.h"
#include "seq/doc/workspace.h"

namespace velkaro {
namespace {

using ElementPtr = std::shared_ptr<ModelElement>;

// The whole an element belongs to: the message for a message's kind, lines
// and texts; the life head for its name, its cells and their boxes; the
// fragment for its frame, separators and texts; a free text for itself.
// Parent links are at most a few deep; the bound only guards the walk.
ElementPtr whole_of(const ElementPtr& elm)
{
  ElementPtr at = elm;
  for (int depth = 0; depth < 16 && !is_a_kind_of<SeqMessage>(at.get()); ++depth) {
    ElementPtr parent = at->get_parent();
    if (!parent)
      break;
    at = std::move(parent);
  }
  return at;
}

template <class T>
bool is(const ModelElement& e)
{
  return is_a_kind_of<T>(e);
}

// How a refusal names an element of a kind, at its anchor cell; a kind
// before the kinds it derives from.
struct ElementWord {
  bool (*is)(const ModelElement& e);
  const char* format;
  // The kind alone: "another message".
  const char* noun;
};
constexpr std::array<ElementWord, 10> element_words{{
    {is<SeqLifeHead>, N_("the life line at %1"), N_("life line")},
    {is<SeqLifeLine>, N_("the life-line cell at %1"), N_("life-line cell")},
    {is<SeqExecSpec>, N_("the execution specification at %1"), N_("execution specification")},
    {is<SeqMessage>, N_("the message at %1"), N_("message")},
    {is<SeqMsgType>, N_("the message at %1"), N_("message")},
    {is<SeqMsgLine>, N_("the message line at %1"), N_("message line")},
    {is<SeqFragment>, N_("the fragment at %1"), N_("fragment")},
    {is<SeqFragLine>, N_("the frame line at %1"), N_("frame line")},
    {is<SeqSepLine>, N_("the separator line at %1"), N_("separator line")},
    {is<SeqSeparator>, N_("the separator at %1"), N_("separator")},
}};

// A whole and the cells it stands on, along and across a block's axis.
struct Whole {
  ElementPtr root;
  std::vector<std::pair<int32_t, int32_t>> cells;
  int32_t across_lo = 0;
  int32_t across_hi = 0;
  int32_t along_lo = 0;
  int32_t along_hi = 0;
};

// Why closing the lines closed_lo to closed_hi through a fragment whose
// frame spans lo to hi along them (rows: its top and bottom edges, else its
// left and right ones) would break it, naming it name; "" when it shrinks.
// A closed edge would leave the frame open, and a frame keeps three cells
// between its edges' outer sides.
std::string fragment_kept(const std::string& name, bool rows, int32_t lo, int32_t hi, int32_t closed_lo,
                          int32_t closed_hi)
{
  if (closed_lo <= lo && lo <= closed_hi)
    return Glib::ustring::compose(rows ? _("%1 would lose its top edge") : _("%1 would lose its left edge"), name);
  if (closed_lo <= hi && hi <= closed_hi)
    return Glib::ustring::compose(rows ? _("%1 would lose its bottom edge") : _("%1 would lose its right edge"),
                                  name);
  if (hi - lo + 1 - (closed_hi - closed_lo + 1) < 3)
    return Glib::ustring::compose(rows ? _("%1 would be less than three rows high")
                                       : _("%1 would be less than three columns wide"),
                                  name);
  return {};
}

} // namespace

std::string SeqWorkspace::why_line_stays(CellDir dir, int32_t index) const
{
  if (dir == CellDir::hv)
    return {};
  const bool rows = dir == CellDir::v;
  // Each fragment with a cell on the line, once: a line through its frame
  // shrinks it, as a block across the whole diagram does.
  std::unordered_set<const ModelElement*> seen;
  std::string why;
  get_cells()->foreach_line(dir, index, [&](int32_t, int32_t, const ElementPtr& head) {
    head->foreach([&](const ElementPtr& e) {
      // Most of a line is life lines and messages: a kind is asked before
      // anything is followed.
      const ModelElementKind kind = e->get_kind();
      if (!why.empty() || (kind != SeqFragLine::KIND && kind != SeqFragment::KIND))
        return;
      ElementPtr fm = kind == SeqFragLine::KIND ? e->get_parent() : e;
      if (!fm || fm->get_kind() != SeqFragment::KIND || !seen.insert(fm.get()).second)
        return;
      // Its edges are the farthest of its frame lines, in one walk of the
      // frame: a frame without a bottom-right corner (a document may hold
      // one) keeps its edges too, and a line through its cells would take
      // it with every frame line beyond.
      const CellPos from = anchor_of(fm);
      CellPos to = from;
      for (const ElementPtr& child : fm->get_children())
        if (child->get_kind() == SeqFragLine::KIND && child->stored) {
          const CellPos at = anchor_of(child);
          to = {std::max(to.x, at.x), std::max(to.y, at.y)};
        }
      why = rows ? fragment_kept(describe(fm, from), true, from.y, to.y, index, index)
                 : fragment_kept(describe(fm, from), false, from.x, to.x, index, index);
    });
    return why.empty();
  });
  if (why.empty())
    return {};
  return Glib::ustring::compose(rows ? _("No row is deleted there: %1.") : _("No column is deleted there: %1."), why);
}

bool SeqWorkspace::remove_line(CellDir dir, int32_t index)
{
  if (!why_line_stays(dir, index).empty())
    return false;
  return ModelWorkspace::remove_line(dir, index);
}

std::string SeqWorkspace::describe(const ElementPtr& elm, const CellPos& cell) const
{
  const std::string at = cell.to_string();
  if (const auto text = std::dynamic_pointer_cast<SeqTextElement>(elm)) {
    if (text->get_text().empty())
      return Glib::ustring::compose(_("the text at %1"), at);
    return Glib::ustring::compose(_("the text \"%1\" at %2"), text->get_text(), at);
  }
  for (const ElementWord& word : element_words)
    if (word.is(*elm))
      return Glib::ustring::compose(_(word.format), at);
  return ModelWorkspace::describe(elm, cell);
}

std::string SeqWorkspace::kind_word(const ModelElement& elm) const
{
  if (is_a_kind_of<SeqTextElement>(elm))
    return _("text");
  for (const ElementWord& word : element_words)
    if (word.is(elm))
      return _(word.noun);
  return elm.get_type_name();
}

std::string SeqWorkspace::begin_block(const BlockEdit& edit)
{
  m_block_returns.clear();
  const bool h = edit.axis == CellDir::h;
  const auto along = [h](const CellPos& p) { return h ? p.y : p.x; };
  const auto across = [h](const CellPos& p) { return h ? p.x : p.y; };
  const CellRange& any = edit.closed ? *edit.closed : *edit.moved;
  const int32_t lo = h ? any.start.x : any.start.y;
  const int32_t hi = h ? any.end.x : any.end.y;
  // Along the axis: the closed block, then the cells that move.
  const int32_t closed_lo = edit.closed ? along(edit.closed->start) : 0;
  const int32_t closed_hi = edit.closed ? along(edit.closed->end) : -1;
  const int32_t moved_lo = edit.moved ? along(edit.moved->start) : INT32_MAX;
  const auto in_closed = [&](int32_t a, int32_t c) { return lo <= c && c <= hi && closed_lo <= a && a <= closed_hi; };
  const auto in_moved = [&](int32_t a, int32_t c) { return lo <= c && c <= hi && moved_lo <= a; };
  // Across every column (h) or row (v) the diagram covers, the block closes
  // whole lines: it takes what the line edit on them takes.
  const CellRange covered = get_cells()->get_covered_range();
  const bool whole_lines = lo <= across(covered.start) && across(covered.end) <= hi;

  // Each whole that stands on a closed or moved cell, once.
  std::unordered_set<const ModelElement*> seen;
  std::vector<Whole> wholes;
  const auto gather = [&](const CellRange& range) {
    get_cells()->foreach_range(range, [&](int32_t, int32_t, const ElementPtr& head) {
      head->foreach([&](const ElementPtr& e) {
        const ElementPtr root = whole_of(e);
        if (seen.insert(root.get()).second)
          wholes.push_back({root, {}});
      });
      return true;
    });
  };
  if (edit.closed)
    gather(*edit.closed);
  if (edit.moved)
    gather(*edit.moved);

  for (Whole& w : wholes) {
    // Its cells: the root's family, but the messages a life line carries,
    // which are wholes of their own.
    std::vector<ElementPtr> family{w.root};
    for (size_t i = 0; i < family.size(); ++i) {
      const CellPos p = anchor_of(family[i]);
      w.cells.push_back({along(p), across(p)});
      for (const auto& child : family[i]->get_children())
        if (child->stored && !is_a_kind_of<SeqMessage>(*child))
          family.push_back(child);
    }
    const auto [amin, amax] = std::minmax_element(w.cells.begin(), w.cells.end());
    w.along_lo = amin->first;
    w.along_hi = amax->first;
    w.across_lo = INT32_MAX;
    w.across_hi = INT32_MIN;
    for (const auto& [a, c] : w.cells) {
      w.across_lo = std::min(w.across_lo, c);
      w.across_hi = std::max(w.across_hi, c);
    }
  }

  const char* const lines = h ? _("columns") : _("rows");
  for (const Whole& w : wholes) {
    const CellPos anchor = anchor_of(w.root);
    size_t closed = 0;
    size_t moved = 0;
    for (const auto& [a, c] : w.cells) {
      closed += in_closed(a, c) ? 1 : 0;
      moved += in_moved(a, c) ? 1 : 0;
    }
    const bool fragment = is_a_kind_of<SeqFragment>(w.root.get());
    // Taken whole by the closing block, which holds all of it, or by the
    // closing lines, which hold its anchor (but a fragment's, which keeps
    // its edges as the line edit does); or moved whole.
    if (closed == w.cells.size() || (whole_lines && !fragment && in_closed(along(anchor), across(anchor))) ||
        moved == w.cells.size())
      continue;
    const std::string name = describe(w.root);
    if (w.across_lo < lo || hi < w.across_hi)
      return Glib::ustring::compose(_("%1 reaches outside the block's %2"), name, lines);
    const bool message = is_a_kind_of<SeqMessage>(w.root.get());
    const bool life_line = is_a_kind_of<SeqLifeHead>(w.root.get());
    // Along the axis a life line (its cells and boxes), a fragment's edges
    // and a message's lines stretch over new cells and shrink over closed
    // ones; nothing else does.
    if (!fragment && !(life_line && h) && !(message && !h))
      return Glib::ustring::compose(_("%1 would be torn apart"), name);
    if (!edit.closed)
      continue;
    // A closing block keeps both ends of what it shrinks: what reaches
    // beyond it stays whole.
    const bool near_end_closed = closed_lo <= w.along_lo && w.along_lo <= closed_hi;
    const bool far_end_closed = closed_lo <= w.along_hi && w.along_hi <= closed_hi;
    if (fragment)
      if (std::string why = fragment_kept(name, h, w.along_lo, w.along_hi, closed_lo, closed_hi); !why.empty())
        return why;
    if (message && (far_end_closed || near_end_closed))
      return Glib::ustring::compose(_("%1 would lose the end of its arrow"), name);
    if (life_line && near_end_closed)
      return Glib::ustring::compose(_("%1 would lose its head"), name);
  }
  keep_runs_topped(edit);
  keep_stops(edit);
  // A message going left from a moved anchor across the block's edge: the
  // lines before the edge (before the closed block) stay where they are,
  // set aside while the rest moves; end_block() gives them back to it.
  const int32_t edge = edit.closed ? closed_lo : moved_lo;
  for (const Whole& w : wholes) {
    const auto* message = dynamic_cast<const SeqMessage*>(w.root.get());
    if (h || !message || message->get_right() == 1)
      continue;
    const CellPos anchor = anchor_of(w.root);
    if (!in_moved(along(anchor), across(anchor)) || w.along_lo >= moved_lo)
      continue;
    BlockReturn back{{anchor.x + edit.n, anchor.y}, {}};
    std::vector<ElementPtr> staying;
    for (const auto& child : w.root->get_children())
      if (child->stored && is_a_kind_of<SeqMsgLine>(*child) && anchor_of(child).x < edge)
        staying.push_back(child);
    for (const auto& line : staying) {
      back.lines.push_back(line->copy_all(*get_cells(), false));
      remove_all(line, false);
    }
    m_block_returns.push_back(std::move(back));
  }
  return {};
}

void SeqWorkspace::keep_stops(const BlockEdit& edit)
{
  if (edit.axis != CellDir::h || !edit.closed)
    return;
  // The stopped cells the closing rows take: the last cell of a life line
  // among them passes its stop to the cell left above the block.
  std::vector<std::shared_ptr<SeqLifeLine>> stopped;
  get_cells()->foreach_range(*edit.closed, [&stopped](int32_t, int32_t, const ElementPtr& head) {
    for (const auto& ll : head->extract<SeqLifeLine>(ANY_ROLE))
      if (ll->has_stop)
        stopped.push_back(ll);
    return true;
  });
  for (const auto& ll : stopped)
    keep_stop_above(ll, edit.closed->start.y);
}

void SeqWorkspace::keep_runs_topped(const BlockEdit& edit)
{
  // A run of boxes whose first cell a closing block takes while the run
  // goes on below the block gets a new first cell, as a removed row does.
  if (edit.axis != CellDir::h || !edit.closed || !edit.moved)
    return;
  const CellRange& closed = *edit.closed;
  const int32_t below = closed.end.y + 1;
  std::vector<std::shared_ptr<SeqExecSpec>> firsts;
  get_cells()->foreach_range({{closed.start.x, below}, {closed.end.x, below}},
                             [&](int32_t, int32_t, const ElementPtr& head) {
                               for (const auto& es : head->extract<SeqExecSpec>(ANY_ROLE)) {
                                 if (es->get_is_top())
                                   continue;
                                 // Up the run while it stays inside the block.
                                 auto up = es->get_prev_es();
                                 for (int32_t y = closed.end.y; up && !up->get_is_top() && y > closed.start.y; --y)
                                   up = up->get_prev_es();
                                 const CellPos at = up ? anchor_of(up) : CellPos{-1, -1};
                                 if (up && up->get_is_top() && at.y >= closed.start.y)
                                   firsts.push_back(es);
                               }
                               return true;
                             });
  for (const auto& es : firsts) {
    const ElementPtr copy = es->copy_all(*get_cells(), false);
    copy->set_is_top(true);
    replace_family(es, copy);
  }
}

bool SeqWorkspace::end_block(const BlockEdit&)
{
  const auto returns = std::move(m_block_returns);
  m_block_returns.clear();
  for (const BlockReturn& back : returns) {
    const ElementPtr head = elm_at(back.anchor);
    const auto msg = head ? head->seek<SeqMessage>(-1) : nullptr;
    if (!msg) {
      set_refusal(Glib::ustring::compose(_("the message moved to %1 is not there"), back.anchor.to_string()));
      return false;
    }
    for (const auto& line : back.lines) {
      line->set_parent(msg);
      store_family(line);
    }
  }
  return true;
}

} // namespace velkaro
