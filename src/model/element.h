#pragma once
// ModelElement: the abstract base of every diagram element.
//
// Chains. The elements anchored at one cell form a chain: the cell map holds
// the head, each element owns the next one (std::shared_ptr) and knows the
// previous one through an observer pointer that is cleared when that element
// dies. Dropping the head releases the whole chain.
//
// Ownership follows containment only: the cell map owns the chain heads,
// each element its next, a copy the copies it carries (subs); undo records,
// the copy buffer and the modes hold what they keep.
//
// Parent and children are relations, not owners, in both directions: an
// element names its parent through a std::weak_ptr and the parent lists its
// children the same way, in the order they joined. (A child often follows
// its parent in the same chain, and a carried copy names the copy that
// carries it: a counted parent link would make both a cycle that is never
// freed.) A child whose parent nobody holds any more reports no parent.
// A child joins the list when it is inserted into a cell map and leaves it
// when it is removed; a removed element still names its parent, so
// inserting it again puts it back at the end of the list. A listed child
// names the element as its parent, except in a duplicate (dup()), which
// lists the same children as its source.
//
// Cost of the children lists: a list holds each child once. An element
// remembers the parent whose list it joined last and has not left
// (m_listed_by), so a new element joins without a search; the list is
// searched only for an element that joined some list before, or for a list
// that dup() copied, and dead entries are dropped when the list has doubled
// since they last were. So a life head of thousands of cells takes each new
// cell in constant time, and loading or mirroring a long life line is
// linear in its length. Deep copies and the release of long chains and of
// long lines of ancestors run in loops, never by recursion.
//
// The cell map (cells) and the workspace (ws) are weak links too, so an
// element never keeps its document alive.
//
// Elements are always owned by std::shared_ptr (each kind has a create()
// factory); operations that hand out the element itself use
// shared_from_this().
//
// Every concrete kind overrides get_type_name() with its class name (the
// element order compares these names byte by byte), get_kind() with its
// KIND (what the code tests an element for, see model/element_kind.h) and
// new_instance() with a fresh element of its own class (the base dup()
// builds on it).

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <sigc++/signal.h>

#include "common/any.h"
#include "common/cell_pos.h"
#include "common/function_ref.h"
#include "common/rectangle.h"
#include "model/element_kind.h"
#include "model/iserializable.h"

namespace velkaro {

struct CellRange;
class ModelElementCells;
struct ModelElementIndexEntry;
class ModelWorkspace;
class SerializingReader;
class SerializingWriter;

// Element number index of the chain anchored at cell (h, v); the form of a
// parent reference in documents.
struct ModelElementElmPos {
  int32_t h = 0;
  int32_t v = 0;
  int32_t index = 0;

  bool operator==(const ModelElementElmPos&) const = default;
};

class ModelElement : public ISerializable, public std::enable_shared_from_this<ModelElement> {
  // The elements of a copy's test already tested, by cell: what an alike
  // one would meet there is not looked for again.
  class TestedCells;
  // Adds to get_links_followed() what a walk outside element.cpp followed.
  static void count_followed(uint64_t links);

public:
  using ElementPtr = std::shared_ptr<ModelElement>;
  using ElementFunc = std::function<void(const ElementPtr& elm)>;

  ~ModelElement() override;
  ModelElement(const ModelElement&) = delete;
  ModelElement& operator=(const ModelElement&) = delete;

  // Every element is one; is_of_kind() accepts it for each.
  static constexpr ModelElementKind KIND = model_kind(ModelKind::element);

  // The class name written and ordered by ("ModelTextElement", "SeqMessage").
  virtual const char* get_type_name() const = 0;
  // The element's class as a kind: the KIND of the class that names itself
  // in get_type_name().
  virtual ModelElementKind get_kind() const = 0;
  // kind is the element's own or the KIND of a class it derives from. Each
  // class that others derive from adds its KIND in an override.
  virtual bool is_of_kind(ModelElementKind kind) const { return kind == get_kind() || kind == KIND; }
  // A new element of the same class with every field at its initial value.
  virtual ElementPtr new_instance() const = 0;

  // --- Plain fields, read and written directly by the workspace and modes.

  // The element has the keyboard focus of its diagram kind.
  bool focus = false;
  // The cursor treats every cell the element covers as one unit. Only the
  // text element's constructors set it.
  bool mono = false;
  // In a cell map: set by inserted() and read_in_cells(), cleared by remove().
  bool stored = false;
  // Being placed, resized or offered by a selection; see get_is_in_process().
  // (The flags side by side: apart, each took a word of its own.)
  bool in_process = true;
  // Extension in cells: the element covers columns pos.x .. pos.x + dh and
  // rows pos.y .. pos.y + dv; negative values extend left / up.
  int32_t dh = 0;
  int32_t dv = 0;
  // The anchor cell of the element's chain, once known.
  CellPos pos{-1, -1};
  // Where the latest placement test put the element.
  CellPos wpos{0, 0};
  // The XML element name that the default vwrite() writes.
  std::string tag = "unknown";
  // The element's own anchor cell as read from a copy ("h", "v"): the origin
  // against which a paste shifts the copy and its carried children.
  CellPos origpos{0, 0};
  // Copies of the children, carried by a copy that copy_all() made.
  std::vector<ElementPtr> subs;

  // --- Links without ownership.

  std::shared_ptr<ModelElementCells> get_cells() const { return m_cells.lock(); }
  void set_cells(ModelElementCells& cells);
  // The parent link itself; kinds read it through get_parent().
  void set_parent(const ElementPtr& parent) { relink_parent(parent); }
  // The element the link names, as a document's parent reference names it.
  ElementPtr get_parent_link() const { return m_parent.lock(); }
  std::shared_ptr<ModelWorkspace> get_ws() const { return m_ws.lock(); }
  void set_ws(const std::shared_ptr<ModelWorkspace>& ws) { m_ws = ws; }

  ElementPtr get_next() const;
  // Null for the head.
  ElementPtr get_prev() const;
  // How many links between elements (to the next or previous element of a
  // chain, to a parent, to each child of a list handed out) the elements
  // have followed for their callers and their own walks, in all this
  // process's life: what looking along chains and families costs, for the
  // tests.
  static uint64_t get_links_followed();

  // The live children, in the order they joined.
  std::vector<ElementPtr> get_children() const;
  // For a stored element whose parent is computed (get_parent() finds it in
  // the chain) when another element took its parent's place: it joins the
  // new parent's list of children where it stands.
  void rejoin_parent() { join_parent(); }

  // Emitted with "role" or "is-top" when set_role() or set_is_top() runs.
  sigc::signal<void(const char*)>& signal_notify() { return m_signal_notify; }

  // --- Virtual operations. Kinds override what they need.

  // Chooses the parent before the workspace stores the element at its
  // cursor; head is the chain stored there, or null. Base: nothing.
  virtual void pick_parent(ModelWorkspace& ws, const ElementPtr& head);
  // Adds to obstacles the elements in the way at cell pos. Base: none.
  virtual void each_pos_obstacles(std::vector<ElementPtr>& obstacles, const CellPos& pos);
  // The elements in the way at wpos: each_pos_obstacles() for every cell the
  // element would cover, row by row in the direction of the extension,
  // columns inside rows. The walk moves the cursor of the element's
  // workspace from cell to cell (so that a kind may look around it there)
  // and leaves it at (wpos.x, wpos.y + get_mheight() * get_extvdir());
  // whoever tests through the workspace gets it back. An element without a
  // workspace walks a cursor of its own.
  virtual std::vector<ElementPtr> obstacles();
  // True when obstacles() is empty.
  virtual bool can_store();
  // Whether other, tested at the same cell as this element, meets the same
  // obstacles in a document that did not change between the two tests:
  // its test reads nothing of other but what this element's reads of it
  // alike. A copy's test meets each alike copy it carries once per cell
  // (could_store(), get_obstacles()), so a copy carrying thousands of
  // alike elements into a cell of thousands walks that cell once, not
  // once for each. An element alike to something is alike to itself; one
  // alike to nothing (base: false) is never noted, so that thousands of
  // them tested at one cell are not each weighed against all before.
  virtual bool get_tests_alike(const ModelElement& other) const;
  virtual void set_in_process(bool b) { in_process = b; }
  // Places the element's content in box (pixels, relative to the top-left
  // corner of the element's anchor cell). Base: nothing.
  virtual void layout(const Rectangle& box);
  // The content of the default vwrite(). Base: nothing.
  virtual void write_in_top();
  // Writes the whole XML element. Base: write_base(tag, write_in_top).
  virtual void vwrite();
  // Keeps the writer for the write and calls vwrite(); true.
  bool write(SerializingWriter& writer) override;
  // Called for each start element inside the element's XML element, with
  // the reader standing on it; a kind reads the elements it holds and
  // refuses the others (SerializingReader::refuse_element()), which the
  // next save would lose. Base: refuses every one.
  virtual void read_val(const std::string& name);
  // Reads the kind's own attributes and text. Base: nothing.
  virtual void read_in_top();
  // Keeps the reader for the read and reads the common attributes, then
  // read_in_top() and read_val() for the content, each element inside at
  // most once of a name (a second stops the reader, naming its line: it
  // would take the place of the first). A parent reference to a cell
  // outside the grid ("ph", "pv" other than -1, the element's own column
  // or row) stops the reader too. False when the reader failed.
  bool read(SerializingReader& reader) override;
  // Runs after the parent reference was resolved. Base: nothing.
  virtual void reconnect();
  virtual void on_remove();
  virtual void on_insert();
  // A shallow duplicate: a new_instance() sharing the cells, parent,
  // position, stored flag, role, focus and children (a list of its own of
  // the same elements) of this element; extension 0, mono false, no chain
  // links, in process.
  virtual ElementPtr dup() const;
  virtual bool get_resizable() const { return false; }
  // pos + (dh, dv).
  virtual CellPos get_endpos() const;
  // Base: the parent link, or null when nobody holds the parent any more.
  virtual ElementPtr get_parent() const;
  virtual bool get_flip() const { return false; }
  virtual bool get_is_cuttable() const { return true; }
  // The nearest sibling before (after) the element in the element order.
  virtual ElementPtr get_upper() const { return upper_(true); }
  virtual ElementPtr get_lower() const { return upper_(false); }
  virtual bool get_is_bottom() const { return get_lower() == nullptr; }
  virtual bool get_is_top() const { return get_upper() == nullptr; }
  // Base: stores nothing, only notifies "is-top".
  virtual void set_is_top(bool b);
  // Follows get_lower() (get_upper()) until get_is_bottom() (get_is_top())
  // holds. Siblings that point at each other end the walk at the last
  // element before one would be met again.
  virtual ElementPtr get_bottom() const;
  virtual ElementPtr get_top() const;
  // The element or one of its ancestors is in process.
  virtual bool get_is_in_process() const;
  // Base: (0, 0, 0, 0).
  virtual Rectangle get_rect();
  virtual int32_t get_role() const { return m_role; }
  // Base: stores the role and notifies "role".
  virtual void set_role(int32_t role);

  // --- Chain.

  ElementPtr get_first() const;
  ElementPtr get_last() const;
  // The number of elements before this one.
  int32_t get_index() const;
  bool get_is_single() const { return !m_prev && !m_next; }
  bool has_stack() const { return m_prev || m_next; }
  // Element number n from the head; null when n is negative or at or past
  // the end of the chain.
  ElementPtr nth(int32_t n) const;
  // Appends elm, with the chain it heads, after the tail of this chain.
  // Refused (critical message) when elm is in this chain already or is not
  // the head of its own chain. Returns this element.
  ElementPtr add(const ElementPtr& elm);
  // add() when the caller knows this chain's last element, tail (the cell
  // map's covering index does): no walk to the end. Without a tail, or
  // with one that is followed, it is add().
  ElementPtr add_after(const ElementPtr& tail, const ElementPtr& elm);
  // Links elm, with the chain it heads, in before element number index of
  // this chain: 0 or less makes elm the head, an index at or past the end
  // appends it. Refused like add(). Returns the chain's head.
  ElementPtr insert_at(const ElementPtr& elm, int32_t index);
  // Unlinks the element from its chain. Returns the head of what remains:
  // the chain's head when the element had a previous one, else its former
  // next; null when it was alone.
  ElementPtr remove_();
  // Moves the element to the head of its chain; returns it.
  ElementPtr to_first();
  // Calls fn for this element and each one after it. The following element
  // is held before fn runs, so fn may remove the element it is given.
  void foreach(const ElementFunc& fn);
  // elm is one of the elements of this chain (identity).
  bool has_elm(const ModelElement& elm) const;
  // The first element of the chain, from the head, with that role.
  ElementPtr to_role(int32_t role) const;

  // The elements of the chain, from the head, that are a T (or derive from
  // it) with that role; ANY_ROLE accepts every role.
  template <class T>
  std::vector<std::shared_ptr<T>> extract(int32_t role) const;
  template <class T>
  bool has(int32_t role) const { return seek<T>(role) != nullptr; }
  template <class T>
  std::shared_ptr<T> seek(int32_t role) const;
  // The element at the far end of a role direction: starting at role d (-1
  // for a negative dir, else 1), while the chain holds a T with that role it
  // is kept and the role moves on by d. The last one kept; null when the
  // chain holds no T of role d.
  template <class T>
  std::shared_ptr<T> to_endrole(int32_t dir) const;
  // The role of to_endrole(), 0 when there is none.
  template <class T>
  int32_t endrole(int32_t dir) const;
  // For a role r other than 0: to_endrole() of the element's own type (its
  // class and the classes derived from it, see is_own_type()) in r's
  // direction is the element itself. For role 0: the chain holds no element
  // of the element's own type with role 1 or -1.
  bool get_is_endrole() const;

  // --- Cell-map membership.

  // Records that the element was stored in cells at pos (or, for an invalid
  // pos, where cells report it); runs on_insert() and joins the parent's
  // children. Returns the element.
  ElementPtr inserted(ModelElementCells& cells, const CellPos& pos);
  // Takes the element out: leaves the parent's children, runs on_remove()
  // and unlinks it from its chain. Returns the new head of what remains.
  ElementPtr remove(ModelElementCells& cells);
  // remove() of an element of the chain that head heads: when the element
  // is not head, head is the result, found without a walk back to it.
  ElementPtr remove(ModelElementCells& cells, const ElementPtr& head);
  // remove() without the unlinking: the workspace takes many elements out
  // of one chain at once and links what remains itself (link_as_chain()).
  void removed_from(ModelElementCells& cells);
  // Links chain, in its order, as one chain of its own: the first element
  // the head, nothing before it or after the last, whatever chains they
  // stood in; elements of those chains not in chain are left linked to
  // nothing they were linked to in chain. For the workspace's edits of many
  // elements of one chain at once, which tell the cells themselves.
  static void link_as_chain(const std::vector<ElementPtr>& chain);
  // Takes the element out of its chain without looking at the rest of it:
  // nothing before or after it. The chain it stood in is relinked by the
  // caller (link_as_chain()).
  void unlink();
  // pos := where cells report the element.
  void update_pos(ModelElementCells& cells);

  // --- Parent and children.

  bool get_is_parent() const;
  ElementPtr get_a_child() const;
  // The first child whose kind is exactly T's (not a subclass's) with that
  // role (ANY_ROLE accepts every role).
  template <class T>
  std::shared_ptr<T> a_child_of(int32_t role) const;
  // elm is a child or, at any depth, a descendant.
  bool contains(const ModelElement& elm) const;
  // Calls fn for every other child of the parent with exactly this kind and
  // role, in the parent's list order; nothing without a parent.
  void each_siblings(const ElementFunc& fn) const;

  // --- Derived values.

  // |dh| + 1 and |dv| + 1 (saturated at the largest int).
  int32_t get_mwidth() const;
  int32_t get_mheight() const;
  // -1 for a negative extension, else 1.
  int32_t get_exthdir() const { return dh < 0 ? -1 : 1; }
  int32_t get_extvdir() const { return dv < 0 ? -1 : 1; }
  bool get_is_multi() const { return dh != 0 || dv != 0; }
  CellPos get_deltapos() const { return {dh, dv}; }
  // From pos to get_endpos(), corners as they come.
  std::shared_ptr<CellRange> get_range() const;

  // --- Placement.

  // Whether the element and the copies of children it carries (subs) may
  // be stored with the element at pos of ws: sets ws, cells (ws's cells in
  // use) and wpos, asks can_store(), then each carried copy at its origpos
  // moved by pos - origpos.
  bool could_store(ModelWorkspace& ws, const CellPos& pos);
  // The elements in the way of storing the element and the copies it
  // carries with the element at pos of ws: sets ws, cells and wpos like
  // could_store(), then gathers the obstacles of each carried copy at its
  // origpos moved by pos - origpos, then obstacles(). An element may occur
  // more than once. The workspace cursor is left where the last walk ended.
  std::vector<ElementPtr> get_obstacles(ModelWorkspace& ws, const CellPos& pos);
  // The tests of several copies against a document that does not change
  // between them (whether a paste of thousands of copies would cut what it
  // may not): what a copy alike to one tested before meets at a cell is not
  // looked for again, so thousands of alike copies landing on a crowded
  // cell walk it once, not once for each.
  class SharedTests {
  public:
    SharedTests();
    ~SharedTests();
    SharedTests(const SharedTests&) = delete;
    SharedTests& operator=(const SharedTests&) = delete;

  private:
    friend class ModelElement;
    // One for each test: an alike copy passed by one may still meet
    // obstacles the other lists.
    std::unique_ptr<TestedCells> m_stored;
    std::unique_ptr<TestedCells> m_obstacles;
  };
  // could_store() and get_obstacles() with the tests shared with those
  // before: an alike copy tested at a cell before passes there, and meets
  // no obstacles there again.
  bool could_store(ModelWorkspace& ws, const CellPos& pos, SharedTests& shared);
  std::vector<ElementPtr> get_obstacles(ModelWorkspace& ws, const CellPos& pos, SharedTests& shared);
  // The chain head stored at wpos in the element's workspace, or null.
  ElementPtr get_c_elm() const;
  // Lays the element out for cell (x, y) of ws, where a layout pass met it:
  // layout() with the box of its cells. A one-cell element gets the size of
  // cell (x, y) at (0, 0). An element covering several cells gets the grid
  // rectangle of all the cells it covers, placed relative to the top-left
  // corner of its anchor cell (pos): for one extending left or up, x or y
  // is negative, while the width and height are always those of the
  // covered cells.
  void layout_for(ModelWorkspace& ws, int32_t x, int32_t y);

  // --- Order among siblings.

  // Negative, 0 or positive. Up-left positions come first; two positions
  // that lie up-right of each other give 1 in either order; at one cell the
  // type names decide byte by byte, then the roles.
  static int elmcmp(const ModelElement& elm1, const ModelElement& elm2);
  // elmcmp() of two elements at a and b of one type and role.
  static int poscmp(const CellPos& a, const CellPos& b);

  // --- XML form.

  // Sets the cells and the writer, then vwrite(); true.
  bool write_in_cells(ModelElementCells& cells, SerializingWriter& writer);
  // What each of elms writes into a document but its anchor cell and its
  // parent reference, in order: two elements of one own form, standing at
  // the same place of the same chain and naming the same parent, write the
  // same document. All through one document in memory.
  static std::vector<std::string> own_forms(const std::vector<const ModelElement*>& elms);
  // Writes the XML element name with the common attributes role, width,
  // height, pi, ph, pv (no parent reference for a parent that has left the
  // map the element is in), then runs content.
  void write_base(const std::string& name, FunctionRef<void()> content);
  // Writes the XML element name: in for-copy mode first "h" and "v" of the
  // element's own anchor cell, then content.
  void write_element(const std::string& name, FunctionRef<void()> content);
  // elm located from this element's cells: its index, and the anchor cell
  // the cells report for it ((0, 0) without cells).
  ModelElementElmPos elm2pos(const ModelElement& elm) const;
  // An empty element name with "index", "h", "v" of elm2pos(elm).
  void writepos(const std::string& name, const ModelElement& elm);
  // Sets the cells and the reader, reads the element, then stored := true.
  // False when the reader failed.
  bool read_in_cells(ModelElementCells& cells, SerializingReader& reader);
  // "index", "h", "v" of the current element, absent ones as 0.
  ModelElementElmPos readpos();
  // The element a parent reference names (pp's -1 parts become the
  // element's own cell), as the cells hold it: never a copy of it. Null when
  // the cell holds no chain or the index is outside it.
  ElementPtr pos2elm(ModelElementElmPos& pp) const;
  // Finishes a read or a copy: resolves the parent reference unless
  // keep_parent, reconnect(), inserted() at the element's own cell, and
  // in_process := false. A reference naming nothing, the element itself or
  // one of its descendants is dropped with a warning naming the element.
  // (The cell map's read resolves all its elements together, looking for
  // rings of parents once for the whole map.)
  void reconnect_in_cells(ModelElementCells& cells, bool keep_parent);

  // --- Copies.

  // A new element made by writing this one to memory in for-copy mode and
  // reading it back through the cells' factory: stored, in process, its
  // parent reference unresolved.
  ElementPtr copy_() const;
  // copy_() of each of sources (elements of the same cells), through one
  // in-memory document for all: what copying a chain of thousands costs is
  // its writing and reading, not a writer and a reader for each element.
  static std::vector<ElementPtr> copy_all_of(const std::vector<const ModelElement*>& sources);
  // copy_(), then the parent reference resolved against cells.
  ElementPtr copy(ModelElementCells& cells);
  // A deep copy carrying copies of all children in its subs. The copy of a
  // child (sub) takes the latest copy of its parent as parent; the top copy
  // (sub false) has none. The copy is remembered as this element's latest
  // copy, through which the copies of its children find it; a parent
  // reference resolved later (copy(), a read) names the element itself,
  // whatever copies of it exist. The link does not own (an element
  // standing in a chain behind its own latest copy would otherwise keep
  // that copy, and through the chain itself, alive for ever).
  ElementPtr copy_all(ModelElementCells& cells, bool sub);
  // copy_all(cells, false) of each of roots, in order, the families written
  // and read back through one in-memory document: what copying thousands of
  // elements costs is their writing and reading, not a writer and a reader
  // for each.
  static std::vector<ElementPtr> copy_all_families(ModelElementCells& cells,
                                                   const std::vector<const ModelElement*>& roots);
  ElementPtr get_latest_copy() const { return m_latest_copy.lock(); }

protected:
  ModelElement() = default;

  // The writer (reader) of the write (read) in progress; null otherwise.
  SerializingWriter* get_writer() const { return m_writer; }
  SerializingReader* get_reader() const { return m_reader; }

  // Whether other's class is this element's class or derives from it: the
  // type that get_is_endrole() looks for. Each element class that others
  // derive from overrides it with is_own_type_of<ItsClass>(other). Base:
  // exactly the same kind.
  virtual bool is_own_type(const ModelElement& other) const;
  // For the override in class T: other is a T or derives from it. In a
  // subclass of T that does not override is_own_type() in turn, exactly the
  // same kind, as in the base.
  template <class T>
  bool is_own_type_of(const ModelElement& other) const
  {
    if (get_kind() != T::KIND)
      return ModelElement::is_own_type(other);
    return other.is_of_kind(T::KIND);
  }

private:
  // Takes the element out of its chain, which the caller keeps alive:
  // prev is set to the element before it; returns the element after it.
  ElementPtr unlink(ModelElement*& prev);
  bool could_store_in(ModelWorkspace& ws, const CellPos& pos, TestedCells& tested);
  void get_obstacles_in(ModelWorkspace& ws, const CellPos& pos, TestedCells& tested,
                        std::vector<ElementPtr>& found);
  // "pi", "ph", "pv" naming parent from this element's cell; nothing when
  // the element is in its map and the parent is not.
  void write_parent_reference(SerializingWriter& writer, const ModelElement& parent) const;
  friend class ModelElementCells;

  // A parent reference resolved: the element it names, or none.
  struct ParentChoice {
    ModelElementElmPos ref;
    ElementPtr candidate;
    // Why candidate cannot be taken; "" when it can.
    std::string why;
  };

  std::shared_ptr<ModelElement> self() const;
  ElementPtr upper_(bool up) const;
  // What a walk along a chain finds stays true until a chain is linked or
  // unlinked, a role is set, an element gains or loses its parent (a
  // kind's role may follow that) or an element dies, anywhere: each of
  // these starts a new generation. A long chain asks its head, its
  // elements' indices and its first element of a type and role for every
  // element it holds; remembered per generation, a walk serves them all.
  static uint64_t chain_generation();
  static void chains_changed();
  // The head, remembering it and the index of this element and of every
  // element walked past on the way.
  const ModelElement* first_() const;
  // The first element of the chain from the head that is accepted by is
  // (an element of kind) with that role (ANY_ROLE: any); the chain's head
  // remembers the first of each role of a kind after one walk.
  const ModelElement* seek_(ModelElementKind kind, int32_t role, bool (*is)(const ModelElement&)) const;
  // set_parent() and the reads and copies that set the link directly.
  void relink_parent(std::weak_ptr<ModelElement> parent);
  // The first element of the chain, from the head, accepted by pred with
  // that role (ANY_ROLE: any); all of them when all is set.
  std::vector<ElementPtr> extract_if(const std::function<bool(const ModelElement&)>& pred,
                                     int32_t role, bool all) const;
  ElementPtr to_endrole_if(const std::function<bool(const ModelElement&)>& pred,
                           int32_t dir) const;
  ElementPtr walk_to_end(bool up) const;
  bool read_common(SerializingReader& reader);
  bool read_extension(SerializingReader& reader);
  // pos2elm(); fresh tells that the element is a copy that no chain holds
  // yet, so that its own cell is its origpos without searching the map.
  ElementPtr pos2elm_(ModelElementElmPos& pp, bool fresh) const;
  // The parent reference read last, resolved against the element's cells.
  // Rings of parents are not looked for here.
  ParentChoice resolve_reference(bool fresh) const;
  // copy_all(cells, sub) of each of roots, through one document.
  static std::vector<ElementPtr> copy_families(ModelElementCells& cells,
                                               const std::vector<const ModelElement*>& roots, bool sub);
  // candidate is one of the element's descendants (or the element itself).
  bool closes_ring(const ModelElement& candidate) const;
  // reconnect_in_cells() with the parent reference already resolved (when
  // choice is given); inserted() at the cell at, or where the cells report
  // the element when at is not valid.
  void finish_reconnect(ModelElementCells& cells, std::optional<ParentChoice> choice,
                        const CellPos& at);
  void reconnect_in_cells_(ModelElementCells& cells, bool keep_parent, bool fresh);
  void join_parent();
  void leave_parent();
  void prune_children();
  // Where child stands in m_children (a live entry naming it), or
  // m_children.size() when it is not there. A long list answers from
  // m_child_places, a short one by a walk.
  size_t child_place(const ModelElement& child) const;
  // m_children changed other than by join_parent() or leave_parent().
  void children_reordered() const { m_child_places.reset(); }
  // A copy in scratch cells that mirror a document gets its children
  // copied the first time its list is looked at (see ModelElementCells).
  void complete_children() const;

  std::weak_ptr<ModelElement> m_parent;
  std::weak_ptr<ModelElementCells> m_cells;
  std::weak_ptr<ModelWorkspace> m_ws;
  std::vector<std::weak_ptr<ModelElement>> m_children;
  // The place of each child in a long m_children, so that a parent of
  // thousands of children takes one in or lets one go in constant time;
  // made when first needed, dropped when the list is compacted or
  // reordered. A child that leaves empties its entry in place.
  mutable std::unique_ptr<std::unordered_map<const ModelElement*, size_t>> m_child_places;
  // The size of m_children when it was last rid of dead children.
  size_t m_pruned_size = 0;
  // The parent whose list this element joined last and has not left: it
  // is in that list. m_ever_listed: it joined some list once.
  std::weak_ptr<ModelElement> m_listed_by;
  // The flags and the role side by side: a document holds tens of
  // thousands of elements, each padded to eight bytes between fields.
  bool m_ever_listed = false;
  // m_children was copied from another element's list (dup()).
  bool m_children_copied = false;
  // Copied into mirroring scratch cells, its children not yet.
  mutable bool m_children_pending = false;
  int32_t m_role = 0;
  SerializingWriter* m_writer = nullptr;
  SerializingReader* m_reader = nullptr;
  ElementPtr m_next;
  // Cleared by the previous element when it dies.
  ModelElement* m_prev = nullptr;
  // The entry of the covering index that last took the element in, and
  // that index's epoch: the index finds the element's entry here rather
  // than by hashing its address, without a miss on a table of thousands.
  // The index checks both before use (ModelElementCells::placed_of()).
  // Beside the chain links, which the walks that look entries up read.
  mutable ModelElementIndexEntry* m_index_entry = nullptr;
  mutable uint64_t m_index_epoch = 0;
  std::optional<ModelElementElmPos> m_parent_pos;
  std::weak_ptr<ModelElement> m_latest_copy;
  sigc::signal<void(const char*)> m_signal_notify;
  // first_(): the head and the element's index (m_index_memo, last), valid
  // in m_first_generation.
  mutable const ModelElement* m_first_memo = nullptr;
  mutable uint64_t m_first_generation = 0;
  // seek_() on the head: per kind, the first element of each role and the
  // first of any role (null: none), valid in m_seek_generation.
  struct SeekMemo {
    ModelElementKind kind;
    const ModelElement* any = nullptr;
    std::unordered_map<int32_t, const ModelElement*> by_role;
  };
  mutable std::vector<SeekMemo> m_seek_memo;
  mutable uint64_t m_seek_generation = 0;
  // Last, so that the padding after it is free for a kind's first small
  // fields (the class element's flags lie there).
  mutable int32_t m_index_memo = 0;
};

// ---------------------------------------------------------------------------

// Whether e is a T: its kind is T's, or derives from it. A final T has no
// subclass, so its own kind tells with one call: the seeks of a chain ask
// this of each element they pass, and the layout seeks through the chains
// of every cell it measures.
template <class T>
bool is_a_kind_of(const ModelElement& e)
{
  if constexpr (std::is_final_v<T>)
    return e.get_kind() == T::KIND;
  else
    return e.is_of_kind(T::KIND);
}

// The same for an element that may be missing: false for null.
template <class T>
bool is_a_kind_of(const ModelElement* e)
{
  return e && is_a_kind_of<T>(*e);
}

template <class T>
std::vector<std::shared_ptr<T>> ModelElement::extract(int32_t role) const
{
  std::vector<std::shared_ptr<T>> result;
  for (const auto& e : extract_if([](const ModelElement& e) { return is_a_kind_of<T>(e); }, role, true))
    result.push_back(std::static_pointer_cast<T>(e));
  return result;
}

template <class T>
std::shared_ptr<T> ModelElement::seek(int32_t role) const
{
  const ModelElement* found = seek_(T::KIND, role, [](const ModelElement& e) { return is_a_kind_of<T>(e); });
  return found ? std::static_pointer_cast<T>(found->self()) : nullptr;
}

template <class T>
std::shared_ptr<T> ModelElement::to_endrole(int32_t dir) const
{
  // Level by level, each a lookup in the chain's remembered roles.
  const int64_t step = dir < 0 ? -1 : 1;
  std::shared_ptr<T> last;
  for (int64_t role = step; std::abs(role) <= std::numeric_limits<int32_t>::max(); role += step) {
    auto found = seek<T>(static_cast<int32_t>(role));
    if (!found)
      break;
    last = std::move(found);
  }
  return last;
}

template <class T>
int32_t ModelElement::endrole(int32_t dir) const
{
  const auto e = to_endrole<T>(dir);
  return e ? e->get_role() : 0;
}

template <class T>
std::shared_ptr<T> ModelElement::a_child_of(int32_t role) const
{
  for (const auto& child : get_children()) {
    const ModelElement& c = *child;
    if (c.get_kind() == T::KIND && (role == ANY_ROLE || c.get_role() == role))
      return std::static_pointer_cast<T>(child);
  }
  return nullptr;
}

} // namespace velkaro
