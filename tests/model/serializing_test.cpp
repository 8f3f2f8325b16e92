/*
 * Tests the XML writer and reader used for saved documents. SampleDoc writes a small nested
 * document and reads it back with skip_to_element and foreach_subtree, both in memory and through
 * a file, and the written bytes are compared with a fixed text. Other tests pin down how the
 * reader steps over nodes and walks subtrees, how parse errors are worded with their line, and how
 * writer misuse and failing output are reported. They also cover how integers in attributes are
 * clamped and the exact bytes of each writer layout. One test compares the reader's text and
 * attributes, node by node, with what libxml2's own reader functions return for the same document.
 */
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <libxml/xmlreader.h>

#include "model/iserializable.h"
#include "model/serializing_reader.h"
#include "model/serializing_writer.h"
#include "support/test_env.h"

namespace velkaro {
namespace {

std::string read_file(const std::string& path)
{
  // Binary mode, so the bytes come back exactly as written and can be compared with an expected
  // text byte for byte.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& text)
{
  // A temporary ofstream opened for output truncates the file, so text replaces any earlier
  // content; binary mode keeps line endings unchanged.
  std::ofstream(path, std::ios::binary) << text;
}

// Text with everything that needs escaping, and more than ASCII.
const std::string tricky = "a < b && \"q\" 'z' > c \xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80 \t\r\n end";

// A small document in the shape of the editor's files.
struct SampleDoc : ISerializable {
  // The calls are chained with && so the first failing call stops all later ones and write()
  // returns false. The tree is workspace > element_cells > cell(h, v) > text(label, text),
  // followed by a second cell with no attributes or children.
  bool write(SerializingWriter& w) override
  {
    bool ok = w.start_element("workspace");
    ok = ok && w.start_element("element_cells");
    ok = ok && w.start_element("cell") && w.write_attribute("h", "1") && w.write_attribute("v", "2");
    ok = ok && w.start_element("text") && w.write_attribute("label", tricky) &&
         w.write_text(tricky) && w.end_element();
    ok = ok && w.end_element();
    ok = ok && w.start_element("cell") && w.end_element(); // written as an empty tag
    // Closes element_cells and then workspace; the order of end_element calls must mirror the
    // start_element calls.
    ok = ok && w.end_element() && w.end_element();
    return ok;
  }

  // Reads back what write() wrote, the way element readers walk a document.
  bool read(SerializingReader& r) override
  {
    // The document is entered by name, then its subtree is walked. Any node that is not a start
    // element is passed over.
    if (!r.skip_to_element("workspace"))
      return false;
    return r.foreach_subtree([&] {
      // End elements and text nodes at this level carry nothing the sample needs; returning true
      // keeps the walk going.
      if (!r.get_is_start_element())
        return true;
      const std::string name = r.get_name();
      if (name == "cell") {
        // A missing attribute becomes "-", so the second, bare cell is recorded as "-,-" and the
        // first as "1,2".
        cells.push_back(r.get_attribute("h").value_or("-") + "," + r.get_attribute("v").value_or("-"));
      } else if (name == "text") {
        label = r.get_attribute("label").value_or("");
        // At a start element get_text gives the element's gathered text, read before the nested
        // walk moves the reader away from the start tag.
        text_content = r.get_text();
        // The nested walk consumes the text element up to its end tag, so the outer walk never
        // sees its text node. Its result becomes the outer callback's result, so a failure inside
        // also ends the outer walk.
        return r.foreach_subtree([&] {
          if (r.get_is_text())
            text = r.get_text();
          return true;
        });
      }
      return true;
    });
  }

  // Filled by read(): cells in document order as "h,v", the label attribute, the text node seen
  // inside <text>, and the text gathered at its start tag.
  std::vector<std::string> cells;
  std::string label;
  std::string text;
  std::string text_content;
};

// The exact bytes SampleDoc::write produces: a UTF-8 declaration, one space of indentation per
// level and a final newline. In the attribute, tab, CR and LF become character references; in the
// text only CR does. The bare cell is written as an empty tag.
const char* const sample_text =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<workspace>\n"
    " <element_cells>\n"
    "  <cell h=\"1\" v=\"2\">\n"
    "   <text label=\"a &lt; b &amp;&amp; &quot;q&quot; 'z' &gt; c \xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80 "
    "&#9;&#13;&#10; end\">a &lt; b &amp;&amp; &quot;q&quot; 'z' &gt; c \xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80 "
    "\t&#13;\n end</text>\n"
    "  </cell>\n"
    "  <cell/>\n"
    " </element_cells>\n"
    "</workspace>\n";

void expect_sample_read_back(SerializingReader& reader)
{
  // Checks a reader that holds sample_text. Both the walked text node and the gathered text must
  // equal tricky, so escaping and references survive the round trip.
  SampleDoc doc;
  EXPECT_TRUE(doc.read(reader)) << reader.get_error();
  EXPECT_FALSE(reader.has_error()) << reader.get_error();
  EXPECT_EQ(doc.cells, (std::vector<std::string>{"1,2", "-,-"}));
  EXPECT_EQ(doc.label, tricky);
  EXPECT_EQ(doc.text, tricky);
  EXPECT_EQ(doc.text_content, tricky);
  // The outer foreach_subtree ends standing on </workspace>. read_to_end() then confirms that
  // nothing follows the root.
  EXPECT_TRUE(reader.get_is_end_element());
  EXPECT_EQ(reader.get_name(), "workspace");
  EXPECT_TRUE(reader.read_to_end());
}

TEST(Serializing, MemoryRoundTripKeepsDeclarationIndentationAndText)
{
  // A memory writer reports get_for_copy() as true and keeps its output in get_text().
  auto writer = SerializingWriter::create_memory_for_copy();
  EXPECT_TRUE(writer->get_for_copy());
  SampleDoc doc;
  ASSERT_TRUE(doc.write(*writer));
  ASSERT_TRUE(writer->finish()) << writer->get_error();
  EXPECT_EQ(writer->get_text(), sample_text);

  // The writer's own output is fed back, so what the writer escapes the reader must restore.
  auto reader = SerializingReader::create_memory_for_copy(writer->get_text());
  EXPECT_TRUE(reader->get_for_copy());
  expect_sample_read_back(*reader);
}

TEST(Serializing, FileRoundTripWritesTheSameDocument)
{
  test::TempDir dir;
  const std::string path = dir.file("doc.xml");
  // Pre-filled with longer content, so any leftover byte after the new document would show that
  // the file was not truncated.
  write_file(path, "old and longer content that the writer must truncate away .........");
  auto writer = SerializingWriter::create(path);
  EXPECT_FALSE(writer->get_for_copy());
  SampleDoc doc;
  ASSERT_TRUE(doc.write(*writer));
  ASSERT_TRUE(writer->finish()) << writer->get_error();
  EXPECT_FALSE(writer->has_error());
  // A file writer keeps nothing in memory: its text goes only to the file.
  EXPECT_EQ(writer->get_text(), "");
  EXPECT_EQ(read_file(path), sample_text);

  auto reader = SerializingReader::create(path);
  EXPECT_FALSE(reader->get_for_copy());
  expect_sample_read_back(*reader);
}

TEST(Serializing, WriteElementWrapsTheCallback)
{
  auto writer = SerializingWriter::create_memory_for_copy();
  // Attributes written inside the callback go on <a> because no child has been started yet. An
  // empty callback, as for b, gives the empty tag <b/>.
  writer->write_element("a", [&] {
    EXPECT_TRUE(writer->write_attribute("k", "1"));
    writer->write_element("b", {});
  });
  ASSERT_TRUE(writer->finish());
  EXPECT_EQ(writer->get_text(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a k=\"1\">\n <b/>\n</a>\n");
}

TEST(Serializing, CharactersXmlDoesNotAllowAreLeftOutSoTheDocumentReadsBack)
{
  // libxml2 writes control characters as they are and its parser then
  // refuses the document; bytes that are not UTF-8 would be refused too.
  const std::string raw = std::string("a\x01" "b\x0B\x1F" "c\x7F" "d") + '\0' +
                          "e\xEF\xBF\xBE" "f\xFF" "g\xE6\x97" "\t\n\r";
  // DEL is allowed; U+FFFE and U+0000 go; broken UTF-8 becomes U+FFFD per byte.
  const std::string expected = "abc\x7F" "def\xEF\xBF\xBD" "g\xEF\xBF\xBD\xEF\xBF\xBD\t\n\r";
  // The same raw bytes go into an attribute and a text, so both paths of character filtering are
  // checked against one expected string.
  auto writer = SerializingWriter::create_memory_for_copy();
  EXPECT_TRUE(writer->start_element("t"));
  EXPECT_TRUE(writer->write_attribute("a", raw));
  EXPECT_TRUE(writer->write_text(raw));
  EXPECT_TRUE(writer->end_element());
  ASSERT_TRUE(writer->finish());

  auto reader = SerializingReader::create_memory_for_copy(writer->get_text());
  // The first step lands on <t>. There get_text gives the gathered text and get_attribute gives
  // the filtered value.
  ASSERT_TRUE(reader->next()) << reader->get_error();
  EXPECT_EQ(reader->get_attribute("a"), expected);
  EXPECT_EQ(reader->get_text(), expected);
  EXPECT_TRUE(reader->read_to_end()) << reader->get_error();
}

TEST(Serializing, ReaderStepsOnlyOverStartEndAndTextNodes)
{
  // Holds a comment, a processing instruction and a CDATA section. None of them appears among the
  // steps, and the CDATA text is not reported as a text node.
  auto reader = SerializingReader::create_memory_for_copy(
      "<?xml version=\"1.0\"?>\n<!-- c -->\n<a x=\"1\"><?pi y?><b/><![CDATA[skipped]]>t<c>"
      "</c><!-- c --></a>\n");
  std::vector<std::string> nodes;
  EXPECT_EQ(reader->get_text(), "") << "nothing before the first step";
  while (reader->next()) {
    // Any node that is neither a start nor an end element is taken as text, because the reader
    // reports only these three kinds.
    std::string kind = reader->get_is_start_element() ? "start" : reader->get_is_end_element() ? "end" : "text";
    nodes.push_back(kind + " " + reader->get_name() + " " + std::to_string(reader->get_depth()));
  }
  EXPECT_FALSE(reader->has_error()) << reader->get_error();
  // Depth counts from 0 at the root, and an end element has the same depth as its start.
  EXPECT_EQ(nodes, (std::vector<std::string>{"start a 0", "start b 1", "text #text 1", "start c 1",
                                             "end c 1", "end a 0"}));
  // The type of the last node read stays.
  EXPECT_TRUE(reader->get_is_end_element());
  // A step past the end returns false and leaves the last node's type in place.
  EXPECT_FALSE(reader->next());
  EXPECT_TRUE(reader->get_is_end_element());
}

TEST(Serializing, ForeachSubtreeWalksToTheEndElement)
{
  const std::string doc = "<r><empty/><bare></bare><full><x><y>1</y></x><z/></full><after/></r>";
  auto reader = SerializingReader::create_memory_for_copy(doc);
  int calls = 0;
  // The comma operator counts the call and then yields true, so the walk is never stopped by this
  // callback.
  auto count = [&] { return ++calls, true; };

  ASSERT_TRUE(reader->skip_to_element("empty"));
  // An empty tag has no end node to walk to, so foreach_subtree returns false without moving: the
  // reader is still on <empty>.
  EXPECT_FALSE(reader->foreach_subtree(count)) << "an empty tag has no subtree";
  EXPECT_EQ(reader->get_name(), "empty");
  EXPECT_TRUE(reader->get_is_start_element());

  ASSERT_TRUE(reader->skip_to_element("bare"));
  EXPECT_TRUE(reader->skip_to_element("bare")) << "standing on it: found without moving";
  // <bare></bare> has no children, so the callback is never called, yet the walk succeeds and ends
  // on the end tag.
  EXPECT_TRUE(reader->foreach_subtree(count));
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(reader->get_is_end_element());
  EXPECT_EQ(reader->get_name(), "bare");
  EXPECT_EQ(reader->get_text(), "") << "an end element has no text";

  // A false on the first call: no more calls, but the walk still ends on </full>.
  ASSERT_TRUE(reader->skip_to_element("full"));
  // The callback stops further calls at once. The walk still consumes the rest of <full>, so the
  // next step reaches the sibling <after>.
  EXPECT_FALSE(reader->foreach_subtree([&] { return ++calls, false; }));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(reader->get_is_end_element());
  EXPECT_EQ(reader->get_name(), "full");
  ASSERT_TRUE(reader->next());
  EXPECT_EQ(reader->get_name(), "after");

  // Searching for a name that never comes runs to the end of the document; this is a failure but
  // not an error.
  EXPECT_FALSE(reader->skip_to_element("nowhere"));
  EXPECT_FALSE(reader->has_error());
}

TEST(Serializing, NestedSubtreeWalksConsumeTheirElements)
{
  auto reader = SerializingReader::create_memory_for_copy(
      "<r><x><y>1</y><y>2</y></x><y>3</y></r>");
  // Moves onto <r> so that the walk covers r's subtree.
  ASSERT_TRUE(reader->next());
  std::vector<std::string> outer;
  std::vector<std::string> inner;
  // The inner walk consumes all of <x>, so the outer callback sees only the nodes after </x>: the
  // start of the second-level y, its text "3" and its end.
  EXPECT_TRUE(reader->foreach_subtree([&] {
    if (reader->get_is_start_element() && reader->get_name() == "x")
      return reader->foreach_subtree([&] {
        if (reader->get_is_text())
          inner.push_back(reader->get_text());
        return true;
      });
    if (reader->get_is_text())
      outer.push_back(reader->get_text());
    return true;
  }));
  EXPECT_EQ(inner, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(outer, (std::vector<std::string>{"3"}));
  // After the outer walk the reader stands on </r>.
  EXPECT_EQ(reader->get_name(), "r");
}

TEST(Serializing, AnErrorInsideASubtreeIsNotASuccess)
{
  // Padded so that the error lies beyond what the reader parses ahead.
  std::string doc = "<r><a>1</a>";
  // 5000 empty elements push the fault, an end tag that does not match <b>, beyond the reader's
  // lookahead, so the walk is already under way when the error is found.
  for (int i = 0; i < 5000; ++i)
    doc += "<p/>";
  auto reader = SerializingReader::create_memory_for_copy(doc + "<b>2</r>");
  ASSERT_TRUE(reader->next()) << reader->get_error();
  std::vector<std::string> seen;
  // The callback always returns true, so the false result can only come from the parse error.
  EXPECT_FALSE(reader->foreach_subtree([&] {
    seen.push_back(reader->get_name());
    return true;
  }));
  EXPECT_TRUE(reader->has_error());
  EXPECT_NE(reader->get_error().find("line 1: "), std::string::npos) << reader->get_error();
  // Once an error is set, both further steps and read_to_end() refuse.
  EXPECT_FALSE(reader->next());
  EXPECT_FALSE(reader->read_to_end());
}

TEST(Serializing, ReaderOfAMissingFileIsEmptyWithoutError)
{
  test::TempDir dir;
  // A missing file, a missing directory and an empty path all count as an empty document rather
  // than an error.
  for (const std::string& path : {dir.file("missing.xml"), dir.file("no/such/dir.xml"), std::string()}) {
    auto reader = SerializingReader::create(path);
    EXPECT_FALSE(reader->next()) << path;
    EXPECT_FALSE(reader->has_error()) << path << ": " << reader->get_error();
    EXPECT_FALSE(reader->skip_to_element("workspace"));
    EXPECT_FALSE(reader->foreach_subtree([] { return true; }));
    EXPECT_EQ(reader->get_name(), "");
    EXPECT_EQ(reader->get_attribute("h"), std::nullopt);
    // Before any node has been read, the depth is -1 and the name, attributes and text are empty.
    EXPECT_EQ(reader->get_depth(), -1);
    EXPECT_EQ(reader->get_text(), "");
    // An empty document has no trailing content, so read_to_end() succeeds.
    EXPECT_TRUE(reader->read_to_end());
  }
}

TEST(Serializing, FilesThatExistButAreNoDocumentsAreErrors)
{
  test::TempDir dir;
  // A zero-byte file exists, so unlike a missing file it is an error.
  write_file(dir.file("empty.xml"), "");
  // Big enough that the error lies beyond what the reader parses ahead.
  std::string trailing = "<?xml version=\"1.0\"?>\n<a>";
  // 5000 empty elements put the second root, <b/>, beyond the reader's lookahead.
  for (int i = 0; i < 5000; ++i)
    trailing += "<x/>";
  write_file(dir.file("trailing.xml"), trailing + "</a>\n<b/>\n");
  // A FIFO nobody writes to must be refused at once, not block the open.
  ASSERT_EQ(mkfifo(dir.file("fifo.xml").c_str(), 0600), 0);
  // An empty file, a directory, a FIFO and /dev/zero each exist but hold no document, and each
  // must end in an error.
  for (const std::string& path : {dir.file("empty.xml"), dir.path().string(), dir.file("fifo.xml"),
                                  std::string("/dev/zero")}) {
    auto reader = SerializingReader::create(path);
    EXPECT_FALSE(reader->next()) << path;
    EXPECT_TRUE(reader->has_error()) << path;
    EXPECT_FALSE(reader->get_error().empty()) << path;
  }
  // Broken after the root: what the caller reads comes first, read_to_end() refuses.
  auto reader = SerializingReader::create(dir.file("trailing.xml"));
  ASSERT_TRUE(reader->skip_to_element("a")) << reader->get_error();
  EXPECT_FALSE(reader->read_to_end());
  EXPECT_NE(reader->get_error().find("line 3: "), std::string::npos) << reader->get_error();
}

// Documents refused by the XML parser, each with its cause in the user's
// words, from a file and from memory alike.
TEST(Serializing, ParseErrorsNameTheirCause)
{
  test::TempDir dir;
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  std::string deep = declaration + "<workspace>\n";
  for (int i = 0; i < 300; ++i)
    deep += "<a>";
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
    {"cut off after a start tag", declaration + "<workspace>\n <element_cells>\n",
     "line 3: the document ends before its end"},
    {"cut off after an empty element", declaration + "<workspace>\n <element_cells>\n  <cell h=\"1\" v=\"1\"/>",
     "line 4: the document ends before its end"},
    {"cut off after an end tag", declaration + "<workspace>\n <element_cells>\n </element_cells>\n",
     "line 4: the document ends before its end"},
    {"the declaration only", declaration, "line 2: the document ends before its end: it holds no element"},
    {"the declaration only, without a line break", declaration.substr(0, declaration.size() - 1),
     "line 1: the document ends before its end: it holds no element"},
    {"nested 300 levels deep", deep,
     "line 3: the document nests elements more deeply than the reader takes (at most 256 levels)"},
    {"ISO-8859-1 declared",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<workspace>\n<text>caf\xe9</text>\n</workspace>\n",
     "line 3: the document is not UTF-8 text (documents are read as UTF-8, whatever encoding they declare)"},
    {"Latin-1 without a declaration", "<workspace>\n<text>caf\xe9</text>\n</workspace>\n",
     "line 2: the document is not UTF-8 text (documents are read as UTF-8, whatever encoding they declare)"},
    // Cut anywhere: in a tag's name, an attribute's name or value, a text,
    // an end tag, the declaration.
    {"cut off in a tag's name", declaration + "<workspace>\n <element_ce", "line 3: the document ends before its end"},
    {"cut off in an attribute's name", declaration + "<workspace>\n <cell h", "line 3: the document ends before its end"},
    {"cut off after an attribute's =", declaration + "<workspace>\n <cell h=", "line 3: the document ends before its end"},
    {"cut off in an attribute's value", declaration + "<workspace>\n <cell h=\"1", "line 3: the document ends before its end"},
    {"cut off before a tag's >", declaration + "<workspace>\n <cell h=\"1\" ", "line 3: the document ends before its end"},
    {"cut off in an empty tag", declaration + "<workspace>\n <cell/", "line 3: the document ends before its end"},
    {"cut off in a text", declaration + "<workspace>\n <text>abc", "line 3: the document ends before its end"},
    {"cut off in an end tag", declaration + "<workspace>\n <text>abc</te", "line 3: the document ends before its end"},
    {"cut off in the declaration", "<?xml vers", "line 1: the document ends before its end: it holds no element"},
    {"cut off in a comment", declaration + "<workspace>\n<!-- a", "line 3: the document ends before its end"},
    // Characters no XML document holds, written or referred to.
    {"a reference to NUL", declaration + "<workspace>\n<text>a&#0;b</text>\n</workspace>\n",
     "line 3: the document holds the character U+0000, which an XML document may not hold"},
    {"a reference to a control character in an attribute",
     declaration + "<workspace>\n<text role=\"&#x1B;\">a</text>\n</workspace>\n",
     "line 3: the document holds the character U+001B, which an XML document may not hold"},
    {"a reference to a surrogate", declaration + "<workspace>\n\n<text>&#xD800;</text>\n</workspace>\n",
     "line 4: the document holds the character U+D800, which an XML document may not hold"},
    {"a control character in a text", declaration + "<workspace>\n<text>a\x01" "b</text>\n</workspace>\n",
     "line 3: the document holds the character U+0001, which an XML document may not hold"},
    {"a control character in an attribute", declaration + "<workspace>\n<text role=\"\x02\">a</text>\n</workspace>\n",
     "line 3: the document holds the character U+0002, which an XML document may not hold"},
    // Faults that are no cut, also at the very end of the input (more in
    // xml_faults_test.cpp).
    {"an attribute value without quotes", declaration + "<workspace>\n<text role=1>a</text>\n</workspace>\n",
     "line 3: the value of an attribute is not in quotes (write name=\"...\")"},
    {"an element after the root's end", declaration + "<workspace>\n</workspace>\n<x/>\n",
     "line 4: the document goes on after its root element has ended"},
    {"a mismatched end tag", declaration + "<workspace>\n</work>\n",
     "line 3: the end tag </work> closes <workspace>, which line 2 opened"},
    {"a mismatched end tag at the very end", declaration + "<workspace>\n</work>",
     "line 3: the end tag </work> closes <workspace>, which line 2 opened"},
    {"an attribute given twice at the very end", declaration + "<workspace role=\"1\" role=\"2\"/>",
     "line 2: the attribute role is given twice"},
  };
  // Each case is written to one file and read from it and from memory. Both must give exactly the
  // same message, with the same line.
  for (const Case& c : cases) {
    write_file(dir.file("refused.xml"), c.text);
    for (const bool from_file : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (from_file ? " (file)" : " (memory)"));
      const auto reader = from_file ? SerializingReader::create(dir.file("refused.xml"))
                                    : SerializingReader::create_memory_for_copy(c.text);
      // read_to_end() drives the whole document, so the error is met wherever it lies.
      EXPECT_FALSE(reader->read_to_end());
      EXPECT_EQ(reader->get_error(), c.message);
    }
  }
}

TEST(Serializing, WriterWithoutAFileFailsEveryOperation)
{
  test::TempDir dir;
  // The directory does not exist, so the open fails when the writer is created.
  const std::string path = dir.file("no/such/dir/doc.xml");
  auto writer = SerializingWriter::create(path);
  EXPECT_TRUE(writer->has_error());
  // The error names the path so that the user can tell which file failed.
  EXPECT_NE(writer->get_error().find(path), std::string::npos) << writer->get_error();
  // Once the writer is in error, every later call fails too.
  EXPECT_FALSE(writer->start_element("a"));
  EXPECT_FALSE(writer->write_attribute("k", "v"));
  EXPECT_FALSE(writer->write_text("t"));
  EXPECT_FALSE(writer->end_element());
  EXPECT_FALSE(writer->finish());

  // With an empty path there is no file to open, so finish() fails.
  auto unnamed = SerializingWriter::create("");
  EXPECT_FALSE(unnamed->finish());
}

TEST(Serializing, WriterReportsAFailedWriteAtFinish)
{
  // Every write to /dev/full fails with "no space left".
  auto writer = SerializingWriter::create("/dev/full");
  // Opening /dev/full succeeds where it exists; only writing to it fails.
  if (writer->has_error())
    GTEST_SKIP() << "/dev/full cannot be opened here: " << writer->get_error();
  EXPECT_TRUE(writer->start_element("a"));
  // These writes succeed because the bytes are buffered. The failure shows only when finish()
  // flushes them, and the error then names the file.
  EXPECT_TRUE(writer->write_text("small enough to stay in the buffer"));
  EXPECT_FALSE(writer->finish());
  EXPECT_TRUE(writer->has_error());
  EXPECT_NE(writer->get_error().find("/dev/full"), std::string::npos) << writer->get_error();
}

TEST(Serializing, MisuseOfTheWriterIsAFailure)
{
  auto closing_nothing = SerializingWriter::create_memory_for_copy();
  // Closing with nothing open fails, and the failure sticks: finish() fails as well.
  EXPECT_FALSE(closing_nothing->end_element());
  EXPECT_FALSE(closing_nothing->finish());

  auto late_attribute = SerializingWriter::create_memory_for_copy();
  EXPECT_TRUE(late_attribute->start_element("a"));
  EXPECT_TRUE(late_attribute->write_text("t"));
  // An attribute after text has been written to the element fails, and finish() then reports the
  // failure.
  EXPECT_FALSE(late_attribute->write_attribute("k", "v"));
  EXPECT_FALSE(late_attribute->finish());

  // finish() closes what is open; nothing is written afterwards.
  auto finished = SerializingWriter::create_memory_for_copy();
  EXPECT_TRUE(finished->start_element("a"));
  EXPECT_TRUE(finished->start_element("b"));
  // finish() closes <b> as an empty tag and then <a>. Any later call fails and leaves the text as
  // it was.
  EXPECT_TRUE(finished->finish());
  EXPECT_EQ(finished->get_text(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n <b/>\n</a>\n");
  EXPECT_FALSE(finished->start_element("c"));
  EXPECT_FALSE(finished->finish());
  EXPECT_EQ(finished->get_text(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n <b/>\n</a>\n");
}

TEST(Serializing, NamesThatAreNotXmlNamesFailInsteadOfBreakingTheDocument)
{
  // The names include an empty name, spaces and markup characters, a leading digit, a leading
  // hyphen, an embedded NUL, a byte that is not UTF-8, and names with a colon.
  const std::string bad_names[] = {"", "a b", "a<", "1a", "a>b", "-a", "a\"", "a=b", std::string("a\0b", 3),
                                   "\xFF", "x:y", ":a"};
  for (const std::string& name : bad_names) {
    auto element = SerializingWriter::create_memory_for_copy();
    // A refused element name makes finish() fail and leaves a message behind.
    EXPECT_FALSE(element->start_element(name)) << '"' << name << '"';
    EXPECT_FALSE(element->finish()) << '"' << name << '"';
    EXPECT_FALSE(element->get_error().empty());

    auto attribute = SerializingWriter::create_memory_for_copy();
    EXPECT_TRUE(attribute->start_element("a"));
    EXPECT_FALSE(attribute->write_attribute(name, "v")) << '"' << name << '"';
    EXPECT_FALSE(attribute->finish()) << '"' << name << '"';
  }

  auto twice = SerializingWriter::create_memory_for_copy();
  EXPECT_TRUE(twice->start_element("a"));
  EXPECT_TRUE(twice->write_attribute("h", "1"));
  // The second value for h fails, and the message quotes the name.
  EXPECT_FALSE(twice->write_attribute("h", "2"));
  EXPECT_FALSE(twice->finish());
  EXPECT_NE(twice->get_error().find("\"h\""), std::string::npos) << twice->get_error();

  // Whatever a writer accepts, a reader reads back; each element has its own attributes.
  auto writer = SerializingWriter::create_memory_for_copy();
  // Names that start with an underscore or with a non-ASCII letter, and that hold digits, dots and
  // hyphens, are accepted and must read back unchanged.
  EXPECT_TRUE(writer->start_element("element_cells"));
  EXPECT_TRUE(writer->write_attribute("_x", "1"));
  EXPECT_TRUE(writer->start_element("\xC3\xA9t\xC3\xA9_2.a-b"));
  EXPECT_TRUE(writer->write_attribute("_x", "2"));
  ASSERT_TRUE(writer->finish()) << writer->get_error();
  auto reader = SerializingReader::create_memory_for_copy(writer->get_text());
  ASSERT_TRUE(reader->next()) << reader->get_error();
  // Each element has its own _x, so the values 1 and 2 must not mix.
  EXPECT_EQ(reader->get_attribute("_x"), "1");
  ASSERT_TRUE(reader->next());
  EXPECT_EQ(reader->get_name(), "\xC3\xA9t\xC3\xA9_2.a-b");
  EXPECT_EQ(reader->get_attribute("_x"), "2");
  EXPECT_TRUE(reader->read_to_end()) << reader->get_error();
}

TEST(Serializing, IntegersFromDocumentsAreParsedAndClamped)
{
  struct Case {
    const char* text;
    int32_t min, max, expected;
  };
  // Leading whitespace is skipped and one sign is taken. Digits are read up to the first
  // non-digit, and no digits means 0. The result is then clamped into [min, max]: "" with 5..10
  // gives 0, clamped to 5; "1e3" stops at "e", giving 1. Numbers too large for 32 bits end at the
  // nearer bound.
  const std::vector<Case> cases = {
      {"", -100, 100, 0},
      {"42", -100, 100, 42},
      {" \t\n-0012abc", -100, 100, -12},
      {"+7", -100, 100, 7},
      {"x1", -100, 100, 0},
      {"--1", -100, 100, 0},
      {"1e3", -100, 100, 1},
      {"65536", 0, 65535, 65535},
      {"-1", 0, 65535, 0},
      {"2147483648", INT32_MIN, INT32_MAX, INT32_MAX},
      {"-2147483648", INT32_MIN, INT32_MAX, INT32_MIN},
      {"-99999999999999999999999999", INT32_MIN, INT32_MAX, INT32_MIN},
      {"99999999999999999999999999", 0, 10, 10},
      {"", 5, 10, 5},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse_int_prefix(c.text, c.min, c.max), c.expected) << '"' << c.text << '"';

  // get_attribute_int parses like parse_int_prefix: " 12x" gives 12, and -99999999999 is clamped
  // to the minimum of 0.
  auto reader = SerializingReader::create_memory_for_copy("<c h=\" 12x\" v=\"-99999999999\"/>");
  ASSERT_TRUE(reader->next());
  EXPECT_EQ(reader->get_attribute_int("h", 0, 65535), 12);
  EXPECT_EQ(reader->get_attribute_int("v", 0, 65535), 0);
  // A missing attribute gives 0, which lies inside [-1, 65535].
  EXPECT_EQ(reader->get_attribute_int("missing", -1, 65535), 0);
}

} // namespace
} // namespace velkaro

namespace velkaro {
namespace {

// What a reader gives at one node: its type, name, text and the attributes
// asked for.
struct NodeReading {
  // One of libxml2's XML_READER_TYPE_* values, so both sides of the comparison use the same
  // numbers.
  int type;
  std::string name;
  std::string text;
  std::vector<std::optional<std::string>> attributes;

  // A defaulted == lets EXPECT_EQ compare whole vectors of readings.
  bool operator==(const NodeReading&) const = default;
};

// Lets gtest print a differing reading readably, with each missing attribute shown as "none".
std::ostream& operator<<(std::ostream& out, const NodeReading& r)
{
  out << r.type << " <" << r.name << "> \"" << r.text << "\"";
  for (const auto& a : r.attributes)
    out << " " << (a ? "\"" + *a + "\"" : "none");
  return out;
}

// Asked for at every node. The list covers plain names, a name present in only one attribute set,
// a prefixed name and namespace declarations.
const std::vector<std::string> asked_attributes = {"a", "b", "c", "d", "missing", "e", "ns:e", "xmlns", "xmlns:ns"};

// The readings of every start element, end element and text node of doc as
// libxml2's own reader functions give them.
std::vector<NodeReading> libxml2_readings(const std::string& doc)
{
  // Warnings and errors are not collected here; callers check that the reader itself raised no
  // error.
  std::vector<NodeReading> readings;
  // XML_PARSE_NONET forbids network access and XML_PARSE_IGNORE_ENC ignores any declared encoding,
  // matching the reader's rule that documents are read as UTF-8.
  xmlTextReaderPtr reader = xmlReaderForMemory(doc.data(), static_cast<int>(doc.size()), "", nullptr,
                                               XML_PARSE_NONET | XML_PARSE_IGNORE_ENC);
  // Takes ownership of a string that libxml2 allocated, copies it and frees it. A null pointer
  // becomes nullopt, so a missing attribute is kept distinct from an empty one.
  const auto str = [](xmlChar* p) -> std::optional<std::string> {
    if (!p)
      return std::nullopt;
    std::string s(reinterpret_cast<const char*>(p));
    xmlFree(p);
    return s;
  };
  while (xmlTextReaderRead(reader) == 1) {
    const int type = xmlTextReaderNodeType(reader);
    // Comments, processing instructions, CDATA and whitespace nodes are dropped, leaving the node
    // kinds the reader reports.
    if (type != XML_READER_TYPE_ELEMENT && type != XML_READER_TYPE_END_ELEMENT && type != XML_READER_TYPE_TEXT)
      continue;
    // End elements keep an empty text. A start element gets the concatenated text of its whole
    // subtree, and a text node gets its value.
    NodeReading r{type, reinterpret_cast<const char*>(xmlTextReaderConstName(reader)), "", {}};
    if (type == XML_READER_TYPE_TEXT)
      r.text = str(xmlTextReaderValue(reader)).value_or("");
    else if (type == XML_READER_TYPE_ELEMENT)
      r.text = str(xmlTextReaderReadString(reader)).value_or("");
    // Attributes are asked for at every kept node, including end and text nodes, so the reader
    // must answer the same way there too.
    for (const std::string& name : asked_attributes)
      r.attributes.push_back(str(xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar*>(name.c_str()))));
    readings.push_back(std::move(r));
  }
  xmlFreeTextReader(reader);
  return readings;
}

// The text and attributes the reader gives at every node are those of
// libxml2's reader functions: references resolved, CDATA and the text of
// nested elements gathered, comments and processing instructions left
// out, attribute values normalised, prefixed names and namespace
// declarations found.
TEST(Serializing, TextAndAttributesAreWhatLibxml2Gives)
{
  // The contents cover references, CDATA, comments, processing instructions, nested elements,
  // whitespace, non-ASCII text and an empty element body.
  const std::vector<std::string> contents = {
      "hello",
      "a &amp; b &lt;c&gt; &#x41;&#66; &quot;q&apos;",
      "<![CDATA[raw <text> &amp;]]> after",
      "before<!-- comment -->after",
      "x<?pi data?>y",
      "outer <b a=\"in\">bold <i>deep</i></b> tail<e/>",
      "<![CDATA[]]>",
      "<!-- only a comment -->",
      "  spaced\n lines\t",
      "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
      "",
  };
  // The sets include literal tabs and newlines, which XML attribute normalisation changes,
  // character references, which it keeps, and namespace declarations and a prefixed attribute.
  const std::vector<std::string> attribute_sets = {
      "",
      " a=\"1\" b=\"x &amp; y\" c=\"&#x41;&#10;line\" d=\"\"",
      " a='tab\there' b=\"new\nline\" xmlns=\"urn:default\" xmlns:ns=\"urn:ns\" ns:e=\"prefixed\" e=\"plain\"",
      " c=\"&lt;&gt;&apos;&quot;\" missing=\"present after all\"",
  };
  for (const std::string& attributes : attribute_sets)
    for (const std::string& content : contents) {
      // Each content goes into an <r> with a body and is followed by an empty <r/> with the same
      // attributes. The root declares the ns prefix, so ns:e stays bound whichever set is used.
      const std::string doc = "<?xml version=\"1.0\"?>\n<root xmlns:ns=\"urn:ns\"><r" + attributes + ">" +
                              content + "</r><r" + attributes + "/></root>\n";
      SCOPED_TRACE(doc);
      std::vector<NodeReading> ours;
      const auto reader = SerializingReader::create_memory_for_copy(doc);
      while (reader->next()) {
        const int type = reader->get_is_start_element() ? XML_READER_TYPE_ELEMENT
                         : reader->get_is_end_element() ? XML_READER_TYPE_END_ELEMENT
                                                        : XML_READER_TYPE_TEXT;
        // End elements get an empty text, as in libxml2_readings, so only start elements and text
        // nodes compare text.
        NodeReading r{type, reader->get_name(), type == XML_READER_TYPE_END_ELEMENT ? "" : reader->get_text(), {}};
        for (const std::string& name : asked_attributes)
          r.attributes.push_back(reader->get_attribute(name));
        ours.push_back(std::move(r));
      }
      // ASSERT stops this document at once, since a failed parse would make the comparison
      // meaningless.
      ASSERT_FALSE(reader->has_error()) << reader->get_error();
      EXPECT_EQ(ours, libxml2_readings(doc));
    }
}

// The exact bytes of small documents in every layout the writer makes:
// where new lines and indentation go around empty elements, texts and
// children, which characters an attribute or a text escapes, how the
// compact form ends and what a repetition writes. A file in a different
// layout would differ from every file saved before.
TEST(Serializing, WrittenBytesAreExact)
{
  using Form = SerializingWriter::Form;
  // write drives the writer and bytes is its exact expected output. memory_only keeps a case from
  // being repeated on a file.
  struct Case {
    const char* what;
    Form form;
    std::function<void(SerializingWriter&)> write;
    std::string bytes;
    // Repetitions are for memory writers only.
    bool memory_only = false;
  };
  // In attributes LF, tab and CR become references; in text only CR does. Double quotes become
  // &quot; in both, while single quotes stay. Mixed text and children get no added indentation, an
  // empty text still gives an end tag, and the compact form has no declaration but ends with one
  // newline.
  const std::vector<Case> cases = {
      {"nesting, empty elements, escapes", Form::as_file,
       [](SerializingWriter& w) {
         (void)w.start_element("a");
         (void)w.write_attribute("k", "1\n2\t3\r4 <&>\"'");
         (void)w.start_element("b");
         (void)w.write_int_attribute("n", -12);
         (void)w.start_element("c");
         (void)w.write_text("t <&>\"'\r\n\t u");
         (void)w.end_element();
         (void)w.start_element("d");
         (void)w.end_element();
         (void)w.end_element();
         (void)w.start_element("e");
         (void)w.end_element();
         (void)w.end_element();
       },
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<a k=\"1&#10;2&#9;3&#13;4 &lt;&amp;&gt;&quot;'\">\n"
       " <b n=\"-12\">\n"
       "  <c>t &lt;&amp;&gt;&quot;'&#13;\n\t u</c>\n"
       "  <d/>\n"
       " </b>\n"
       " <e/>\n"
       "</a>\n"},
      {"text around a child", Form::as_file,
       [](SerializingWriter& w) {
         (void)w.start_element("a");
         (void)w.write_text("x");
         (void)w.start_element("b");
         (void)w.end_element();
         (void)w.write_text("y");
         (void)w.end_element();
       },
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>x <b/>\ny</a>\n"},
      {"an empty text makes an end tag", Form::as_file,
       [](SerializingWriter& w) {
         (void)w.start_element("a");
         (void)w.start_element("b");
         (void)w.write_text("");
         (void)w.end_element();
         (void)w.end_element();
       },
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n <b></b>\n</a>\n"},
      {"compact, closed by finish", Form::compact,
       [](SerializingWriter& w) {
         (void)w.start_element("a");
         (void)w.write_attribute("v", "\xC3\xA9\n");
         (void)w.start_element("b");
         (void)w.write_text("t<");
         (void)w.end_element();
         (void)w.start_element("c");
       },
       "<a v=\"\xC3\xA9&#10;\"><b>t&lt;</b><c/></a>\n"},
      {"compact repetition", Form::compact,
       [](SerializingWriter& w) {
         (void)w.start_element("r");
         // get_mark gives a position in the output written so far. write_again copies the bytes
         // between two such positions to the end of the output.
         const size_t from = w.get_mark();
         (void)w.start_element("e");
         (void)w.write_attribute("k", "1");
         (void)w.end_element();
         const size_t to = w.get_mark();
         (void)w.start_element("f");
         (void)w.end_element();
         // The copy is made while <r> is still open and comes out as another <e k="1"/> inside it.
         EXPECT_TRUE(w.write_again(from, to));
         (void)w.end_element();
       },
       "<r><e k=\"1\"/><f/><e k=\"1\"/></r>\n", true},
      {"indented repetition", Form::as_file,
       [](SerializingWriter& w) {
         (void)w.start_element("r");
         const size_t from = w.get_mark();
         (void)w.start_element("e");
         (void)w.end_element();
         const size_t to = w.get_mark();
         // The copied bytes are inserted unchanged, so the second <e/> lacks the indentation the
         // first one got, as the expected bytes show.
         EXPECT_TRUE(w.write_again(from, to));
         (void)w.start_element("f");
         (void)w.end_element();
         (void)w.end_element();
       },
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n <e/>\n<e/>\n <f/>\n</r>\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case is first written to memory in its form, and must finish without error.
    const auto memory = SerializingWriter::create_memory_for_copy(c.form);
    c.write(*memory);
    ASSERT_TRUE(memory->finish()) << memory->get_error();
    EXPECT_EQ(memory->get_text(), c.bytes);
    // Compact cases and repetitions are checked in memory only.
    if (c.form != Form::as_file || c.memory_only)
      continue;
    // A file gets the same bytes.
    test::TempDir dir;
    const std::string path = dir.file("doc.xml");
    // An as_file writer writing to disk must produce exactly the same bytes as the memory writer.
    const auto file = SerializingWriter::create(path);
    c.write(*file);
    ASSERT_TRUE(file->finish()) << file->get_error();
    EXPECT_EQ(read_file(path), c.bytes);
  }
}

} // namespace
} // namespace velkaro
