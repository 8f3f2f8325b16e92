// The undo record has one owner, the workspace it is open on: every kind
// reads it, none writes it. What a kind's own operations change (the class
// workspace's chains, lines and connectors) is written through the
// workspace (write_record()), which writes the open record and the records
// the block operations keep to take themselves back alike; what it notes
// when a record opens and closes, in the hooks the workspace calls then for
// both kinds of record.
// Were a kind to write the record it reads past its owner, the records of
// the block operations would miss the change, and a refused block would
// leave it behind: these checks fail to compile then.

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "cls/doc/workspace.h"
#include "common/cell_pos.h"
#include "model/element.h"

namespace velkaro {
namespace {

template <class W>
concept WritesTheOpenRecord = requires(const W& ws, const CellPos& p, const std::shared_ptr<ModelElement>& e) {
  ws.get_diff()->add_element(p, e);
};

template <class W>
concept WritesTheOpenClassRecord =
  requires(const W& ws, const std::shared_ptr<ClsAbstractConnectorElement>& c) { ws.get_cls_diff()->add_connector(c); };

template <class W>
concept WritesThroughTheOwnerFromOutside =
  requires(W& ws) { ws.write_record([](ModelWorkspaceDiff&) {}); };

// What the checks see in a workspace that hands its record out to write.
struct HandsOutItsRecord {
  std::shared_ptr<ClsWorkspaceDiff> get_diff() const;
  std::shared_ptr<ClsWorkspaceDiff> get_cls_diff() const;
  void write_record(const std::function<void(ModelWorkspaceDiff&)>& write);
};
static_assert(WritesTheOpenRecord<HandsOutItsRecord>);
static_assert(WritesTheOpenClassRecord<HandsOutItsRecord>);
static_assert(WritesThroughTheOwnerFromOutside<HandsOutItsRecord>);

static_assert(!WritesTheOpenRecord<ModelWorkspace>);
static_assert(!WritesTheOpenRecord<ClsWorkspace>);
static_assert(!WritesTheOpenClassRecord<ClsWorkspace>);
static_assert(!WritesThroughTheOwnerFromOutside<ModelWorkspace>);
static_assert(!WritesThroughTheOwnerFromOutside<ClsWorkspace>);

// The same, reported among the tests.
TEST(ClsWorkspaceRecord, OnlyTheWorkspaceWritesItsOpenRecord)
{
  EXPECT_FALSE(WritesTheOpenRecord<ModelWorkspace>);
  EXPECT_FALSE(WritesTheOpenRecord<ClsWorkspace>);
  EXPECT_FALSE(WritesTheOpenClassRecord<ClsWorkspace>);
  EXPECT_FALSE(WritesThroughTheOwnerFromOutside<ClsWorkspace>);
}

} // namespace
} // namespace velkaro
