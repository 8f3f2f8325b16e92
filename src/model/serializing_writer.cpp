#include "model/serializing_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <limits>
#include <new>
#include <utility>

#include <unistd.h>

#include <glib.h>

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
// that do not form valid UTF-8 become U+FFFD. libxml2 would write both as
// they are, and its own parser would then refuse the document.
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

// Appends text to out escaped as xmlTextWriterWriteString() escapes the
// content of an element (xmlEncodeSpecialChars()), without the copy it
// allocates for each text.
void append_escaped_text(std::string_view text, std::string& out)
{
  for (const char c : text) {
    switch (c) {
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '&': out += "&amp;"; break;
    case '"': out += "&quot;"; break;
    case '\r': out += "&#13;"; break;
    default: out += c; break;
    }
  }
}

// libxml2 writes any name as it is; one that is not an XML name would make a
// document that no reader accepts. Our documents use no namespaces, so a
// prefixed name ("x:y") would be refused too.
bool is_xml_name(const std::string& name)
{
  // The names our documents use, letters, digits and '_' after a letter
  // or '_', are told without libxml2.
  const auto plain = [](char c) { return g_ascii_isalnum(c) || c == '_'; };
  if (!name.empty() && !g_ascii_isdigit(name.front()) && std::all_of(name.begin(), name.end(), plain))
    return true;
  return name.find('\0') == std::string::npos && xmlValidateNCName(xml_chars(name), 0) == 0;
}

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

namespace {

// A memory writer's buffer with the libxml2 writer on it, left by the last
// finished copy for the next: a paste of thousands of elements copies each
// through a document of its own, and making a writer costs about as much
// as writing one element.
struct SpareOutput {
  // The buffer is declared before the writer, which flushes into it when
  // it is freed.
  CPtr<xmlBuffer, xmlBufferFree> buffer;
  CPtr<xmlTextWriter, xmlFreeTextWriter> writer;
  xmlOutputBufferPtr out = nullptr;
};

SpareOutput& spare_copy_output()
{
  static thread_local SpareOutput spare;
  return spare;
}

constexpr const char* declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

} // namespace

SerializingWriter::~SerializingWriter()
{
  // Given back only when nothing went wrong, as a reader's parser is.
  if (SpareOutput& spare = spare_copy_output(); m_done && !m_failed && !spare.writer) {
    spare.writer = std::move(m_done);
    spare.buffer = std::move(m_buffer);
    spare.out = m_out;
    return;
  }
  // The writer flushes into the file or buffer while it is freed.
  m_done.reset();
  m_writer.reset();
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
  writer->open_output();
  return writer;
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
  open_output();
}

void SerializingWriter::open_output()
{
  // Our own output callback, so that every failed write is seen here.
  xmlOutputBufferPtr out = xmlOutputBufferCreateIO(&SerializingWriter::write_to_file, nullptr,
                                                   this, nullptr);
  start_document(out);
}

void SerializingWriter::open_memory(Form form)
{
  const bool compact = form == Form::compact;
  if (SpareOutput& spare = spare_copy_output(); spare.writer) {
    // Finished, it has no element open and nothing left to flush; its
    // document (and so the form of its attributes) is UTF-8 already.
    m_buffer = std::move(spare.buffer);
    m_writer = std::move(spare.writer);
    m_out = std::exchange(spare.out, nullptr);
    xmlBufferEmpty(m_buffer.get());
    check(xmlTextWriterSetIndent(m_writer.get(), compact ? 0 : 1), "indentation");
    if (!compact)
      check(xmlOutputBufferWriteString(m_out, declaration), "document start");
    return;
  }
  m_buffer.reset(xmlBufferCreate());
  if (!m_buffer)
    throw std::bad_alloc();
  // Grown by doubling: by default a buffer grows by what each write needs,
  // copying all it holds, so a large document would be copied once per
  // element written.
  xmlBufferSetAllocationScheme(m_buffer.get(), XML_BUFFER_ALLOC_DOUBLEIT);
  start_document(xmlOutputBufferCreateBuffer(m_buffer.get(), nullptr));
  if (compact) {
    // start_document() has flushed the declaration into the buffer.
    xmlBufferEmpty(m_buffer.get());
    check(xmlTextWriterSetIndent(m_writer.get(), 0), "indentation");
  }
}

void SerializingWriter::start_document(xmlOutputBufferPtr out)
{
  if (!out)
    throw std::bad_alloc();
  m_writer.reset(xmlNewTextWriter(out));
  if (!m_writer) {
    xmlOutputBufferClose(out);
    throw std::bad_alloc();
  }
  m_out = out;
  check(xmlTextWriterSetIndent(m_writer.get(), 1), "indentation");
  if (!check(xmlTextWriterStartDocument(m_writer.get(), "1.0", "UTF-8", nullptr), "document start") ||
      !check(xmlOutputBufferFlush(out), "document start"))
    return;
  // The document stays UTF-8 (so attributes keep their characters rather
  // than references), but libxml2 would pass all the rest through a
  // converter from UTF-8 to UTF-8, which costs more than the writing:
  // everything written here is UTF-8 already (see to_xml_text()).
  if (out->encoder) {
    (void)xmlCharEncCloseFunc(out->encoder);
    out->encoder = nullptr;
  }
}

int SerializingWriter::write_to_file(void* context, const char* buffer, int len)
{
  auto* self = static_cast<SerializingWriter*>(context);
  if (len > 0 && std::fwrite(buffer, 1, len, self->m_file.get()) != static_cast<size_t>(len)) {
    const int err = errno;
    self->fail("cannot write \"" + self->m_path + "\": " + g_strerror(err));
    return -1;
  }
  return len;
}

bool SerializingWriter::start_element(const std::string& name)
{
  if (!m_writer)
    return check(-1, "element " + name);
  if (!is_xml_name(name))
    return refuse_name("element", name);
  m_attributes.clear();
  m_many_attributes.clear();
  // The message is made only for a failure.
  const int result = xmlTextWriterStartElement(m_writer.get(), xml_chars(name));
  if (result < 0)
    return check(result, "element " + name);
  ++m_open;
  return true;
}

bool SerializingWriter::end_element()
{
  if (!m_writer)
    return check(-1, "end of element");
  const int result = xmlTextWriterEndElement(m_writer.get());
  if (result >= 0 && m_open > 0)
    --m_open;
  return check(result, "end of element");
}

bool SerializingWriter::write_attribute(const std::string& name, const std::string& content)
{
  to_xml_text(content, m_clean);
  return write_clean_attribute(name, m_clean.c_str());
}

bool SerializingWriter::write_clean_attribute(const std::string& name, const char* value)
{
  if (!m_writer)
    return check(-1, "attribute " + name);
  if (!is_xml_name(name))
    return refuse_name("attribute", name);
  // libxml2 would write it again; readers refuse an element that has an
  // attribute twice.
  if (!note_attribute(name)) {
    fail("attribute \"" + name + "\" written twice on one element");
    return false;
  }
  const int result = xmlTextWriterWriteAttribute(m_writer.get(), xml_chars(name), reinterpret_cast<const xmlChar*>(value));
  return result >= 0 || check(result, "attribute " + name);
}

bool SerializingWriter::note_attribute(const std::string& name)
{
  // An element has a few attributes, looked through in a row; one read
  // with many unknown ones, kept to be written again, gets a set.
  constexpr size_t few = 16;
  if (m_attributes.size() < few) {
    if (std::find(m_attributes.begin(), m_attributes.end(), name) != m_attributes.end())
      return false;
    m_attributes.push_back(name);
    return true;
  }
  if (m_many_attributes.empty())
    m_many_attributes.insert(m_attributes.begin(), m_attributes.end());
  return m_many_attributes.insert(name).second;
}

void SerializingWriter::write_int_attribute(const std::string& name, int64_t value)
{
  // Digits and a minus sign need no cleaning.
  std::array<char, std::numeric_limits<int64_t>::digits10 + 3> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size() - 1, value).ptr;
  *end = '\0';
  (void)write_clean_attribute(name, digits.data());
}

bool SerializingWriter::write_text(const std::string& content)
{
  if (!m_writer)
    return check(-1, "text");
  to_xml_text(content, m_clean);
  if (m_open == 0) // (libxml2 writes text outside every element as it is)
    return check(xmlTextWriterWriteString(m_writer.get(), xml_chars(m_clean)), "text");
  m_escaped.clear();
  append_escaped_text(m_clean, m_escaped);
  return check(xmlTextWriterWriteRawLen(m_writer.get(), xml_chars(m_escaped), static_cast<int>(m_escaped.size())),
               "text");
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
  if (!m_writer)
    return check(-1, "end of document");
  check(xmlTextWriterEndDocument(m_writer.get()), "end of document");
  if (m_buffer)
    m_done = std::move(m_writer); // flushed: the text is whole
  else
    m_writer.reset();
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
  if (!m_buffer)
    return {};
  return std::string(reinterpret_cast<const char*>(xmlBufferContent(m_buffer.get())),
                     xmlBufferLength(m_buffer.get()));
}

size_t SerializingWriter::get_mark()
{
  if (!m_buffer || !m_writer)
    return 0;
  check(xmlTextWriterFlush(m_writer.get()), "flush");
  return static_cast<size_t>(xmlBufferLength(m_buffer.get()));
}

bool SerializingWriter::write_again(size_t from, size_t to)
{
  if (!m_buffer || !m_writer)
    return check(-1, "repetition");
  check(xmlTextWriterFlush(m_writer.get()), "flush");
  const auto length = static_cast<size_t>(xmlBufferLength(m_buffer.get()));
  if (from > to || to > length) {
    fail("repetition: outside the text written");
    return false;
  }
  const std::string_view written(reinterpret_cast<const char*>(xmlBufferContent(m_buffer.get())), length);
  const size_t start = written.find('<', from);
  if (start >= to)
    return true;
  // Copied out first: the buffer may move while the text is written into it.
  const std::string again(written.substr(start, to - start));
  return check(xmlTextWriterWriteRawLen(m_writer.get(), xml_chars(again), static_cast<int>(again.size())),
               "repetition");
}

bool SerializingWriter::check(int result, std::string_view what)
{
  if (result >= 0)
    return true;
  if (!m_writer)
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
