// Every key the sequence editor's random scripts know, pressed on a cell
// holding as many elements as a cell may, of each kind a sequence cell
// holds, and beside it: whatever the key does, the document it leaves is
// saved and opened again (tests/view/crowded_keys_for_test.h).

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/document_for_test.h"
#include "model/element.h"
#include "model/element_cells.h"
#include "seq/seq_modes_for_test.h"
#include "support/test_env.h"
#include "view/crowded_keys_for_test.h"

namespace velkaro::test {
namespace {

// The keys of the random scripts (each once; typing as it is typed into a
// text) and the scripts of the faults met on crowded cells.
std::vector<std::string> seq_crowded_keys()
{
  std::vector<std::string> keys;
  const RandomAlphabet& alphabet = seq_alphabet();
  for (const auto& key : alphabet.keys)
    if (key != "MOUSE" && key != "TYPE" && std::find(keys.begin(), keys.end(), key) == keys.end())
      keys.push_back(key);
  for (const auto& typed : alphabet.typed)
    keys.push_back("a" + typed + "<Esc>");
  for (const char* script : {"ab<Esc>", "<space>a", "Aj<Enter>", "xjp", "yhp", "vhyhp", "vhy", "ykp", "yp", "xp"})
    keys.push_back(script);
  return keys;
}

// The links between elements the keys follow, the elements they walk past
// in chains and families, and the entries that the covering indexes of the
// document and of the scratch cells look at again or move.
uint64_t seq_crowd_keys_work(SeqKit& kit)
{
  return ModelElement::get_links_followed() + kit.ws->get_elements_visited() +
         kit.ws->get_cells()->get_index_work() + kit.ws->tmp_cells->get_index_work();
}

struct SeqCrowdStroke {
  // The document (by its place in seq_crowded_documents()), the cell,
  // the keys that lead to the stroke and the stroke.
  size_t doc;
  CellPos at;
  const char* before;
  const char* keys;
};

// Faults: a paste on a cell of thousands of elements tested every element
// it put there against every element of the cell (a copy carrying
// thousands of life-line cells), 20 s at the bound; a paste over a cell of
// thousands of messages looked for the lower neighbour of each message it
// took away among all the others; a block yanked beside a crowded cell
// and pasted one cell further, each copy over the one before, tested and
// looked for unnamed heads or a parent in the crowded cell once for each
// copy, and brought the cell's row of the covering index in order for
// each; a block opened from a cell of thousands of life-line cells
// ("v l j i", "v j i") and its redo laid out the life-line cells of the
// cell above the one it filled again for each cell stored there; a paste
// of thousands of message lines of one message ("y h p", "y p") asked for
// each copy whether it is its message's tip by a walk of all the lines,
// and weighed each copy's test against every line tested at that cell
// before, none of them alike to another (counted here since). Now a
// paste, an insertion or a block at the bound, refused or not, and its
// redo, costs about four times what it costs at a quarter of it (the
// square would be sixteen), whatever it takes back.
TEST(SeqCrowdedCellWork, PastesAndInsertionsCostWhatTheCellHolds)
{
  VELKARO_REQUIRE_GTK();
  const std::vector<SeqCrowdStroke> strokes = {
    {0, {1, 1}, "y", "p"},         {0, {1, 1}, "yk", "p"},  {5, {2, 1}, "y", "p"},  {6, {5, 1}, "", "i"},
    {6, {5, 1}, "", "a"},          {6, {5, 1}, "", "I"},    {6, {5, 1}, "", "A"},   {6, {5, 1}, "", "M"},
    {6, {5, 1}, "<space>", "a"},   {6, {5, 1}, "Aj", "<Enter>"},
    {7, {6, 1}, "", "i"},          {7, {6, 1}, "", "a"},    {7, {6, 1}, "", "I"},   {7, {6, 1}, "", "A"},
    {2, {1, 0}, "y", "p"},         {5, {2, 1}, "yh", "p"},  {6, {5, 1}, "yk", "p"}, {10, {5, 0}, "y", "p"},
    {10, {5, 0}, "x", "p"},        {1, {1, 0}, "y", "p"},   {1, {1, 0}, "x", "p"},  {4, {1, 1}, "vhyh", "p"},
    {1, {1, 0}, "vhyh", "p"},      {3, {1, 2}, "y", "p"},      {5, {2, 1}, "vhyh", "p"},
    {1, {1, 0}, "vlyl", "p"},      {3, {1, 2}, "vlyl", "p"},   {4, {1, 1}, "vlyl", "p"},
    {8, {5, 1}, "vhyh", "p"},      {8, {5, 1}, "vlyl", "p"},   {10, {5, 0}, "vhyh", "p"},
    {10, {5, 0}, "vlyl", "p"},     {10, {5, 0}, "vkyk", "p"},
    {0, {1, 1}, "vlj", "i"},       {0, {1, 1}, "vljiu", "<C-r>"}, {0, {1, 1}, "vj", "i"},
    {0, {1, 1}, "vjiu", "<C-r>"},  {0, {1, 1}, "vlj", "a"},   {0, {1, 1}, "vljau", "<C-r>"},
    {11, {2, 1}, "yh", "p"},       {11, {2, 1}, "y", "p"},
  };
  constexpr int LARGE = ModelElementCells::MAX_IN_CELL;
  for (const SeqCrowdStroke& c : strokes) {
    const auto cost = [&c](int n) {
      const CrowdedDocument doc = seq_crowded_documents(n).at(c.doc);
      SCOPED_TRACE(doc.name + ", " + c.before + c.keys + " at " + std::to_string(n));
      SeqKit kit;
      std::string error;
      EXPECT_TRUE(load_text(*kit.ws, doc.text, &error)) << error;
      kit.go(c.at.x, c.at.y);
      kit.keys(c.before);
      const uint64_t start = seq_crowd_keys_work(kit);
      kit.keys(c.keys);
      kit.context().change_to_cell_mode();
      return seq_crowd_keys_work(kit) - start;
    };
    const uint64_t small = cost(LARGE / 4);
    const uint64_t large = cost(LARGE);
    EXPECT_LT(large, 8 * small + 4096) << c.before << c.keys << ": " << small << " at a quarter, then " << large;
  }
}

// Fault: a block pasted so that its thousands of message lines would join
// a cell holding a life-line cell and a message was refused saying that
// this cell "holds 4096 elements already", which it did only while the
// paste was being put down: the refusal says what the paste would make of
// the cell, and the document is as it was.
TEST(SeqCrowdedCellRefusals, APasteThatWouldFillACellSaysTheCellWouldHoldMore)
{
  VELKARO_REQUIRE_GTK();
  const CrowdedDocument doc = seq_crowded_documents().at(11);
  SeqKit kit;
  std::string error;
  ASSERT_TRUE(load_text(*kit.ws, doc.text, &error)) << error;
  const std::string opened = kit.doc();
  kit.go(2, 1);
  kit.keys("vhyhp");
  ASSERT_FALSE(kit.command_bar->refusals.empty());
  const std::string said = kit.command_bar->refusals.back();
  EXPECT_NE(said.find("the cell (1, 1) would hold more than " + std::to_string(ModelElementCells::MAX_IN_CELL) +
                      " elements"),
            std::string::npos)
    << said;
  EXPECT_EQ(kit.doc(), opened);
  EXPECT_EQ(kit.ws->get_cells()->counted_at(1, 1), 2);
}

class SeqCrowdedCellKeys : public ::testing::TestWithParam<size_t> {};

// Faults: an edit on a cell at the bound saved a document its reader
// refuses (a label typed on a cell of separators, a paste of message
// lines over themselves, a message drawn from a crowded life-line cell),
// a removal of the name that many life heads share left heads without a
// name, and a paste there took half a minute.
TEST_P(SeqCrowdedCellKeys, EveryKeySavesADocumentThatOpens)
{
  VELKARO_REQUIRE_GTK();
  const CrowdedDocument doc = seq_crowded_documents().at(GetParam());
  SeqKit kit;
  expect_crowded_keys_save_readable(kit, doc, seq_crowded_keys(), crowded_and_beside(doc.crowded),
                                    {{}, {}, context_yank(*kit.ctx)});
}

// A suite for each document, so that they run side by side.
INSTANTIATE_TEST_SUITE_P(LifeLineCells, SeqCrowdedCellKeys, ::testing::Values(size_t{0}));
INSTANTIATE_TEST_SUITE_P(LifeHeads, SeqCrowdedCellKeys, ::testing::Values(size_t{1}));
INSTANTIATE_TEST_SUITE_P(HeadTexts, SeqCrowdedCellKeys, ::testing::Values(size_t{2}));
INSTANTIATE_TEST_SUITE_P(Messages, SeqCrowdedCellKeys, ::testing::Values(size_t{3}));
INSTANTIATE_TEST_SUITE_P(MessageKinds, SeqCrowdedCellKeys, ::testing::Values(size_t{4}));
INSTANTIATE_TEST_SUITE_P(MessageLines, SeqCrowdedCellKeys, ::testing::Values(size_t{5}));
INSTANTIATE_TEST_SUITE_P(Separators, SeqCrowdedCellKeys, ::testing::Values(size_t{6}));
INSTANTIATE_TEST_SUITE_P(SeparatorLines, SeqCrowdedCellKeys, ::testing::Values(size_t{7}));
INSTANTIATE_TEST_SUITE_P(SeparatorTexts, SeqCrowdedCellKeys, ::testing::Values(size_t{8}));
INSTANTIATE_TEST_SUITE_P(FrameLines, SeqCrowdedCellKeys, ::testing::Values(size_t{9}));
INSTANTIATE_TEST_SUITE_P(Fragments, SeqCrowdedCellKeys, ::testing::Values(size_t{10}));
INSTANTIATE_TEST_SUITE_P(MessageLinesOfOneMessage, SeqCrowdedCellKeys, ::testing::Values(size_t{11}));

} // namespace
} // namespace velkaro::test
