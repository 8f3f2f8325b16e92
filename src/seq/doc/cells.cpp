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

struct Kind {
  const char* name;
  std::shared_ptr<ModelElement> (*make)();
};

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
  ElementPtr elm;
  for (const Kind& kind : kinds)
    if (name == kind.name) {
      elm = kind.make();
      break;
    }
  if (!elm)
    elm = ModelElementCells::bear(name);
  // The reader stands on the element's start tag: it reads it next.
  if (m_reading && elm &&
      (dynamic_cast<const ModelTextElement*>(elm.get()) || dynamic_cast<const SeqLifeHead*>(elm.get())))
    m_read_at[elm.get()] = {name, m_reading->get_line()};
  return elm;
}

bool SeqCells::read(SerializingReader& reader)
{
  if (reader.get_for_copy())
    return ModelElementCells::read(reader);
  struct Forget {
    SeqCells& cells;
    ~Forget()
    {
      cells.m_reading = nullptr;
      cells.m_read_at.clear();
    }
  } forget{*this};
  m_reading = &reader;
  if (!ModelElementCells::read(reader))
    return false;
  refuse_undrawn(reader);
  return !reader.has_error();
}

void SeqCells::refuse_undrawn(SerializingReader& reader) const
{
  long first_line = 0;
  std::string first_why;
  const auto found = [&](const ModelElement& e, const std::string& why) {
    const auto at = m_read_at.find(&e);
    // Only what this read brought in: the map may have held elements before.
    if (at == m_read_at.end())
      return;
    if (first_why.empty() || at->second.line < first_line) {
      first_line = at->second.line;
      first_why = text_join({"<", at->second.name, "> ", why});
    }
  };
  foreach([&](int32_t x, int32_t y, const ElementPtr& head) {
    const CellPos cell{x, y};
    const ModelElement* text = nullptr;
    bool free_text = false;
    head->foreach([&](const ElementPtr& e) {
      if (dynamic_cast<const SeqLifeHead*>(e.get()) && !head->seek<SeqTextElement>(ANY_ROLE))
        found(*e,
              text_join({"in the cell ", cell.to_string(),
                         " has no <seq_text> for its name; a life head's name is a text in its cell"}));
      if (!dynamic_cast<const ModelTextElement*>(e.get()))
        return;
      const bool is_free = !e->get_parent();
      if (text && is_free)
        found(*e,
              text_join({"is a free text in the cell ", cell.to_string(),
                         ", which holds another text; a free text shares its cell with no other text"}));
      else if (text && free_text)
        found(*e,
              text_join({"shares the cell ", cell.to_string(),
                         " with a free text; a free text shares its cell with no other text"}));
      if (!text)
        text = e.get();
      free_text = free_text || is_free;
    });
    return true;
  });
  if (!first_why.empty()) {
    reader.fail_at(first_line, first_why);
  }
}

} // namespace velkaro
