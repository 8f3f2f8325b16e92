#include "model/serializing_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <limits>
#include <utility>

#include <unistd.h>

#include <glib.h>
#include <libxml/tree.h>

#include "model/xml_chars.h"

namespace velkaro {
namespace {

// The characters XML 1.0 allows in a document.
bool is_xml_char(gunichar c)
{
  return c == 0x9 || c == 0xA || c == 0xD || (0x20 <= c && c <= 0xD7FF) ||
         (0xE000 <= c && c <= 0xFFFD) || (0x10000 <= c && c <= 0x10FFFF);
}

// Puts into out text without the characters XML 1.0 does not allow; bytes
// that do not form valid UTF-8 become U+FFFD. Written as they are, both
// would make a document that no parser accepts.
void to_xml_text(std::string_view text, std::string& out)
{
  static constexpr std::string_view replacement = "\xEF\xBF\xBD";
  out.clear();
  out.reserve(text.size());
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte < 0x80) {
      if (is_xml_char(byte))
        out += *p;
      ++p;
      continue;
    }
    const gunichar c = g_utf8_get_char_validated(p, end - p);
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      out += replacement;
      ++p;
      continue;
    }
    const char* next = g_utf8_next_char(p);
    if (is_xml_char(c))
      out.append(p, next);
    p = next;
  }
}

// Appends the runs of text between the bytes that escape() turns into a
// reference (a non-null string), and those references, to out.
template <class Escape>
void append_escaped(std::string_view text, std::string& out, Escape escape)
{
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (const char* reference = escape(text[i])) {
      out.append(text, run, i - run);
      out += reference;
      run = i + 1;
    }
  }
  out.append(text, run, text.size() - run);
}

// The reference of a markup character, or null.
const char* markup_reference(char c)
{
  switch (c) {
  case '<': return "&lt;";
  case '>': return "&gt;";
  case '&': return "&amp;";
  case '"': return "&quot;";
  default: return nullptr;
  }
}

// Appends the content of an element to out: markup characters and carriage
// returns (which a parser would turn into line feeds) as references.
void append_escaped_text(std::string_view text, std::string& out)
{
  append_escaped(text, out, [](char c) -> const char* { return c == '\r' ? "&#13;" : markup_reference(c); });
}

// Appends an attribute's value to out: besides markup, every white space
// but the blank becomes a reference, since a parser would read it as a
// blank.
void append_escaped_attribute(std::string_view value, std::string& out)
{
  append_escaped(value, out, [](char c) -> const char* {
    switch (c) {
    case '\n': return "&#10;";
    case '\r': return "&#13;";
    case '\t': return "&#9;";
    default: return markup_reference(c);
    }
  });
}

// A name that is not an XML name would make a document that no reader
// accepts. Our documents use no namespaces, so a prefixed name ("x:y") is
// refused too.
bool is_xml_name(const std::string& name)
{
  // The names our documents use, letters, digits and '_' after a letter
  // or '_', are told without libxml2.
  const auto plain = [](char c) { return g_ascii_isalnum(c) || c == '_'; };
  if (!name.empty() && !g_ascii_isdigit(name.front()) && std::all_of(name.begin(), name.end(), plain))
    return true;
  return name.find('\0') == std::string::npos && xmlValidateNCName(xml_chars(name), 0) == 0;
}

// The text of the last memory writer, kept for the next: a paste of
// thousands of elements copies each through a document of its own, and
// growing a buffer again for each would cost more than writing the element.
std::string& spare_text()
{
  static thread_local std::string spare;
  return spare;
}

constexpr std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// A file writer hands its text to the file in pieces of about this size.
constexpr size_t file_piece = 64 * 1024;

} // namespace

std::shared_ptr<SerializingWriter> SerializingWriter::create(const std::string& path)
{
  std::shared_ptr<SerializingWriter> writer(new SerializingWriter(false));
  writer->open_file(path);
  return writer;
}

std::shared_ptr<SerializingWriter> SerializingWriter::create_memory_for_copy(Form form)
{
  std::shared_ptr<SerializingWriter> writer(new SerializingWriter(true));
  writer->open_memory(form);
  return writer;
}

std::shared_ptr<SerializingWriter> SerializingWriter::create_memory_for_forms()
{
  std::shared_ptr<SerializingWriter> writer(new SerializingWriter(false));
  writer->m_own_forms = true;
  writer->open_memory(Form::compact);
  return writer;
}

std::shared_ptr<SerializingWriter> SerializingWriter::create_on_descriptor(int fd,
                                                                           const std::string& path)
{
  std::shared_ptr<SerializingWriter> writer(new SerializingWriter(false));
  writer->m_path = path;
  writer->m_file.reset(fdopen(fd, "wb"));
  if (!writer->m_file) {
    const int err = errno;
    close(fd);
    writer->fail("cannot open \"" + path + "\": " + g_strerror(err));
    return writer;
  }
  writer->start_document(true);
  return writer;
}

SerializingWriter::~SerializingWriter()
{
  if (m_memory) {
    if (std::string& spare = spare_text(); spare.capacity() < m_text.capacity())
      spare = std::move(m_text);
    return;
  }
  // What an unfinished writer holds still goes to its file.
  if (m_file && !m_output_failed)
    (void)flush_file(true);
}

void SerializingWriter::open_file(const std::string& path)
{
  m_path = path;
  m_file.reset(std::fopen(path.c_str(), "wbe"));
  if (!m_file) {
    const int err = errno;
    fail("cannot open \"" + path + "\": " + g_strerror(err));
    return;
  }
  start_document(true);
}

void SerializingWriter::open_memory(Form form)
{
  m_memory = true;
  m_text = std::move(spare_text());
  m_text.clear();
  start_document(form == Form::as_file);
}

void SerializingWriter::start_document(bool indent)
{
  m_output = true;
  m_indent = indent;
  if (indent)
    m_text += declaration;
}

bool SerializingWriter::flush_file(bool all)
{
  if (!m_file || m_text.empty() || (!all && m_text.size() < file_piece))
    return true;
  if (std::fwrite(m_text.data(), 1, m_text.size(), m_file.get()) != m_text.size()) {
    const int err = errno;
    m_output_failed = true;
    fail("cannot write \"" + m_path + "\": " + g_strerror(err));
    return false;
  }
  m_text.clear();
  return true;
}

void SerializingWriter::close_start_tag()
{
  if (!m_start_tag_open)
    return;
  m_text += '>';
  m_start_tag_open = false;
}

void SerializingWriter::indent_line(size_t depth)
{
  m_text.append(depth - 1, ' ');
}

std::string_view SerializingWriter::innermost_name() const
{
  const size_t end = m_name_ends.back();
  const size_t start = m_name_ends.size() > 1 ? m_name_ends[m_name_ends.size() - 2] : 0;
  return std::string_view(m_names).substr(start, end - start);
}

bool SerializingWriter::start_element(const std::string& name)
{
  if (!can_write())
    return refuse("element " + name);
  if (!is_xml_name(name))
    return refuse_name("element", name);
  m_attribute_count = 0;
  m_many_attributes.clear();
  if (m_start_tag_open) {
    close_start_tag();
    if (m_indent)
      m_text += '\n';
  }
  m_names += name;
  m_name_ends.push_back(m_names.size());
  if (m_indent)
    indent_line(m_name_ends.size());
  m_text += '<';
  m_text += name;
  m_start_tag_open = true;
  return true;
}

bool SerializingWriter::end_element()
{
  if (!can_write() || m_name_ends.empty())
    return refuse("end of element");
  if (m_start_tag_open) {
    m_text += "/>";
    m_start_tag_open = false;
    m_end_on_new_line = m_end_on_new_line || m_indent;
  } else {
    if (m_indent && m_end_on_new_line)
      indent_line(m_name_ends.size());
    m_end_on_new_line = true;
    m_text += "</";
    m_text += innermost_name();
    m_text += '>';
  }
  if (m_indent)
    m_text += '\n';
  m_name_ends.pop_back();
  m_names.resize(m_name_ends.empty() ? 0 : m_name_ends.back());
  return flush_file(false);
}

bool SerializingWriter::write_attribute(const std::string& name, const std::string& content)
{
  to_xml_text(content, m_clean);
  return write_clean_attribute(name, m_clean);
}

bool SerializingWriter::write_clean_attribute(const std::string& name, std::string_view value)
{
  if (!can_write())
    return refuse("attribute " + name);
  if (!is_xml_name(name))
    return refuse_name("attribute", name);
  // Readers refuse an element that has an attribute twice.
  if (!note_attribute(name)) {
    fail("attribute \"" + name + "\" written twice on one element");
    return false;
  }
  if (!m_start_tag_open)
    return refuse("attribute " + name);
  m_text += ' ';
  m_text += name;
  m_text += "=\"";
  append_escaped_attribute(value, m_text);
  m_text += '"';
  return true;
}

bool SerializingWriter::note_attribute(const std::string& name)
{
  // An element has a few attributes, looked through in a row; one read
  // with many unknown ones, kept to be written again, gets a set.
  constexpr size_t few = 16;
  const auto noted = m_attributes.begin() + static_cast<std::ptrdiff_t>(m_attribute_count);
  if (m_attribute_count < few) {
    if (std::find(m_attributes.begin(), noted, name) != noted)
      return false;
    // The strings of earlier elements are reused, keeping their room.
    if (m_attribute_count < m_attributes.size())
      m_attributes[m_attribute_count].assign(name);
    else
      m_attributes.push_back(name);
    ++m_attribute_count;
    return true;
  }
  if (m_many_attributes.empty())
    m_many_attributes.insert(m_attributes.begin(), noted);
  return m_many_attributes.insert(name).second;
}

void SerializingWriter::write_int_attribute(const std::string& name, int64_t value)
{
  // Digits and a minus sign need no cleaning.
  std::array<char, std::numeric_limits<int64_t>::digits10 + 3> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  (void)write_clean_attribute(name, std::string_view(digits.data(), end - digits.data()));
}

bool SerializingWriter::write_text(const std::string& content)
{
  if (!can_write())
    return refuse("text");
  to_xml_text(content, m_clean);
  close_start_tag();
  // The element's end tag then follows the text on its line.
  m_end_on_new_line = false;
  if (m_name_ends.empty()) // (text outside every element is written as it is)
    m_text += m_clean;
  else
    append_escaped_text(m_clean, m_text);
  return flush_file(false);
}

void SerializingWriter::write_element(const std::string& name, FunctionRef<void()> fn)
{
  (void)start_element(name);
  if (fn)
    fn();
  (void)end_element();
}

bool SerializingWriter::finish()
{
  if (!m_output || m_finished)
    return refuse("end of document");
  if (can_write()) {
    while (!m_name_ends.empty())
      (void)end_element();
    // The compact form ends its one line.
    if (!m_indent)
      m_text += '\n';
  } else {
    refuse("end of document");
  }
  if (m_file && !m_output_failed)
    (void)flush_file(true);
  m_finished = true;
  if (m_file) {
    FILE* file = m_file.release();
    if (std::fflush(file) != 0 || std::ferror(file)) {
      const int err = errno;
      fail("cannot write \"" + m_path + "\": " + g_strerror(err));
    } else if (fsync(fileno(file)) != 0 && errno != EINVAL && errno != EROFS) {
      // (Pipes and special files cannot be synced; nothing is lost there.)
      const int err = errno;
      fail("cannot write \"" + m_path + "\" to the disk: " + g_strerror(err));
    }
    if (std::fclose(file) != 0) {
      const int err = errno;
      fail("cannot close \"" + m_path + "\": " + g_strerror(err));
    }
  }
  return !m_failed;
}

std::string SerializingWriter::get_text() const
{
  if (!m_memory)
    return {};
  return m_text;
}

size_t SerializingWriter::get_mark()
{
  if (!m_memory || m_finished)
    return 0;
  return m_text.size();
}

bool SerializingWriter::write_again(size_t from, size_t to)
{
  if (!m_memory || !can_write())
    return refuse("repetition");
  if (from > to || to > m_text.size()) {
    fail("repetition: outside the text written");
    return false;
  }
  const size_t start = m_text.find('<', from);
  if (start >= to)
    return true;
  close_start_tag();
  m_end_on_new_line = false;
  m_text.append(m_text, start, to - start);
  return true;
}

bool SerializingWriter::refuse(std::string_view what)
{
  if (!m_output || m_finished)
    fail(std::string(what) + ": nothing can be written (no output, or the document is finished)");
  else
    fail(std::string(what) + ": writing failed");
  return false;
}

bool SerializingWriter::refuse_name(std::string_view kind, const std::string& name)
{
  fail(std::string(kind) + " \"" + name + "\": not an XML name");
  return false;
}

void SerializingWriter::fail(std::string message)
{
  if (m_failed)
    return;
  m_failed = true;
  m_error = std::move(message);
}

} // namespace velkaro
