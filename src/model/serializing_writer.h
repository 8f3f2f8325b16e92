#pragma once
// SerializingWriter writes one XML document, element by element, to a file
// or into memory. Every document starts with the declaration
// <?xml version="1.0" encoding="UTF-8"?>, and nested elements start on new
// lines indented by one space per level; but for the compact form of a
// memory writer, which has neither.
//
// Success flags: every operation that reports a result returns true on
// success and false on failure. Failures are also remembered: once anything
// failed, has_error() stays true and finish() returns false, so a caller
// may write a whole document and check only finish().
//
// Calling order: create, then well-nested start_element / write_attribute
// (right after its start_element) / write_text / end_element calls, then
// finish, then release. Nothing is written after finish.
//
// Element and attribute names must be XML names without a namespace prefix,
// and an element takes each attribute once; anything else fails.
// Text and attribute values are escaped. Characters that XML 1.0 does not
// allow (control characters other than tab, line feed and carriage return,
// U+FFFE and U+FFFF) are left out, and bytes that are not valid UTF-8 become
// U+FFFD, so that every document written here can be read back.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/c_resource.h"
#include "common/function_ref.h"

namespace velkaro {

class SerializingWriter {
public:
  // A writer on the file at path, created or truncated at once. When the file
  // cannot be opened the writer has no output: every operation fails and
  // get_error() tells why.
  static std::shared_ptr<SerializingWriter> create(const std::string& path);
  // A writer on the open file descriptor fd, which it takes over (and
  // closes); path names the file in messages.
  static std::shared_ptr<SerializingWriter> create_on_descriptor(int fd, const std::string& path);
  // How a memory writer lays its document out: as a file, or compact, with
  // neither declaration nor indentation, for a copy read back at once and
  // seen by no one. A reader finds the same elements, attributes and texts
  // in both; only the white space between elements and the line numbers
  // differ, and the compact one has less to read.
  enum class Form { as_file, compact };
  // A writer into memory, for copies: get_for_copy() is true and get_text()
  // gives the document.
  static std::shared_ptr<SerializingWriter> create_memory_for_copy(Form form = Form::as_file);
  // A compact writer into memory for the own forms of elements
  // (ModelElement::own_forms()): get_own_forms() is true, and elements
  // write neither their anchor cell nor their parent reference.
  static std::shared_ptr<SerializingWriter> create_memory_for_forms();

  ~SerializingWriter();
  SerializingWriter(const SerializingWriter&) = delete;
  SerializingWriter& operator=(const SerializingWriter&) = delete;

  // True for the memory writer; element writers add their own cell then.
  bool get_for_copy() const { return m_for_copy; }
  bool get_own_forms() const { return m_own_forms; }

  [[nodiscard]] bool start_element(const std::string& name);
  // Closes the innermost open element.
  [[nodiscard]] bool end_element();
  // Adds an attribute to the element just started.
  [[nodiscard]] bool write_attribute(const std::string& name, const std::string& content);
  // write_attribute with the decimal digits of value; a failure stays in
  // the writer and shows in finish().
  void write_int_attribute(const std::string& name, int64_t value);
  [[nodiscard]] bool write_text(const std::string& content);
  // start_element(name), fn(), end_element(); a failure shows in has_error()
  // and in finish().
  void write_element(const std::string& name, FunctionRef<void()> fn);

  // Closes every open element and ends the document; a file writer then
  // flushes its file to the disk and closes it. True when the whole
  // document was written: no operation failed before and ending, flushing
  // and closing succeeded.
  [[nodiscard]] bool finish();

  bool has_error() const { return m_failed; }
  // What failed first, or "" when nothing failed.
  const std::string& get_error() const { return m_error; }

  // The document written so far by a memory writer; complete after finish().
  // "" for a file writer.
  std::string get_text() const;
  // For a memory writer: where the text written so far ends, as
  // write_again() takes it; 0 for a file writer.
  size_t get_mark();
  // For a memory writer: writes again, as it stands, what was written
  // between the marks from and to, which enclose whole elements written
  // one after the other inside the element now open (what the writer put
  // in front of the first of them, the end of that element's start tag
  // and indentation, is left out). A copy of many elements writes one
  // that comes twice only once.
  [[nodiscard]] bool write_again(size_t from, size_t to);

private:
  explicit SerializingWriter(bool for_copy) : m_for_copy(for_copy) {}

  void open_file(const std::string& path);
  void open_memory(Form form);
  // Puts the declaration and sets the layout; the output is ready.
  void start_document(bool indent);
  // True while something can still be written: the output was opened, no
  // write to it failed and the document is not finished.
  bool can_write() const { return m_output && !m_output_failed && !m_finished; }
  // Ends the start tag still open, if any, as content follows.
  void close_start_tag();
  // A new line's indentation for an element nested depth levels deep.
  void indent_line(size_t depth);
  // The name of the innermost open element.
  std::string_view innermost_name() const;
  // Writes the text held for a file writer once it has grown large, or
  // always when all is true; false when writing failed.
  bool flush_file(bool all);
  // Notes that the element just started has the attribute name; false
  // when it had it already.
  bool note_attribute(const std::string& name);
  // write_attribute() of a value that needs no cleaning by to_xml_text().
  bool write_clean_attribute(const std::string& name, std::string_view value);
  // Records a failure of what; returns false.
  bool refuse(std::string_view what);
  // Records that name is not an XML name; returns false.
  bool refuse_name(std::string_view kind, const std::string& name);
  void fail(std::string message);

  bool m_for_copy;
  bool m_own_forms = false;
  // Nested elements start on new lines, indented.
  bool m_indent = true;
  // The end tag of the element now closing goes on a line of its own: the
  // last thing written in it was an element, not text.
  bool m_end_on_new_line = false;
  // The innermost element's start tag still lacks its '>': attributes may
  // follow, and with no content it becomes an empty-element tag.
  bool m_start_tag_open = false;
  bool m_output = false;
  bool m_output_failed = false;
  bool m_finished = false;
  bool m_memory = false;
  // The names of the open elements one after the other, and where each ends.
  std::string m_names;
  std::vector<size_t> m_name_ends;
  // The attributes written since the last start_element: the first
  // m_attribute_count strings.
  std::vector<std::string> m_attributes;
  size_t m_attribute_count = 0;
  // All of them, once there are more than a few.
  std::set<std::string> m_many_attributes;
  // The cleaned form of each text written, kept so that writing one
  // allocates nothing.
  std::string m_clean;
  // What is written: a memory writer's whole document; the part of a file
  // writer's not yet handed to the file.
  std::string m_text;
  bool m_failed = false;
  std::string m_error;
  std::string m_path;
  CPtr<FILE, fclose> m_file;
};

} // namespace velkaro
