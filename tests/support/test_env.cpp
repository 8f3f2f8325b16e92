#include "support/test_env.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include <sched.h>
#include <unistd.h>

#include <gtk/gtk.h>
#include <gtkmm/main.h>
#include <gtest/gtest-spi.h>

namespace velkaro::test {
namespace {

bool g_gtk_started = false;

std::filesystem::path make_temp_dir()
{
  std::string pattern = (std::filesystem::temp_directory_path() / "velkaro-test-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  return pattern;
}

// Keeps the tests of one process apart, as if each ran in its own: every
// test gets its own, empty configuration directory, and the main-loop work a
// test leaves behind (redraws, idle callbacks, queued GDK events) runs when
// that test ends instead of inside the next one.
class TestIsolation : public ::testing::EmptyTestEventListener {
public:
  void OnTestStart(const ::testing::TestInfo&) override
  {
    m_dir = make_temp_dir();
    setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
  }
  void OnTestEnd(const ::testing::TestInfo&) override
  {
    // Bounded: a source that is always ready must not hang the run.
    for (int i = 0; i < 10000 && g_main_context_pending(nullptr); ++i)
      g_main_context_iteration(nullptr, FALSE);
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }

private:
  std::filesystem::path m_dir;
};

} // namespace

void init_environment(bool start_gtk, int& argc, char**& argv)
{
  // The same environment whether CTest or a developer starts the executable:
  // no accessibility bus, X11, settings in memory.
  setenv("NO_AT_BRIDGE", "1", 0);
  setenv("GDK_BACKEND", "x11", 0);
  setenv("GSETTINGS_BACKEND", "memory", 0);
  Gtk::Main::init_gtkmm_internals();
  // Listing the tests (CTest does it to discover them) runs none: no GTK.
  if (start_gtk && !::testing::GTEST_FLAG(list_tests))
    g_gtk_started = gtk_init_check(&argc, &argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TestIsolation);
}

bool gtk_started() { return g_gtk_started; }

bool running_in_ci()
{
  const char* ci = std::getenv("CI");
  return ci && *ci;
}

SeedRange seed_range(unsigned first, unsigned count)
{
  SeedRange seeds{first, count};
  if (const char* text = std::getenv("VELKARO_SEEDS"); text && *text) {
    unsigned a = 0;
    unsigned n = 0;
    if (std::sscanf(text, "%u:%u", &a, &n) == 2) {
      seeds.first = a;
      seeds.count = n;
      seeds.chosen = true;
    }
  }
  return seeds;
}

int script_steps(int steps)
{
  if (const char* text = std::getenv("VELKARO_SCRIPT_STEPS"); text && *text) {
    const int n = std::atoi(text);
    if (n > 0)
      return n;
  }
  return steps;
}

std::vector<std::string> failures_of(const std::function<void()>& body)
{
  testing::TestPartResultArray results;
  {
    const testing::ScopedFakeTestPartResultReporter reporter(
      testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    body();
  }
  std::vector<std::string> messages;
  for (int i = 0; i < results.size(); ++i)
    messages.emplace_back(results.GetTestPartResult(i).message());
  return messages;
}

long resident_bytes()
{
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

OneProcessor::OneProcessor() : m_was(sizeof(cpu_set_t))
{
  cpu_set_t* was = reinterpret_cast<cpu_set_t*>(m_was.data());
  if (sched_getaffinity(0, sizeof *was, was) != 0)
    throw std::system_error(errno, std::generic_category(), "sched_getaffinity");
  int first = 0;
  while (first < CPU_SETSIZE && !CPU_ISSET(first, was))
    ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  if (sched_setaffinity(0, sizeof one, &one) != 0)
    throw std::system_error(errno, std::generic_category(), "sched_setaffinity");
}

OneProcessor::~OneProcessor()
{
  sched_setaffinity(0, sizeof(cpu_set_t), reinterpret_cast<const cpu_set_t*>(m_was.data()));
}

TempDir::TempDir() : m_path(make_temp_dir()) {}

TempDir::~TempDir()
{
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

} // namespace velkaro::test
