/*
 * Sets the state-machine workspace up with its grid and cell maps, and words its elements for
 * refusals. Its three insertions check the position or range first, then make the element by XML
 * name, move the cursor and store it. insert_elm and insert_multi_elm emit the update after a
 * successful store; insert_elm_4_edit picks the parent before storing and emits nothing.
 */
#include "stm/doc/workspace.h"

#include <array>

#include <glib.h>
#include <glibmm/ustring.h>

#include "common/cell_range.h"
#include "common/check.h"
#include "common/i18n.h"
#include "model/element.h"
#include "stm/doc/cells.h"
#include "stm/doc/elms.h"
#include "stm/doc/grid.h"
#include "stm/doc/kind.h"
#include "stm/doc/line_elms.h"
#include "stm/doc/text_element.h"

namespace velkaro {
namespace {

// The element of name, or null with a critical message: callers pass the
// names of the vocabulary only.
ModelElement::ElementPtr make_stm_elm(const char* op, const std::string& name)
{
  auto elm = StmElms::make(name);
  if (!elm)
    g_critical("%s: no state-machine element is named \"%s\"", op, name.c_str());
  return elm;
}

// How a refusal names an element of a kind, its cell as %1.
struct ElementWord {
  StmKind kind;
  const char* format;
};

// Line, point and text have no entry: no element reports the first two, and texts are named before
// this table is searched.
constexpr std::array<ElementWord, 11> element_words{{
    {StmKind::composite, N_("the composite state at %1")},
    {StmKind::transaction, N_("the transition at %1")},
    {StmKind::concurrent, N_("the concurrency line at %1")},
    {StmKind::begin_state, N_("the begin state at %1")},
    {StmKind::sink_state, N_("the sink state at %1")},
    {StmKind::entry, N_("the entry state at %1")},
    {StmKind::exit, N_("the exit state at %1")},
    {StmKind::terminate, N_("the terminate node at %1")},
    {StmKind::history, N_("the history at %1")},
    {StmKind::junction, N_("the junction at %1")},
    {StmKind::conditional, N_("the conditional pseudo state at %1")},
}};

} // namespace

void StmWorkspace::init()
{
  ModelWorkspace::init();
  grid = StmGrid::create();
  set_cells(StmCells::create());
  tmp_cells = StmCells::create();
}

StmWorkspace::ElementPtr StmWorkspace::make_text()
{
  auto text = StmTextElement::create();
  // The writer omits alignments and the reader takes a missing one as centre, so centring here
  // makes a saved text read back as it was.
  text->align = ModelAlign::CENTER;
  return text;
}

bool StmWorkspace::is_free_text(const ModelElement& head, const ModelTextElement& text) const
{
  // This is tested before the base, so a StmTextElement counts as free whatever the head of its
  // cell is.
  return is_a_kind_of<StmTextElement>(text) || ModelWorkspace::is_free_text(head, text);
}

std::string StmWorkspace::describe(const ElementPtr& elm, const CellPos& at) const
{
  VK_CHECK_VAL(elm != nullptr, std::string());
  const std::string cell = at.to_string();
  // A text read as a plain one ("text") is named as any text.
  if (auto* text = dynamic_cast<ModelTextElement*>(elm.get())) {
    if (text->get_text().empty())
      return Glib::ustring::compose(_("the text at %1"), cell);
    return Glib::ustring::compose(_("the text \"%1\" at %2"), text->get_text(), cell);
  }
  const ModelElementKind kind = elm->get_kind();
  for (const ElementWord& word : element_words)
    if (stm_kind(word.kind) == kind)
      return Glib::ustring::compose(_(word.format), cell);
  // A kind missing from the table gets the base wording.
  return ModelWorkspace::describe(elm, at);
}

bool StmWorkspace::range_cut_target(const ModelElement& /*elm*/, bool /*slide*/, CellDir /*axis*/)
{
  return false;
}

bool StmWorkspace::goes_with_parent(const ElementPtr&) const
{
  return false;
}

bool StmWorkspace::insert_elm(const CellPos& pos, const std::string& name)
{
  // This refuses any cell that already has a chain, which is stricter than the room check the
  // other insertions make.
  if (!pos.get_is_valid() || elm_at(pos))
    return false;
  const ElementPtr elm = make_stm_elm(G_STRFUNC, name);
  if (!elm)
    return false;
  move_to(pos);
  elm->in_process = false;
  if (!store(elm))
    return false;
  signal_update();
  return true;
}

StmWorkspace::ElementPtr StmWorkspace::insert_elm_4_edit(const CellPos& pos, const std::string& name)
{
  if (!pos.get_is_valid() || !cell_takes_more(pos))
    return nullptr;
  const ElementPtr elm = make_stm_elm(G_STRFUNC, name);
  if (!elm)
    return nullptr;
  move_to(pos);
  // The head is passed as null; a transition ignores it.
  elm->pick_parent(*this, nullptr);
  return store(elm) ? elm : nullptr;
}

bool StmWorkspace::insert_multi_elm(const std::string& name, const CellRange& range)
{
  // Only the start cell is checked for room here; how many cells the element covers is left to
  // store().
  if (!range.start.get_is_valid() || !range.end.get_is_valid() || !cell_takes_more(range.start))
    return false;
  const ElementPtr elm = make_stm_elm(G_STRFUNC, name);
  if (!elm)
    return false;
  move_to(range.start);
  // Extensions are measured from the start, so a range from (5, 2) back to (3, 2) gives dh -2.
  elm->dh = deltah(range.start, range);
  elm->dv = deltav(range.start, range);
  if (!store(elm))
    return false;
  signal_update();
  return true;
}

} // namespace velkaro
