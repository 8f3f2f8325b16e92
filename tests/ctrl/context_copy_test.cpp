// The copy buffer: copies keep their offsets from the buffer's origin and
// are pasted relative to the cursor; a cut removes exactly what it copied.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/cell_range.h"
#include "ctrl/undo/action_processor.h"
#include "ctrl/context.h"
#include "ctrl/test_kind.h"
#include "model/workspace.h"

namespace velkaro::test {
namespace {

using Chain = std::vector<std::string>;

// Copying one element takes that element's own cell as the buffer's origin. The cursor at copy
// time, 0,0, plays no part. Each paste puts the copy at the cursor plus its offset from that
// origin, which is zero here, so a paste with the cursor at 5,4 lands at 5,4.
TEST(ContextCopy, CopyOfAnElementPastesRelativeToTheCursor)
{
  KindKit kit;
  auto& ctx = *kit.ctx;
  auto& ws = *kit.ws;
  const auto text = make_text("a");
  ASSERT_TRUE(place(ws, text, 2, 4));
  ctx.set_pos({0, 0});
  // The false leaves the original where it was; the cut test below passes true and the copied
  // texts leave their cell.
  ctx.copy(text, false);
  EXPECT_EQ(ctx.get_yank_pos(), (CellPos{2, 4})) << "the element's own cell is the origin";
  EXPECT_TRUE(ctx.get_has_yanked());

  ctx.set_pos({5, 4});
  EXPECT_TRUE(ctx.paste());
  ctx.set_pos({5, 5});
  EXPECT_TRUE(ctx.paste());
  EXPECT_EQ(names_at(ws, 2, 4), (Chain{"T:a"}));
  EXPECT_EQ(names_at(ws, 5, 4), (Chain{"T:a"}));
  EXPECT_EQ(names_at(ws, 5, 5), (Chain{"T:a"}));
  // A successful paste moves the buffer's origin to the cell it was pasted at, so the yank
  // position follows the last paste, 5,5.
  EXPECT_EQ(ctx.get_yank_pos(), (CellPos{5, 5}));
  // Each paste stored its own element.
  EXPECT_NE(ws.elm_at({5, 4}), ws.elm_at({5, 5}));
}

// With a selection and no element, the origin is the selection's top-left corner, 4,2, and each
// text keeps its offset from it. The text b at 6,3 sits 2,1 from the origin, so a paste at 0,0
// puts it at 2,1. The mark at 5,4 is not taken, which leaves 1,2 empty after the paste.
TEST(ContextCopy, CopyOfASelectionKeepsTheOffsetsFromItsTopLeft)
{
  KindKit kit;
  auto& ctx = *kit.ctx;
  auto& ws = *kit.ws;
  ASSERT_TRUE(place(ws, make_text("a"), 4, 2));
  ASSERT_TRUE(place(ws, make_text("b"), 6, 3));
  ASSERT_TRUE(place(ws, KindMark::create("m"), 5, 4));
  ctx.selected_range = CellRange::create({4, 2}, {7, 5});
  // The cursor on the selection's far corner, as when selecting.
  ctx.set_pos({7, 5});
  // get_check_copy is true here because the selection holds texts; in the cut cases it is false
  // when the cursor cell holds only marks.
  EXPECT_TRUE(ctx.get_check_copy());
  ctx.copy(nullptr, false);
  EXPECT_EQ(ctx.get_yank_pos(), (CellPos{4, 2}));
  ASSERT_TRUE(ctx.get_yank_elms());
  EXPECT_EQ(ctx.get_yank_elms()->size(), 2u) << "marks are not taken";

  // With the selection cleared, the paste is placed from the cursor at 0,0 alone.
  ctx.selected_range = nullptr;
  ctx.set_pos({0, 0});
  EXPECT_TRUE(ctx.paste());
  EXPECT_EQ(names_at(ws, 0, 0), (Chain{"T:a"}));
  EXPECT_EQ(names_at(ws, 2, 1), (Chain{"T:b"}));
  EXPECT_TRUE(names_at(ws, 1, 2).empty());
  EXPECT_EQ(names_at(ws, 4, 2), (Chain{"T:a"})) << "a copy leaves the originals";
}

// Elements placed in one cell form a chain. A cut at the cursor takes only the texts, in chain
// order, and leaves the marks in the cell. Each case builds a fresh kit, so no case sees another's
// buffer or history.
TEST(ContextCopy, CutAtTheCursorRemovesExactlyWhatItCopied)
{
  struct Case {
    const char* what;
    std::vector<std::shared_ptr<ModelElement>> chain;
    Chain copied;
    Chain left;
  };
  // Each case gives the chain placed at 3,3 in order, the names the buffer must hold and the names
  // left in the cell. With marks only, nothing is copied, so get_check_copy is false and the
  // buffer exists but is empty.
  const Case cases[] = {
    {"a mark before a text", {KindMark::create("m"), make_text("t")}, {"T:t"}, {"M:m"}},
    {"two texts", {make_text("t1"), make_text("t2")}, {"T:t1", "T:t2"}, {}},
    {"a text before a mark", {make_text("t"), KindMark::create("m")}, {"T:t"}, {"M:m"}},
    {"marks only", {KindMark::create("m")}, {}, {"M:m"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KindKit kit;
    auto& ctx = *kit.ctx;
    auto& ws = *kit.ws;
    for (const auto& elm : c.chain)
      ASSERT_TRUE(place(ws, elm, 3, 3));
    ctx.set_pos({3, 3});
    EXPECT_EQ(ctx.get_check_copy(), !c.copied.empty());

    // The true makes this a cut: what is copied also leaves the cell.
    ctx.copy(nullptr, true);
    EXPECT_EQ(names_at(ws, 3, 3), c.left);
    // With no selection, the cursor cell 3,3 is the origin.
    EXPECT_EQ(ctx.get_yank_pos(), (CellPos{3, 3}));
    // What the buffer holds, pasted one per row.
    ASSERT_TRUE(ctx.get_yank_elms());
    EXPECT_EQ(ctx.get_yank_elms()->size(), c.copied.size());
    // Every copied element came from 3,3, so each has offset zero. They all land in the cell 0,10,
    // and names_at reads them back in the copied order.
    ctx.set_pos({0, 10});
    EXPECT_TRUE(ctx.paste());
    Chain pasted = names_at(ws, 0, 10);
    EXPECT_EQ(pasted, c.copied);
  }
}

// Before any copy there is no buffer, so paste fails. A copy with no element, no selection and
// nothing at the cursor still creates a buffer, but an empty one. get_has_yanked is then false
// while get_yank_elms is set, and pasting it succeeds without changing the document.
TEST(ContextCopy, PasteBeforeAnyCopyFailsAndAnEmptyCopyPastesNothing)
{
  KindKit kit;
  auto& ctx = *kit.ctx;
  const std::string empty = document_of(*kit.ws);
  EXPECT_FALSE(ctx.paste());
  EXPECT_FALSE(ctx.get_yank_elms());
  EXPECT_FALSE(ctx.get_check_copy());

  ctx.copy(nullptr, false);
  EXPECT_FALSE(ctx.get_has_yanked());
  ASSERT_TRUE(ctx.get_yank_elms());
  EXPECT_TRUE(ctx.paste());
  EXPECT_EQ(document_of(*kit.ws), empty);
}

// The c key cuts the text at 1,1 and leaves the mark; p pastes the text at 4,4. Each key is one
// undo step, so uu returns to the start and two redos return to the end.
TEST(ContextCopy, CutAndPasteKeysAreUndoneAndRedone)
{
  KindKit kit;
  auto& ctx = *kit.ctx;
  auto& ws = *kit.ws;
  ASSERT_TRUE(place(ws, KindMark::create("m"), 1, 1));
  ASSERT_TRUE(place(ws, make_text("t"), 1, 1));
  const std::string start = document_of(ws);

  ctx.set_pos({1, 1});
  ASSERT_TRUE(press_keys(ctx, "c"));
  ctx.set_pos({4, 4});
  ASSERT_TRUE(press_keys(ctx, "p"));
  const std::string end = document_of(ws);
  EXPECT_EQ(names_at(ws, 1, 1), (Chain{"M:m"}));
  EXPECT_EQ(names_at(ws, 4, 4), (Chain{"T:t"}));

  ASSERT_TRUE(press_keys(ctx, "uu"));
  EXPECT_EQ(document_of(ws), start);
  // The redos go straight to the action processor; only the undos go through keys.
  ctx.get_action_proc()->redo();
  ctx.get_action_proc()->redo();
  EXPECT_EQ(document_of(ws), end);
}

// Removing an element moves it and its children into the buffer as one entry, with the child held
// in its subs. A paste at 0,5 puts the parent there and the child at its offset 1,0 from the
// parent, which is 1,5.
TEST(ContextCopy, RemoveTakesTheElementWithItsChildren)
{
  KindKit kit;
  auto& ctx = *kit.ctx;
  auto& ws = *kit.ws;
  const auto parent = make_text("p");
  ASSERT_TRUE(place(ws, parent, 2, 2));
  const auto child = make_text("c");
  // The link is made through set_parent, and the next check confirms that the parent now counts
  // one child.
  child->set_parent(parent);
  ASSERT_TRUE(place(ws, child, 3, 2));
  ASSERT_EQ(parent->get_children().size(), 1u);

  EXPECT_TRUE(ctx.remove(parent));
  EXPECT_TRUE(names_at(ws, 2, 2).empty());
  EXPECT_TRUE(names_at(ws, 3, 2).empty());
  ASSERT_EQ(ctx.get_yank_elms()->size(), 1u);
  EXPECT_EQ(ctx.get_yank_elms()->front()->subs.size(), 1u) << "the child travels with its parent";

  ctx.set_pos({0, 5});
  EXPECT_TRUE(ctx.paste());
  EXPECT_EQ(names_at(ws, 0, 5), (Chain{"T:p"}));
  EXPECT_EQ(names_at(ws, 1, 5), (Chain{"T:c"}));
}

// A kind that pastes its marks itself.
class HookContext : public KindContext {
public:
  HookContext(Key key, std::shared_ptr<ModelWorkspace> ws, std::shared_ptr<Log> log)
    : KindContext(key, std::move(ws), std::move(log), {}, "seq")
  {
  }

  // For a copy that answers true here, the paste goes through special_paste instead of the
  // workspace. Only marks answer true.
  bool pastes_itself(const ModelElement& copy) const override { return dynamic_cast<const KindMark*>(&copy); }
  // The copy comes by reference. For a mark, this logs its name and replaces the copy with a fresh
  // mark whose name has a trailing quote. Anything else goes to the base kind's hook.
  bool special_paste(ElementPtr& copy) override
  {
    const auto mark = std::dynamic_pointer_cast<KindMark>(copy);
    if (!mark)
      return KindContext::special_paste(copy);
    log->push_back("special_paste " + mark->name);
    // The replacement writes through to the buffer entry, which is why the test then finds m' in
    // the buffer.
    copy = KindMark::create(mark->name + "'");
    return true;
  }
};

// This test builds its own workspace and context so that HookContext is used. The mark copied from
// 1,1 is pasted at 2,2 by the hook alone, so the cell stays empty and the log holds exactly one
// entry.
TEST(ContextCopy, KindsHookPastesTheCopiesItTakes)
{
  const auto log = std::make_shared<Log>();
  const auto ws = ModelWorkspace::create<KindWorkspace>();
  const auto ctx = CtrlContext::create<HookContext>(ws, log);
  const auto mark = KindMark::create("m");
  ASSERT_TRUE(place(*ws, mark, 1, 1));
  ctx->copy(mark, false);
  ctx->set_pos({2, 2});
  EXPECT_TRUE(ctx->paste());
  EXPECT_EQ(*log, (Log{"special_paste m"}));
  EXPECT_TRUE(names_at(*ws, 2, 2).empty()) << "the hook pasted it, the workspace did not";
  ASSERT_EQ(ctx->get_yank_elms()->size(), 1u);
  EXPECT_EQ(std::dynamic_pointer_cast<KindMark>(ctx->get_yank_elms()->front())->name, "m'")
    << "the buffer keeps what the hook left";
}

// A text 1,712 cells square and two texts 600 cells square, each of which
// fits beside it under the bound on the cells a document's elements cover,
// but not both: the two yanked as one block and pasted with the key, as one
// step. Before, the first was put down, the second was refused without a
// word, and the step was kept.
TEST(ContextCopy, APasteThatCannotPutDownAllItHoldsPutsDownNothingAndSaysWhy)
{
  KindKit kit;
  auto& ctx = *kit.ctx;
  auto& ws = *kit.ws;
  const auto big = make_text("big", 1711);
  big->dv = 1711;
  ASSERT_TRUE(place(ws, big, 0, 0));
  // The two 599-wide texts at x 2000 and 2600 share row 0 and fit inside the selection from 2000,0
  // to 3199,599 set below.
  for (const int32_t x : {2000, 2600}) {
    const auto text = make_text("t", 599);
    text->dv = 599;
    ASSERT_TRUE(place(ws, text, x, 0));
  }
  // Cutting the text done leaves exactly one step on the undo stack. Later checks use it to show
  // that the refused paste kept no second step.
  ASSERT_TRUE(place(ws, make_text("done"), 0, 5000));
  ctx.set_pos({0, 5000});
  ASSERT_TRUE(press_keys(ctx, "c"));
  ASSERT_EQ(ctx.get_action_proc()->get_undo_stack().size(), 1u);
  // The selection's top-left, 2000,0, becomes the origin. A paste at 2000,1000 shifts both texts
  // down by 1000, to 2000,1000 and 2600,1000.
  ctx.selected_range = CellRange::create({2000, 0}, {3199, 599});
  ctx.copy(nullptr, false);
  ctx.selected_range = nullptr;
  ASSERT_EQ(ctx.get_yank_elms()->size(), 2u);
  const std::string before = document_of(ws);
  // The modified flag is recorded so the test can show that a refused paste does not mark the
  // document changed.
  const bool modified = ws.modified;

  ctx.set_pos({2000, 1000});
  (void)press_keys(ctx, "p");
  EXPECT_EQ(document_of(ws), before);
  EXPECT_EQ(ctx.get_action_proc()->get_undo_stack().size(), 1u);
  EXPECT_FALSE(ctx.get_action_proc()->get_redo_stack());
  EXPECT_EQ(ws.modified, modified);
  ASSERT_FALSE(kit.command_bar->refusals.empty());
  EXPECT_EQ(kit.command_bar->refusals.back(), "Nothing is pasted: the diagram would cover more than 4194304 cells.");
  // Nothing was put down, so the origin stays at 2000,0 instead of moving to the cursor as after a
  // successful paste.
  EXPECT_EQ(ctx.get_yank_pos(), (CellPos{2000, 0}));

  // The buffer is as it was: with the large text gone, both fit.
  (void)ws.remove_all(big, false);
  // With the large text taken out, the same buffer pasted at the same cursor puts both texts down.
  ctx.set_pos({2000, 1000});
  ASSERT_TRUE(press_keys(ctx, "p"));
  EXPECT_EQ(names_at(ws, 2000, 1000), (Chain{"T:t"}));
  EXPECT_EQ(names_at(ws, 2600, 1000), (Chain{"T:t"}));
}

} // namespace
} // namespace velkaro::test
