/*
 * Maps the XML names of a sequence diagram to new elements and checks a document once it is read.
 * bear() looks for the first exact match in the kinds table, hands "text" to the base factory and
 * returns null for any other name. check_drawn() walks each cell's chain and reports through
 * refuse a life head without a sequence text, a message line without a message, a life line
 * without a head, and a free text sharing its cell with another text. may_refuse() picks the kinds
 * these checks name, and counts_in_cell() leaves execution specifications out of the per-cell
 * count.
 */
#include "seq/doc/cells.h"

#include <array>
#include <functional>

#include "common/check.h"
#include "common/text_join.h"
#include "model/serializing_reader.h"
#include "model/text_element.h"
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

// Pairs a name with a plain factory function pointer, so the table below can be constexpr.
struct Kind {
  const char* name;
  std::shared_ptr<ModelElement> (*make)();
};

// One instantiation per kind gives each table entry a function with the signature Kind::make
// needs.
template <class T>
std::shared_ptr<ModelElement> make()
{
  return std::make_shared<T>();
}

// The names of the vocabulary, compared exactly in this order.
constexpr std::array<Kind, 11> kinds{{
    {"life_head", make<SeqLifeHead>},
    {"life_line", make<SeqLifeLine>},
    {"message", make<SeqMessage>},
    {"message_type", make<SeqMsgType>},
    {"message_line", make<SeqMsgLine>},
    {"execution_specification", make<SeqExecSpec>},
    {"fragment", make<SeqFragment>},
    {"fragment_line", make<SeqFragLine>},
    {"separator", make<SeqSeparator>},
    {"separator-line", make<SeqSepLine>},
    {"seq_text", make<SeqTextElement>},
}};

} // namespace

SeqCells::ElementPtr SeqCells::bear(const std::string& name)
{
  // A linear scan of eleven entries; a name matching none falls through to the "text" case.
  for (const Kind& kind : kinds)
    if (name == kind.name)
      return kind.make();
  // The model's own text, which every kind reads and writes back alike.
  if (name == "text")
    return ModelElementCells::bear(name);
  return nullptr;
}

bool SeqCells::may_refuse(const ModelElement& elm) const
{
  return is_a_kind_of<ModelTextElement>(elm) || is_a_kind_of<SeqLifeHead>(elm) || is_a_kind_of<SeqLifeLine>(elm) ||
         is_a_kind_of<SeqMsgLine>(elm);
}

bool SeqCells::counts_in_cell(const ModelElement& elm) const
{
  return !is_a_kind_of<SeqExecSpec>(elm);
}

void SeqCells::check_drawn(const Refuse& refuse) const
{
  foreach([&](int32_t x, int32_t y, const ElementPtr& head) {
    const CellPos cell{x, y};
    const ModelElement* text = nullptr;
    bool free_text = false;
    head->foreach([&](const ElementPtr& e) {
      // The seek runs on the cell's head chain, not on e, so a sequence text anywhere in the cell
      // satisfies the life head.
      if (is_a_kind_of<SeqLifeHead>(*e) && !head->seek<SeqTextElement>(ANY_ROLE))
        refuse(*e, text_join({"in the cell ", cell.to_string(),
                              " has no <seq_text> for its name; a life head's name is a text in its cell"}));
      // A part whose whole is missing: what the editor does to it goes to
      // the whole, which is not there.
      if (const auto* ml = dynamic_cast<const SeqMsgLine*>(e.get()); ml && !ml->get_msg())
        refuse(*e, text_join({"in the cell ", cell.to_string(),
                              " belongs to no <message>; a message line is a part of a message"}));
      if (const auto* ll = dynamic_cast<const SeqLifeLine*>(e.get()); ll && !ll->get_head())
        refuse(*e, text_join({"in the cell ", cell.to_string(),
                              " belongs to no <life_head>; a life line is a part of a life head's line"}));
      // Only texts go on to the sharing checks below; every other element is done once the part
      // checks above have run.
      if (!is_a_kind_of<ModelTextElement>(*e))
        return;
      // A text is free when it has no parent.
      const bool is_free = !e->get_parent();
      // Both orders are caught: owned T1 then free F refuses F here, because text is set and F is
      // free; free F then owned T2 refuses T2 in the next branch, because free_text is already
      // set.
      if (text && is_free)
        refuse(*e, text_join({"is a free text in the cell ", cell.to_string(),
                              ", which holds another text; a free text shares its cell with no other text"}));
      else if (text && free_text)
        refuse(*e, text_join({"shares the cell ", cell.to_string(),
                              " with a free text; a free text shares its cell with no other text"}));
      // text keeps the first text of the chain, so later texts are compared against it.
      if (!text)
        text = e.get();
      free_text = free_text || is_free;
    });
    return true;
  });
}

} // namespace velkaro
