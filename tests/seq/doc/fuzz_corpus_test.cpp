// Every input kept for the sequence reader's fuzz target passes its check
// here (model/fuzz_corpus_for_test.h).

#include <filesystem>

#include <gtest/gtest.h>

#include "model/fuzz_corpus_for_test.h"
#include "seq/doc/workspace.h"
#include "seq_document_check.h"

namespace velkaro::test {
namespace {

TEST(SeqReaderCorpus, EveryKeptInputReadsSoundly)
{
  expect_fuzz_corpus_sound(std::filesystem::path(VELKARO_SOURCE_DIR) / "fuzz" / "corpus" / "seq_reader",
                           [](std::string_view bytes) { return fuzz::check_seq_document(bytes); }, [] { return ModelWorkspace::create<SeqWorkspace>(); });
}

// Each kept input opens, or is refused for what it is, as the reader
// has always done with it.
TEST(SeqReaderCorpus, EachKeptInputOpensOrIsRefusedAsBefore)
{
  expect_corpus_outcomes(std::filesystem::path(VELKARO_SOURCE_DIR) / "fuzz" / "corpus" / "seq_reader",
                         [] { return ModelWorkspace::create<SeqWorkspace>(); },
                         {{"found-text-at-the-far-corner.xml", ""},
                          {"seed-every-kind.xml", ""},
                          {"seed-free-texts.xml", ""},
                          {"seed-generated-6-messages.xml", ""},
                          {"seed-one-life-line.xml", ""},
                          {"seed-sample-diagram.xml", ""}});
}

// The documents of the other kinds are no sequence diagrams: each is refused at
// its first element a sequence diagram does not hold, over the document open, which stays.
TEST(SeqReaderCorpus, TheOtherKindsDocumentsAreRefusedByTheirFirstForeignElement)
{
  const auto ws = ModelWorkspace::create<SeqWorkspace>();
  ASSERT_TRUE(ws->load((std::filesystem::path(VELKARO_SOURCE_DIR) / "fuzz" / "corpus" / "seq_reader" /
                        "seed-every-kind.xml").string()))
      << ws->get_last_error();
  expect_other_kinds_refused(*ws, {"cls", "stm"}, "a sequence diagram");
}

} // namespace
} // namespace velkaro::test
