// Every key the class editor's random scripts know, pressed on the cells
// where as many connectors end as may end at one cell, of each element a
// class cell holds, and beside them: whatever the key does, the document
// it leaves is saved and opened again (tests/view/crowded_keys_for_test.h).

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cls/cls_ctrl_kit_for_test.h"
#include "cls/doc/yank_buffer.h"
#include "support/test_env.h"
#include "view/crowded_keys_for_test.h"

namespace velkaro::test {
namespace {

// The keys of the random scripts, each once, on the class A, on the cell
// between A and the free text T, and on T; with each, the scripts the
// random scripts aim at such a cell: a class's text modes, a free text
// typed on an empty cell, range cuts, an element yanked and pasted beside
// it and cut and pasted back, connectors drawn from A and T to C and from
// C to them, the select-connector and edit-connector modes at a
// connector's end.
std::vector<CellKeys> cls_crowded_strokes(const CrowdedDocument& doc)
{
  std::vector<std::string> keys;
  for (const auto& key : cls_random_keys())
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
      keys.push_back(key);
  const auto with = [&keys](std::vector<std::string> aimed) {
    aimed.insert(aimed.begin(), keys.begin(), keys.end());
    return aimed;
  };
  const CellPos a = doc.crowded;
  return {
    {a, with({"<CR>iab<Esc>", "<CR>vl", "yhp", "xp", "Rjjjjl<CR>", "riab<Esc>", "ri<Tab>ab<Esc>", "rx", "rjx"})},
    {{a.x + 1, a.y}, with({"ab", "vhx", "vlx", "jjjjAkkkkh<CR>", "jjjjDkkkkl<CR>"})},
    {{a.x + 2, a.y}, with({"<CR>iab<Esc>", "ylp", "xp", "Gjjjjh<CR>", "riab<Esc>", "rx"})},
  };
}

// Reading a document where thousands of connectors end at one cell routes
// them all: each key's steps are undone instead, and the focused connector
// is dropped; A's yank stays in the buffer until a key yanks or cuts.
TEST(ClsCrowdedCellKeys, EveryKeySavesADocumentThatOpens)
{
  VELKARO_REQUIRE_GTK();
  ClsKit kit;
  const CrowdedDocument doc = cls_crowded_document();
  const auto forget = [&kit] { kit.ctx->set_focused_connector(nullptr); };
  const auto yanked = [] { return std::shared_ptr<const void>(ClsYankBuffer::get().get_cells()); };
  expect_crowded_keys_save_readable(kit, doc, cls_crowded_strokes(doc), {{}, forget, yanked});
}

} // namespace
} // namespace velkaro::test
