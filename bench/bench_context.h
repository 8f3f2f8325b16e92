#pragma once
// The controller context of the benchmarks: one mode, as a diagram kind's
// context has its modes, over a workspace the benchmark builds.

#include <memory>
#include <string>

#include "ctrl/context.h"
#include "ctrl/modes/cell_mode.h"
#include "ctrl/modes/mode.h"

namespace velkaro::bench {

// A mode that does nothing.
class PlainMode : public CtrlMode {
public:
  using CtrlMode::CtrlMode;
  std::string get_name() const override { return "BENCH MODE"; }
};

// The cell mode of a bare diagram kind: copy and cut go through the
// context's copy buffer; nothing is inserted or changed.
class CopyCellMode : public CtrlCellMode {
public:
  explicit CopyCellMode(CtrlContext& ctrl) : CtrlCellMode(ctrl) {}

  bool insert() override { return false; }
  bool insert_shift() override { return false; }
  bool append() override { return false; }
  bool append_shift() override { return false; }
  bool copy_(bool remove) override
  {
    get_ctrl().copy(nullptr, remove);
    return true;
  }
  bool change_() override { return false; }
};

// A context over ws whose only mode is a Mode (made from the context).
template <class Mode = PlainMode>
class Context : public CtrlContext {
public:
  Context(Key key, std::shared_ptr<ModelWorkspace> ws) : CtrlContext(key, std::move(ws), "bench")
  {
    set_modes({std::make_shared<Mode>(*this)});
  }
  std::string get_name() const override { return "BenchContext"; }
};

} // namespace velkaro::bench
