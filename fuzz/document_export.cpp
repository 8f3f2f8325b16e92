/*
 * Exports a document just accepted, in memory, and checks the result. start_gtk() readies GTK for
 * a process without a window. drawn_rects() keeps an export that is allowed but huge to two corner
 * rectangles. check_export() runs one export and catches the PNG stream through keep_head() into a
 * PngHead, which keeps only the stream's full length and its first 24 bytes. It then checks the
 * signature, the IHDR chunk name and the big-endian width and height against the rectangle asked
 * for.
 */
#include "document_export.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <gtk/gtk.h>
#include <gtkmm/main.h>

#include "common/cell_range.h"
#include "model/element_cells.h"
#include "model/grid.h"

namespace velkaro::fuzz {

namespace {

// The PNG stream as it comes: its length and its first bytes (the
// signature and the header chunk, which gives the image's size).
struct PngHead {
  size_t length = 0;
  // 24 bytes hold the 8-byte signature, the chunk length (4), the "IHDR" name (4), then the width
  // and height (4 each).
  unsigned char head[24] = {};
};

// The exporter may write the stream in many calls, so each byte is placed at its offset in the
// whole stream and copying stops at 24. length counts every byte, so a stream shorter than the
// header shows as such.
cairo_status_t keep_head(void* closure, const unsigned char* data, unsigned int length)
{
  auto* png = static_cast<PngHead*>(closure);
  for (unsigned int i = 0; i < length && png->length + i < sizeof png->head; ++i)
    png->head[png->length + i] = data[i];
  png->length += length;
  return CAIRO_STATUS_SUCCESS;
}

// PNG stores sizes with the most significant byte first, so the bytes 00 00 01 00 give 256.
uint32_t big_endian(const unsigned char* p)
{
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

} // namespace

bool start_gtk()
{
  // The last argument 0 keeps any value already set in the environment.
  setenv("NO_AT_BRIDGE", "1", 0);
  setenv("GSETTINGS_BACKEND", "memory", 0);
  setenv("GDK_GL", "disable", 0);
  Gtk::Main::init_gtkmm_internals();
  int argc = 0;
  char** argv = nullptr;
  // gtk_init_check() returns false without a display instead of ending the process.
  return gtk_init_check(&argc, &argv);
}


std::vector<Rectangle> drawn_rects(const Rectangle& rect)
{
  const auto width = static_cast<int64_t>(rect.width);
  const auto height = static_cast<int64_t>(rect.height);
  const auto corner = static_cast<int64_t>(DRAWN_CORNER_SIDE);
  // The rectangle is drawn whole when it is beyond the limits (so that its refusal is checked) or
  // holds no more than 8192² pixels. A 10000 by 100 image is drawn whole; a 20000 by 20000 one
  // within the limits becomes two 8192 squares, at (x, y) and at (x + 11808, y + 11808).
  if (!ViewExportingCnavas::within_limits(width, height) || width * height <= corner * corner)
    return {rect};
  // min keeps a narrow side as it is: 100 by 1000000 gives corners 100 wide.
  const double w = std::min(rect.width, DRAWN_CORNER_SIDE);
  const double h = std::min(rect.height, DRAWN_CORNER_SIDE);
  return {Rectangle::init(rect.x, rect.y, w, h),
          Rectangle::init(rect.x + rect.width - w, rect.y + rect.height - h, w, h)};
}

std::string check_export(ViewExportingCnavas& exporter, const Rectangle& rect)
{
  const auto width = static_cast<int64_t>(rect.width);
  const auto height = static_cast<int64_t>(rect.height);
  PngHead png;
  const bool exported = exporter.export_png_stream(&keep_head, &png);
  const std::string& error = exporter.get_last_error();
  // An image beyond the limits must be refused, and its error must carry that phrase.
  if (!ViewExportingCnavas::within_limits(width, height)) {
    if (exported)
      return "an image of " + std::to_string(width) + " by " + std::to_string(height) + " pixels was exported";
    if (error.find("larger than an export makes") == std::string::npos)
      return "an image beyond the limits was refused for another cause: " + error;
    return "";
  }
  if (!exported)
    return "an accepted document cannot be exported: " + error;
  static constexpr unsigned char SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // A stream shorter than 24 bytes has no complete header to read.
  if (png.length < sizeof png.head || std::memcmp(png.head, SIGNATURE, sizeof SIGNATURE) != 0 ||
      std::string_view(reinterpret_cast<const char*>(png.head + 12), 4) != "IHDR")
    return "the export gave no PNG stream";
  // Bytes 16 to 19 hold the width and 20 to 23 the height, compared with the rectangle's sizes cut
  // to whole pixels.
  if (big_endian(png.head + 16) != width || big_endian(png.head + 20) != height)
    return "the export of a " + std::to_string(width) + " by " + std::to_string(height) +
           " image gave a PNG of " + std::to_string(big_endian(png.head + 16)) + " by " +
           std::to_string(big_endian(png.head + 20));
  return "";
}

} // namespace velkaro::fuzz
