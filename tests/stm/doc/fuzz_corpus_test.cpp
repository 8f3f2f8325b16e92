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

// Each kept input opens, or is refused for what it is, as the reader
// has always done with it.
TEST(StmReaderCorpus, EachKeptInputOpensOrIsRefusedAsBefore)
{
  expect_corpus_outcomes(std::filesystem::path(VELKARO_SOURCE_DIR) / "fuzz" / "corpus" / "stm_reader",
                         [] { return ModelWorkspace::create<StmWorkspace>(); },
                         {{"found-composite-at-the-far-corner.xml", ""},
                          {"found-text-aligned-right-and-top.xml",
                           "line 1: <stm_text> is aligned right and top; a state-machine text is always centred"},
                          {"seed-built-by-operations.xml", ""},
                          {"seed-every-kind.xml", ""}});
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
