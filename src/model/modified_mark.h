#pragma once
// ModelModifiedMark: a document's modified flag at one moment, with the
// number of times the document had been saved or replaced by then
// (ModelRecorder::get_modified_mark()). A plain value.

#include <cstdint>

namespace velkaro {

struct ModelModifiedMark {
  bool modified = false;
  uint64_t saves = 0;
};

} // namespace velkaro
