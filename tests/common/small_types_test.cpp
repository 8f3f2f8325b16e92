/*
 * Tests CellRangeSet cutting and overlap, TextRange ordering, the IGen cast, UniqueIdGenerator
 * uniqueness, and open_uri. The open_uri tests point PATH at a temporary directory holding a fake
 * opener script. They then wait through inotify for the file the script moves into place, instead
 * of reading it at once.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/cell_range_set.h"
#include "common/igen.h"
#include "common/open_uri.h"
#include "common/text_range.h"
#include "common/unique_id_generator.h"
#include "support/test_env.h"

namespace velkaro {
namespace {

// Copies the items in the order the set holds them, so tests compare that order and not just
// membership.
std::vector<CellRangeIndex> items(const CellRangeSet& s)
{
  return {s.get_items().begin(), s.get_items().end()};
}

TEST(CellRangeSet, CutQueuesThePieceAfterBeforeTheRest)
{
  CellRangeSet s;
  s.add({2, 8});
  // Cutting {4, 5} out of {2, 8} splits it into {2, 3} and {6, 8}, and the piece after the cut
  // comes first.
  s.cut({4, 5});
  EXPECT_EQ(items(s), (std::vector<CellRangeIndex>{{6, 8}, {2, 3}}));
  EXPECT_TRUE(s.get_is_enable());
  // A cut that covers every item leaves the set empty, and an empty set is not enabled.
  s.cut({0, 9});
  EXPECT_TRUE(items(s).empty());
  EXPECT_FALSE(s.get_is_enable());
}

TEST(CellRangeSet, CutKeepsUntouchedAndDropsCovered)
{
  CellRangeSet s;
  s.add({2, 8});
  s.cut({0, 1});
  EXPECT_EQ(items(s), (std::vector<CellRangeIndex>{{2, 8}}));
  // A cut that overlaps only the end trims it: {8, 10} shortens {2, 8} to {2, 7}.
  s.cut({8, 10});
  EXPECT_EQ(items(s), (std::vector<CellRangeIndex>{{2, 7}}));

  CellRangeSet twice;
  twice.add({1, 3});
  // An equal range added twice is kept twice, and one cut removes both copies.
  twice.add({1, 3});
  EXPECT_EQ(items(twice).size(), 2u);
  twice.cut({1, 3});
  EXPECT_TRUE(items(twice).empty());
}

TEST(CellRangeSet, OverlapAndEnabled)
{
  CellRangeSet s;
  EXPECT_FALSE(s.is_overlap({0, 100}));
  s.add({1, 3});
  s.add({6, 9});
  // Ends count as inside: {3, 6} touches 3 of {1, 3} and 6 of {6, 9}, while {4, 5} touches
  // neither.
  EXPECT_TRUE(s.is_overlap({3, 6}));
  EXPECT_TRUE(s.is_overlap({4, 6}));
  EXPECT_FALSE(s.is_overlap({4, 5}));

  CellRangeSet reversed;
  // A range whose start lies after its end is not enabled.
  reversed.add({5, 2});
  EXPECT_FALSE(reversed.get_is_enable());
  reversed.add({7, 9});
  reversed.cut({20, 21}); // a cut drops what is not enabled afterwards
  EXPECT_EQ(items(reversed), (std::vector<CellRangeIndex>{{7, 9}}));
  EXPECT_TRUE(reversed.get_is_enable());

  CellRangeSet negative;
  negative.add({3, -1});
  EXPECT_FALSE(negative.get_is_enable());
  EXPECT_FALSE(negative.is_overlap({0, 10}));
}

TEST(TextRange, KeepsStartBeforeEnd)
{
  // Arguments are swapped into order, and the size is end minus start: 7 - 3 = 4.
  auto r = TextRange::create(7, 3);
  EXPECT_EQ(r->start, 3);
  EXPECT_EQ(r->end, 7);
  EXPECT_EQ(r->get_size(), 4);
  r->set_range(4, 4);
  EXPECT_EQ(r->get_size(), 0);
  // The copy is independent, so setting it to {0, 9} leaves r at 4.
  auto d = r->dup();
  d->set_range(0, 9);
  EXPECT_EQ(r->start, 4);
  r->clear();
  EXPECT_EQ(r->start, 0);
  EXPECT_EQ(r->end, 0);
}

TEST(IGen, GivesTheObjectItself)
{
  struct Concrete : IGen {
    int value = 42;
  };
  Concrete c;
  IGen& general = c;
  EXPECT_EQ(&general.get_c<Concrete>(), &c);
  EXPECT_EQ(general.get_c<Concrete>().value, 42);
}

TEST(UniqueIdGenerator, NeverHandsOutAnIdInUse)
{
  UniqueIdGenerator gen;
  std::set<uint32_t> seen;
  for (int i = 0; i < 1000; ++i)
    EXPECT_TRUE(seen.insert(gen.new_uid()).second);
}

// Runs open_uri with PATH holding only `dir`; restores PATH afterwards.
bool open_uri_with_path(const std::string& dir, const std::string& uri)
{
  // An unset PATH is kept as an empty string.
  std::string old = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", dir.c_str(), 1);
  bool ok = open_uri(uri);
  setenv("PATH", old.c_str(), 1);
  return ok;
}

TEST(OpenUri, FalseWithoutAnOpener)
{
  test::TempDir empty;
  EXPECT_FALSE(open_uri_with_path(empty.path().string(), "https://example.org/"));
}

// The contents of the file name in dir once something has moved it there,
// waited for through inotify; "" (a failure added) when nothing came
// within 30 s.
std::string contents_moved_in(const std::filesystem::path& dir, const std::string& name)
{
  const int fd = inotify_init1(IN_CLOEXEC);
  // The watch is placed before the first read, so a move is not lost between the two.
  if (fd < 0 || inotify_add_watch(fd, dir.c_str(), IN_MOVED_TO) < 0) {
    ADD_FAILURE() << "cannot watch " << dir;
    return "";
  }
  const auto contents = [&] {
    std::ifstream in(dir / name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Read once the watch is on, so that a move before it is seen too.
  std::string got = contents();
  while (got.empty()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    // Each poll waits only for the time left before the 30 s deadline.
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) != 1) {
      ADD_FAILURE() << "nothing was moved into " << (dir / name) << " in 30 s";
      break;
    }
    // The events are read only to clear readiness; the file is then read again.
    char events[4096];
    (void)!read(fd, events, sizeof events);
    got = contents();
  }
  close(fd);
  return got;
}

TEST(OpenUri, PassesTheAddressAsOneUnquotedArgument)
{
  test::TempDir dir;
  const std::string out = dir.file("args");
  const std::string opener = dir.file("xdg-open");
  {
    std::ofstream script(opener);
    // The script writes the argument count and first argument to a .tmp file, then renames it, so
    // the watched file appears whole in one IN_MOVED_TO event.
    script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out << ".tmp'\nmv '" << out << ".tmp' '" << out << "'\n";
  }
  chmod(opener.c_str(), 0755);
  // Characters a shell would act on must arrive untouched.
  const std::string uri = "https://example.org/a b;touch pwned&x=$(id)";
  // The system directories stay on PATH so the script's printf and mv can be found.
  ASSERT_TRUE(open_uri_with_path(dir.path().string() + ":/usr/bin:/bin", uri));

  // "1|" followed by the address means it arrived as a single argument, unchanged.
  EXPECT_EQ(contents_moved_in(dir.path(), "args"), "1|" + uri);
  // No "pwned" file means the ";touch" part was never run by a shell.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "pwned"));
}

} // namespace
} // namespace velkaro
