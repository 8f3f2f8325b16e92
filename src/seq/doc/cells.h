#pragma once
// SeqCells: the cell map of a sequence diagram, whose factory makes the
// sequence elements from their XML names.
//
// A document read into it is refused, naming the line, when it holds what
// the editor never makes and would never draw: a free text (one without a
// parent) sharing its cell with another text, where neither is drawn, and
// a life head whose cell holds no sequence text for its name, whose box is
// then never drawn; and also a part without its whole, which the editor
// never makes and could not edit: a message line whose parent is no
// message, a life line whose parent is no life head. Copies (reads for
// copy) are not checked.
//
// A cell may hold at most MAX_IN_CELL elements besides the execution
// specifications of its life line: the editor nests those without end,
// and every other kind it puts at most twice in a cell.

#include <memory>
#include <string>

#include "model/element_cells.h"

namespace velkaro {

class SeqCells : public ModelElementCells {
public:
  static std::shared_ptr<SeqCells> create() { return std::make_shared<SeqCells>(); }

  // A new element for its exact, case-sensitive name: "life_head",
  // "life_line", "message", "message_type", "message_line",
  // "execution_specification", "fragment", "fragment_line", "separator",
  // "separator-line", "seq_text", and a plain ModelTextElement for "text".
  // Null for any other name: a sequence diagram holds no such element.
  ElementPtr bear(const std::string& name) override;
  std::string get_document_kind() const override { return "a sequence diagram"; }

protected:
  // The checks above.
  void check_drawn(const Refuse& refuse) const override;
  // Texts, life heads, life lines and message lines.
  bool may_refuse(const ModelElement& elm) const override;
  // Every element but an execution specification.
  bool counts_in_cell(const ModelElement& elm) const override;
  std::string counted_in_cell() const override { return "elements besides execution specifications"; }
};

} // namespace velkaro
