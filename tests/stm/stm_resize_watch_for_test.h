#pragma once
// A check of the state-machine document that the random scripts run
// around every input: a resize ("R", and the range mode it starts) changes
// the element under edit alone. While one is under way and once it ends,
// every other element stands as it stood before it began, and every
// arrival at a state (a transition ending on a state, with the cell its
// path starts from) still arrives there, but the arrival of the transition
// under edit itself.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/cell_pos.h"

namespace velkaro {
class ModelElement;
class ModelWorkspace;
} // namespace velkaro

namespace velkaro::test {

class EditorKit;

// The arrivals at states of ws: for each transition whose end cell holds a
// point state, "(from) -> (to)", from being the anchor cell of the first
// transition of its path (its ancestors through transition parents), to
// its end cell; sorted. A transition that is skip is left out.
std::vector<std::string> stm_arrivals(ModelWorkspace& ws, const ModelElement* skip = nullptr);

// Watches the resizes of a kit's state machine: note() before an input and
// look() before each of its keys take the document while no resize is
// under way (the range mode edits no element it was given to change);
// look() and check() after, while one is under way and when one ended,
// compare the document with the one taken before it began. check() fails
// naming each element that does not stand as it stood (by its kind, anchor
// cell, extensions and text) and each arrival lost, and where.
class StmResizeWatch {
public:
  explicit StmResizeWatch(EditorKit& kit);
  void note();
  void look();
  void check(const std::string& where);

  // Inputs seen during a resize, and resizes seen to their end.
  int inputs_seen() const { return m_inputs; }
  int resizes_seen() const { return m_resizes; }

private:
  struct Item {
    std::shared_ptr<ModelElement> elm;
    std::string key;
  };
  // Whether the range mode is changing an element under edit (a sub-mode
  // other than insert).
  bool resizing() const;
  // The document's elements, each with its key.
  std::vector<Item> items() const;
  // Compares the document with the one taken; the failures go to
  // m_failures.
  void compare();

  EditorKit& m_kit;
  bool m_in_resize = false;
  // The document before the resize began, its arrivals (but, once the
  // resize began, the one of the element under edit) and the key of that
  // element.
  std::vector<Item> m_before;
  std::vector<std::pair<const ModelElement*, std::string>> m_arrivals;
  std::string m_edited;
  std::vector<std::string> m_failures;
  int m_inputs = 0;
  int m_resizes = 0;
};

} // namespace velkaro::test
