#pragma once
// The folder a benchmark writes its documents and exports into: the one
// VELKARO_BENCH_KEEP names, made when missing and kept afterwards, or else a
// new temporary folder removed with everything in it when the folder object
// goes. Documents: the documents of a benchmark in such a folder, each
// written once.

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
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

// Documents keyed by Key in a folder of the run, each written the first
// time it is asked for.
template <class Key>
class Documents {
public:
  // The path of key's document, the file name in the folder: written by
  // write(path) the first time (false, having said why: "" is kept for
  // key). A kept folder's file is taken as it stands when
  // VELKARO_BENCH_REUSE is set.
  const std::string& path(const Key& key, const std::string& name, const std::function<bool(const std::string&)>& write)
  {
    auto it = m_paths.find(key);
    if (it != m_paths.end())
      return it->second;
    const std::string p = m_folder.path() + "/" + name;
    if (m_folder.kept() && std::getenv("VELKARO_BENCH_REUSE") && std::filesystem::exists(p))
      return m_paths.emplace(key, p).first->second;
    return m_paths.emplace(key, write(p) ? p : std::string()).first->second;
  }
  const Folder& folder() const { return m_folder; }

private:
  Folder m_folder;
  std::map<Key, std::string> m_paths;
};

} // namespace velkaro::bench
