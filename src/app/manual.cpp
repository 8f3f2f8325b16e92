/*
 * Finds and opens the manual page. manual_language picks "en" or "ja" from the language names GLib
 * reports. manual_page_path then looks for that language's HTML file in each folder of
 * manual_folders in turn, and manual_uri turns the found path into a file URI for manual_open to
 * pass to open_uri.
 */
#include "app/manual.h"

#include <filesystem>
#include <system_error>

#include <glib.h>

#include "common/open_uri.h"

namespace velkaro {

std::string manual_language(const std::vector<std::string>& language_names)
{
  for (const auto& name : language_names) {
    // Only exact names match, so regional forms are skipped: {"ja_JP.UTF-8", "ja_JP", "ja", "C"}
    // gives "ja", and {"de_DE", "de", "C"} falls through to "en".
    if (name == "en" || name == "ja")
      return name;
  }
  return "en";
}

std::vector<std::string> manual_user_languages()
{
  std::vector<std::string> names;
  for (const gchar* const* p = g_get_language_names(); p && *p; ++p)
    names.emplace_back(*p);
  return names;
}

std::vector<std::string> manual_folders()
{
  namespace fs = std::filesystem;
  std::vector<std::string> folders;
  std::error_code ec;
  // When the link cannot be read, the two folders beside the executable are left out and only the
  // data folder is searched.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    folders.push_back((exe.parent_path() / "manual").string());
    folders.push_back((exe.parent_path().parent_path() / "share" / "velkaro" / "manual").string());
  }
  folders.push_back((fs::path(VELKARO_DATA_DIR) / "manual").string());
  return folders;
}

std::optional<std::string> manual_page_path(const std::string& language)
{
  namespace fs = std::filesystem;
  for (const auto& folder : manual_folders()) {
    const fs::path page = fs::path(folder) / (language + ".html");
    std::error_code ec;
    // The first folder that holds the page as a regular file wins; an error while checking counts
    // as absent.
    if (fs::is_regular_file(page, ec))
      return fs::weakly_canonical(page, ec).string();
  }
  return std::nullopt;
}

std::string manual_uri(const std::string& path)
{
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  // A null result from GLib becomes an empty string.
  std::string result = uri ? uri : "";
  g_free(uri);
  return result;
}

bool manual_open(const std::string& uri, const sigc::slot<void(const std::string&)>& on_failure, std::string& reason)
{
  return open_uri(uri, on_failure, reason);
}

} // namespace velkaro
