/*
 * Defines the dependency connector, which differs from the base connector only in the open-arrow
 * term its constructor puts at its end and in the kind, class name and serializing name it
 * reports.
 */
#pragma once
// ClsDependencyConnectorElement: a dependency: an open arrow at its end. Its
// type name is "dependency".

#include <memory>

#include "cls/doc/abstract_connector_element.h"
#include "cls/doc/kind.h"
#include "cls/doc/open_arrow_connector_term.h"

namespace velkaro {

class ClsDependencyConnectorElement : public ClsAbstractConnectorElement {
public:
  static std::shared_ptr<ClsDependencyConnectorElement> create()
  {
    return std::make_shared<ClsDependencyConnectorElement>();
  }

  ClsDependencyConnectorElement()
  {
    end_term = ClsOpenArrowConnectorTerm::create();
  }

  static constexpr ModelElementKind KIND = cls_kind(ClsKind::dependency);
  const char* get_type_name() const override { return "ClsDependencyConnectorElement"; }
  ModelElementKind get_kind() const override { return KIND; }
  // Gives a new default-made dependency through create(), not a copy of this one.
  ElementPtr new_instance() const override { return create(); }
  const char* get_serializing_type_name() const override { return "dependency"; }
};

} // namespace velkaro
