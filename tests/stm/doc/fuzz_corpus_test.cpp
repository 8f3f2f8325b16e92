// Every input kept for the state-machine reader's fuzz target passes its check
// here (model/fuzz_corpus_for_test.h).

#include <filesystem>

#include <gtest/gtest.h>

#include "model/fuzz_corpus_for_test.h"
#include "stm/doc/workspace.h"
#include "stm_document_check.h"

namespace velkaro::test {
namespace {

TEST(StmReaderCorpus, EveryKeptInputReadsSoundly)
{
  expect_fuzz_corpus_sound(std::filesystem::path(VELKARO_SOURCE_DIR) / "fuzz" / "corpus" / "stm_reader",
                           [](std::string_view bytes) { return fuzz::check_stm_document(bytes); }, [] { return ModelWorkspace::create<StmWorkspace>(); });
}

// The documents of the other kinds are no state machines: each is refused at
// its first element a state machine does not hold, over the document open, which stays.
TEST(StmReaderCorpus, TheOtherKindsDocumentsAreRefusedByTheirFirstForeignElement)
{
  const auto ws = ModelWorkspace::create<StmWorkspace>();
  ASSERT_TRUE(ws->load((std::filesystem::path(VELKARO_SOURCE_DIR) / "fuzz" / "corpus" / "stm_reader" /
                        "seed-every-kind.xml").string()))
      << ws->get_last_error();
  expect_other_kinds_refused(*ws, {"seq", "cls"}, "a state machine");
}

} // namespace
} // namespace velkaro::test
