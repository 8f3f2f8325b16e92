// The workspace object: creation, its properties and signal, the virtual
// operations' simple defaults (the paste hooks' among them), lookups and
// placement tests, and the document's XML frame.

#include "model/workspace.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <gio/gio.h>
#include <glibmm/ustring.h>

#include "common/c_resource.h"
#include "common/check.h"
#include "common/i18n.h"
#include "model/element.h"
#include "model/element_cells.h"
#include "model/exp_stack.h"
#include "model/grid.h"
#include "model/paste_run.h"
#include "model/text_element.h"
#include "model/workspace_diff.h"

namespace velkaro {

ModelWorkspace::ModelWorkspace(Key key) : m_paste_run(std::make_unique<ModelPasteRun>(*this)) { (void)key; }

ModelWorkspace::~ModelWorkspace() = default;

void ModelWorkspace::init()
{
  grid = ModelGrid::create();
  set_cells(ModelElementCells::create());
  tmp_cells = ModelElementCells::create();
  m_layout.forget_chains();
  set_diff(nullptr);
  m_file_path.clear();
  m_recorder.note_saved();
}

void ModelWorkspace::signal_update()
{
  if (is_tmp)
    return;
  if (m_step_depth > 0) {
    m_step_changed = true;
    return;
  }
  // Observers see the lines laid out, also in the middle of an operation.
  m_layout.flush_layout();
  // No step's owner decides about a change made outside every step.
  modified = true;
  m_signal_updated.emit();
}

void ModelWorkspace::begin_step()
{
  if (m_step_depth++ == 0)
    m_step_failure.clear();
}

void ModelWorkspace::fail_step(const std::string& message)
{
  if (!is_tmp && m_step_depth > 0 && m_step_failure.empty())
    m_step_failure = message;
}

void ModelWorkspace::end_step(bool changed)
{
  VK_CHECK(m_step_depth > 0);
  if (changed && !is_tmp)
    m_step_changed = true;
  if (--m_step_depth > 0)
    return;
  // The owner of the outermost step decides about the flag.
  if (changed && !is_tmp)
    modified = true;
  const std::string failure = std::exchange(m_step_failure, {});
  if (m_step_changed) {
    m_step_changed = false;
    if (!is_tmp) {
      m_layout.flush_layout();
      m_signal_updated.emit();
    }
  }
  if (!failure.empty())
    m_signal_step_failed.emit(failure);
}

bool ModelWorkspace::reaches_line(CellDir dir, int32_t index) const
{
  // An element anchored before the line and covering it stays where it is:
  // one the kind stretches or shrinks with the line is recorded as such,
  // and the record is then not a line alone.
  return covers_line(dir, index) && get_cells()->holds_from(dir, index);
}

bool ModelWorkspace::covers_line(CellDir dir, int32_t index) const
{
  const auto cells = get_cells();
  return cells->get_covered() > 0 && cells->get_covered_range().end.get(dir) >= index;
}

// --- virtual defaults -------------------------------------------------------

std::shared_ptr<ModelWorkspaceDiff> ModelWorkspace::new_diff()
{
  return ModelWorkspaceDiff::create();
}

ModelWorkspace::ElementPtr ModelWorkspace::make_text()
{
  return ModelTextElement::create();
}

bool ModelWorkspace::is_free_text(const ModelElement& head, const ModelTextElement& text) const
{
  return &head == &text && !head.get_next();
}

bool ModelWorkspace::empty_label_stands(const ModelTextElement& text) const
{
  (void)text;
  return true;
}

bool ModelWorkspace::range_cut_target(const ModelElement& elm, bool slide, CellDir axis)
{
  (void)slide;
  (void)axis;
  return dynamic_cast<const ModelTextElement*>(&elm) != nullptr;
}

void ModelWorkspace::chain_changed(const CellPos& pos, const ModelElement& elm)
{
  (void)pos;
  (void)elm;
}

void ModelWorkspace::fill_upper(const ElementPtr& elm)
{
  (void)elm;
}

void ModelWorkspace::fill_right(const ElementPtr& elm)
{
  (void)elm;
}

void ModelWorkspace::fill_left(const ElementPtr& elm)
{
  (void)elm;
}

std::vector<ModelWorkspace::ElementPtr> ModelWorkspace::remove_row_elms(const ElementPtr& head)
{
  std::vector<ElementPtr> elms;
  VK_CHECK_VAL(head != nullptr, elms);
  head->foreach([&elms](const ElementPtr& e) { elms.push_back(e); });
  return elms;
}

void ModelWorkspace::update_layout(const CellPos& pos)
{
  m_layout.update_at(pos);
}

void ModelWorkspace::update_layout_all()
{
  m_layout.update_all();
}

void ModelWorkspace::may_updated(const ElementPtr& elm)
{
  VK_CHECK(elm != nullptr);
  m_layout.may_updated(anchor_of(elm));
}

std::shared_ptr<ModelElementCells> ModelWorkspace::get_cells() const
{
  return is_tmp ? tmp_cells : m_cells;
}

CellRange ModelWorkspace::get_drawn_range() const
{
  const auto cells = get_cells();
  return cells ? cells->get_covered_range() : CellRange{{0, 0}, {0, 0}};
}

void ModelWorkspace::set_cells(const std::shared_ptr<ModelElementCells>& cells)
{
  VK_CHECK(cells != nullptr);
  m_cells = cells;
  m_signal_notify.emit("cells");
}

// --- record hooks and file path ------------------------------------------

void ModelWorkspace::record_opened(const ModelWorkspaceDiff& record) { (void)record; }

void ModelWorkspace::record_closing(ModelWorkspaceDiff& record) { (void)record; }

void ModelWorkspace::set_file_path(const std::string& path)
{
  if (path.empty()) {
    m_file_path.clear();
  } else {
    // GFile resolves a relative path against the working directory and
    // drops "." and ".." parts.
    const CPtr<GFile, g_object_unref> file(g_file_new_for_path(path.c_str()));
    const GCharPtr absolute(g_file_get_path(file.get()));
    m_file_path = absolute ? absolute.get() : path;
  }
  m_signal_notify.emit("file-path");
}

// --- lookups ----------------------------------------------------------------

ModelWorkspace::ElementPtr ModelWorkspace::elm_at(const CellPos& pos) const
{
  return get_cells()->get(pos.x, pos.y);
}

std::shared_ptr<ModelExpStack> ModelWorkspace::exp_at(const CellPos& pos) const
{
  return get_cells()->stack_at(pos.x, pos.y);
}

std::string ModelWorkspace::get_c_etype() const
{
  const ElementPtr e = get_c_elm();
  return e ? e->get_type_name() : "";
}

CellPos ModelWorkspace::anchor_of(const ElementPtr& elm) const
{
  return get_cells()->get_pos(elm);
}

bool ModelWorkspace::holds(const CellPos& pos, const ModelElement& elm) const
{
  // The covering index knows where the document's elements stand; scratch
  // cells that mirror it would copy every chain to build theirs.
  if (!is_tmp) {
    const auto at = get_cells()->find(elm);
    return at && at->h == pos.x && at->v == pos.y;
  }
  const ElementPtr head = elm_at(pos);
  return head && head->has_elm(elm);
}

std::vector<ModelWorkspace::ElementPtr> ModelWorkspace::obstacles(const ElementPtr& elm)
{
  VK_CHECK_VAL(elm != nullptr, std::vector<ElementPtr>{});
  const CellPos saved = cursor;
  auto found = elm->get_obstacles(*this, cursor);
  cursor = saved;
  return found;
}

bool ModelWorkspace::could_store_ary(const std::vector<ElementPtr>& elms)
{
  for (const auto& e : elms)
    if (e && could_store(e))
      return true;
  return false;
}

ModelWorkspace::InWay ModelWorkspace::what_goes(const ElementPtr& elm) const
{
  if (elm->get_is_cuttable())
    return {elm, true};
  return {elm->get_parent(), false};
}

std::string ModelWorkspace::describe(const ElementPtr& elm, const CellPos& at) const
{
  return Glib::ustring::compose(_("the %1 at %2"), elm->get_type_name(), at.to_string());
}

std::string ModelWorkspace::kind_word(const ModelElement& elm) const
{
  return elm.get_type_name();
}

std::string ModelWorkspace::paste_breaks(const std::vector<ElementPtr>&)
{
  return {};
}

} // namespace velkaro
