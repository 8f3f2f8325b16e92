#pragma once
// ClsElementCells: the cell map of a class diagram, whose factory makes a
// class box for "class" and a plain text element for "text", the two
// elements a class diagram's cells hold; it makes nothing of another name.
//
// A cell holds one class or one free text: the editor makes no other cell,
// and the drawers draw a class at the head of its cell and a text only
// alone there. A document read into it whose cell holds a second element (a
// second class, a text beside a class or another text) is refused, naming
// the earliest such element's line and its cell. Copies are not checked.

#include <memory>
#include <string>

#include "model/element_cells.h"

namespace velkaro {

class ClsElementCells : public ModelElementCells {
public:
  static std::shared_ptr<ClsElementCells> create() { return std::make_shared<ClsElementCells>(); }

  ElementPtr bear(const std::string& name) override;
  std::string get_document_kind() const override { return "a class diagram"; }

protected:
  void check_drawn(const Refuse& refuse) const override;
  // Every element: any may be the second of its cell.
  bool may_refuse(const ModelElement& elm) const override;
};

} // namespace velkaro
