#pragma once
// StmCells: the cell map of a state machine, whose factory makes the
// state-machine elements from their XML names.
//
// The editor never puts two point states in one cell, two texts, nor a
// point state and a text; the drawers would draw one over the other. A
// document read into it that holds such a cell is refused, naming the
// earliest line of the second of them and its cell. A text beside a
// composite or a line element (where a path continued from a text's cell,
// or a composite was made over one) is read and drawn. Copies are not
// checked. A cell holds at most MAX_IN_CELL elements (composites and
// transitions anchored there, one over the other).

#include <memory>
#include <string>

#include "model/element_cells.h"

namespace velkaro {

class StmCells : public ModelElementCells {
public:
  static std::shared_ptr<StmCells> create() { return std::make_shared<StmCells>(); }

  // StmElms::make() for its eleven names, a StmTextElement for "stm_text"
  // and a plain ModelTextElement for "text"; null for any other name: a
  // state machine holds no such element.
  ElementPtr bear(const std::string& name) override;
  std::string get_document_kind() const override { return "a state machine"; }

protected:
  void check_drawn(const Refuse& refuse) const override;
  // Point states and texts.
  bool may_refuse(const ModelElement& elm) const override;
  // Every element.
  bool counts_in_cell(const ModelElement&) const override { return true; }
};

} // namespace velkaro
