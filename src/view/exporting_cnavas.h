#pragma once
// ViewExportingCnavas (the name is spelled so): draws a diagram off-screen
// and writes it as a PNG file. It is the base of one exporter per diagram
// kind, which overrides new_drawers() with its drawer list; the window's
// export command makes the kind's exporter for a rectangle of the diagram
// and calls export_png() with a path.
//
// Unlike the canvas it has no widget: it draws with the light palette at
// zoom 1 (one canvas unit is one pixel), in one pass, without saving or
// restoring the cairo state between drawers (the style one drawer leaves
// stays in force for the next) and without the working pass. It puts the
// drawing on the pixels as the canvas does at zoom 1, through the same
// call (ViewDrawerContext::fit_to_pixels: half a pixel's shift, antialiasing
// off): the centre of the image's top-left pixel shows the canvas point at
// the rectangle's corner, and every line 1 wide running across or down is
// one row or column of dark pixels, the one the window inks, wherever it
// lies between whole canvas units; a frame along the top or left edge of
// the exported cells is inked in the image's first row or column. It is a
// picture of the diagram: its drawer context shows no mark of the editor
// (ViewDrawerContext::shows_editor), so the element at the cursor, elements
// in process and the text under the cursor with its caret and selection
// look like any other.
//
// The image is never held whole (an export of a long diagram is tens of
// millions of pixels): it is drawn in bands of rows, top to bottom, each
// drawn with a fresh cairo context and a fresh drawer list (new_drawers())
// into a buffer of the PNG writer, as if the pass over the whole image were
// seen through a slot; the writer compresses each band on its own threads
// while the next is drawn. Drawers draw what their clip region meets, so a
// band costs what it shows. The region of a band's drawers is the band
// grown by how far ink may reach beyond the cells of the element that puts
// it there (a line along a cell's edge, whose other half lies in the cells
// beside it): an element whose ink falls in the band is drawn there
// even when none of its cells meets the band, and the band's image keeps
// its own pixels alone. A band wider than cairo's images (32,767 pixels) is
// drawn in pieces of at most that width side by side, each on its columns
// of the band's buffer. Each part's context names the whole drawing
// (ViewDrawerContext::whole). A band is the image one drawing of the whole
// would give there, pixel for pixel, but where a slanting or curved edge
// crosses a cut: cairo clips each shape at the edge of the part it draws,
// which may move such an edge by a rounding, and a pixel it passes near the
// cut may come out otherwise, a crisp one whole, an antialiased one by a
// few levels. Lines across and down come out as in the one drawing
// wherever they are cut. (A class diagram of 2,000 classes, 12,689 by 9,404
// pixels, cut into bands of 2 to 13 rows: no pixel differs; in bands of
// one row: one pixel, of a connector's end shape.)
// Every export draws afresh.
//
// Bands hold about two megabytes of pixels and at most 32,767 rows, as
// cairo's images do. The covering map of the cells the image shows is built
// once and shared by every band's walk (ModelElementCells::SharedPart): it
// costs what the image shows, not every cell of an element reaching far
// beyond it. A drawer that would work out the same thing about the whole
// drawing in every band works it out once through the whole drawing's
// context and keeps it for the next band (the class connector drawer: its
// index of the connectors by rows).
// All drawing happens on the calling thread: drawers, the model, Pango and
// every cairo object stay there (cairo does not take one font drawn on two
// threads at once), and only a band's finished bytes cross to the writer's
// threads. A test compares bands with one drawing of the whole at several
// cuts. The bands are images of 8-bit channels, so the context
// settles repeats (ViewDrawerContext::settles_repeats): a drawer may leave
// out the alike drawings that can no longer change a pixel (thousands of
// alike messages in one cell of a hostile file).
//
// An image larger than MAX_PIXELS in all or MAX_SIDE_PIXELS on a side is
// refused before anything is drawn, with its size and those limits in the
// message: drawing and compressing costs time with every pixel, even blank
// ones, and a document may hold an element at the grid's far corner (65,535
// cells on each side, more than two million pixels), whose image would take
// hours. The limits leave about five times the pixels of a sequence diagram
// of 2,000 messages (2,302 by 89,511 pixels).
//
// Writing never costs an existing file: the image goes into a temporary
// file beside the target, which is renamed over the target only once it
// is complete (ModelFileReplacement, as a document save does; the same
// files are refused, and a symbolic link stays a link, also one to a file
// not there yet, which the export makes). A failure (an image of no pixels
// or too large, a drawing error, a place that cannot be written, a failed
// write or rename) returns false, leaves the target as it was and no
// temporary file behind, and get_last_error() says why, in the system's
// words where the system refused ("No space left on device", as a save
// says it).
//
// Ownership: the exporter holds the controller, its workspace and the
// export's drawer context for its own (short) life; the bands' contexts
// live while their band is drawn.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <cairo.h>

#include "common/rectangle.h"
#include "model/element_cells.h"

namespace velkaro {

class CtrlContext;
class ModelWorkspace;
class ViewPngWriter;
class ViewDrawer;
class ViewDrawerContext;
class ViewWholeDrawing;

class ViewExportingCnavas {
public:
  using DrawerList = std::vector<std::shared_ptr<ViewDrawer>>;

  // How far the ink of a drawing reaches beyond the cells it is drawn in,
  // in canvas units: half the widest line drawn along a cell's edge,
  // and the half pixel by which putting it on whole pixels
  // (ViewDrawerContext::fit_to_pixels) may move its ink.
  static constexpr double EDGE_INK = 2.0;
  // The whole diagram: the cells it draws in, from the first to the last
  // (ModelWorkspace::get_drawn_range()), grown by EDGE_INK on every side,
  // so that a frame along the edge of its first column or an element
  // reaching beyond the last anchor keeps all its ink. What the window
  // exports when nothing is selected.
  static Rectangle whole_rect(const ModelWorkspace& ws);
  // The largest image an export makes: its pixels in all, and its width
  // and height each.
  static constexpr int64_t MAX_PIXELS = 1'000'000'000;
  static constexpr int MAX_SIDE_PIXELS = 1'000'000;
  // True when an image of width by height pixels is within those limits.
  static bool within_limits(int64_t width, int64_t height)
  {
    return width <= MAX_SIDE_PIXELS && height <= MAX_SIDE_PIXELS && width * height <= MAX_PIXELS;
  }

  // A new T (this class or a kind's exporter, constructed from ctrl, rect
  // and args); null with a critical message for a null ctrl.
  template <class T = ViewExportingCnavas, class... Args>
  static std::shared_ptr<T> create(const std::shared_ptr<CtrlContext>& ctrl, const Rectangle& rect,
                                   Args&&... args)
  {
    if (!check_ctrl(ctrl.get()))
      return nullptr;
    return std::make_shared<T>(ctrl, rect, std::forward<Args>(args)...);
  }

  // The exporter of rect (canvas units): an image of rect's width and
  // height, each truncated toward zero, whose top-left pixel is centred on
  // the canvas point (rect.x, rect.y); the light palette. ctrl must not be null.
  ViewExportingCnavas(const std::shared_ptr<CtrlContext>& ctrl, const Rectangle& rect);
  virtual ~ViewExportingCnavas();
  ViewExportingCnavas(const ViewExportingCnavas&) = delete;
  ViewExportingCnavas& operator=(const ViewExportingCnavas&) = delete;

  // Draws new_drawers() in order with ctrl, band by band, then writes the
  // image to file_path as the header says. True when the file was written.
  virtual bool export_png(const std::string& file_path);
  // Draws the image as export_png() does and hands its PNG stream to write
  // instead of writing a file. True when the whole stream was written.
  bool export_png_stream(cairo_write_func_t write, void* closure);
  // Why the latest export failed, for the user; "" after a success.
  const std::string& get_last_error() const { return m_last_error; }
  // The rows of a band (0, the default: the writer's choice, about two
  // megabytes of pixels); tests cut the image finely.
  void set_band_rows(int rows) { m_band_rows = rows; }
  // The columns of a band's pieces (0, the default, or more than cairo
  // takes: the widest image cairo makes); tests cut the bands finely.
  void set_piece_columns(int columns) { m_piece_columns = columns; }

  std::shared_ptr<CtrlContext> ctrl;
  std::shared_ptr<ModelWorkspace> ws;
  // The export's settings: the palette, the zoom and, as update_rect, the
  // whole image's rectangle; no surface (each band has its own).
  std::shared_ptr<ViewDrawerContext> dc;

protected:
  // The drawers of one export, in drawing order (the first paints the
  // background, ViewFillingBackgroundDrawer). Base: none, so the base
  // exporter writes a fully transparent image.
  virtual DrawerList new_drawers();
  // Moves the complete temporary file temp over target; false with error
  // set when that failed (the caller then removes temp). Tests override it
  // to interrupt an export at its last step.
  virtual bool replace_file(const std::string& temp, const std::string& target, std::string& error);
  // Writes png's stream to the temporary file's descriptor fd; false with
  // error set to the system's reason ("No space left on device") when a
  // write failed. Tests override it to write to a full disk.
  virtual bool write_stream(const ViewPngWriter& png, int fd, std::string& error);

private:
  static bool check_ctrl(const CtrlContext* ctrl);
  // The image drawn and compressed; null with error set when it could not be.
  std::unique_ptr<ViewPngWriter> draw_all(std::string& error);
  // Draws every band into png's buffers, which its threads compress.
  bool draw_bands(ViewPngWriter& png, std::string& error);
  // Draws the drawers' drawing of columns by rows pixels from (x0, y0) of
  // the image, a part of whole, on the ARGB32 pixels at data, stride bytes a
  // row (transparent when they come); false with error set when it failed.
  bool draw_piece(int x0, int y0, int columns, int rows, unsigned char* data, int stride,
                  const std::shared_ptr<ViewWholeDrawing>& whole, std::string& error);
  // The covering map of the cells of area (canvas units), shared by the
  // bands' walks for as long as it is held; null without cells.
  std::unique_ptr<ModelElementCells::SharedPart> share_covering(const cairo_rectangle_int_t& area) const;
  bool write_file(const std::string& target, const ViewPngWriter& png, std::string& error);
  bool fail(const std::string& file_path, const std::string& error);

  // The canvas point at the centre of the image's top-left pixel.
  double m_x;
  double m_y;
  // The image's width and height in pixels, before they are made ints for
  // the drawer context (a hostile document's may be beyond an int).
  int64_t m_width;
  int64_t m_height;
  int m_band_rows = 0;
  int m_piece_columns = 0;
  std::string m_last_error;
};

} // namespace velkaro
