#pragma once
// The inputs kept for a document reader's fuzz target (fuzz/corpus/<kind>_reader:
// real documents as seeds, files named "seed-*", and each finding of the
// fuzzer once mended), read by a kind's tests through the same check the
// target runs, under the tests' sanitizers: a finding that comes back fails
// the suite, not only a fuzz run.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "model/serializing_writer.h"
#include "model/workspace.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace velkaro::test {

// Every kept input of dir passes check; every seed opens in a new
// workspace that make gives, so the fuzzer starts from what opens.
inline void expect_fuzz_corpus_sound(const std::filesystem::path& dir,
                                     const std::function<std::string(std::string_view)>& check,
                                     const std::function<std::shared_ptr<ModelWorkspace>()>& make)
{
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.is_regular_file())
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << dir;
  int seeds = 0;
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    // Hostile inputs log by design (a refused parent link, a missing
    // attribute); what matters is the check.
    LogCapture quiet(static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_MESSAGE));
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(check(bytes.str()), "");
    if (path.filename().string().rfind("seed-", 0) == 0) {
      ++seeds;
      const auto ws = make();
      EXPECT_TRUE(ws->load(path.string())) << ws->get_last_error();
    }
  }
  EXPECT_GE(seeds, 2);
}

// What opening each kept input of dir in a new workspace that make gives
// comes to, by file name: "" when it opens, else why it is refused (the
// words after "Cannot open <path>: "). Every input is named, so that an
// input added to the corpus comes with its outcome, and a reader that
// would come to refuse a document it opened, or to open one it refused,
// shows here.
inline void expect_corpus_outcomes(const std::filesystem::path& dir,
                                   const std::function<std::shared_ptr<ModelWorkspace>()>& make,
                                   const std::map<std::string, std::string>& outcomes)
{
  std::map<std::string, std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.is_regular_file())
      continue;
    LogCapture quiet(static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_MESSAGE));
    const auto ws = make();
    const std::string path = entry.path().string();
    std::string why;
    if (!ws->load(path)) {
      why = ws->get_last_error();
      const std::string start = "Cannot open " + path + ": ";
      if (why.starts_with(start))
        why.erase(0, start.size());
    }
    found[entry.path().filename().string()] = why;
  }
  EXPECT_EQ(found, outcomes);
}

// Every seed kept for the readers of the other kinds (fuzz/corpus/
// <kind>_reader/seed-*), opened over the document open in ws as a file is
// opened, is refused at the first element ws's kind does not hold, naming
// its line and the kind ("line 5: <class> is not an element of a sequence
// diagram"), and ws stays as it was.
inline void expect_other_kinds_refused(ModelWorkspace& ws, const std::vector<std::string>& other_kinds,
                                       const std::string& kind)
{
  const std::filesystem::path corpus = std::filesystem::path(VELKARO_SOURCE_DIR) / "fuzz" / "corpus";
  const std::string before_path = ws.get_file_path();
  const auto before = [&] {
    const auto writer = SerializingWriter::create_memory_for_copy();
    (void)ws.write(*writer);
    (void)writer->finish();
    return writer->get_text();
  };
  const std::string before_text = before();
  int seeds = 0;
  for (const std::string& other : other_kinds)
    for (const auto& entry : std::filesystem::directory_iterator(corpus / (other + "_reader"))) {
      if (entry.path().filename().string().rfind("seed-", 0) != 0)
        continue;
      ++seeds;
      SCOPED_TRACE(entry.path().string());
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string text{std::istreambuf_iterator<char>(in), {}};
      EXPECT_FALSE(ws.load(entry.path().string()));
      const std::string error = ws.get_last_error();
      // The element named is the first of its name in the file.
      const std::string tail = " is not an element of " + kind;
      const size_t open = error.find(": <");
      const size_t close = error.find(">" + tail);
      ASSERT_TRUE(open != std::string::npos && close != std::string::npos && error.ends_with(tail)) << error;
      const std::string name = error.substr(open + 3, close - open - 3);
      size_t at = text.find("<" + name);
      while (at != std::string::npos && std::string_view(" />\n").find(text[at + 1 + name.size()]) == std::string_view::npos)
        at = text.find("<" + name, at + 1);
      ASSERT_NE(at, std::string::npos) << error;
      const long line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n');
      EXPECT_EQ(error, "Cannot open " + entry.path().string() + ": line " + std::to_string(line) + ": <" + name +
                           ">" + tail);
      EXPECT_EQ(before(), before_text);
      EXPECT_EQ(ws.get_file_path(), before_path);
    }
  EXPECT_GE(seeds, 2 * static_cast<int>(other_kinds.size()));
}

} // namespace velkaro::test
