/*
 * Builds class-diagram cell elements by name and checks a read document's cells. check_drawn()
 * walks each occupied cell and refuses every element chained after the head, with a reason chosen
 * by whether that element and the head are classes.
 */
#include "cls/doc/element_cells.h"

#include "cls/doc/class_element.h"
#include "common/cell_pos.h"

namespace velkaro {

ClsElementCells::ElementPtr ClsElementCells::bear(const std::string& name)
{
  if (name == "class")
    return ClsClassElement::create();
  // Text elements come from the base cell map's factory.
  if (name == "text")
    return ModelElementCells::bear(name);
  return nullptr;
}

bool ClsElementCells::may_refuse(const ModelElement&) const { return true; }

void ClsElementCells::check_drawn(const Refuse& refuse) const
{
  foreach([&](int32_t x, int32_t y, const ElementPtr& head) {
    // A head with nothing after it is the one element a cell may hold.
    if (!head->get_next())
      return true;
    const std::string cell = CellPos{x, y}.to_string();
    const bool class_head = is_a_kind_of<ClsClassElement>(*head);
    for (ElementPtr e = head->get_next(); e; e = e->get_next()) {
      const bool is_class = is_a_kind_of<ClsClassElement>(*e);
      // For example, a text chained after a class head gets "shares the cell … with a class".
      const std::string why = is_class && class_head ? "is a second class in the cell " + cell
                              : class_head           ? "shares the cell " + cell + " with a class"
                              : is_class             ? "shares the cell " + cell + " with a text"
                                                     : "shares the cell " + cell + " with another text";
      refuse(*e, why + "; a cell holds one class or one free text");
    }
    return true;
  });
}

} // namespace velkaro
