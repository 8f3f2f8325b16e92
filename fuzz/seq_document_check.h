#pragma once
// A sequence document read as the sequence editor opens a file, checked as
// document_check.h says; a sequence document has no rules of its own
// beyond the common ones.

#include <string>
#include <string_view>

#include "document_check.h"

namespace velkaro::fuzz {

// "" when everything held; otherwise what did not, in one line. draw, when
// given, runs on an accepted document (export_seq_document()).
std::string check_seq_document(std::string_view bytes, DocumentDraw draw = nullptr);

} // namespace velkaro::fuzz
