// The check that an edit changes what its cells cover and nothing else
// (model/cover_for_test.h), on sequence documents: what the sequence
// kinds take along when their own cells are covered, and that a loss
// elsewhere still fails.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include "model/cover_for_test.h"
#include "seq/doc/seq_for_test.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

// A message from (x, y) four columns right, its label on its first line;
// no life line stands at its anchor (a copy of a message pasted without
// one).
std::shared_ptr<SeqMessage> free_message(SeqWorkspace& ws, int32_t x, int32_t y)
{
  int32_t right = 1;
  const CellRange to = range(x, y, x + 4, y);
  auto msg = ws.insert_message({x, y}, right, &to, ANY_ROLE);
  EXPECT_TRUE(msg);
  EXPECT_TRUE(ws.add_text({x + 1, y}));
  at<SeqTextElement>(ws, x + 1, y)->set_text("label");
  ws.clear_in_process();
  return msg;
}

// Two messages without life lines: one from (3, 4) to (7, 4), one from
// (3, 8) to (7, 8); a life line at column 10 beside them.
struct MessageDocument {
  std::shared_ptr<SeqWorkspace> ws = new_ws();
  std::shared_ptr<SeqMessage> upper = free_message(*ws, 3, 4);
  std::shared_ptr<SeqMessage> lower = free_message(*ws, 3, 8);
  std::shared_ptr<SeqLifeHead> beside = life_line(*ws, 10, 2, 8);
};

TEST(SeqCoverCheck, AMessageGoesWithItsAnchorCellAndNothingElseGoes)
{
  struct Case {
    const char* name;
    // The edit, and the cells it claims to cover.
    std::function<void(MessageDocument&)> edit;
    EditCover cover;
    bool fails;
  };
  const EditCover anchor_column = {{}, {{false, CellDir::h, 3, 1}}, {}};
  const EditCover line_column = {{}, {{false, CellDir::h, 5, 1}}, {}};
  const std::vector<Case> cases = {
    {"a column closed through the anchors takes the messages with their lines and labels",
     [](MessageDocument& d) { ASSERT_TRUE(d.ws->remove_line(CellDir::h, 3)); }, anchor_column, false},
    {"a block over an anchor takes its message whole",
     [](MessageDocument& d) { d.ws->remove_all(d.upper, false); }, {{{3, 4, 3, 4}}, {}, {}}, false},
    {"a column closed through a message's lines takes one line of each",
     [](MessageDocument& d) { ASSERT_TRUE(d.ws->remove_line(CellDir::h, 5)); }, line_column, false},
    {"a column closed through a message's lines takes a whole message",
     [](MessageDocument& d) {
       ASSERT_TRUE(d.ws->remove_line(CellDir::h, 5));
       d.ws->remove_all(d.upper, false);
     },
     line_column, true},
    {"a column closed through the anchors takes a life line beside them",
     [](MessageDocument& d) {
       ASSERT_TRUE(d.ws->remove_line(CellDir::h, 3));
       d.ws->remove_all(d.beside, false);
     },
     anchor_column, true},
    {"a block over one anchor takes the other message",
     [](MessageDocument& d) {
       d.ws->remove_all(d.upper, false);
       d.ws->remove_all(d.lower, false);
     },
     {{{3, 4, 3, 4}}, {}, {}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageDocument d;
    ASSERT_EQ(d.upper->get_parent(), nullptr);
    ASSERT_EQ(at<SeqMsgLine>(*d.ws, 7, 8)->get_parent(), d.lower);
    ASSERT_TRUE(at<SeqTextElement>(*d.ws, 4, 4));
    const std::vector<CoverItem> before = cover_items(*d.ws);
    c.edit(d);
    if (c.fails) {
      const auto failures = failures_of([&] { expect_outside_cover_kept(before, *d.ws, c.cover, c.name); });
      EXPECT_FALSE(failures.empty());
      for (const std::string& failure : failures)
        EXPECT_NE(failure.find("outside the cells"), std::string::npos) << failure;
    } else {
      expect_outside_cover_kept(before, *d.ws, c.cover, c.name);
    }
  }
}

// A box deleted from one of its cells goes whole, as the select mode
// deletes it: the cells of the box asked at (cover_whole_of()) are the
// box's, from its top cell down, and not the next box's below it.
TEST(SeqCoverCheck, AnExecutionSpecificationGoesAsItsWholeBox)
{
  const auto ws = new_ws();
  life_line(*ws, 1, 1, 10);
  const CellRange first = range(1, 3, 1, 5);
  const CellRange second = range(1, 6, 1, 7);
  ASSERT_TRUE(ws->insert_execspec({1, 3}, 1, &first, true));
  ASSERT_TRUE(ws->insert_execspec({1, 6}, 1, &second, true));
  ws->clear_in_process();
  const auto middle = at<SeqExecSpec>(*ws, 1, 4);
  ASSERT_TRUE(middle);
  const std::vector<CoverItem> before = cover_items(*ws);
  const std::optional<CoverBox> whole = cover_whole_of(before, *middle);
  ASSERT_TRUE(whole);
  EXPECT_EQ(*whole, (CoverBox{1, 3, 1, 5}));
  ASSERT_TRUE(ws->rm_es(middle));
  EXPECT_FALSE(at<SeqExecSpec>(*ws, 1, 3));
  const EditCover cover = {{CoverBox::of(CellPos{1, 4}), *whole}, {}, {}};
  expect_outside_cover_kept(before, *ws, cover, "the box deleted");
  // The next box going too is a loss.
  ASSERT_TRUE(ws->rm_es(at<SeqExecSpec>(*ws, 1, 6)));
  const auto failures = failures_of([&] { expect_outside_cover_kept(before, *ws, cover, "both boxes deleted"); });
  EXPECT_FALSE(failures.empty());
}

} // namespace
} // namespace velkaro::test
