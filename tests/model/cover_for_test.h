#pragma once
// What an edit may change: the cells it covers and nothing else. An element
// that lies wholly outside the cells an edit covers is still there
// afterwards, of the same kind, shape and content, moved only by the lines
// the edit opened or closed. It may go only with an element that lay
// wholly inside those cells, as its descendant, when the kind takes it
// along (cover_goes_with(): the one place that names what a kind's element
// takes with it when it goes; cover_moves_with_end() names what a stretch
// of it moves with its end). The random scripts of every kind run the
// check after every step: the model's own from the edit they chose, the
// editors' through CoverWatch (ctrl/cover_watch_for_test.h) from the
// cursor, the selection, the element under edit and the buffer pasted.
//
// The counts by kind (cover_counts()) serve the checks of a yank, a paste
// and a cut: a copy holds as many elements of each kind as the cells copied
// held, a paste puts as many down, a cut takes exactly what it copied.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/cell_pos.h"
#include "common/directions.h"
#include "model/workspace.h"

namespace velkaro {
class ModelWorkspaceDiff;
}

namespace velkaro::test {

// Cells x0..x1, y0..y1.
struct CoverBox {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  // The cells an element anchored at cell with extent (dh, dv) covers.
  static CoverBox of(const CellPos& cell, int32_t dh = 0, int32_t dv = 0);
  static CoverBox of(const CellRange& range);
  bool meets(const CoverBox& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
  bool holds(int32_t x, int32_t y) const { return x0 <= x && x <= x1 && y0 <= y && y <= y1; }
  bool operator==(const CoverBox&) const = default;
  auto operator<=>(const CoverBox&) const = default;
  std::string to_string() const;
};

// Lines an edit opened (inserted) or closed: count columns (h) or rows (v)
// from index on.
struct CoverLine {
  bool inserted = false;
  CellDir dir = CellDir::h;
  int32_t index = 0;
  int32_t count = 1;
};

// A block an edit opened or closed, after its lines: its cells, the axis
// of the block (h: its columns, whose cells move along y; v: its rows,
// whose cells move along x) and which way what lies beyond it moved, by
// the block's size along the axis: on (opened) or back (closed).
struct CoverBlock {
  CoverBox box;
  CellDir axis = CellDir::h;
  bool opened = true;
  bool operator==(const CoverBlock&) const = default;
};

// The cells one edit covers, in the document's cells before it, and the
// lines it opened or closed, in the order it did. A closed line covers its
// cells; an opened one covers none, and moves what lies beyond it.
struct EditCover {
  std::vector<CoverBox> boxes;
  std::vector<CoverLine> lines;
  std::vector<CoverBlock> blocks;
  // Elements the edit took whole, wherever their parts lie: each part of
  // one (cover_goes_with()) and each cell of its run (cover_run_of()) may
  // go with it, and nothing else of what they are parts of.
  std::vector<const ModelElement*> wholes = {};

  // Adds the lines record recorded, inserted before removed.
  void add_lines_of(const ModelWorkspaceDiff& record);
};

// One element of a document as the check sees it.
struct CoverItem {
  std::shared_ptr<ModelElement> elm;
  // Its parent when it has one, else null.
  const ModelElement* parent = nullptr;
  const char* type = "";
  int32_t role = 0;
  CoverBox box;
  CellPos anchor;
  // A text element's text, and whether it labels another element (a free
  // text becoming a label, or a label left without its owner, changes).
  std::string text;
  bool label = false;

  std::string to_string() const;
};

// Every element of ws, in the order of the cells and of each chain.
std::vector<CoverItem> cover_items(ModelWorkspace& ws);

// The kinds' rule: whether removing parent takes child with it, wherever
// child lies. The model removes an element with its descendants; what
// names a state-machine element its parent (a transition that continues
// it) stands on its own once that element is gone.
bool cover_goes_with(const ModelElement& parent, const ModelElement& child);
// The kinds' rule: whether e, its own cells covered, takes all its parts
// (cover_goes_with()) with it wherever they lie. A sequence life line goes
// with its head, as the line edit on the head's row takes it; a sequence
// message with its anchor cell, as a line edit or a block over that cell
// takes it with its lines and their labels.
bool cover_goes_whole(const ModelElement& e);

// The kinds' rule for an element that is one cell of a run of its own
// kind and goes with the run (cover_whole_of()): the cells of that run, as
// items hold it; none for other elements. A sequence diagram's
// activation box (its execution specification) is deleted whole.
std::optional<CoverBox> cover_run_of(const std::vector<CoverItem>& items, const ModelElement& elm);

// What a key at cell may have taken whole (EditCover::wholes): of every
// element that covered cell before the key (before), and of every element
// it is a part of (cover_goes_with()), those gone after it (after holds
// nothing of their kind, role, cells and text). What a key at a cell works
// on goes whole or stays: a life line goes with every cell and message of
// it when its head goes; while the head stays, nothing of it beyond what
// went at the cell, and nothing else that lies among its cells.
std::vector<const ModelElement*> cover_gone_wholes_at(const std::vector<CoverItem>& before,
                                                      const std::vector<CoverItem>& after, const CellPos& cell);

// The cells of elm with all its parts (cover_goes_with()) and the run it
// is a cell of (cover_run_of()) as items hold them; none when items do not
// hold elm.
std::optional<CoverBox> cover_whole_of(const std::vector<CoverItem>& items, const ModelElement& elm);
// The cells of the element elm is a part of (cover_goes_with(); elm itself
// when it is no part of any) with all that element's parts, as items hold
// them; none when items do not hold elm.
std::optional<CoverBox> cover_whole_around(const std::vector<CoverItem>& items, const ModelElement& elm);

// The kinds' rule for a stretch: whether stretching parent moves child,
// one of its children standing on parent's end cell, with that end (child
// with all its descendants). No kind's does: a state-machine transition
// stretched leaves a transition going on from its end where it is.
bool cover_moves_with_end(const ModelElement& parent, const ModelElement& child);

// The cells of elm as items hold it, or of its latest copy when items
// hold that instead (a stretch previewed in place), with the cells of all
// that moves when it is stretched: each child on its end cell that moves
// with it (cover_moves_with_end()) with all that child's descendants. None
// when items hold neither.
std::optional<CoverBox> cover_stretch_whole_of(const std::vector<CoverItem>& items, const ModelElement& elm);

// Every element of before (the document before the edit) that lies wholly
// outside the cells cover names, and is no part of an element that lies
// wholly inside them with all its parts (cover_goes_with()), is still in
// ws: of the same kind, role and text, its cells moved by the lines and
// blocks cover names. Fails naming each
// that is not, and where.
void expect_outside_cover_kept(const std::vector<CoverItem>& before, ModelWorkspace& ws, const EditCover& cover,
                               const std::string& where);

// An element a kind keeps outside the cells that joins two of them (a
// class diagram's connector), as the check sees it: its kind with whatever
// it holds besides (its labels), and its two end cells. Its route is laid
// out again by many edits and is no part of it.
struct CoverLink {
  std::shared_ptr<const ModelElement> elm;
  std::string kind;
  CellPos start{-1, -1};
  CellPos end{-1, -1};
  bool operator==(const CoverLink&) const = default;
  std::string to_string() const;
};

// The kinds' rule for links: whether link may go, or change, when the cell
// of one of its ends is covered (the element there goes or is replaced).
// A class diagram's connector goes with the class or free text at either
// end.
bool cover_link_goes_with_end(const ModelElement& link);

// Every link of before (the document's links before the edit) whose two
// end cells lie outside the cells cover names, and that is none of pointed
// (the links the user pointed at while the edit ran), is still among now:
// of the same kind, its ends moved by the lines and blocks cover names.
// One with an end covered may go with it (cover_link_goes_with_end()).
// Fails naming each that is not.
void expect_outside_links_kept(const std::vector<CoverLink>& before, const std::vector<CoverLink>& now,
                               const EditCover& cover, const std::vector<const ModelElement*>& pointed,
                               const std::string& where);

// The kinds' rule for a cut pasted back where it was: the document as
// written (doc), with what a cut does not carry left out, so that the
// document before a cut and the same cut pasted back read alike. A paste
// appends to the chain of each cell: a cut does not carry an element's
// place in its chain.
std::string cover_cut_back(const std::string& doc);

// What a cut of a kind whose copy buffer is its own took from the document
// before it, for cover_cut_back(): the cells its copies were taken from
// (the anchor cells of the elements it took).
struct CoverCut {
  std::vector<CellPos> cells;
};

// The kinds' rule for a cut pasted back where it was, of a kind whose copy
// buffer is its own (a class diagram's): before, the document before the
// cut as written, as the cut brings it back, which cover_cut_back(doc) then
// reads alike with the cut pasted back. A class cut copies each element it
// takes by its duplicate, which keeps no extent: an element read from a
// file with a width or a height comes back one cell. It copies the
// connectors that start at what it took, and a paste puts them down after
// the connectors there are, in their order: a cut carries no connector's
// place in the set, and none that ends at what it took from outside it; a
// connector it copied whose end lies outside the cells of what it took, at
// a cell holding no element, waits for an element nowhere, and a paste
// leaves it out.
std::string cover_cut_back(const std::string& before, const CoverCut& cut);

// The kinds' rule for a cut that cannot come back where it was: copies,
// what a cut took from the document before it (before), hold a sequence
// separator that another fragment's top or bottom edge ran along, or such
// an edge or corner that ran along another fragment's separator (a file may
// hold a fragment nested on the separator row of another; the editors' own
// edits lay neither along the other): no separator and no such edge may be
// put down along the other, so the paste back is refused, and "u" brings
// the cut back. Nor does a sequence message that started in one cell with
// another message going its way, nor a life head that shared its cell with
// another life head (a file may hold such; the editor's own edits put no
// two there): the paste back cuts the other, which is in its way.
bool cover_cut_comes_back(const std::vector<CoverItem>& before,
                          const std::vector<std::shared_ptr<ModelElement>>& copies);

// An element's kind for the counts: its class and role, but for an element
// whose role follows from where it stands. The one place that names such
// roles.
std::string cover_kind(const ModelElement& e);
// Elements by kind (cover_kind()).
using CoverCounts = std::map<std::string, int>;
// Of items, those of a kind only; all of them without box, else those lying
// wholly inside box.
CoverCounts cover_counts(const std::vector<CoverItem>& items, const CoverBox* box = nullptr);
// Of items, those a copy or a cut of box takes: what a range cut takes
// there (ModelWorkspace::range_cut_target() of the elements anchored in
// box) with all their descendants.
std::vector<const CoverItem*> cover_cut_items(ModelWorkspace& ws, const std::vector<CoverItem>& items,
                                              const CoverBox& box);
CoverCounts cover_counts(const std::vector<const CoverItem*>& items);
// Of elms and the copies of children they carry (ModelElement::subs), each
// element once.
CoverCounts cover_counts(const std::vector<std::shared_ptr<ModelElement>>& elms);
// The same, of what a paste of elms must put down: all but the empty
// texts, which draw nothing and which a paste keeps out wherever one would
// stand as an empty label (a file may hold such texts).
CoverCounts cover_put_down_counts(const std::vector<std::shared_ptr<ModelElement>>& elms);
// "Type role r: n, ..." for a failure.
std::string to_string(const CoverCounts& counts);

} // namespace velkaro::test
