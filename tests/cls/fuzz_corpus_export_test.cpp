// Every input kept for the class reader's fuzz target passes its check
// with the export the target adds (fuzz/document_export.h): an accepted
// document is exported whole through the class exporter, or refused at
// once when its image is beyond the exporter's limits.

#include <filesystem>

#include <gtest/gtest.h>

#include "cls/context.h"
#include "cls/doc/workspace.h"
#include "cls/exporting_cnavas.h"
#include "cls_document_check.h"
#include "document_export.h"
#include "model/fuzz_corpus_for_test.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

TEST(ClsReaderCorpusExport, EveryKeptInputIsExportedSoundly)
{
  VELKARO_REQUIRE_GTK();
  expect_fuzz_corpus_sound(
    std::filesystem::path(VELKARO_SOURCE_DIR) / "fuzz" / "corpus" / "cls_reader",
    [](std::string_view bytes) {
      return fuzz::check_cls_document(bytes, &fuzz::export_document<ClsWorkspace, ClsContext, ClsExportingCnavas>);
    },
    [] { return ModelWorkspace::create<ClsWorkspace>(); });
}

} // namespace
} // namespace velkaro::test
