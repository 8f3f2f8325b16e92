/*
 * Binds the sequence kind to the common check: a maker of empty SeqWorkspaces and a small document
 * that is open when the input is read. It has no rules or extra state of its own (both null), so
 * only the common checks apply.
 */
#include "seq_document_check.h"

#include <memory>

#include "document_check.h"
#include "seq/doc/workspace.h"

namespace velkaro::fuzz {

namespace {

// A life line with its head and name, open when the input is read.
constexpr std::string_view SEQ_OPEN_DOCUMENT = R"(<?xml version="1.0" encoding="UTF-8"?>
<workspace>
 <element_cells>
  <cell h="1" v="0">
   <life_head/>
   <seq_text pi="0">open</seq_text>
  </cell>
  <cell h="1" v="1">
   <life_line pi="0" pv="0" has_stop="false"/>
  </cell>
  <cell h="1" v="2">
   <life_line pi="0" pv="0" has_stop="true"/>
  </cell>
 </element_cells>
</workspace>
)";

std::shared_ptr<ModelWorkspace> make_seq_workspace()
{
  return ModelWorkspace::create<SeqWorkspace>();
}

} // namespace

std::string check_seq_document(std::string_view bytes, DocumentDraw draw)
{
  // Built once per process; check_document() takes the kind by reference.
  static const DocumentCheckKind seq{&make_seq_workspace, SEQ_OPEN_DOCUMENT, nullptr, nullptr};
  return check_document(bytes, seq, draw);
}

} // namespace velkaro::fuzz
