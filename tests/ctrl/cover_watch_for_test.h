#pragma once
// The check that an edit changes what its cells cover and nothing else
// (model/cover_for_test.h), run by a kind's random scripts after every
// input through its context. The cells an input covers are taken from what
// the user pointed at while it ran: the cursor cell, the selection, the
// element under edit (in a range mode, the element it is a part of with
// all its parts, which the mode reshapes; as the input found it, with all
// that moves with its end when it is stretched: cover_stretch_whole_of()),
// the candidate a select mode offers with all its parts (settling works on
// it whole), and the cells a paste put its copies on, with the children
// they carry where their parents went; without a selection and without a
// line opened or closed, what a key at the cursor took whole: each element
// at the cursor, or one it is a part of, that went, with all its parts
// (cover_gone_wholes_at()). The lines the input's steps opened or closed
// come from their records; a selection seen by a key that opened or closed
// cells (the select-cell mode's "i", "a", "A", "o", "O" open, "dd" closes)
// is a block the input opened or closed along the context's axis.
//
// Every input is checked, whatever it left in the history:
// - one that records no step leaves the document as it was, every element
//   of it;
// - an undo gives the document as it was before the step it takes back,
//   a redo the document the step left, and a step taken back as if never
//   made (a range mode's preview, a text added and left empty) the
//   document before it, as written: as the input that made the step found
//   it, or as a change that input joined to the step below it left it (a
//   redo of that step below gives the document as the change left it);
// - a step that cut (the buffer filled from the document, the step taking
//   copies from their cells: a yank followed in the same input by a step
//   that took none of them is no cut) pasted back at the buffer's own
//   origin, on a history of its own that is then put back, gives the
//   document before the cut, as written; what the kinds say a cut does
//   not carry is named in cover_for_test.h. A kind whose buffer is its own
//   pastes it back through paste_own_back.
//
// The copy buffer is watched alongside: a copy of a selection holds at
// least as many elements of each kind as lie wholly inside it, a cut takes
// from the document exactly what it copied, and a paste puts down as many
// elements of each kind as the buffer held before it (the records of its
// steps say what it added), or, refused, nothing at all: a step that put
// down some of the copies and not the others fails.
// A paste of a kind's own buffer (paste_at) puts down, as the document
// holds it afterwards, every copy the buffer holds, each at its cell, or
// none.
//
// A kind that keeps elements outside the cells, joining two of them (a
// class diagram's connectors), hands them over as links (links,
// pointed_links): an input keeps every link whose two ends lie outside the
// cells it covers, but for one the user pointed at, and a paste of the
// kind's own buffer adds the links the kind says it adds (paste_at).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/scoped_connection.h"
#include "model/cover_for_test.h"

namespace velkaro {
class CtrlAction;
class CtrlContext;
} // namespace velkaro

namespace velkaro::test {

// What a paste at a cell would put down: the block it lays over (whatever
// lies there gives way) and each element it adds, by kind (cover_kind())
// and cell.
struct CoverPaste {
  CoverBox block;
  std::vector<std::pair<std::string, CellPos>> elms;
  // The links it adds (CoverLink, without elm).
  std::vector<CoverLink> links;
  bool operator==(const CoverPaste&) const = default;
};

class CoverWatch {
public:
  explicit CoverWatch(CtrlContext& ctx);
  CoverWatch(const CoverWatch&) = delete;
  CoverWatch& operator=(const CoverWatch&) = delete;

  // Before an input: the document, the history and what is pointed at now.
  void note();
  // While an input runs (before each of its keys; key names the key about
  // to be pressed, as CtrlKeyActionMapKey::to_string() gives it, "" when
  // unknown): what is pointed at now; the key before, when it changed the
  // document, opened or closed each selection it saw as that key does.
  void look(const std::string& key = {});
  // After the input; where names it.
  void check(const std::string& where);

  // For a kind whose copy buffer is its own, not the context's: what a
  // paste at a cell would put down, none while the buffer holds nothing.
  // An input whose steps added every element of it, each at its cell,
  // covers its block.
  std::function<std::optional<CoverPaste>(const CellPos&)> paste_at;
  // For a kind whose copy buffer is its own: what the buffer holds now,
  // another object at every yank (held by the watch, so that a new one
  // is told from an old one), null while nothing was yanked; the cells its
  // copies were taken from; and the paste of the buffer back at those
  // cells, as the kind's paste key does it (the cursor on its top-left
  // copy's cell), inside the step the watch opens: false when refused.
  std::function<std::shared_ptr<const void>()> own_yank;
  std::function<std::vector<CellPos>()> own_yank_cells;
  std::function<bool()> paste_own_back;
  // For a kind that keeps links outside the cells (a class diagram's
  // connectors): the links of the document now, and the elements of those
  // the user points at now, which an input may change or take away. An
  // input keeps every other link whose ends lie outside the cells it
  // covers (expect_outside_links_kept()), and a paste of the kind's own
  // buffer adds the links it names (CoverPaste::links).
  std::function<std::vector<CoverLink>()> links;
  std::function<std::vector<const ModelElement*>()> pointed_links;

private:
  // What is pointed at now, at a change of the document or before a key.
  void see();
  // The checks of an input that made no step: an undo, a redo, a step taken
  // back, or nothing (check()). True when the input made none.
  bool check_without_step(const std::string& where);
  // After a step that cut: the buffer pasted back at its own origin gives
  // the document before the cut.
  void check_cut_pasted_back(const std::string& where);
  // After the input: each paste of the kind's own buffer put down every
  // copy or none (paste_at).
  void check_own_pastes(const std::string& where);
  // The actions recorded since note(), oldest first.
  std::vector<std::shared_ptr<CtrlAction>> new_actions() const;
  std::shared_ptr<const ModelElement> yank_head() const;
  // The links' checks (links) after the input: cover as check() found it,
  // pastes the pastes of the kind's buffer the input made.
  void check_links(const EditCover& cover, const std::vector<const CoverPaste*>& pastes, const std::string& where);

  CtrlContext& m_ctx;
  ScopedConnection m_updated;
  std::vector<CoverItem> m_before;
  // The document as written at note(), and as each step found and left it
  // (for its undo and redo), by step.
  std::string m_before_text;
  struct StepTexts {
    std::string before;
    std::string after;
  };
  std::map<std::weak_ptr<const CtrlAction>, StepTexts, std::owner_less<>> m_step_texts;
  // The document as the input's last change joined to the newest step at
  // note() left it, "" when none did: such a change may come before the
  // input's own new step (leaving text editing removes an emptied text in
  // the step that emptied it, and the same click adds a text of its own),
  // which then finds this document, not the one at note(); and the step
  // the change joined leaves this document, redone.
  std::string m_joined_text;
  // Pasting a cut back: the watch sees nothing meanwhile.
  bool m_aside = false;
  // Whether the buffer was filled by a cut during the input.
  bool m_cut = false;
  // The history at note(): its depth, the newest step and the length of
  // its chain of actions, and the newest step to redo. The actions and the
  // copies the watch compares are held, so that no new one takes the place
  // in memory of one noted and passes for it.
  size_t m_steps = 0;
  std::shared_ptr<const CtrlAction> m_top;
  // The action the processor executed last, at note(): a text edit folded
  // into the newest step leaves no step of its own.
  std::shared_ptr<const CtrlAction> m_last_action;
  size_t m_top_chain = 0;
  std::shared_ptr<const CtrlAction> m_redo_top;
  // What was pointed at since note().
  std::vector<CoverBox> m_boxes;
  // The selections among them seen by a key that opened or closed cells,
  // each a block the input opened or closed.
  std::vector<CoverBlock> m_blocks;
  // The selections seen since the last key began, the key and the axis,
  // and the document's changes (m_updates) then.
  std::vector<CoverBox> m_key_selections;
  std::string m_key;
  CellDir m_key_axis = CellDir::h;
  int m_key_updates = 0;
  std::vector<CellPos> m_cursors;
  bool m_selected = false;
  // The selection at the last look, and the document's changes since note().
  std::optional<CoverBox> m_selection;
  int m_updates = 0;
  // The history at the last look: the newest step and the depth.
  std::shared_ptr<const CtrlAction> m_look_top;
  size_t m_look_steps = 0;
  // The copy buffer at the last look: its first copy and its counts.
  std::shared_ptr<const ModelElement> m_yank;
  CoverCounts m_yank_counts;
  // What a paste of the buffer at the last look must put down
  // (cover_put_down_counts()).
  CoverCounts m_yank_put_down;
  // The kind's own buffer at the last look (own_yank).
  std::shared_ptr<const void> m_own_yank;
  // What the buffer held at each paste since note().
  std::vector<CoverCounts> m_pasted;
  // What a paste at each cursor since note() would have put down
  // (paste_at).
  std::vector<CoverPaste> m_pastes;
  // The links at note(), and those pointed at since (links, pointed_links).
  std::vector<CoverLink> m_links_before;
  std::vector<const ModelElement*> m_pointed;
  // Failures of the buffer's checks met while the input ran.
  std::vector<std::string> m_failures;
};

} // namespace velkaro::test
