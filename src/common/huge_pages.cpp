#include "common/huge_pages.h"

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace velkaro {

namespace {

constexpr const char* TUNABLE = "glibc.malloc.hugetlb";
// Set for the new start: "=" and GLIBC_TUNABLES as it was, or "" when it
// was not set.
constexpr const char* BEFORE = "VELKARO_TUNABLES_BEFORE";

void put_back(const char* before)
{
  if (before && before[0] == '=')
    setenv("GLIBC_TUNABLES", before + 1, 1);
  else
    unsetenv("GLIBC_TUNABLES");
}

} // namespace

void start_on_huge_pages(char** argv)
{
  if (const char* before = std::getenv(BEFORE)) {
    // Started again: the allocator has read its tunables, and what this
    // program starts sees the environment as it was.
    put_back(before);
    unsetenv(BEFORE);
    return;
  }
  if (!argv || !argv[0])
    return;
  const char* now = std::getenv("GLIBC_TUNABLES");
  const std::string tunables = now ? now : "";
  if (tunables.find(TUNABLE) != std::string::npos)
    return;
  const std::string before = now ? "=" + tunables : "";
  const std::string wanted = (tunables.empty() ? "" : tunables + ":") + TUNABLE + "=1";
  if (setenv(BEFORE, before.c_str(), 1) != 0 || setenv("GLIBC_TUNABLES", wanted.c_str(), 1) != 0) {
    unsetenv(BEFORE);
    put_back(before.c_str());
    return;
  }
  execv("/proc/self/exe", argv);
  // Not started again: on as it is, the environment as it was.
  unsetenv(BEFORE);
  put_back(before.c_str());
}

} // namespace velkaro
