#pragma once
// The drawing step of the fuzz targets' check (document_check.h): a
// document just accepted is exported whole, as the window's export without
// a selection exports it (every cell that holds something), through its
// kind's editor context and exporter, into memory. A crash, a sanitizer
// finding or a runaway in laying out or drawing shows as itself; beyond
// that, an image larger than the exporter's limits must be refused with a
// message that says so, and any other export must succeed and give a PNG
// stream of the image's size.
//
// Needs GTK started on a display (start_gtk()): an editor's context makes
// its text editors. The kinds' editor tests run it on the kept inputs.
//
//   check_seq_document(bytes, &export_document<SeqWorkspace, SeqContext, SeqExportingCnavas>)

#include <memory>
#include <string>

#include "common/rectangle.h"
#include "model/workspace.h"
#include "view/exporting_cnavas.h"

namespace velkaro::fuzz {

// Starts GTK as the editor does, for a process without a window (no
// accessibility bus, settings in memory, no GL); false without a display.
bool start_gtk();

// The rectangle the window exports when nothing is selected.
Rectangle whole_rect(const ModelWorkspace& ws);

// "" when exporter's export of rect went as the header says; otherwise
// what did not, in one line.
std::string check_export(ViewExportingCnavas& exporter, const Rectangle& rect);

// The drawing step for a document of one kind (a DocumentDraw).
template <class Workspace, class Context, class Exporter>
std::string export_document(const std::shared_ptr<ModelWorkspace>& ws)
{
  const auto kind_ws = std::dynamic_pointer_cast<Workspace>(ws);
  if (!kind_ws)
    return "an accepted document is not of the reader's kind";
  const auto ctx = Context::create(kind_ws);
  const Rectangle rect = whole_rect(*ws);
  const auto exporter = ViewExportingCnavas::create<Exporter>(ctx, rect);
  return exporter ? check_export(*exporter, rect) : "no exporter was made";
}

} // namespace velkaro::fuzz
