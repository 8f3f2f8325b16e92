// Every input kept for the state-machine reader's fuzz target passes its check
// with the export the target adds (fuzz/document_export.h): an accepted
// document is exported whole through the state-machine exporter, or refused at
// once when its image is beyond the exporter's limits.

#include <filesystem>

#include <gtest/gtest.h>

#include "stm/context.h"
#include "stm/doc/workspace.h"
#include "stm/exporting_cnavas.h"
#include "stm_document_check.h"
#include "document_export.h"
#include "model/fuzz_corpus_for_test.h"
#include "support/test_env.h"
#include "view/whole_rect_for_test.h"

namespace velkaro::test {
namespace {

TEST(StmReaderCorpusExport, EveryKeptInputIsExportedSoundly)
{
  VELKARO_REQUIRE_GTK();
  expect_fuzz_corpus_sound(
    std::filesystem::path(VELKARO_SOURCE_DIR) / "fuzz" / "corpus" / "stm_reader",
    [](std::string_view bytes) {
      return fuzz::check_stm_document(bytes, &fuzz::export_document<StmWorkspace, StmContext, StmExportingCnavas>);
    },
    [] { return ModelWorkspace::create<StmWorkspace>(); });
}

// The rectangle the window exports when nothing is selected holds all the
// ink of each kept document: a frame along the edge of the first column, an
// element reaching right of or below the last anchor cell, a route or a
// label round the outer elements.
TEST(StmWholeExport, TheWholeRectangleHoldsAllTheInkOfEveryKeptDocument)
{
  VELKARO_REQUIRE_GTK();
  TempDir dir;
  expect_whole_rect_holds_all_ink<StmExportingCnavas, StmWorkspace, StmContext>(
    std::filesystem::path(VELKARO_SOURCE_DIR) / "fuzz" / "corpus" / "stm_reader", dir.file("whole.png"));
}

} // namespace
} // namespace velkaro::test
