/*
 * Defines the generalization connector, which differs from the base connector only in the
 * hollow-triangle term its constructor places at its end and in the kind, class name and
 * serializing name it reports.
 */
#pragma once
// ClsGeneralizationConnectorElement: a generalization: a hollow triangle at its
// end. Its type name is "generalization".

#include <memory>

#include "cls/doc/abstract_connector_element.h"
#include "cls/doc/kind.h"
#include "cls/doc/white_arrow_connector_term.h"

namespace velkaro {

class ClsGeneralizationConnectorElement : public ClsAbstractConnectorElement {
public:
  static std::shared_ptr<ClsGeneralizationConnectorElement> create()
  {
    return std::make_shared<ClsGeneralizationConnectorElement>();
  }

  ClsGeneralizationConnectorElement()
  {
    end_term = ClsWhiteArrowConnectorTerm::create();
  }

  static constexpr ModelElementKind KIND = cls_kind(ClsKind::generalization);
  const char* get_type_name() const override { return "ClsGeneralizationConnectorElement"; }
  ModelElementKind get_kind() const override { return KIND; }
  // Gives a fresh generalization made by create() with its default state, not a copy of this one.
  ElementPtr new_instance() const override { return create(); }
  const char* get_serializing_type_name() const override { return "generalization"; }
};

} // namespace velkaro
