// libFuzzer target: every input is read as a class document, the way
// opening a file reads it, and checked (cls_document_check.h); an accepted
// one is then exported through the class exporter (document_export.h).

#include "cls_document_check.h"
#include "document_export.h"
#include "reader_fuzz.h"
#include "cls/context.h"
#include "cls/doc/workspace.h"
#include "cls/exporting_cnavas.h"

std::string velkaro::fuzz::check_input(std::string_view bytes)
{
  return check_cls_document(bytes, &export_document<ClsWorkspace, ClsContext, ClsExportingCnavas>);
}
