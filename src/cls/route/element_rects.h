#pragma once
// ClsElementRects: the rectangles of the elements that laying out groups of
// segments reads, taken beforehand on the thread that owns the elements.
// An element's get_rect() may measure its texts and keep what it measured,
// which only that thread may do; a group laid out on another thread reads
// the rectangles from the table in use there instead (Use). Without a table
// in use, of() asks the element.

#include <unordered_map>

#include "common/rectangle.h"

namespace velkaro {

class ModelElement;

class ClsElementRects {
public:
  // Takes elem's rectangle now; nothing for null.
  void add(ModelElement* elem);

  // elem's rectangle: from the table in use on this thread, which must hold
  // it, else elem.get_rect().
  static Rectangle of(ModelElement& elem);

  // While alive, of() on this thread reads rects (which must outlive it).
  class Use {
  public:
    explicit Use(const ClsElementRects& rects);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

  private:
    const ClsElementRects* m_before;
  };

private:
  std::unordered_map<const ModelElement*, Rectangle> m_rects;
};

} // namespace velkaro
