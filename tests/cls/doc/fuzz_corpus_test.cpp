// Every input kept for the class reader's fuzz target passes its check
// here (model/fuzz_corpus_for_test.h).

#include <filesystem>

#include <gtest/gtest.h>

#include "model/fuzz_corpus_for_test.h"
#include "cls/doc/workspace.h"
#include "cls_document_check.h"

namespace velkaro::test {
namespace {

TEST(ClsReaderCorpus, EveryKeptInputReadsSoundly)
{
  expect_fuzz_corpus_sound(std::filesystem::path(VELKARO_SOURCE_DIR) / "fuzz" / "corpus" / "cls_reader",
                           [](std::string_view bytes) { return fuzz::check_cls_document(bytes); }, [] { return ModelWorkspace::create<ClsWorkspace>(); });
}

// The documents of the other kinds are no class diagrams: each is refused at
// its first element a class diagram does not hold, over the document open, which stays.
TEST(ClsReaderCorpus, TheOtherKindsDocumentsAreRefusedByTheirFirstForeignElement)
{
  const auto ws = ModelWorkspace::create<ClsWorkspace>();
  ASSERT_TRUE(ws->load((std::filesystem::path(VELKARO_SOURCE_DIR) / "fuzz" / "corpus" / "cls_reader" /
                        "seed-five-kinds.xml").string()))
      << ws->get_last_error();
  expect_other_kinds_refused(*ws, {"seq", "stm"}, "a class diagram");
}

} // namespace
} // namespace velkaro::test
