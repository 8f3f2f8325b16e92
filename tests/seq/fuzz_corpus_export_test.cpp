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

} // namespace
} // namespace velkaro::test
