// Every input kept for the sequence reader's fuzz target passes its check
// with the export the target adds (fuzz/document_export.h): an accepted
// document is exported whole through the sequence exporter, or refused at
// once when its image is beyond the exporter's limits.

#include <filesystem>

#include <gtest/gtest.h>

#include "seq/context.h"
#include "seq/doc/workspace.h"
#include "seq/exporting_cnavas.h"
#include "seq_document_check.h"
#include "document_export.h"
#include "model/fuzz_corpus_for_test.h"
#include "support/test_env.h"
#include "view/whole_rect_for_test.h"

namespace velkaro::test {
namespace {

TEST(SeqReaderCorpusExport, EveryKeptInputIsExportedSoundly)
{
  VELKARO_REQUIRE_GTK();
  expect_fuzz_corpus_sound(
    std::filesystem::path(VELKARO_SOURCE_DIR) / "fuzz" / "corpus" / "seq_reader",
    [](std::string_view bytes) {
      return fuzz::check_seq_document(bytes, &fuzz::export_document<SeqWorkspace, SeqContext, SeqExportingCnavas>);
    },
    [] { return ModelWorkspace::create<SeqWorkspace>(); });
}

// The rectangle the window exports when nothing is selected holds all the
// ink of each kept document: a frame along the edge of the first column, an
// element reaching right of or below the last anchor cell, a route or a
// label round the outer elements.
TEST(SeqWholeExport, TheWholeRectangleHoldsAllTheInkOfEveryKeptDocument)
{
  VELKARO_REQUIRE_GTK();
  TempDir dir;
  expect_whole_rect_holds_all_ink<SeqExportingCnavas, SeqWorkspace, SeqContext>(
    std::filesystem::path(VELKARO_SOURCE_DIR) / "fuzz" / "corpus" / "seq_reader", dir.file("whole.png"));
}

} // namespace
} // namespace velkaro::test
