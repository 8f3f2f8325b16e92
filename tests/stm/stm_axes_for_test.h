#pragma once
// A check of the state-machine document that the random scripts run after
// every input: every line element (a transition or a concurrency line)
// keeps the axis it runs along and stores only the extent it is drawn with.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/directions.h"

namespace velkaro {
class ModelElement;
}

namespace velkaro::test {

class EditorKit;

// Watches the line elements of a kit's state machine. check(), after an
// input, expects every stored line element to hold no extent across its
// axis (StmLineElms::drawn_extent()), and every one that stood before the
// input with a length, or the copy that took its place (a resize, a line
// edit), to run along the axis it ran along then. The line the range mode
// is drawing (its insertion) may take either axis. Made on the document
// as the first input finds it.
class StmLineAxisWatch {
public:
  explicit StmLineAxisWatch(EditorKit& kit);
  void check(const std::string& where);

private:
  // Walks the document once: fails on a stored extent that is not drawn
  // with when where is given, and notes the lines for the next check().
  void walk(const std::string* where);

  EditorKit& m_kit;
  std::vector<std::pair<std::shared_ptr<ModelElement>, CellDir>> m_lines;
};

} // namespace velkaro::test
