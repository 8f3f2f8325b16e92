// Every key the state-machine editor's random scripts know, pressed on a
// cell holding as many elements as a cell may and beside it: whatever the
// key does, the document it leaves is saved and opened again
// (tests/view/crowded_keys_for_test.h).

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "stm/stm_modes_for_test.h"
#include "support/test_env.h"
#include "view/crowded_keys_for_test.h"

namespace velkaro::test {
namespace {

// The keys of the random scripts, each once, and typing into a text.
std::vector<std::string> stm_crowded_keys()
{
  std::vector<std::string> keys;
  const RandomAlphabet& alphabet = stm_alphabet();
  for (const auto& key : alphabet.keys)
    if (key != "MOUSE" && key != "TYPE" && std::find(keys.begin(), keys.end(), key) == keys.end())
      keys.push_back(key);
  for (const auto& typed : alphabet.typed)
    keys.push_back("T" + typed + "<Esc>");
  for (const char* script : {"yhp", "ykp", "yp", "xp", "vhyhp"})
    keys.push_back(script);
  return keys;
}

class StmCrowdedCellKeys : public ::testing::TestWithParam<size_t> {};

TEST_P(StmCrowdedCellKeys, EveryKeySavesADocumentThatOpens)
{
  VELKARO_REQUIRE_GTK();
  const CrowdedDocument doc = stm_crowded_documents().at(GetParam());
  StmKit kit;
  expect_crowded_keys_save_readable(kit, doc, stm_crowded_keys(), crowded_and_beside(doc.crowded), {close_popups, {}, context_yank(*kit.ctx)});
}

INSTANTIATE_TEST_SUITE_P(Composites, StmCrowdedCellKeys, ::testing::Values(size_t{0}));
INSTANTIATE_TEST_SUITE_P(Transitions, StmCrowdedCellKeys, ::testing::Values(size_t{1}));

} // namespace
} // namespace velkaro::test
