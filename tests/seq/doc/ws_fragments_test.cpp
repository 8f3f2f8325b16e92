// The sequence workspace's operations on fragments and separators, as
// tables over small fixtures.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "seq/doc/seq_for_test.h"

namespace velkaro::test {
namespace {

// Wraps insert_frag in an assertion for use in fixtures. Because ASSERT_TRUE sits in a void
// helper, a refusal marks the test failed and returns from this helper only, so the calling
// fixture goes on.
void frag(SeqWorkspace& ws, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
  ASSERT_TRUE(ws.insert_frag(range(x0, y0, x1, y1)));
}

// Resizes the fragment whose top-left cell is (1, 1) by its bottom-right
// corner to (x1, y1), marking it in process first as the range mode does.
std::function<bool(SeqWorkspace&)> drag_to(int32_t x1, int32_t y1)
{
  // Captures the target corner by value so the returned function outlives drag_to. It looks the
  // fragment up at (1, 1) on each call, so it acts on whichever workspace run_case hands it.
  return [=](SeqWorkspace& ws) {
    const auto fm = at<SeqFragment>(ws, 1, 1);
    // Marks the fragment in process before mod_frag, so the expected dumps and results are those
    // of a drag made in range mode.
    fm->set_in_process(true);
    const auto corner = fm->get_bottom_right();
    // The range starts at the corner's own cell, so the sideways and vertical deltas are measured
    // from it. A target equal to the corner gives an empty drag, which the "dragging it back onto
    // its own corner" case expects mod_frag to refuse.
    return ws.mod_frag(corner, range(corner->pos.x, corner->pos.y, x1, y1));
  };
}

TEST(SeqWorkspaceFragments, InsertFrag)
{
  // Expected dump of a 3-by-3 frame with its fragment and text on (1, 1). Eight cells are listed
  // because the one inner cell, (2, 2), stays empty.
  const Lines three_by_three{"1,1: frag text^", "2,1: fhtse", "3,1: fvs", "1,2: fvts", "3,2: fv",
                             "1,3: fvte",       "2,3: fhse",  "3,3: fve"};
  // Each case gives a name, a setup, the operation, its expected result and the dump afterwards,
  // with nullopt where the operation is refused. The reversed-corner case expects the same dump,
  // so insert_frag orders the corners itself. The two-column and two-row cases fail, so no frame
  // is narrower or shorter than three cells. The grid case passes CellPos::MAX + 1 as a column.
  const std::vector<OpCase> cases{
      {"three by three", [](SeqWorkspace&) {}, [](SeqWorkspace& ws) { return ws.insert_frag(range(1, 1, 3, 3)); },
       true, three_by_three, 1},
      {"corners in the other order", [](SeqWorkspace&) {},
       [](SeqWorkspace& ws) { return ws.insert_frag(range(3, 3, 1, 1)); }, true, three_by_three, 1},
      {"two columns", [](SeqWorkspace&) {}, [](SeqWorkspace& ws) { return ws.insert_frag(range(1, 1, 2, 3)); },
       false, std::nullopt, 0},
      {"two rows", [](SeqWorkspace&) {}, [](SeqWorkspace& ws) { return ws.insert_frag(range(1, 1, 3, 2)); },
       false, std::nullopt, 0},
      {"a text on the bottom edge refuses the whole fragment",
       [](SeqWorkspace& ws) { put(ws, SeqTextElement::create(), 2, 3); },
       [](SeqWorkspace& ws) { return ws.insert_frag(range(1, 1, 3, 3)); }, false, std::nullopt, 0},
      {"reaching outside the grid", [](SeqWorkspace&) {},
       [](SeqWorkspace& ws) { return ws.insert_frag(range(CellPos::MAX - 1, 1, CellPos::MAX + 1, 3)); }, false,
       std::nullopt, 0},
      {"life lines across the top and bottom, message lines across the sides, anything inside",
       [](SeqWorkspace& ws) {
         // The head sits on row 0, above the frame, and its default cells run through rows 1 to 5,
         // so the life line crosses the frame's top edge on row 1 and bottom edge on row 4.
         ASSERT_TRUE(ws.add_lifeline({2, 0}));
         // insert_message takes the direction through a variable rather than a constant; 1 sends
         // the message rightward from its anchor.
         int32_t right = 1;
         const CellRange r = range(2, 3, 5, 3);
         // The message runs from (2, 3) to (5, 3) and so crosses the right edge on column 3, where
         // the dump shows "3,3: ml> fv".
         ASSERT_TRUE(ws.insert_message({2, 3}, right, &r, ANY_ROLE));
       },
       [](SeqWorkspace& ws) { return ws.insert_frag(range(1, 1, 3, 4)); }, true,
       Lines{"2,0: head text^", "1,1: frag text^", "2,1: ll fhtse", "3,1: fvs", "1,2: fvts", "2,2: ll", "3,2: fv",
             "1,3: fvt", "2,3: ll msg> sync", "3,3: ml> fv", "4,3: ml>", "5,3: ml>", "1,4: fvte", "2,4: ll fhse",
             "3,4: fve", "2,5: ll"},
       1},
  };
  // Each case runs through the shared runner, which checks the result and dump listed for it.
  for (const auto& c : cases)
    test::run_case(c);
}

TEST(SeqWorkspaceFragments, BottomRightIsTheLastCellOfTheRightEdge)
{
  // The frame spans columns 2 to 6 and rows 3 to 8, so the corner that ends the right edge is (6,
  // 8).
  const auto ws = test::new_ws();
  frag(*ws, 2, 3, 6, 8);
  const auto fm = at<SeqFragment>(*ws, 2, 3);
  EXPECT_EQ(fm->get_bottom_right(), at<SeqFragLine>(*ws, 6, 8));
  // The link is checked both ways: the fragment names the corner, and the corner names the
  // fragment.
  EXPECT_EQ(at<SeqFragLine>(*ws, 6, 8)->get_fm(), fm);
  // The fragment's text is stored on the fragment's own top-left cell and has the fragment as its
  // parent.
  EXPECT_EQ(at<SeqTextElement>(*ws, 2, 3)->get_parent(), fm);
}

// Fault: the corner was found by following the right edge down a cell at
// a time, each step walking every frame line of the fragment, so a line
// deletion across many tall fragments asked it at a cost of the square of
// each frame.
TEST(SeqWorkspaceFragments, BottomRightIsFoundInOneWalkOfTheFrame)
{
  // Counts the element links followed during one get_bottom_right call on a 4-wide frame of the
  // given height. The counter is read before and after the call, so the setup's links are left
  // out.
  const auto links = [](int32_t height) {
    const auto ws = test::new_ws();
    frag(*ws, 1, 1, 4, height);
    const auto fm = at<SeqFragment>(*ws, 1, 1);
    const uint64_t start = ModelElement::get_links_followed();
    const auto corner = fm->get_bottom_right();
    const uint64_t walked = ModelElement::get_links_followed() - start;
    // The corner must be right at each height, so a faster walk cannot pass by returning the wrong
    // cell.
    EXPECT_EQ(corner, at<SeqFragLine>(*ws, 4, height)) << height;
    return walked;
  };
  // The second frame is four times taller than the first.
  const uint64_t small = links(256);
  const uint64_t large = links(1024);
  // A walk linear in the frame roughly quadruples from 256 to 1,024 rows and stays under the bound
  // of 5. A walk costing the square of the height would grow about 16-fold and fail.
  EXPECT_LT(large, 5 * small) << small << " links at 256 rows, " << large << " at 1,024";
}

TEST(SeqWorkspaceFragments, ModFrag)
{
  // The first case grows a 4-by-4 frame to 7 by 6, and its separator on row 2 stretches with the
  // right edge to column 7. In the obstacle case a text on (5, 1) keeps the right edge at column
  // 4. A drag left to column 0 stops at the minimum width of three. Shrinking a frame of height 4
  // to row 2 leaves height three with the bottom edge on row 3, where the separator was, so the
  // separator goes. Passing the fragment instead of a frame line is refused.
  const std::vector<OpCase> cases{
      {"three right and two down, with a separator",
       [](SeqWorkspace& ws) {
         frag(ws, 1, 1, 4, 4);
         // The separator starts on the left edge at (1, 2) and spans the frame's width.
         ASSERT_TRUE(ws.insert_separator({1, 2}));
       },
       drag_to(7, 6), true,
       Lines{"1,1: frag text^", "2,1: fhts", "3,1: fhte", "4,1: fht", "5,1: fht", "6,1: fhte", "7,1: fvs",
             "1,2: fvts sp", "2,2: spl", "3,2: spl", "4,2: spl", "5,2: spl", "6,2: spl", "7,2: fv spl",
             "1,3: fvt", "7,3: fv", "1,4: fvt", "7,4: fv", "1,5: fvt", "7,5: fv", "1,6: fvte", "2,6: fhs",
             "3,6: fh", "4,6: fh", "5,6: fh", "6,6: fhe", "7,6: fve"},
       0},
      {"an obstacle two columns on stops the frame one column short",
       [](SeqWorkspace& ws) {
         frag(ws, 1, 1, 3, 3);
         // The text on (5, 1) sits two columns right of the old right edge and in the top row that
         // a drag to column 6 would cover.
         put(ws, SeqTextElement::create(), 5, 1);
       },
       drag_to(6, 3), true,
       Lines{"1,1: frag text^", "2,1: fhtse", "3,1: fhte", "4,1: fvs", "5,1: text", "1,2: fvts", "4,2: fv",
             "1,3: fvte", "2,3: fhse", "3,3: fhe", "4,3: fve"},
       0},
      {"further left than three wide keeps three", [](SeqWorkspace& ws) { frag(ws, 1, 1, 4, 3); }, drag_to(0, 3),
       true,
       Lines{"1,1: frag text^", "2,1: fhts", "3,1: fvs", "1,2: fvts", "3,2: fv", "1,3: fvte", "2,3: fhs",
             "3,3: fve"},
       0},
      {"shrinking up past a separator's row removes it",
       [](SeqWorkspace& ws) {
         frag(ws, 1, 1, 3, 4);
         ASSERT_TRUE(ws.insert_separator({1, 3}));
       },
       drag_to(3, 2), true,
       Lines{"1,1: frag text^", "2,1: fhtse", "3,1: fvs", "1,2: fvts", "3,2: fv", "1,3: fvte", "2,3: fhse",
             "3,3: fve"},
       0},
      {"shrinking to the left cuts the separators",
       [](SeqWorkspace& ws) {
         frag(ws, 1, 1, 5, 3);
         // The separator on row 2 first spans all five columns; shrinking to width 3 leaves its
         // lines on columns 2 and 3 only.
         ASSERT_TRUE(ws.insert_separator({1, 2}));
       },
       drag_to(3, 3), true,
       Lines{"1,1: frag text^", "2,1: fhts", "3,1: fvs", "1,2: fvts sp", "2,2: spl", "3,2: spl fv", "1,3: fvte",
             "2,3: fhs", "3,3: fve"},
       0},
      {"dragging it back onto its own corner", [](SeqWorkspace& ws) { frag(ws, 1, 1, 3, 3); }, drag_to(3, 3),
       false, std::nullopt, 0},
      {"not a frame line", [](SeqWorkspace& ws) { frag(ws, 1, 1, 3, 3); },
       [](SeqWorkspace& ws) { return ws.mod_frag(at<SeqFragment>(ws, 1, 1), range(1, 1, 5, 5)); }, false,
       std::nullopt, 0},
  };
  for (const auto& c : cases)
    test::run_case(c);
}

// A free text on the left edge blocks every frame whose left edge still
// covers it, the current one too: the search for a fitting corner gives up
// and nothing changes.
TEST(SeqWorkspaceFragments, FitSearchEndsWhenEvenTheCurrentFrameFails)
{
  // The frame spans (1, 1) to (3, 3), so (1, 2) is a left-edge cell between its top and bottom
  // corners.
  const auto ws = test::new_ws();
  frag(*ws, 1, 1, 3, 3);
  ASSERT_TRUE(ws->add_text({1, 2}));
  // Role 1 is the value add_text gives this text here; the assertion pins the fixture so the drags
  // below meet a text that blocks them.
  ASSERT_EQ(at<SeqTextElement>(*ws, 1, 2)->get_role(), 1);
  // Clearing the in-process marks before taking the snapshot keeps them out of both the document
  // snapshot and the edit records.
  ws->clear_in_process();
  const std::string before = test::document_of(*ws);
  // The targets grow the frame, leave it unchanged, drag it past its top-left cell and lengthen it
  // only. Each keeps the left edge over (1, 2), so each must fail.
  for (const auto& [x1, y1] : std::vector<std::pair<int32_t, int32_t>>{{6, 6}, {3, 3}, {0, 0}, {3, 9}}) {
    // Starts as true, so a lambda that never ran would also fail EXPECT_FALSE.
    bool result = true;
    // The structured bindings are copied into x and y by init-capture, because a lambda cannot
    // capture structured bindings before C++20.
    const auto d = test::record_edit(*ws, [&, x = x1, y = y1] { result = drag_to(x, y)(*ws); });
    EXPECT_FALSE(result);
    // A refused drag must leave no entries in the record and no change in the document.
    EXPECT_TRUE(test::record_is_empty(*d));
    EXPECT_EQ(test::document_of(*ws), before);
  }
}

TEST(SeqWorkspaceFragments, InsertSeparator)
{
  const auto four = [](SeqWorkspace& ws) { frag(ws, 1, 1, 4, 4); };
  // Returns an operation that puts a separator with its left end on (x, y).
  const auto across = [](int32_t x, int32_t y) {
    return [=](SeqWorkspace& ws) { return ws.insert_separator({x, y}); };
  };
  // Expected dump of the 4-by-4 frame with an empty inside, in row-major order.
  const Lines frame{"1,1: frag text^", "2,1: fhts", "3,1: fhte", "4,1: fvs", "1,2: fvts", "4,2: fv", "1,3: fvt",
                    "4,3: fv",        "1,4: fvte", "2,4: fhs",  "3,4: fhe", "4,4: fve"};
  // Builds the dump with a separator on row 3 from the plain frame's. Entry 6, the left-edge cell
  // (1, 3), gains "sp". Entry 7 is replaced by the first separator line, (2, 3). The next two
  // lines are inserted before (1, 4) so the list keeps row order, with the right-edge cell (4, 3)
  // also gaining a line.
  auto with_row3 = frame;
  with_row3[6] = "1,3: fvt sp";
  with_row3[7] = "2,3: spl";
  with_row3.insert(with_row3.begin() + 8, {"3,3: spl", "4,3: fv spl"});
  // A separator is accepted only with its end on a left-edge cell below the top row and above the
  // bottom row. The cases refuse the fragment's cell, the top, right and bottom edges, and an
  // inner cell. They also refuse a left-edge cell that a message crosses and a row with an element
  // inside the frame.
  const std::vector<OpCase> cases{
      {"across the frame", four, across(1, 3), true, with_row3, 1},
      {"on the fragment's own cell", four, across(1, 1), false, std::nullopt, 0},
      {"on the bottom edge", four, across(2, 4), false, std::nullopt, 0},
      {"on the right edge", four, across(4, 2), false, std::nullopt, 0},
      {"on the top edge", four, across(2, 1), false, std::nullopt, 0},
      {"on an empty cell", four, across(2, 2), false, std::nullopt, 0},
      {"on a left-edge cell a message line crosses",
       [&](SeqWorkspace& ws) {
         four(ws);
         // -1 makes the message leftward, so it runs from its anchor on (3, 3) across the left
         // edge to (0, 3).
         int32_t right = -1;
         const CellRange r = range(3, 3, 0, 3);
         ASSERT_TRUE(ws.insert_message({3, 3}, right, &r, ANY_ROLE));
       },
       across(1, 3), false, std::nullopt, 0},
      {"with something in its way inside the frame",
       [&](SeqWorkspace& ws) {
         four(ws);
         put(ws, SeqTextElement::create(), 3, 3);
       },
       across(1, 3), false, std::nullopt, 0},
      {"pasted with texts: each goes to the same cell of the new separator",
       [&](SeqWorkspace& ws) {
         four(ws);
         ASSERT_TRUE(ws.insert_separator({1, 2}));
         ASSERT_TRUE(ws.add_text({2, 2}));
         // This text goes with the separator copied below, so the pasted separator must carry a
         // text of its own to the same column.
         at<SeqTextElement>(ws, 2, 2)->set_text("[x > 0]");
       },
       [](SeqWorkspace& ws) {
         // copy_all copies the separator together with its lines and the text they hold; this copy
         // is what insert_separator pastes on row 3.
         const auto copy = at<SeqSeparator>(ws, 1, 2)->copy_all(*ws.get_cells(), false);
         return ws.insert_separator({1, 3}, copy);
       },
       true,
       Lines{"1,1: frag text^", "2,1: fhts", "3,1: fhte", "4,1: fvs", "1,2: fvts sp", "2,2: spl text^", "3,2: spl",
             "4,2: fv spl", "1,3: fvt sp", "2,3: spl text^", "3,3: spl", "4,3: fv spl", "1,4: fvte", "2,4: fhs",
             "3,4: fhe", "4,4: fve"},
       1},
      // The new text would be the separator's, beside a free text that
      // shares its cell with no other: a document no reader accepts.
      {"a text added on a separator's cell that holds a free text",
       [&](SeqWorkspace& ws) {
         four(ws);
         ASSERT_TRUE(ws.insert_separator({1, 3}));
         // The free text goes onto (2, 3), a cell the row-3 separator already holds.
         put(ws, SeqTextElement::create(), 2, 3);
       },
       [](SeqWorkspace& ws) { return ws.add_text({2, 3}); }, false, std::nullopt, 0},
  };
  for (const auto& c : cases)
    test::run_case(c);
}

TEST(SeqWorkspaceFragments, PastedSeparatorTextsBelongToTheNewSeparator)
{
  // Builds the same paste as the table case above and then checks the links the dump cannot show.
  const auto ws = test::new_ws();
  frag(*ws, 1, 1, 4, 4);
  ASSERT_TRUE(ws->insert_separator({1, 2}));
  ASSERT_TRUE(ws->add_text({2, 2}));
  at<SeqTextElement>(*ws, 2, 2)->set_text("guard");
  const auto copy = at<SeqSeparator>(*ws, 1, 2)->copy_all(*ws->get_cells(), false);
  ASSERT_TRUE(ws->insert_separator({1, 3}, copy));
  const auto text = at<SeqTextElement>(*ws, 2, 3);
  EXPECT_EQ(text->get_text(), "guard");
  // The pasted text's parent is the new separator line in its own cell, not the line on row 2 it
  // was copied from.
  EXPECT_EQ(text->get_parent(), at<SeqSepLine>(*ws, 2, 3));
  // The line on the right edge points back to the left-edge frame line of its own row, (1, 3).
  EXPECT_EQ(at<SeqSepLine>(*ws, 4, 3)->get_fl(), at<SeqFragLine>(*ws, 1, 3));
  // Adding the separator on (1, 3) leaves the frame line as what the grid gives for that cell.
  EXPECT_EQ(ws->get_cells()->get(1, 3), at<SeqFragLine>(*ws, 1, 3));
  // Moving the cursor to the right-edge cell of row 3 makes it report both the frame line and the
  // separator line there. At (7, 7), outside the fragment, both are null.
  ws->move_hv(4, 3);
  EXPECT_EQ(ws->get_c_fl(), at<SeqFragLine>(*ws, 4, 3));
  EXPECT_EQ(ws->get_c_sp(), at<SeqSepLine>(*ws, 4, 3));
  ws->move_hv(7, 7);
  EXPECT_EQ(ws->get_c_fl(), nullptr);
  EXPECT_EQ(ws->get_c_sp(), nullptr);
}

} // namespace
} // namespace velkaro::test
