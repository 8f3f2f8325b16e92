#include "seq/doc/share_rules.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "model/paste_run.h"
#include "model/workspace.h"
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

namespace velkaro {
namespace {

// The sequence classes the rules ask about, as bits of a mask.
enum ClassBit : unsigned {
  LIFE_LINE = 1U << 0,
  EXEC_SPEC = 1U << 1,
  MSG_TYPE = 1U << 2,
  MESSAGE = 1U << 3,
  MSG_LINE = 1U << 4,
  SEPARATOR = 1U << 5, // a separator's line too
  FRAG_LINE = 1U << 6,
};

// The mask of what e is, from its kind: a test on a crowded cell asks it of
// each of thousands of elements.
unsigned class_bits(const ModelElement& e)
{
  const ModelElementKind kind = e.get_kind();
  if (kind.room != ModelKindRoom::seq)
    return 0;
  switch (static_cast<SeqKind>(kind.code)) {
  case SeqKind::life_line:
    return LIFE_LINE;
  case SeqKind::exec_spec:
    return EXEC_SPEC;
  case SeqKind::msg_type:
    return MSG_TYPE;
  case SeqKind::message:
    return MESSAGE;
  case SeqKind::msg_line:
    return MSG_LINE;
  case SeqKind::separator:
  case SeqKind::sep_line:
    return SEPARATOR;
  case SeqKind::frag_line:
    return FRAG_LINE;
  case SeqKind::life_head:
  case SeqKind::fragment:
  case SeqKind::text:
    break;
  }
  return 0;
}

// An element with the mask of what it is.
struct Classed {
  const ModelElement& elm;
  unsigned bits;

  explicit Classed(const ModelElement& e) : elm(e), bits(class_bits(e)) {}
  bool is(unsigned bit) const { return (bits & bit) != 0; }
  // Only when is(MSG_LINE) / is(FRAG_LINE).
  const SeqMsgLine& msg_line() const { return static_cast<const SeqMsgLine&>(elm); }
  const SeqFragLine& frag_line() const { return static_cast<const SeqFragLine&>(elm); }
};

// One way in which a visited element may share the cell of the tested one.
using Clause = bool (*)(const Classed& tested, const Classed& visited);

// The document's classes that name these bits are final (a separator's
// line is a separator), so that being one is being exactly one.
template <unsigned Bit>
bool is_a(const Classed&, const Classed& v)
{
  return v.is(Bit);
}

bool in_process(const Classed&, const Classed& v)
{
  return v.elm.get_is_in_process();
}

template <int Dir>
bool frame_line_of_dir(const Classed&, const Classed& v)
{
  return v.is(FRAG_LINE) && v.elm.get_role() == Dir;
}

bool frame_line_across(const Classed& t, const Classed& v)
{
  return v.is(FRAG_LINE) && v.elm.get_role() != t.elm.get_role();
}

// For a vertical frame line: what crosses a left or right edge.
bool across_vertical_edge(const Classed& t, const Classed& v)
{
  return t.elm.get_role() == 1 && (v.is(MSG_LINE) || v.is(SEPARATOR));
}

// For a horizontal frame line: what crosses a top or bottom edge.
bool across_horizontal_edge(const Classed& t, const Classed& v)
{
  return t.elm.get_role() == 0 && (v.is(LIFE_LINE) || v.is(EXEC_SPEC));
}

bool msg_line_not_tip(const Classed&, const Classed& v)
{
  return v.is(MSG_LINE) && !v.msg_line().get_is_tip();
}

bool top_left_frame_line(const Classed&, const Classed& v)
{
  return v.is(FRAG_LINE) && v.frag_line().is_topleft;
}

int32_t right_of(const Classed& e)
{
  return e.is(MSG_LINE) ? e.msg_line().get_right() : e.elm.get_role();
}

bool message_other_direction(const Classed& t, const Classed& v)
{
  return v.is(MESSAGE) && v.elm.get_role() != right_of(t);
}

bool message_same_direction(const Classed& t, const Classed& v)
{
  return v.is(MESSAGE) && v.elm.get_role() == right_of(t);
}

// Two arrows of opposite directions that both end in the cell.
bool meeting_tip(const Classed& t, const Classed& v)
{
  return t.is(MSG_LINE) && v.is(MSG_LINE) && v.msg_line().get_right() != t.msg_line().get_right() &&
         v.msg_line().get_is_tip() && t.msg_line().get_is_tip();
}

struct Row {
  SeqShareKind kind;
  std::array<Clause, 6> may_share;
};

// The clauses read of the tested element only its class, right_of() and,
// for a message line, whether it is a tip; and of a visited element only
// what it keeps while it stands in a chain (its class, its role, a frame
// line's corner, whether it is in process), except a message line's
// direction and tip, which follow its message and its siblings. (A walk
// shared between the tests of a paste relies on this.)

// The kind under test, and the visited elements that may share its cell.
constexpr std::array<Row, 8> share_table{{
    {SeqShareKind::text, {msg_line_not_tip, top_left_frame_line}},
    {SeqShareKind::fragment, {in_process}},
    {SeqShareKind::frag_line,
     {in_process, across_vertical_edge, across_horizontal_edge, frame_line_across}},
    {SeqShareKind::separator,
     {in_process, frame_line_of_dir<1>, is_a<LIFE_LINE>, is_a<EXEC_SPEC>}},
    {SeqShareKind::life_head_below, {is_a<MSG_LINE>, is_a<SEPARATOR>, frame_line_of_dir<0>}},
    {SeqShareKind::life_line, {is_a<MSG_LINE>, is_a<SEPARATOR>, frame_line_of_dir<0>}},
    {SeqShareKind::message,
     {is_a<LIFE_LINE>, is_a<EXEC_SPEC>, is_a<MSG_TYPE>, message_other_direction}},
    {SeqShareKind::msg_line,
     {is_a<LIFE_LINE>, is_a<EXEC_SPEC>, is_a<MSG_TYPE>, frame_line_of_dir<1>,
      message_same_direction, meeting_tip}},
}};

const Row* row_of(SeqShareKind kind)
{
  for (const Row& row : share_table)
    if (row.kind == kind)
      return &row;
  return nullptr;
}

bool may_share(const Row* row, const Classed& tested, const Classed& visited)
{
  if (!row)
    return false;
  for (Clause clause : row->may_share)
    if (clause && clause(tested, visited))
      return true;
  return false;
}

} // namespace

bool seq_may_share(SeqShareKind kind, const ModelElement& tested, const ModelElement& visited)
{
  return may_share(row_of(kind), Classed(tested), Classed(visited));
}

void seq_chain_obstacles(SeqShareKind kind, const ModelElement& tested,
                         const std::shared_ptr<ModelElement>& head,
                         std::vector<std::shared_ptr<ModelElement>>& found)
{
  if (!head)
    return;
  const Row* row = row_of(kind);
  const Classed t(tested);
  head->foreach([&](const std::shared_ptr<ModelElement>& e) {
    if (!may_share(row, t, Classed(*e)))
      found.push_back(e);
  });
}

std::vector<std::shared_ptr<ModelElement>> seq_pattern_obstacles(SeqShareKind kind,
                                                                  const ModelElement& tested)
{
  std::vector<std::shared_ptr<ModelElement>> found;
  const auto ws = tested.get_ws();
  const Row* row = row_of(kind);
  // Whether an element is in process changes while a paste runs: a row
  // asking it walks the chain each time.
  const bool asks_in_process = !row || std::find(row->may_share.begin(), row->may_share.end(),
                                                 &in_process) != row->may_share.end();
  if (!ws || asks_in_process) {
    seq_chain_obstacles(kind, tested, tested.get_c_elm(), found);
    return found;
  }
  // The tests of thousands of copies pasted onto a crowded cell share one
  // walk of it: the key tells apart what the clauses read of the tested
  // element.
  const Classed t(tested);
  const bool tip = t.is(MSG_LINE) && t.msg_line().get_is_tip();
  const uint64_t key = (uint64_t{1} << 63) | (uint64_t{static_cast<uint8_t>(kind)} << 48) |
                       (uint64_t{t.bits & 0xffU} << 40) | (uint64_t{tip} << 32) |
                       static_cast<uint32_t>(right_of(t));
  ws->get_paste_run().walk_chain(
    tested.wpos, key, tested.get_c_elm(),
    [row, &t](const ModelElement& e) {
      const Classed v(e);
      const uint32_t again = v.is(MSG_LINE) ? ModelPasteRun::FIND_AGAIN : 0U;
      return (may_share(row, t, v) ? 0U : 1U) | again;
    },
    [&found](const std::shared_ptr<ModelElement>& e, uint32_t) {
      found.push_back(e);
      return true;
    });
  return found;
}

} // namespace velkaro
