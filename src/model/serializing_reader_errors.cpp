// The refusals of documents that libxml2 finds malformed, in the user's
// words. Each error is told by its code, and where one code covers several
// faults, by the document's own bytes where the parser stopped; libxml2's
// messages speak to a programmer and are never shown.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "common/text_join.h"
#include "model/serializing_reader.h"

namespace velkaro {
namespace {

// What libxml2 said of a fault, as a message may use it.
struct Reported {
  std::string_view name1; // str1: the name at fault, where one is given
  std::string_view name2; // str2: a second name
};

// The causes one code names alone. In the words, %1 and %2 stand for the
// names reported with the error; a cause whose names were not reported is
// told by the general sentence.
struct Cause {
  int code;
  const char* words;
};

constexpr Cause causes[] = {
    {XML_ERR_ATTRIBUTE_REDEFINED, "the attribute %1 is given twice"},
    {XML_ERR_ATTRIBUTE_WITHOUT_VALUE, "the attribute %1 has no value (write %1=\"...\")"},
    {XML_ERR_ATTRIBUTE_NOT_STARTED, "the value of an attribute is not in quotes (write name=\"...\")"},
    {XML_ERR_ATTRIBUTE_NOT_FINISHED, "the value of an attribute does not end with its quote"},
    {XML_ERR_LT_IN_ATTRIBUTE, "the value of an attribute holds '<' (write &lt; for a less-than sign)"},
    {XML_ERR_SPACE_REQUIRED, "a space is missing here, as between two attributes of a tag"},
    {XML_ERR_EQUAL_REQUIRED, "a '=' is missing between a name and its value"},
    {XML_ERR_GT_REQUIRED, "a tag does not end with '>' where it should"},
    {XML_ERR_LTSLASH_REQUIRED, "an end tag is missing here"},
    {XML_ERR_TAG_NOT_FINISHED, "an element is not closed by its end tag"},
    {XML_ERR_UNDECLARED_ENTITY, "'&%1;' names nothing (write &amp; for an ampersand)"},
    {XML_ERR_ENTITYREF_SEMICOL_MISSING, "a reference that starts with '&' does not end with ';' "
                                        "(write &amp; for an ampersand)"},
    {XML_ERR_ENTITYREF_NO_NAME, "'&' starts no reference here (write &amp; for an ampersand)"},
    {XML_ERR_INVALID_HEX_CHARREF, "a reference '&#x...;' holds no hexadecimal number "
                                  "(write &amp; for an ampersand)"},
    {XML_ERR_INVALID_DEC_CHARREF, "a reference '&#...;' holds no decimal number (write &amp; for an ampersand)"},
    {XML_ERR_INVALID_CHARREF, "a reference '&#...;' holds no number (write &amp; for an ampersand)"},
    {XML_ERR_MISPLACED_CDATA_END, "a text holds ']]>' (write ]]&gt;)"},
    {XML_ERR_CDATA_NOT_FINISHED, "a CDATA section does not end with ']]>'"},
    {XML_ERR_COMMENT_NOT_FINISHED, "a comment does not end with '-->'"},
    {XML_ERR_HYPHEN_IN_COMMENT, "a comment holds '--', which may only end it"},
    {XML_ERR_PI_NOT_STARTED, "'<?' starts a processing instruction without a name"},
    {XML_ERR_PI_NOT_FINISHED, "a processing instruction does not end with '?>'"},
    {XML_ERR_RESERVED_XML_NAME, "an XML declaration (<?xml ...?>) stands after the start of the document"},
    {XML_ERR_XMLDECL_NOT_STARTED, "the XML declaration is malformed"},
    {XML_ERR_XMLDECL_NOT_FINISHED, "the XML declaration does not end with '?>'"},
    {XML_ERR_VERSION_MISSING, "the XML declaration names no version (write <?xml version=\"1.0\"?>)"},
    {XML_ERR_UNKNOWN_VERSION, "the XML declaration names the version %1, which the reader does not read "
                              "(write version=\"1.0\")"},
    {XML_ERR_STANDALONE_VALUE, "\"standalone\" in the XML declaration is neither \"yes\" nor \"no\""},
    {XML_ERR_ENCODING_NAME, "the XML declaration names an encoding by a malformed name"},
    {XML_ERR_STRING_NOT_STARTED, "a value in the XML declaration is not in quotes"},
    {XML_ERR_STRING_NOT_CLOSED, "a value in the XML declaration does not end with its quote"},
    {XML_ERR_NAME_TOO_LONG, "a name is longer than the reader takes"},
    {XML_ERR_NO_MEMORY, "a text or value here is larger than the reader takes"},
    {XML_ERR_DOCUMENT_EMPTY, "the document does not start with an element"},
    {XML_ERR_DOCUMENT_START, "the document does not start with an element"},
    {XML_NS_ERR_UNDEFINED_NAMESPACE, "the prefix %1: names no declared namespace"},
    {XML_NS_ERR_QNAME, "a name holds a colon where no name may"},
    {XML_NS_ERR_COLON, "a name holds a colon where no name may"},
    {XML_NS_ERR_ATTRIBUTE_REDEFINED, "the attribute %1 is given twice, under two prefixes of one namespace"},
    {XML_NS_ERR_XML_NAMESPACE, "a namespace is declared here without its name or for a prefix no document "
                               "may declare"},
    {XML_NS_ERR_EMPTY, "a namespace is declared without its name"},
    {XML_WAR_NS_URI, "a namespace is declared by a name that is not a URI"},
};

// What is said of an error no cause is kept for.
constexpr std::string_view general = "the reader cannot take the XML here";
constexpr std::string_view not_utf8 =
    "the document is not UTF-8 text (documents are read as UTF-8, whatever encoding they declare)";

// words with %1 and %2 put in; nothing when one of them was not reported.
std::optional<std::string> fill(std::string_view words, const Reported& r)
{
  std::string text;
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] != '%' || i + 1 == words.size()) {
      text += words[i];
      continue;
    }
    const std::string_view name = words[++i] == '1' ? r.name1 : r.name2;
    if (name.empty())
      return std::nullopt;
    text += excerpt_for_message(name);
  }
  return text;
}

// The parser's input where it reported error, when it still holds it.
struct Place {
  const xmlChar* base = nullptr;
  const xmlChar* cur = nullptr;
  const xmlChar* end = nullptr;

  explicit Place(const xmlError& error)
  {
    const auto* ctxt = static_cast<const xmlParserCtxt*>(error.ctxt);
    if (!ctxt || !ctxt->input || !ctxt->input->base || !ctxt->input->cur || !ctxt->input->end ||
        ctxt->input->cur < ctxt->input->base || ctxt->input->cur > ctxt->input->end)
      return;
    base = ctxt->input->base;
    cur = ctxt->input->cur;
    end = ctxt->input->end;
  }
  // The byte offset bytes from where the parser stopped; -1 outside what it holds.
  int at(long offset) const
  {
    if (!cur || offset < base - cur || offset >= end - cur)
      return -1;
    return cur[offset];
  }
  // The bytes before where the parser stopped, at most count of them.
  std::string_view before(size_t count) const
  {
    if (!cur)
      return {};
    const size_t held = static_cast<size_t>(cur - base);
    const size_t n = std::min(count, held);
    return {reinterpret_cast<const char*>(cur - n), n};
  }
  bool starts(std::string_view text) const
  {
    return cur && static_cast<size_t>(end - cur) >= text.size() && std::memcmp(cur, text.data(), text.size()) == 0;
  }
};

// "the character U+0001" for a character the document may not hold.
std::string character_name(long value)
{
  char name[32];
  std::snprintf(name, sizeof name, "the character U+%04lX", static_cast<unsigned long>(value));
  return name;
}

// A character no XML document holds. libxml2 gives its value where it
// read it; a reference to U+0000 and a character in an attribute's value
// come without, and a control character in some places comes as a
// sequence of bytes that is not UTF-8.
std::string invalid_character(const xmlError& error, const Place& place)
{
  const int byte = place.at(0);
  const bool control = byte >= 0 && byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
  if (error.str1 && !control)
    return std::string(not_utf8);
  std::string what = "a character";
  if (error.int1 > 0x10FFFF)
    return "the document refers to a character beyond Unicode, which an XML document may not hold";
  if (error.int1 > 0) {
    what = character_name(error.int1);
  } else if (control) {
    what = character_name(byte);
  } else {
    // After a reference the parser stands past its ';': "&#0;", "&#x00;".
    const std::string_view ref = place.before(16);
    const size_t amp = ref.rfind("&#");
    if (amp != std::string_view::npos && ref.ends_with(";")) {
      std::string_view digits = ref.substr(amp + 2, ref.size() - amp - 3);
      if (!digits.empty() && (digits[0] == 'x' || digits[0] == 'X'))
        digits.remove_prefix(1);
      if (!digits.empty() && digits.find_first_not_of('0') == std::string_view::npos)
        what = character_name(0);
    }
  }
  return "the document holds " + what + ", which an XML document may not hold";
}

// XML_ERR_NAME_REQUIRED: a name is missing after '&' (a reference), after
// '<' (an element) or in a tag (an attribute).
std::string missing_name(const Place& place)
{
  switch (place.at(-1)) {
  case '&':
    return "'&' starts no reference here (write &amp; for an ampersand)";
  case '<':
    if (place.at(0) == '/')
      return "an end tag stands where no element is open";
    if (place.at(0) == '!')
      return "'<!' here starts neither a comment nor a CDATA section";
    return "'<' starts no element here (write &lt; for a less-than sign)";
  case -1:
    return "a name is missing or malformed here";
  default:
    return "an attribute's name is missing or malformed here";
  }
}

// XML_ERR_TAG_NAME_MISMATCH: libxml2 names the element open and the name
// the end tag gives, or stands in a word of its own for an end tag whose
// name it could not read; the end tag just read shows which.
std::string mismatched_end(const xmlError& error, const Place& place)
{
  const std::string_view open = error.str1 ? error.str1 : "";
  const std::string_view given = error.str2 ? error.str2 : "";
  const std::string line = std::to_string(error.int1);
  if (open.empty())
    return "an end tag closes another element than the one open";
  if (!given.empty() && place.before(given.size() + 256).find(text_join({"</", given})) != std::string_view::npos)
    return text_join({"the end tag </", excerpt_for_message(given), "> closes <", excerpt_for_message(open), ">, which line ", line,
                      " opened"});
  return text_join({"an end tag here does not name <", excerpt_for_message(open), ">, which line ", line, " opened"});
}

// XML_ERR_INTERNAL_ERROR: libxml2's limit on nesting, or markup it could
// not take (such as "<!" that starts neither a comment nor a CDATA
// section).
std::string internal_error(const xmlError& error, const Place& place)
{
  const auto* ctxt = static_cast<const xmlParserCtxt*>(error.ctxt);
  if (error.int1 > 0 && ctxt && ctxt->nameNr >= error.int1)
    return "the document nests elements more deeply than the reader takes (at most " +
           std::to_string(error.int1) + " levels)";
  if (place.starts("<!"))
    return "'<!' here starts neither a comment nor a CDATA section";
  return std::string(general);
}

} // namespace

std::string excerpt_for_message(std::string_view text)
{
  constexpr size_t longest = 40;
  if (text.size() <= longest)
    return std::string(text);
  size_t cut = longest;
  // Not inside a character: back to the first byte of one.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;
  return text_join({text.substr(0, cut), "..."});
}

std::string SerializingReader::user_message(const xmlError& error) const
{
  if (error.domain != XML_FROM_PARSER && error.domain != XML_FROM_NAMESPACE)
    return std::string(general);
  const auto* ctxt = static_cast<const xmlParserCtxt*>(error.ctxt);
  const Place place(error);
  if (error.code == XML_ERR_INTERNAL_ERROR)
    return internal_error(error, place);
  if (error.code == XML_ERR_INVALID_CHAR)
    return invalid_character(error, place);
  if (error.code == XML_ERR_INVALID_ENCODING)
    return std::string(not_utf8);
  if (error.code == XML_ERR_DOCUMENT_END && ctxt && ctxt->instate == XML_PARSER_EPILOG)
    return "the document goes on after its root element has ended";
  // XML_ERR_DOCUMENT_END is also raised at the end of input inside the
  // document; every other message of a document cut short (an attribute,
  // a tag or a declaration left open) names what the parser missed.
  if (error.code == XML_ERR_DOCUMENT_END || failed_at_end(error))
    return ctxt && ctxt->nameNr == 0 && !(ctxt->myDoc && xmlDocGetRootElement(ctxt->myDoc))
             ? "the document ends before its end: it holds no element"
             : "the document ends before its end";
  if (error.code == XML_ERR_NAME_REQUIRED)
    return missing_name(place);
  if (error.code == XML_ERR_TAG_NAME_MISMATCH)
    return mismatched_end(error, place);
  Reported reported{error.str1 ? error.str1 : "", error.str2 ? error.str2 : ""};
  // A repeated attribute with a prefix comes as the prefix and the name.
  std::string qualified;
  if (error.code == XML_ERR_ATTRIBUTE_REDEFINED && !reported.name2.empty()) {
    qualified = text_join({reported.name1, ":", reported.name2});
    reported.name1 = qualified;
  }
  for (const Cause& cause : causes)
    if (cause.code == error.code)
      if (auto text = fill(cause.words, reported))
        return *text;
  return std::string(general);
}

} // namespace velkaro
