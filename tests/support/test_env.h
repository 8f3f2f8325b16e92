#pragma once
// Shared test environment: every test executable runs the same main
// (test_main.cpp), which initialises gtkmm's wrappers, starts GTK when the
// executable needs it and a display is present, and keeps the tests of one
// process apart: each gets a fresh XDG_CONFIG_HOME, and main-loop work a test
// leaves behind runs when it ends. CTest runs each suite in one process.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace velkaro::test {

// Called once by the test main before the tests run.
void init_environment(bool start_gtk, int& argc, char**& argv);

// True when GTK was started (the executable asked for it and a display is present).
bool gtk_started();

// True when the environment variable CI is set: a missing display is then a failure.
bool running_in_ci();

// The messages of the GoogleTest failures body adds, caught on this thread
// and kept from the running test: for the tests of the checks themselves.
std::vector<std::string> failures_of(const std::function<void()>& body);

// The resident memory of this process, in bytes.
long resident_bytes();

// Confines the calling thread to the first processor it may run on while
// it lives (what a program started on one core gives each of its threads),
// and then gives the thread its processors back.
class OneProcessor {
public:
  OneProcessor();
  ~OneProcessor();
  OneProcessor(const OneProcessor&) = delete;
  OneProcessor& operator=(const OneProcessor&) = delete;

private:
  std::vector<unsigned char> m_was;
};

// The folder of the sources the tests were built from, for the tests that
// read files kept there (the fuzz corpus, the manual). Compiled into one
// small file alone: a path in every test's compilation would make each
// clone's compilations differ for the compiler cache.
const char* source_dir();
#define VELKARO_SOURCE_DIR (::velkaro::test::source_dir())

// The seeds a random-script test runs: first and count as the test gives
// them, unless the environment says otherwise. VELKARO_SEEDS="1000:400"
// runs the 400 seeds from 1000, for a long run by hand over new seeds;
// VELKARO_SCRIPT_STEPS=150 makes every script that takes it that long.
struct SeedRange {
  unsigned first = 0;
  unsigned count = 0;
  // Set when the environment chose the seeds: what a test expects its own
  // seeds to reach (a mode, a case) is not expected of others.
  bool chosen = false;
  unsigned end() const { return first + count; }
};
SeedRange seed_range(unsigned first, unsigned count);
int script_steps(int steps);

// A directory removed with everything in it when the object dies.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
  std::filesystem::path m_path;
};

} // namespace velkaro::test

// For tests that need GTK: skips the test without a display, fails it in CI.
#define VELKARO_REQUIRE_GTK()                                                  \
  do {                                                                         \
    if (!::velkaro::test::gtk_started()) {                                     \
      if (::velkaro::test::running_in_ci())                                    \
        GTEST_FAIL() << "GTK could not start: no display (CI is set)";         \
      GTEST_SKIP() << "no display: GTK is not started";                        \
    }                                                                          \
  } while (false)
