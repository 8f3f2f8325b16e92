// libFuzzer target: every input is read as a sequence document, the way
// opening a file reads it, and checked (seq_document_check.h); an accepted
// one is then exported through the sequence exporter (document_export.h).

#include "seq_document_check.h"
#include "document_export.h"
#include "reader_fuzz.h"
#include "seq/context.h"
#include "seq/doc/workspace.h"
#include "seq/exporting_cnavas.h"

std::string velkaro::fuzz::check_input(std::string_view bytes)
{
  return check_seq_document(bytes, &export_document<SeqWorkspace, SeqContext, SeqExportingCnavas>);
}
