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

} // namespace
} // namespace velkaro::test
