#pragma once
// SerializingReader walks one XML document, from a file or from text in
// memory, as a stream of start elements, end elements and text nodes; it
// cannot go back. Everything else (white space between elements, comments,
// processing instructions, CDATA) is stepped over, and an element written as
// an empty tag gives a start element without an end element.
//
// Success flags: every operation that reports a result returns true on
// success (or "found") and false otherwise.
//
// Documents are untrusted input. Nothing outside the document is ever read:
// no external entity, no DTD, nothing from the network. A document type
// declaration (even inside a comment) or an entity reference is refused as
// an error, and so is every parse error. Documents are UTF-8: a declared
// encoding is ignored, and text in an encoding that is not
// ASCII-compatible is refused. An empty file, one of white space only and
// one that does not start as XML are refused with messages that say so
// ("the file is empty", "the file holds only white space", "the file is
// not XML"). Every parse error is refused in the user's words, never in
// libxml2's, which speak to a programmer: its cause is told by libxml2's
// error code (and, where one code covers several faults, by the bytes
// where the parser stopped), e.g. "the end tag </seq_txt> closes
// <seq_text>, which line 5 opened", "the attribute h is given twice",
// "'&foo;' names nothing (write &amp; for an ampersand)", "the document
// goes on after its root element has ended"; a document cut off anywhere
// before its root element ends (wherever the parser stops at the end of
// the input: in a tag, an attribute, a declaration), or holding no element
// ("the document ends before its end"), a character no XML document may
// hold, written or as a reference ("the document holds the character
// U+0001, which an XML document may not hold"), elements nested deeper
// than libxml2's limit of 256 levels ("nests elements more deeply than the
// reader takes") and text that is not UTF-8 whatever the declaration says
// ("the document is not UTF-8 text"). An error no cause is kept for gets
// a general sentence ("the reader cannot take the XML here").
// After the first error the reader stops: next() and everything that steps
// return false, has_error() is true and get_error() holds the message with
// its line number. A file that does not exist is not an error: the reader
// is simply empty (its first next() is false and has_error() is false),
// so a caller can tell a missing file from a broken one.
//
// Calling order: create, a first next() or skip_to_element() to reach the
// root, then read its attributes and descend with foreach_subtree(), whose
// callback looks at the current node and may descend again.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <libxml/xmlreader.h>
#include <libxml/xmlversion.h>

#include "common/c_resource.h"
#include "common/function_ref.h"

namespace velkaro {

// Reads a decimal integer prefix of text: leading white space, an optional
// sign, then the digits up to the first other character; no digits give 0.
// The result is clamped into [min, max], so untrusted text can never
// overflow or leave the range the caller can handle.
int32_t parse_int_prefix(std::string_view text, int32_t min, int32_t max);

// A whole number as a document writes one: decimal digits, after a minus
// sign when it is negative, and nothing else (no blank, no plus sign, no
// fraction or exponent). value is nothing when text is not such a number
// (whole false) and when the number does not fit in 32 bits (whole true).
struct WholeNumber {
  std::optional<int32_t> value;
  bool whole = false;
};
WholeNumber parse_whole_number(std::string_view text);

// Text from a document as a message quotes it: whole when short, else its
// first characters (never part of one) and "...".
std::string excerpt_for_message(std::string_view text);

class SerializingReader {
public:
  // A reader on the file at filename.
  static std::shared_ptr<SerializingReader> create(const std::string& filename);
  // A reader over a whole document held in text, for copies: get_for_copy()
  // is true. The reader keeps its own copy of the text.
  static std::shared_ptr<SerializingReader> create_memory_for_copy(std::string text);

  ~SerializingReader();
  SerializingReader(const SerializingReader&) = delete;
  SerializingReader& operator=(const SerializingReader&) = delete;

  // True for the memory reader; element readers take their own cell then.
  bool get_for_copy() const { return m_for_copy; }

  // Steps to the next start element, end element or text node. False at the
  // end of the input or on an error; the current node type then stays that
  // of the last node read.
  [[nodiscard]] bool next();
  // Moves, starting with the current node, to the first start element called
  // name. False when the input ended (or broke) first.
  [[nodiscard]] bool skip_to_element(const std::string& name);
  // Calls fn for every node inside the current start element, at any depth,
  // up to its end element, where the reader is left. Once fn has returned
  // false it is not called again, but the walk still goes on to the end
  // element; the result is then false. Also false, without moving, when the
  // current node is not a start element or is an empty element, and false
  // when the input ends or breaks before the end element.
  [[nodiscard]] bool foreach_subtree(FunctionRef<bool()> fn);
  // Steps through the rest of the input; true when it ended without error.
  // A load calls it after reading what it wants, to refuse a document that
  // breaks after its root.
  [[nodiscard]] bool read_to_end();

  bool get_is_start_element() const { return m_type == XML_READER_TYPE_ELEMENT; }
  bool get_is_end_element() const { return m_type == XML_READER_TYPE_END_ELEMENT; }
  bool get_is_text() const { return m_type == XML_READER_TYPE_TEXT; }
  // The name of the current node; "" before the first node or without input.
  std::string get_name() const;
  // The unescaped value of an attribute of the current element, or nothing
  // when it has none of that name.
  std::optional<std::string> get_attribute(std::string_view name) const;
  // parse_int_prefix() of the attribute; a missing attribute reads as "".
  int32_t get_attribute_int(std::string_view name, int32_t min, int32_t max) const;
  // parse_whole_number() of the attribute; a missing attribute reads as
  // absent_text, a whole number the caller gives. A value that is not a
  // whole number or does not fit in 32 bits stops the reader with an error
  // naming the attribute, the element and the line ("line 3: \"h\" of
  // <cell> is \"1e3\", not a whole number in digits"), and gives nothing.
  std::optional<int32_t> get_attribute_int_checked(std::string_view name,
                                                   std::string_view absent_text);
  // The same for an attribute the element must have: a missing one stops
  // the reader too ("line 3: <cell> has no \"v\""). A document never
  // leaves out what its writer always writes; read as some number, it
  // would be saved as one nobody wrote.
  std::optional<int32_t> get_attribute_int_required(std::string_view name);
  // For a text node its text; for a start element the text content of the
  // element ("" when it has none); "" for anything else.
  std::string get_text();
  // The name of the document's root element once next() has reached it;
  // "" before.
  const std::string& get_root_name() const { return m_root; }
  // The nesting depth of the current node (the root is at 0); -1 without input.
  int get_depth() const;

  // What the document read is, as refusals of its elements name it ("a
  // sequence diagram"); the kind that reads it sets it. "a document" until
  // then.
  void set_kind(std::string kind) { m_kind = std::move(kind); }
  // Stops the reader at the current start element as one the document's
  // kind does not hold: "line 6: <mesage> is not an element of a sequence
  // diagram". A reader of a kind never steps over an element it does not
  // know: what it does not read, the next save would lose.
  void refuse_element();
  // The same for the element called name that began on line.
  void refuse_element_at(long line, std::string_view name);

  // The children of one element that holds at most one of each name:
  // take() notes the current start element, and a second one of a name
  // stops the reader ("line 7: <start> is given twice in <connector>"):
  // read, it would take the place of the first, or be read into what the
  // first made.
  class OnceEach;

  // While one lives, the errors libxml2 raises outside the reader's own
  // handler go to the reader all along, instead of being sent there anew
  // for each step: for a caller that reads many nodes in a row and uses
  // libxml2 for nothing else meanwhile (the copies of many elements).
  class ErrorHold;

  bool has_error() const { return m_failed; }
  // The first error, "line N: message" for parse errors; "" when none.
  const std::string& get_error() const { return m_error; }
  // Stops the reader with message, prefixed by "line N: " for the line of
  // the current node. For content that parses but cannot be accepted.
  void fail_here(const std::string& message);
  // The same for the line given: for content found wrong only once more of
  // the document was read. A line of 0 or less is left out.
  void fail_at(long line, const std::string& message);
  // The line of the current node, as fail_here() names it; 0 when unknown.
  long get_line() const;
  // Stops the reader with message as it stands: for a fault of the whole
  // document rather than of one of its lines.
  void fail_document(const std::string& message);

private:
#if LIBXML_VERSION >= 21200
  using ErrorArg = const xmlError*;
#else
  using ErrorArg = xmlError*;
#endif

  explicit SerializingReader(bool for_copy);

  struct FileInput;

  // The value of the current element's attribute name: in place where it
  // can be, else put together in held; nothing when there is none.
  std::optional<std::string_view> find_attribute(std::string_view name, std::string& held) const;
  void open_file(const std::string& filename);
  void open_memory();
  static int read_file(void* self, char* buffer, int len);
  void watch_errors();
  static void on_error(void* self, ErrorArg error);
  // The message of a parse error in the user's words, without its line
  // (serializing_reader_errors.cpp).
  std::string user_message(const xmlError& error) const;
  // Whether the parser failed at the end of the input: the document was cut
  // short.
  bool failed_at_end(const xmlError& error) const;
  void fail(std::string message);

  bool m_for_copy;
  int m_type = 0;
  bool m_failed = false;
  std::string m_error;
  std::string m_root;
  std::string m_kind = "a document";
  // Inputs are declared before the reader, which reads them until it is freed.
  std::string m_text;
  std::unique_ptr<FileInput> m_input;
  CPtr<xmlTextReader, xmlFreeTextReader> m_reader;
  // How many ErrorHolds live for the reader.
  int m_errors_held = 0;
};

class SerializingReader::OnceEach {
public:
  // parent: the name of the element whose children are noted.
  explicit OnceEach(std::string parent) : m_parent(std::move(parent)) {}
  // False, with reader stopped, when the element the reader stands on is
  // the second of its name.
  bool take(SerializingReader& reader);

private:
  std::string m_parent;
  // The names taken; an element has a few kinds of child.
  std::vector<std::string> m_taken;
};

class SerializingReader::ErrorHold {
public:
  explicit ErrorHold(SerializingReader& reader);
  ~ErrorHold();
  ErrorHold(const ErrorHold&) = delete;
  ErrorHold& operator=(const ErrorHold&) = delete;

private:
  SerializingReader& m_reader;
  xmlStructuredErrorFunc m_old_fn;
  void* m_old_context;
};

} // namespace velkaro
