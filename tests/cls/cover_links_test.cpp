// The cover watch on the class kind (test::watch_cls_cover()): the
// connectors, kept outside the cells, are checked as the elements are; a
// cut is pasted back from the class buffer, and a paste of it puts down
// every copy or none; the steps around a text removed on leaving text
// editing are undone and redone to the documents they found and left.
// What it lets pass and what it fails.

#include <functional>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include "cls/cls_ctrl_kit_for_test.h"
#include "cls/doc/abstract_connector_element.h"
#include "cls/doc/yank_buffer.h"
#include "cls/route/segment.h"
#include "common/point.h"
#include "common/rectangle.h"
#include "ctrl/cover_watch_for_test.h"
#include "ctrl/gdk_events_for_test.h"
#include "model/grid.h"
#include "model/text_element.h"
#include "support/test_env.h"

namespace velkaro {
namespace {

// Classes at (1, 1), (5, 1), (1, 5) and (5, 5); an association from (1, 1)
// to (5, 1) and a dependency from (1, 5) to (5, 5).
void start_document(test::ClsKit& kit)
{
  auto& ws = *kit.ws;
  for (const CellPos& at : {CellPos{1, 1}, CellPos{5, 1}, CellPos{1, 5}, CellPos{5, 5}})
    ASSERT_TRUE(ws.add_class(at));
  const auto connect = [&ws](const CellPos& from, const CellPos& to, size_t kind) {
    ASSERT_TRUE(ws.new_floating_connector(from, ClsAbstractConnectorElement::type_names()[kind]));
    ASSERT_TRUE(ws.update_floating_connector(to));
    ASSERT_TRUE(ws.fix_floating_connector());
  };
  connect({1, 1}, {5, 1}, 0);
  connect({1, 5}, {5, 5}, 1);
  ws.update_layout_all();
  ASSERT_EQ(ws.get_connectors()->size(), 2u);
}

// The connector from cell to cell, or null.
std::shared_ptr<ClsAbstractConnectorElement> connector(test::ClsKit& kit, const CellPos& from, const CellPos& to)
{
  for (const auto& c : *kit.ws->get_connectors())
    if (c->start == from && c->end == to)
      return c;
  return nullptr;
}

TEST(ClsCoverWatch, PassesConnectorsMovedOrTakenWithWhatWasCoveredAndFailsOnesLostOrChangedElsewhere)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    // The input, between the watch's note() and check().
    std::function<void(test::ClsKit&)> input;
    // A piece of the failure it gives, or empty.
    const char* fails;
  };
  const std::vector<Case> cases = {
    {"a row opened above a connector moves it",
     [](test::ClsKit& kit) {
       kit.go(0, 3);
       kit.keys("O");
     },
     ""},
    {"a connector lost far from the cells an edit covers",
     [](test::ClsKit& kit) {
       kit.go(0, 3);
       kit.keys("O");
       ASSERT_TRUE(kit.ws->remove_connector(connector(kit, {1, 6}, {5, 6})));
     },
     "a link outside the cells the edit covers is gone or changed"},
    {"a connector's label changed far from the cells an edit covers",
     [](test::ClsKit& kit) {
       kit.go(0, 3);
       kit.keys("O");
       connector(kit, {1, 6}, {5, 6})->start_multiplicity->set_text("1..*");
     },
     "a link outside the cells the edit covers is gone or changed"},
    {"a class cut takes its connectors",
     [](test::ClsKit& kit) {
       kit.go(1, 1);
       kit.keys("x");
     },
     ""},
    {"a connector clicked is cut",
     [](test::ClsKit& kit) {
       const auto con = connector(kit, {1, 5}, {5, 5});
       ASSERT_FALSE(con->get_segments().empty());
       const Rectangle r = con->get_segments().front()->get_rect(*kit.ws->grid);
       const Point pt(r.x + r.width / 2, r.y + r.height / 2);
       kit.go(0, 0);
       kit.press_pt(pt);
       kit.release_pt(pt);
       kit.keys("x");
       ASSERT_EQ(kit.ws->get_connectors()->size(), 1u);
     },
     ""},
    {"a class yanked and pasted puts its connector down, to the class it ended at",
     [](test::ClsKit& kit) {
       kit.go(1, 1);
       kit.keys("y");
       kit.go(1, 8);
       kit.keys("p");
       ASSERT_TRUE(connector(kit, {1, 8}, {5, 1}));
     },
     ""},
    {"a paste without the connector its buffer holds",
     [](test::ClsKit& kit) {
       kit.go(1, 1);
       kit.keys("y");
       kit.go(1, 8);
       kit.keys("p");
       ASSERT_TRUE(kit.ws->remove_connector(connector(kit, {1, 8}, {5, 1})));
     },
     "the paste put down no"},
    {"a paste by <C-v> without the connector its buffer holds",
     [](test::ClsKit& kit) {
       kit.go(1, 1);
       kit.keys("y");
       kit.go(1, 8);
       kit.keys("<C-v>");
       ASSERT_TRUE(kit.ws->remove_connector(connector(kit, {1, 8}, {5, 1})));
     },
     "the paste put down no"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ClsKit kit;
    start_document(kit);
    test::CoverWatch cover(kit.context());
    test::watch_cls_cover(cover, kit);
    kit.before_key = [&cover, &kit] { cover.look(kit.pressing); };
    cover.note();
    c.input(kit);
    test::settle();
    if (HasFatalFailure())
      return;
    if (*c.fails)
      EXPECT_NONFATAL_FAILURE(cover.check(c.name), c.fails);
    else
      cover.check(c.name);
    kit.before_key = nullptr;
  }
}

TEST(ClsCoverWatch, PastesEveryCutBackAndFailsAPasteBackOrAPasteThatLosesACopy)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    const char* name;
    // The input, between the watch's note() and check().
    std::function<void(test::ClsKit&)> input;
    // What the watch pastes a cut back with, given the class kind's own;
    // null for that one.
    std::function<bool(const std::function<bool()>& paste, test::ClsKit& kit)> paste_back;
    // A piece of a failure it must give, or empty.
    const char* fails;
  };
  // The two classes of row 1 with the association between them, cut or
  // yanked as a block.
  const auto block = [](test::ClsKit& kit, const char* key) {
    kit.go(1, 1);
    kit.keys("vllll");
    kit.keys(key);
    // Both classes went to the buffer, and the association with them.
    ASSERT_EQ(ClsYankBuffer::get().get_connectors().size(), 1u);
    ASSERT_EQ(ClsYankBuffer::get().get_cells()->get_exists_range()->end, (CellPos{5, 1}));
  };
  const std::vector<Case> cases = {
    {"x on a class comes back with the connector it starts", [](test::ClsKit& kit) {
       kit.go(1, 1);
       kit.keys("x");
     },
     nullptr, ""},
    {"x on a class takes the connector that comes to it, which does not come back", [](test::ClsKit& kit) {
       kit.go(5, 5);
       kit.keys("x");
     },
     nullptr, ""},
    {"a block cut comes back", [&block](test::ClsKit& kit) { block(kit, "x"); }, nullptr, ""},
    {"a block cut pasted back without one of its classes", [&block](test::ClsKit& kit) { block(kit, "x"); },
     [](const std::function<bool()>& paste, test::ClsKit& kit) { return paste() && kit.ws->rm_pos({5, 1}); },
     "a cut pasted back where it was does not give the document before the cut"},
    {"a block cut that is not pasted back", [&block](test::ClsKit& kit) { block(kit, "x"); },
     [](const std::function<bool()>&, test::ClsKit&) { return false; }, "a cut could not be pasted back"},
    {"a block yanked and pasted", [&block](test::ClsKit& kit) {
       block(kit, "<C-c>");
       kit.go(1, 8);
       kit.keys("p");
       ASSERT_TRUE(kit.ws->elm_at({5, 8}));
     },
     nullptr, ""},
    {"a block yanked and pasted, one copy lost", [&block](test::ClsKit& kit) {
       block(kit, "<C-c>");
       kit.go(1, 8);
       kit.keys("p");
       ASSERT_TRUE(kit.ws->rm_pos({5, 8}));
     },
     nullptr, "put down 1 of the 2 copies its buffer holds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ClsKit kit;
    start_document(kit);
    test::CoverWatch cover(kit.context());
    test::watch_cls_cover(cover, kit);
    if (c.paste_back)
      cover.paste_own_back = [&kit, paste = cover.paste_own_back, &c] { return c.paste_back(paste, kit); };
    kit.before_key = [&cover, &kit] { cover.look(kit.pressing); };
    cover.note();
    c.input(kit);
    test::settle();
    if (HasFatalFailure())
      return;
    const std::vector<std::string> failures = test::failures_of([&] { cover.check(c.name); });
    if (*c.fails == '\0') {
      EXPECT_EQ(failures, std::vector<std::string>{});
    } else {
      EXPECT_TRUE(std::any_of(failures.begin(), failures.end(),
                              [&c](const std::string& f) { return f.find(c.fails) != std::string::npos; }))
        << "failures: " << ::testing::PrintToString(failures);
    }
    kit.before_key = nullptr;
  }
}

// A free text "t" at (2, 3) emptied in the insert text mode, then a double
// click at (0, 3): leaving text editing removes the emptied text in the
// step that emptied it, and the double click adds a class in a step of its
// own, which finds the document without the text. Each input below is
// watched: undone, that step gives the document it found, and the step
// below gives "t" back; redone, each gives the document it left, the text
// gone with the step that emptied it. An undo or a redo that loses a class
// as well is caught.
TEST(ClsCoverWatch, StepsAroundATextRemovedOnLeavingGiveTheirDocumentsUndoneAndRedone)
{
  VELKARO_REQUIRE_GTK();
  // What the document holds after an input: the text "t", or the class
  // the double click added, or neither.
  enum class Holds { text, added, neither };
  struct Case {
    const char* name;
    // The keys pressed before, each an input of its own.
    std::vector<const char*> before;
    // The input.
    std::function<void(test::ClsKit&)> input;
    Holds holds;
    // A piece of the failure the watch gives, or empty.
    const char* fails;
  };
  const auto undo = [](test::ClsKit& kit) { kit.keys("u"); };
  const auto redo = [](test::ClsKit& kit) { kit.keys("<C-r>"); };
  const std::vector<Case> cases = {
    {"u takes back the class", {}, undo, Holds::neither, ""},
    {"u again gives the text back", {"u"}, undo, Holds::text, ""},
    {"<C-r> takes the text away again", {"u", "u"}, redo, Holds::neither, ""},
    {"<C-r> again adds the class", {"u", "u", "<C-r>"}, redo, Holds::added, ""},
    {"u losing the class at (1, 1)", {},
     [](test::ClsKit& kit) {
       kit.keys("u");
       ASSERT_TRUE(kit.ws->rm_pos({1, 1}));
     },
     Holds::neither, "an undo did not give the document before its step"},
    {"<C-r> losing the class at (1, 1)", {"u", "u"},
     [](test::ClsKit& kit) {
       kit.keys("<C-r>");
       ASSERT_TRUE(kit.ws->rm_pos({1, 1}));
     },
     Holds::neither, "a redo did not give the document its step left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ClsKit kit;
    start_document(kit);
    const std::string neither = kit.doc();
    auto text = ModelTextElement::create();
    text->set_text("t");
    ASSERT_TRUE(kit.ws->add_text({2, 3}, text));
    kit.ws->update_layout_all();
    const std::string with_text = kit.doc();
    test::CoverWatch cover(kit.context());
    test::watch_cls_cover(cover, kit);
    kit.before_key = [&cover, &kit] { cover.look(kit.pressing); };
    const auto input = [&cover](const std::string& where, const std::function<void()>& send) {
      cover.note();
      send();
      test::settle();
      cover.check(where);
    };
    kit.click({2, 3});
    input("i", [&kit] { kit.keys("i"); });
    ASSERT_EQ(kit.mode_name(), "INSERT MODE (DIRECT)");
    input("<Del>", [&kit] { kit.keys("<Del>"); });
    ASSERT_EQ(text->get_text(), "");
    input("a double click at (0, 3)", [&kit] { kit.double_press({0, 3}); });
    ASSERT_EQ(kit.mode_name(), "CELL MODE");
    ASSERT_EQ(kit.ws->elm_at({2, 3}), nullptr);
    ASSERT_NE(kit.ws->elm_at({0, 3}), nullptr);
    const std::string added = kit.doc();
    for (const char* key : c.before)
      input(key, [&kit, key] { kit.keys(key); });
    const std::vector<std::string> failures = test::failures_of([&] { input(c.name, [&] { c.input(kit); }); });
    if (HasFatalFailure())
      return;
    if (*c.fails == '\0') {
      EXPECT_EQ(failures, std::vector<std::string>{});
      EXPECT_EQ(kit.doc(), c.holds == Holds::text ? with_text : c.holds == Holds::added ? added : neither);
      kit.expect_reads_back_alike(c.name);
    } else {
      EXPECT_TRUE(std::any_of(failures.begin(), failures.end(),
                              [&c](const std::string& f) { return f.find(c.fails) != std::string::npos; }))
        << "failures: " << ::testing::PrintToString(failures);
    }
    kit.before_key = nullptr;
  }
}

} // namespace
} // namespace velkaro
