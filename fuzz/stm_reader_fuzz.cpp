// libFuzzer target: every input is read as a state-machine document, the way
// opening a file reads it, and checked (stm_document_check.h); an accepted
// one is then exported through the state-machine exporter (document_export.h).

#include "stm_document_check.h"
#include "document_export.h"
#include "reader_fuzz.h"
#include "stm/context.h"
#include "stm/doc/workspace.h"
#include "stm/exporting_cnavas.h"

std::string velkaro::fuzz::check_input(std::string_view bytes)
{
  return check_stm_document(bytes, &export_document<StmWorkspace, StmContext, StmExportingCnavas>);
}
