// Faults inside a document, one small document each, as libxml2 reports
// them and as the reader refuses them: in the user's words with the line,
// from a file and from memory alike, never in libxml2's own words.

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "model/serializing_reader.h"
#include "support/test_env.h"

namespace velkaro {
namespace {

// Phrases of libxml2's messages for the faults below (and for others it
// reports), none of which a refusal may hold.
const std::vector<std::string_view> library_phrases = {
    "attributes construct error", "error parsing attribute name", "Opening and ending tag mismatch",
    "Extra content at the end", "redefined", "not defined", "EntityRef", "Unescaped '<'", "AttValue",
    "mandates value for attribute", "StartTag", "Couldn't find end", "expected '>'", "Sequence ']]>'",
    "Double hyphen", "Comment not terminated", "allowed only at the start", "ParsePI", "xmlParse",
    "Malformed declaration", "Blank needed", "parsing XML declaration", "Unsupported version",
    "standalone accepts", "Invalid XML encoding name", "String not", "CharRef", "PCDATA invalid",
    "Namespace prefix", "Failed to parse QName", "Namespaced Attribute", "Empty XML namespace",
    "xml namespace prefix", "is not a valid URI", "internal error", "detected an error", "Document is empty",
    "Start tag expected", "Name too long", "huge text node", "Huge input lookup", "Excessive depth",
    "Input is not proper UTF-8", "indicate encoding", "Premature end", "out of memory", "Bytes: 0x",
    "out of allowed range", "Invalid PI name", "invalid element name", "invalid character in attribute",
    "no target name", "NCName", "unparsable", "xmlns", "XML_PARSE_HUGE"};

// Each case pairs a small document with the exact sentence the reader must refuse it with; the
// same case is checked once read from memory and once from a file.
struct Fault {
  // A short label for the fault, used only as the SCOPED_TRACE text so that a failure names the
  // case that broke.
  const char* what;
  // The whole document as bytes. It may carry control characters or very long names, so it is a
  // std::string rather than a literal pointer.
  std::string text;
  // The full refusal expected, compared for equality. It always starts with "line N: ", where N
  // counts from 1 at the document's first line.
  const char* message;
};

// One of each fault, the body on line 2 and later unless the fault is in
// the declaration.
std::vector<Fault> faults()
{
  const std::string open = "<workspace>\n";
  // The leading newline puts the closing root tag on the line after the body's last line. A fault
  // on the body's last line therefore keeps that line's number.
  const std::string close = "\n</workspace>\n";
  const auto body = [&](const std::string& lines) { return open + lines + close; };
  return {
      {"two attributes without a space between them", body("<cell h=\"1\"v=\"2\"/>"),
       "line 2: a space is missing here, as between two attributes of a tag"},
      {"an attribute without a name", body("<cell h=\"1\" =\"2\"/>"),
       "line 2: an attribute's name is missing or malformed here"},
      {"an end tag closing another element", body("<seq_text>a</seq_txt>"),
       "line 2: the end tag </seq_txt> closes <seq_text>, which line 2 opened"},
      {"an end tag closing an element opened lines before", body("<cell>\n\n</cel>"),
       "line 4: the end tag </cel> closes <cell>, which line 2 opened"},
      {"an end tag without a name", body("<t></>"), "line 2: an end tag here does not name <t>, which line 2 opened"},
      {"an end tag where no element is open", "</workspace>\n", "line 1: an end tag stands where no element is open"},
      {"text after the root element", open + "</workspace>\njunk\n",
       "line 3: the document goes on after its root element has ended"},
      {"a second root element", "<workspace/>\n<workspace/>\n",
       "line 2: the document goes on after its root element has ended"},
      {"an attribute given twice", body("<cell h=\"1\" h=\"2\"/>"), "line 2: the attribute h is given twice"},
      {"an attribute with a prefix given twice", "<workspace xmlns:a=\"u\">\n<t a:x=\"1\" a:x=\"2\"/>" + close,
       "line 2: the attribute a:x is given twice"},
      {"a reference to no entity", body("<t>&foo;</t>"), "line 2: '&foo;' names nothing (write &amp; for an ampersand)"},
      {"a reference to no entity in an attribute", body("<t a=\"&foo;\"/>"),
       "line 2: '&foo;' names nothing (write &amp; for an ampersand)"},
      {"a reference without its ';'", body("<t>a &foo b</t>"),
       "line 2: a reference that starts with '&' does not end with ';' (write &amp; for an ampersand)"},
      {"an ampersand alone", body("<t>a & b</t>"), "line 2: '&' starts no reference here (write &amp; for an ampersand)"},
      {"an ampersand alone in an attribute", body("<t a=\"a & b\"/>"),
       "line 2: '&' starts no reference here (write &amp; for an ampersand)"},
      {"'<' in an attribute's value", body("<t a=\"a<b\"/>"),
       "line 2: the value of an attribute holds '<' (write &lt; for a less-than sign)"},
      {"an attribute without a value", body("<t a/>"), "line 2: the attribute a has no value (write a=\"...\")"},
      {"an attribute's value without quotes", body("<t a=1/>"),
       "line 2: the value of an attribute is not in quotes (write name=\"...\")"},
      {"'<' followed by a blank", body("< t/>"), "line 2: '<' starts no element here (write &lt; for a less-than sign)"},
      {"'<' in a text", body("<t>a < b</t>"), "line 2: '<' starts no element here (write &lt; for a less-than sign)"},
      {"an element's name starting with a digit", body("<1t/>"),
       "line 2: '<' starts no element here (write &lt; for a less-than sign)"},
      {"'<!' of nothing known", body("<!x>"), "line 2: '<!' here starts neither a comment nor a CDATA section"},
      {"a document type declared in lower case", "<!doctype workspace>\n<workspace/>\n",
       "line 1: '<!' here starts neither a comment nor a CDATA section"},
      {"an end tag with more than its name", body("<t></t x>"), "line 2: a tag does not end with '>' where it should"},
      {"']]>' in a text", body("<t>a ]]> b</t>"), "line 2: a text holds ']]>' (write ]]&gt;)"},
      {"'--' inside a comment", body("<!-- a -- b -->"), "line 2: a comment holds '--', which may only end it"},
      {"a declaration after the start", body("<?xml version=\"1.0\"?>"),
       "line 2: an XML declaration (<?xml ...?>) stands after the start of the document"},
      {"a declaration after a blank", " <?xml version=\"1.0\"?>\n<workspace/>\n",
       "line 1: an XML declaration (<?xml ...?>) stands after the start of the document"},
      {"a processing instruction without a name", body("<? a?>"),
       "line 2: '<?' starts a processing instruction without a name"},
      {"a declaration without a version", "<?xml encoding=\"UTF-8\"?>\n<workspace/>\n",
       "line 1: the XML declaration names no version (write <?xml version=\"1.0\"?>)"},
      {"a declaration with an unknown attribute", "<?xml version=\"1.0\" foo=\"bar\"?>\n<workspace/>\n",
       "line 1: the XML declaration does not end with '?>'"},
      {"a declaration of version 2.0", "<?xml version=\"2.0\"?>\n<workspace/>\n",
       "line 1: the XML declaration names the version 2.0, which the reader does not read (write version=\"1.0\")"},
      {"a declaration standing neither alone nor not", "<?xml version=\"1.0\" standalone=\"maybe\"?>\n<workspace/>\n",
       "line 1: \"standalone\" in the XML declaration is neither \"yes\" nor \"no\""},
      {"a declaration with a malformed encoding", "<?xml version=\"1.0\" encoding=\"@@\"?>\n<workspace/>\n",
       "line 1: the XML declaration names an encoding by a malformed name"},
      {"a declaration's version without '='", "<?xml version \"1.0\"?>\n<workspace/>\n",
       "line 1: a '=' is missing between a name and its value"},
      {"a declaration's encoding without quotes", "<?xml version=\"1.0\" encoding=UTF-8?>\n<workspace/>\n",
       "line 1: a value in the XML declaration is not in quotes"},
      {"a hexadecimal reference without a number", body("<t>&#xZZ;</t>"),
       "line 2: a reference '&#x...;' holds no hexadecimal number (write &amp; for an ampersand)"},
      {"a decimal reference without a number", body("<t>&#12a;</t>"),
       "line 2: a reference '&#...;' holds no decimal number (write &amp; for an ampersand)"},
      {"a reference beyond Unicode", body("<t>&#99999999999;</t>"),
       "line 2: the document refers to a character beyond Unicode, which an XML document may not hold"},
      {"a control character in a CDATA section", body("<![CDATA[\x01]]>"),
       "line 2: the document holds the character U+0001, which an XML document may not hold"},
      {"a prefix of no namespace", body("<a:t/>"), "line 2: the prefix a: names no declared namespace"},
      {"an attribute's prefix of no namespace", body("<t a:b=\"1\"/>"),
       "line 2: the prefix a: names no declared namespace"},
      {"a name ending in a colon", body("<a:/>"), "line 2: a name holds a colon where no name may"},
      {"an attribute twice under two prefixes", "<workspace xmlns:a=\"u\" xmlns:b=\"u\">\n<t a:x=\"1\" b:x=\"2\"/>" + close,
       "line 2: the attribute x is given twice, under two prefixes of one namespace"},
      {"a namespace without its name", "<workspace xmlns:a=\"\">" + close, "line 1: a namespace is declared here without its name or for a prefix no document may declare"},
      {"the xml prefix declared", "<workspace xmlns:xml=\"u\">" + close,
       "line 1: a namespace is declared here without its name or for a prefix no document may declare"},
      {"a namespace that is no URI", "<workspace xmlns:a=\"http://[bad\">" + close,
       "line 1: a namespace is declared by a name that is not a URI"},
      {"an element's name longer than the reader takes", body("<" + std::string(60000, 'n') + "/>"),
       "line 2: a name is longer than the reader takes"},
  };
}

// Case-sensitive substring search. It is true as soon as any phrase of library_phrases occurs
// anywhere in message, and false for an empty message.
bool holds_library_phrase(const std::string& message)
{
  // std::any_of stops at the first phrase found. The list only has to hold fragments, not whole
  // library sentences.
  return std::any_of(library_phrases.begin(), library_phrases.end(),
                     [&](std::string_view phrase) { return message.find(phrase) != std::string::npos; });
}

// Checks that text is refused with exactly message, both from memory and from a file on disk, by
// two separate readers.
void expect_refused(const test::TempDir& dir, const std::string& text, const std::string& message)
{
  // Every call writes to the same name in dir, so each case overwrites the previous case's file.
  const std::string path = dir.file("refused.xml");
  // Binary mode writes the bytes unchanged, so the reader sees the same newlines, and the same
  // line numbers, as the memory case. The temporary stream is destroyed, and so flushed and
  // closed, at the end of this statement, before any reader opens the path.
  std::ofstream(path, std::ios::binary) << text;
  // Memory first, then file; both loops run the same four checks. The trace tells which source a
  // failure came from.
  for (const bool from_file : {false, true}) {
    SCOPED_TRACE(from_file ? "from a file" : "from memory");
    const auto reader = from_file ? SerializingReader::create(path) : SerializingReader::create_memory_for_copy(text);
    // read_to_end() must report failure. The error text is checked even when it does not, so a
    // wrong acceptance still shows what the reader said.
    EXPECT_FALSE(reader->read_to_end());
    // Copied into a string so that the three checks below compare one and the same text.
    const std::string error = reader->get_error();
    EXPECT_EQ(error, message);
    // rfind with position 0 only tests the prefix. It fails separately when the sentence lacks its
    // line, even if the equality above already failed for another reason.
    EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
    // The refusal must not pass on any libxml2 wording, whatever else it says. The full message is
    // printed when it does.
    EXPECT_FALSE(holds_library_phrase(error)) << error;
  }
}

// Runs every case in faults() through expect_refused. A failing case does not stop the others,
// since every check is an EXPECT.
TEST(XmlFaults, EachFaultIsToldInTheUsersWordsWithItsLine)
{
  // One temporary directory serves all cases; each case overwrites the same file in it.
  test::TempDir dir;
  for (const Fault& f : faults()) {
    // This trace nests with the memory/file trace inside expect_refused, so a failure names both
    // the fault and the source.
    SCOPED_TRACE(f.what);
    expect_refused(dir, f.text, f.message);
  }
}

// A fault no cause is kept for is told by a general sentence, still with
// its line: here a value larger than libxml2 takes without its option for
// huge documents.
TEST(XmlFaults, AFaultWithoutItsOwnCauseGetsTheGeneralSentence)
{
  // A directory of its own for this single case.
  test::TempDir dir;
  expect_refused(dir, "<workspace>\n<t a=\"" + std::string(11 << 20, 'x') + "\"/>\n</workspace>\n",
                 "line 2: the reader cannot take the XML here");
}

} // namespace
} // namespace velkaro
