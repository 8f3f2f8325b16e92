// Every key the sequence editor's random scripts know, pressed on a cell
// holding as many elements as a cell may, of each kind a sequence cell
// holds, and beside it: whatever the key does, the document it leaves is
// saved and opened again (tests/view/crowded_keys_for_test.h).

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
  expect_crowded_keys_save_readable(kit, doc, seq_crowded_keys(), crowded_and_beside(doc.crowded));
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

} // namespace
} // namespace velkaro::test
