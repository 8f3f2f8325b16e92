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

// Each kept input opens, or is refused for what it is, as the reader
// has always done with it.
TEST(ClsReaderCorpus, EachKeptInputOpensOrIsRefusedAsBefore)
{
  expect_corpus_outcomes(std::filesystem::path(VELKARO_SOURCE_DIR) / "fuzz" / "corpus" / "cls_reader",
                         [] { return ModelWorkspace::create<ClsWorkspace>(); },
                         {{"found-class-at-the-far-corner.xml", ""},
                          {"found-class-far-along-the-first-rows.xml", ""},
                          {"found-class-with-a-parent.xml", "line 1: <class> names a parent; a class has none"},
                          {"found-class-with-a-role.xml", "line 1: <class> has the role 4; a class has the role 0"},
                          {"found-class-with-an-extension.xml",
                           "line 1: <class> covers 4 by 3 cells; a class covers one cell"},
                          {"seed-five-kinds.xml", ""},
                          {"seed-generated-5-classes-staggered.xml", ""},
                          {"seed-generated-6-classes-grid.xml", ""},
                          {"seed-texts-and-empty-ends.xml", ""}});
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
