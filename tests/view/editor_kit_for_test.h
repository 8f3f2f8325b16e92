#pragma once
// A diagram kind's editor on a real canvas, for the tests of its modes,
// menus and tool bar: the kind's context over its workspace with the
// controller kit's doubles of the main view, command bar, context menu and
// main window (all writing into one log), and the kind's canvas shown in a
// window (CanvasHarness). Keys and pointer events go to the canvas widget as
// GTK delivers them there: the key binder and mouse binder that the context
// installed hand them to the current mode, and the active text editor's
// input method sees keys first. Needs a display: build it inside the test,
// after VELKARO_REQUIRE_GTK().
//
// EditorKitOf<Ws, Ctx, Canvas> is the kit of one kind, with its own types
// as ws, ctx and canvas (SeqKit, StmKit and ClsKit derive from it).
// Ownership: the kit owns the workspace, the context and the canvas; its
// destructor brings the context back to the cell mode while the canvas
// still stands, then takes the window down before the context goes.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <gdk/gdk.h>

#include "common/cell_pos.h"
#include "common/point.h"
#include "ctrl/context.h"
#include "ctrl/modes/mode.h"
#include "ctrl/test_kind.h"
#include "model/document_for_test.h"
#include "model/workspace.h"
#include "view/canvas_harness_for_test.h"

namespace velkaro {
class CtrlTextEditor;
class ModelWorkspace;
class ViewCanvas;
} // namespace velkaro

namespace velkaro::test {

class EditorKit : public TestDoubles {
public:
  ~EditorKit();
  EditorKit(const EditorKit&) = delete;
  EditorKit& operator=(const EditorKit&) = delete;

  // Each key of the key script, pressed and released on the canvas; a
  // piece of the script that names no key fails the test (script_keys()).
  // before_key, when set, runs before each key.
  void keys(std::string_view pattern);
  std::function<void()> before_key;
  // While before_key runs: the key about to be pressed (its name, as
  // CtrlKeyActionMapKey::to_string() gives it); empty otherwise.
  std::string pressing;
  // What a user's pause between two events lets happen: the long press of
  // a range mode that is current comes (its timer fires), and the idle work
  // queued runs.
  void pause();
  // Left button events at canvas point pt: a press, a release, a double
  // press (press, release, press, double press), a motion with the button
  // held.
  void press_pt(const Point& pt);
  void release_pt(const Point& pt);
  void double_press_pt(const Point& pt);
  void drag_pt(const Point& pt);
  // The same at the centre of a cell; a click is a press and a release, a
  // drag is the motion alone.
  void press(const CellPos& cell) { press_pt(centre(cell)); }
  void release(const CellPos& cell) { release_pt(centre(cell)); }
  void click(const CellPos& cell);
  void double_press(const CellPos& cell) { double_press_pt(centre(cell)); }
  void drag_to(const CellPos& cell) { drag_pt(centre(cell)); }
  // A right button press at the centre of a cell.
  void right_press(const CellPos& cell);
  // A button event (type, button) at canvas point (x, y), and a motion
  // with the modifier state given.
  void button(GdkEventType type, guint button, double x, double y, guint state = 0);
  void motion(double x, double y, guint state);

  // The kind's context as the controller's.
  CtrlContext& context() const { return *m_ctx; }
  // The centre of a cell in the workspace's grid, in canvas units.
  Point centre(const CellPos& cell) const;
  void go(int32_t x, int32_t y) { m_ctx->set_pos({x, y}); }
  CellPos cursor() const { return m_ctx->get_now_cell(); }
  std::string mode_name() const { return m_ctx->get_now_mode()->get_name(); }
  // The registered mode of exactly class T.
  template <class T>
  T& mode() const
  {
    return dynamic_cast<T&>(*m_ctx->get_mode(typeid(T)));
  }
  // The document as written.
  std::string doc() const;
  size_t undo_steps() const;
  size_t redo_steps() const;
  // The processor's undo, n times, cursor included; its redo, n times.
  void undo(size_t n);
  void redo(size_t n);
  // Back to the cell mode, then every step of the history undone.
  void undo_all();

  std::unique_ptr<CanvasHarness> harness;

protected:
  // Attaches the doubles to ctx as the main window does, shows canvas as
  // ctx's canvas with the keyboard focus, sets every text mode's editor to
  // GTK's simple input method (which takes the keys the tests send), lets
  // GTK settle and empties the log.
  EditorKit(std::shared_ptr<ModelWorkspace> ws, std::shared_ptr<CtrlContext> ctx, std::shared_ptr<ViewCanvas> canvas);

  // Sets editor to GTK's simple input method, for a kind whose modes hold
  // text editors other than the text modes' own.
  static void use_simple_input_method(CtrlTextEditor& editor);

private:
  std::shared_ptr<ModelWorkspace> m_ws;
  std::shared_ptr<CtrlContext> m_ctx;
  std::shared_ptr<ViewCanvas> m_canvas;
};

template <class Ws, class Ctx, class Canvas = StandardCanvas>
class EditorKitOf : public EditorKit {
public:
  // A kit on a new context over ws.
  explicit EditorKitOf(const std::shared_ptr<Ws>& ws) : EditorKitOf(ws, Ctx::create(ws)) {}

  // The document as saved now reads back through the kind's reader into a
  // new workspace, which saves it the same: nothing the editor makes is
  // refused. where names the step. A text that read back lately is not read
  // again: a new workspace reads the same text alike (the random scripts
  // check after every event; most events leave the document as it was, and
  // an undo or a mode left often brings back a document of a few events
  // before).
  void expect_reads_back(const std::string& where) const { expect_reads_back(where, doc()); }
  // The same for text, the document as saved now (doc()), which a script
  // that checks more of it after an event writes once for all its checks.
  void expect_reads_back(const std::string& where, std::string text) const
  {
    if (!known_read_back(text, false))
      read_back(std::move(text), false, where);
  }
  // The same, and the document read back is the editor's document: every
  // element keeps its kind and its parent (expect_reads_back_alike()).
  void expect_reads_back_alike(const std::string& where) const { expect_reads_back_alike(where, doc()); }
  // The same for text, the document as saved now (doc()).
  void expect_reads_back_alike(const std::string& where, std::string text) const
  {
    const ReadBack* known = known_read_back(text, true);
    const ReadBack& read = known ? *known : read_back(std::move(text), true, where);
    test::expect_families_alike(families_of(*ws), *read.families, where);
  }

  std::shared_ptr<Ws> ws;
  std::shared_ptr<Ctx> ctx;
  std::shared_ptr<Canvas> canvas;

private:
  // A text that read back, and the families of the document read from it
  // when they were asked for.
  struct ReadBack {
    std::string text;
    std::optional<std::vector<ElementFamily>> families;
  };
  // The texts that read back lately without a failure, the newest last.
  static constexpr size_t READ_BACKS_KEPT = 16;
  mutable std::vector<ReadBack> m_read_backs;
  // The last read back once the test has failed.
  mutable ReadBack m_failed_read;

  // The kept read back of text (with its families, when asked), made the
  // newest; null when none is kept.
  const ReadBack* known_read_back(const std::string& text, bool families) const
  {
    for (auto it = m_read_backs.rbegin(); it != m_read_backs.rend(); ++it) {
      if (it->text != text)
        continue;
      if (families && !it->families)
        return nullptr;
      std::rotate(std::prev(it.base()), it.base(), m_read_backs.end());
      return &m_read_backs.back();
    }
    return nullptr;
  }

  // Reads text into a new workspace (test::expect_reads_back()); what it
  // read, kept as the newest unless the test has failed by now (then
  // nothing is kept).
  const ReadBack& read_back(std::string text, bool families, const std::string& where) const
  {
    const auto fresh = ModelWorkspace::create<Ws>();
    test::expect_reads_back(*fresh, text, where);
    ReadBack read{std::move(text), families ? std::optional(families_of(*fresh)) : std::nullopt};
    if (::testing::Test::HasFailure()) {
      m_read_backs.clear();
      m_failed_read = std::move(read);
      return m_failed_read;
    }
    // A text kept without its families gives way to the one with them.
    std::erase_if(m_read_backs, [&read](const ReadBack& kept) { return kept.text == read.text; });
    if (m_read_backs.size() == READ_BACKS_KEPT)
      m_read_backs.erase(m_read_backs.begin());
    m_read_backs.push_back(std::move(read));
    return m_read_backs.back();
  }

  EditorKitOf(const std::shared_ptr<Ws>& ws, const std::shared_ptr<Ctx>& ctx)
    : EditorKitOf(ws, ctx, std::make_shared<Canvas>(*ctx))
  {
  }
  EditorKitOf(const std::shared_ptr<Ws>& ws, const std::shared_ptr<Ctx>& ctx, const std::shared_ptr<Canvas>& canvas)
    : EditorKit(ws, ctx, canvas), ws(ws), ctx(ctx), canvas(canvas)
  {
  }
};

} // namespace velkaro::test
