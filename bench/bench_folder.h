#pragma once
// The folder a benchmark writes its documents and exports into: the one
// VELKARO_BENCH_KEEP names, made when missing and kept afterwards, or else a
// new temporary folder removed with everything in it when the folder object
// goes.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <glib.h>

namespace velkaro::bench {

class Folder {
public:
  Folder()
  {
    if (const char* keep = std::getenv("VELKARO_BENCH_KEEP"); keep && *keep) {
      m_dir = keep;
      m_keep = true;
      std::filesystem::create_directories(m_dir);
      return;
    }
    char* dir = g_dir_make_tmp("velkaro-bench-XXXXXX", nullptr);
    m_dir = dir ? dir : ".";
    g_free(dir);
  }
  ~Folder()
  {
    std::error_code ec;
    if (!m_keep)
      std::filesystem::remove_all(m_dir, ec);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const std::string& path() const { return m_dir; }
  // The folder is VELKARO_BENCH_KEEP's, and stays.
  bool kept() const { return m_keep; }

private:
  std::string m_dir;
  bool m_keep = false;
};

} // namespace velkaro::bench
