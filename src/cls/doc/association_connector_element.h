/*
 * Defines the association connector, which sets neither a start term nor an end term in its
 * constructor and writes itself under the type name "association". It offers creation through
 * create() and through new_instance() on an existing element, and its kind comes from cls_kind.
 */
#pragma once
// ClsAssociationConnectorElement: an undirected association: no shape at either
// end. Its type name is "association".

#include <memory>

#include "cls/doc/abstract_connector_element.h"
#include "cls/doc/kind.h"

namespace velkaro {

class ClsAssociationConnectorElement : public ClsAbstractConnectorElement {
public:
  static std::shared_ptr<ClsAssociationConnectorElement> create()
  {
    return std::make_shared<ClsAssociationConnectorElement>();
  }

  ClsAssociationConnectorElement() = default;

  static constexpr ModelElementKind KIND = cls_kind(ClsKind::association);
  const char* get_type_name() const override { return "ClsAssociationConnectorElement"; }
  ModelElementKind get_kind() const override { return KIND; }
  // Lets generic code create a fresh association of the same kind through a base pointer.
  ElementPtr new_instance() const override { return create(); }
  const char* get_serializing_type_name() const override { return "association"; }
};

} // namespace velkaro
