/*
 * Builds state-machine elements from their XML names and checks each cell's chain after a document
 * is read. The check walks every cell holding more than one element and refuses a second point
 * state, a second text, or a point state next to a text, naming the element and its cell.
 */
#include "stm/doc/cells.h"

#include "common/cell_pos.h"
#include "model/text_element.h"
#include "stm/doc/elms.h"
#include "stm/doc/point_elms.h"
#include "stm/doc/text_element.h"

namespace velkaro {

StmCells::ElementPtr StmCells::bear(const std::string& name)
{
  // StmElms::make() is tried first, so its names win over "stm_text" and "text".
  if (ElementPtr elm = StmElms::make(name))
    return elm;
  if (name == "stm_text")
    return StmTextElement::create();
  if (name == "text")
    return ModelElementCells::bear(name);
  return nullptr;
}

bool StmCells::may_refuse(const ModelElement& elm) const
{
  return is_a_kind_of<StmPointElms>(elm) || is_a_kind_of<ModelTextElement>(elm);
}

void StmCells::check_drawn(const Refuse& refuse) const
{
  foreach([&](int32_t x, int32_t y, const ElementPtr& head) {
    // A chain of one element cannot clash with anything.
    if (!head->get_next())
      return true;
    const std::string cell = CellPos{x, y}.to_string();
    bool point = false;
    bool text = false;
    for (ElementPtr e = head; e; e = e->get_next()) {
      const bool is_point = is_a_kind_of<StmPointElms>(*e);
      const bool is_text = is_a_kind_of<ModelTextElement>(*e);
      // Each element is refused at most once, by the first test that matches. For a chain of text,
      // point, point, the second element is refused for sharing with a text and the third as a
      // second point state.
      if (is_point && point)
        refuse(*e, "is a second point state in the cell " + cell + "; a cell holds one point state");
      else if (is_text && text)
        refuse(*e, "is a second text in the cell " + cell + "; a cell holds one text");
      else if ((is_point && text) || (is_text && point))
        refuse(*e, "shares the cell " + cell + (is_text ? " with a point state" : " with a text") +
                     "; a point state and a text never share a cell");
      // The flags are raised only after the tests, so an element is compared only with the
      // elements before it.
      point = point || is_point;
      text = text || is_text;
    }
    return true;
  });
}

} // namespace velkaro
