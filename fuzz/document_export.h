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
#include <vector>

#include "common/rectangle.h"
#include "model/workspace.h"
#include "view/exporting_cnavas.h"

namespace velkaro::fuzz {

// Starts GTK as the editor does, for a process without a window (no
// accessibility bus, settings in memory, no GL); false without a display.
bool start_gtk();

// "" when exporter's export of rect went as the header says; otherwise
// what did not, in one line.
std::string check_export(ViewExportingCnavas& exporter, const Rectangle& rect);

// The side of the corners drawn of an image within the exporter's limits
// but too large to draw whole within a fuzzer's time limit: a sanitized
// build takes more than ten seconds for an almost empty image of a billion
// pixels (a class at cell 32767, 65), which the release build writes in
// under a second.
inline constexpr double DRAWN_CORNER_SIDE = 8192;

// The rectangles drawn for the export of rect: rect itself, when it is
// beyond the limits (its refusal is checked) or small enough; otherwise
// its two opposite corners, so that what lies at either end is drawn.
std::vector<Rectangle> drawn_rects(const Rectangle& rect);

// The drawing step for a document of one kind (a DocumentDraw).
template <class Workspace, class Context, class Exporter>
std::string export_document(const std::shared_ptr<ModelWorkspace>& ws)
{
  const auto kind_ws = std::dynamic_pointer_cast<Workspace>(ws);
  if (!kind_ws)
    return "an accepted document is not of the reader's kind";
  const auto ctx = Context::create(kind_ws);
  // The rectangle the window exports when nothing is selected.
  for (const Rectangle& rect : drawn_rects(Exporter::whole_rect(*ws))) {
    const auto exporter = ViewExportingCnavas::create<Exporter>(ctx, rect);
    if (!exporter)
      return "no exporter was made";
    if (std::string error = check_export(*exporter, rect); !error.empty())
      return error;
  }
  return "";
}

} // namespace velkaro::fuzz
