// The check that an edit changes what its cells cover and nothing else
// (cover_for_test.h), on the test kind's boxes: what it lets pass and what
// it fails.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include "model/cover_for_test.h"
#include "model/document_for_test.h"
#include "model/text_element.h"
#include "model/workspace_for_test.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

// A frame anchored at (2, 2) with a part at (2, 6) and a part at (4, 4);
// a box at (6, 1) beside it.
struct CoverDocument {
  std::shared_ptr<TestWorkspace> ws = ModelWorkspace::create<TestWorkspace>();
  std::shared_ptr<Box> frame = Box::create("frame");
  std::shared_ptr<Box> low = Box::create("low", 1);
  std::shared_ptr<Box> mid = Box::create("mid", 2);
  std::shared_ptr<Box> beside = Box::create("beside");

  CoverDocument()
  {
    put(*ws, frame, 2, 2);
    low->set_parent(frame);
    put(*ws, low, 2, 6);
    mid->set_parent(frame);
    put(*ws, mid, 4, 4);
    put(*ws, beside, 6, 1);
  }
};

// Puts the frame dy rows lower and its part at (4, 4) dy_mid rows lower,
// as new elements.
void move_frame(CoverDocument& d, int32_t dy, int32_t dy_mid)
{
  d.ws->remove_all(d.frame, false);
  const auto frame = Box::create("frame");
  put(*d.ws, frame, 2, 2 + dy);
  const auto low = Box::create("low", 1);
  low->set_parent(frame);
  put(*d.ws, low, 2, 6 + dy);
  const auto mid = Box::create("mid", 2);
  mid->set_parent(frame);
  put(*d.ws, mid, 4, 4 + dy_mid);
}

TEST(CoverCheck, PassesWhatTheCoveredCellsTakeAndFailsWhatLiesOutside)
{
  struct Case {
    const char* name;
    // The edit, and the cells it claims to cover.
    std::function<void(CoverDocument&)> edit;
    EditCover cover;
    bool fails;
  };
  const std::vector<Case> cases = {
    {"a column closed moves what lies beyond it back",
     [](CoverDocument& d) { ASSERT_TRUE(d.ws->remove_line(CellDir::h, 5)); }, {{}, {{false, CellDir::h, 5, 1}}, {}, {}},
     false},
    {"an element removed whole, its cells covered, takes its parts",
     [](CoverDocument& d) { d.ws->remove_all(d.frame, false); }, {{{2, 2, 4, 6}}, {}, {}, {}}, false},
    {"an element removed from some of its cells takes a part outside the cells covered",
     [](CoverDocument& d) { d.ws->remove_all(d.frame, false); }, {{{2, 2, 4, 4}}, {}, {}, {}}, true},
    {"an element outside the cells covered is removed",
     [](CoverDocument& d) { d.ws->remove(d.beside); }, {{{2, 2, 4, 6}}, {}, {}, {}}, true},
    {"an element outside the cells covered is moved",
     [](CoverDocument& d) {
       d.ws->remove(d.beside);
       put(*d.ws, Box::create("beside"), 7, 1);
     },
     {{{2, 2, 4, 6}}, {}, {}, {}}, true},
    {"a box bordering an opened column grows over it",
     [](CoverDocument& d) {
       d.ws->grow = true;
       ASSERT_TRUE(d.ws->insert_line(CellDir::h, 3));
     },
     {{}, {{true, CellDir::h, 3, 1}}, {}, {}}, false},
    {"a box away from an opened column grows",
     [](CoverDocument& d) {
       ASSERT_TRUE(d.ws->insert_line(CellDir::h, 3));
       d.ws->resize_hv(d.beside, 1, 0, {-1, -1});
     },
     {{}, {{true, CellDir::h, 3, 1}}, {}, {}}, true},
    {"the parts of an element a block moves go along with it",
     [](CoverDocument& d) { move_frame(d, 2, 2); }, {{{2, 0, 2, 1}}, {}, {{{2, 0, 2, 1}, CellDir::h, true}}, {}}, false},
    {"a part goes where its element does not",
     [](CoverDocument& d) { move_frame(d, 0, 2); }, {{{2, 0, 2, 1}}, {}, {{{2, 0, 2, 1}, CellDir::h, true}}, {}}, true},
    {"an element outside a closed row is taken with it",
     [](CoverDocument& d) {
       ASSERT_TRUE(d.ws->remove_line(CellDir::v, 1));
       d.ws->remove(d.low);
     },
     {{}, {{false, CellDir::v, 1, 1}}, {}, {}}, true},
    // A block moves what lies beyond it one way along its axis: on when
    // opened, back when closed. Before, the check let it go either way,
    // and along either axis.
    {"a block closed above an element moves it back",
     [](CoverDocument& d) { move_frame(d, -1, -1); }, {{{2, 0, 2, 0}}, {}, {{{2, 0, 2, 0}, CellDir::h, false}}, {}},
     false},
    {"a block opened above an element moves it on, not back",
     [](CoverDocument& d) { move_frame(d, -1, -1); }, {{{2, 0, 2, 0}}, {}, {{{2, 0, 2, 0}, CellDir::h, true}}, {}},
     true},
    {"a block of rows opened moves what lies right of it, not below",
     [](CoverDocument& d) { move_frame(d, 1, 1); }, {{{2, 0, 2, 0}}, {}, {{{2, 0, 2, 0}, CellDir::v, true}}, {}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoverDocument d;
    const std::vector<CoverItem> before = cover_items(*d.ws);
    c.edit(d);
    const auto failures = failures_of([&] { expect_outside_cover_kept(before, *d.ws, c.cover, c.name); });
    EXPECT_EQ(!failures.empty(), c.fails);
    for (const std::string& failure : failures)
      EXPECT_NE(failure.find("outside the cells"), std::string::npos) << failure;
  }
}

// What an edit took whole goes with all its parts, wherever they lie, and
// nothing else that lies among them goes with it: the frame taken whole
// from its own cell (a key at the cursor there) takes its parts at (2, 6)
// and (4, 4), and not a box at (3, 5) that is no part of it. Before, the
// check let everything inside the bounding box of the frame's parts go.
TEST(CoverCheck, AnElementTakenWholeTakesItsPartsAndNothingAmongThem)
{
  struct Case {
    const char* name;
    std::function<void(CoverDocument&)> edit;
    bool fails;
  };
  const std::vector<Case> cases = {
    {"the frame taken whole", [](CoverDocument& d) { d.ws->remove_all(d.frame, false); }, false},
    {"the frame taken whole, and a box among its parts",
     [](CoverDocument& d) {
       d.ws->remove_all(d.frame, false);
       d.ws->remove(d.ws->elm_at({3, 5}));
     },
     true},
    {"a part of the frame, which stays", [](CoverDocument& d) { d.ws->remove(d.low); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoverDocument d;
    put(*d.ws, Box::create("among"), 3, 5);
    const std::vector<CoverItem> before = cover_items(*d.ws);
    c.edit(d);
    EditCover cover{{{2, 2, 2, 2}}, {}, {}, {}};
    if (!d.frame->stored)
      cover.wholes.push_back(d.frame.get());
    if (c.fails)
      EXPECT_NONFATAL_FAILURE(expect_outside_cover_kept(before, *d.ws, cover, c.name), "outside the cells");
    else
      expect_outside_cover_kept(before, *d.ws, cover, c.name);
  }
}

// A free text that becomes a label, or a label that is left free, is
// changed, though its kind, cells and text are as they were. Before, the
// check saw no change.
TEST(CoverCheck, AFreeTextThatBecomesALabelIsChanged)
{
  CoverDocument d;
  const auto text = ModelTextElement::create();
  text->set_text("note");
  put(*d.ws, text, 6, 3);
  const std::vector<CoverItem> before = cover_items(*d.ws);
  d.ws->remove(text);
  const auto label = ModelTextElement::create();
  label->set_text("note");
  label->set_parent(d.beside);
  put(*d.ws, label, 6, 3);
  EXPECT_NONFATAL_FAILURE(expect_outside_cover_kept(before, *d.ws, {{{2, 2, 2, 2}}, {}, {}, {}}, "labelled"),
                          "outside the cells");
}

// Two boxes of one kind anchored in one cell, one of them reaching a
// column back: a column opened at their cell moves both, and the narrow
// one comes to cells the wide one may cover too. Each is matched with
// itself first, so neither takes the other's place.
TEST(CoverCheck, AnElementMovedBesideOneLikeItIsFoundAsItself)
{
  const auto ws = ModelWorkspace::create<TestWorkspace>();
  put(*ws, Box::create("narrow"), 6, 1);
  const auto wide = Box::create("wide");
  wide->dh = -1;
  put(*ws, wide, 6, 1);
  const std::vector<CoverItem> before = cover_items(*ws);
  ASSERT_TRUE(ws->insert_line(CellDir::h, 6));
  ASSERT_EQ(chain_at(*ws, 7, 1), (std::vector<std::string>{"narrow", "wide"}));
  expect_outside_cover_kept(before, *ws, {{}, {{true, CellDir::h, 6, 1}}, {}, {}}, "a column opened at their cell");
}

// What a paste must put down: every copy and every copy it carries, but
// the empty texts, which draw nothing and stay out where they would stand
// as empty labels.
TEST(CoverCheck, APasteMustPutDownAllItHoldsButEmptyTexts)
{
  const auto frame = Box::create("frame");
  const auto label = ModelTextElement::create();
  label->set_text("label");
  const auto empty_label = ModelTextElement::create();
  frame->subs = {label, empty_label};
  const auto free_text = ModelTextElement::create();
  free_text->set_text("free");
  const auto empty_text = ModelTextElement::create();
  const std::vector<std::shared_ptr<ModelElement>> copies{frame, free_text, empty_text};
  const std::string text_kind = cover_kind(*free_text);
  const CoverCounts all = cover_counts(copies);
  const CoverCounts put_down = cover_put_down_counts(copies);
  EXPECT_EQ(all.at(text_kind), 4);
  EXPECT_EQ(put_down.at(text_kind), 2);
  EXPECT_EQ(put_down.at(cover_kind(*frame)), 1);
}

// A class cut pasted back: its copies keep no extent, its connectors come
// after the others, and those it did not copy, or whose end waits nowhere
// for an element, are left out; nothing else of the document changes.
TEST(CoverCheck, AClassCutBringsBackWhatItCopies)
{
  // Classes A at (1, 1) and B at (3, 1); free texts T at (6, 1), two cells
  // wide, and U at (1, 3), five wide and two high.
  const auto cell = [](int x, int y, const std::string& elm) {
    const std::string hv = "h=\"" + std::to_string(x) + "\" v=\"" + std::to_string(y) + "\"";
    return "  <cell " + hv + ">\n   <" + elm + "\n  </cell>\n";
  };
  const auto con = [](const char* from, const char* to) {
    return std::string("  <connector type=\"association\">\n   <start ") + from + "/>\n   <end " + to +
           "/>\n  </connector>\n";
  };
  const char* a = "h=\"1\" v=\"1\"";
  const char* b = "h=\"3\" v=\"1\"";
  const char* t = "h=\"6\" v=\"1\"";
  const char* u = "h=\"1\" v=\"3\"";
  const char* in_block = "h=\"1\" v=\"2\"";
  const char* nowhere = "h=\"9\" v=\"9\"";
  // T and U with their extents (wide) or without.
  const auto doc = [&](bool t_wide, bool u_wide, const std::string& connectors) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workspace>\n <element_cells>\n" +
           cell(1, 1, "class h=\"1\" v=\"1\">A</class>") + cell(3, 1, "class h=\"3\" v=\"1\">B</class>") +
           cell(6, 1, std::string("text h=\"6\" v=\"1\"") + (t_wide ? " width=\"1\"" : "") + ">T width=\"1\"</text>") +
           cell(1, 3,
                std::string("text h=\"1\" v=\"3\" role=\"1\"") + (u_wide ? " width=\"4\" height=\"1\"" : "") +
                  " align=\"left\">U width=\"4\"</text>") +
           " </element_cells>\n" +
           (connectors.empty() ? " <connector_set/>\n" : " <connector_set>\n" + connectors + " </connector_set>\n") +
           "</workspace>\n";
  };
  const std::string before =
    doc(true, true, con(a, b) + con(t, a) + con(a, nowhere) + con(b, t) + con(u, in_block));
  struct Case {
    const char* name;
    std::vector<CellPos> cut;
    std::string back;
  };
  const std::vector<Case> cases = {
    {"A and U cut", {{1, 1}, {1, 3}}, doc(true, false, con(b, t) + con(a, b) + con(u, in_block))},
    {"T cut", {{6, 1}}, doc(false, true, con(a, b) + con(a, nowhere) + con(u, in_block) + con(t, a))},
    {"B cut", {{3, 1}}, doc(true, true, con(t, a) + con(a, nowhere) + con(u, in_block) + con(b, t))},
    {"nothing cut", {}, before},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cover_cut_back(before, CoverCut{c.cut}), c.back) << c.name;
  // A set the cut empties is written empty.
  EXPECT_EQ(cover_cut_back(doc(true, true, con(t, a)), CoverCut{{{1, 1}}}), doc(true, true, ""));
}

} // namespace
} // namespace velkaro::test
