#include "common/open_uri.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>

#include <glib.h>
#include <glib/gstdio.h>
#include <glibmm/main.h>
#include <glibmm/spawn.h>
#include <glibmm/ustring.h>

#include "common/c_resource.h"
#include "common/i18n.h"

namespace velkaro {

namespace {

// As much of the opener's error output as is read: its reports are a few
// lines.
constexpr size_t REPORT_BYTES = 16384;

// A file of no name that takes the opener's error output (and that of the
// programs it starts, which keep it while they run); -1 when none can be
// made, and the output then goes nowhere.
int make_report_file()
{
  GCharPtr name;
  gchar* made = nullptr;
  const int fd = g_file_open_tmp("velkaro-opener-XXXXXX", &made, nullptr);
  name.reset(made);
  if (fd < 0)
    return -1;
  (void)g_unlink(name.get());
  (void)fcntl(fd, F_SETFD, FD_CLOEXEC);
  return fd;
}

// The start of what the report file fd holds.
std::string read_report(int fd)
{
  std::string report(REPORT_BYTES, '\0');
  const ssize_t n = pread(fd, report.data(), report.size(), 0);
  report.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return report;
}

// The program that a line of the opener's report says is missing, as a
// shell says it ("xdg-open: 611: kfmclient: not found", "line 3: kde-open5:
// command not found"); nothing for any other line.
std::optional<std::string> missing_program(std::string_view line)
{
  while (!line.empty() && g_ascii_isspace(line.back()))
    line.remove_suffix(1);
  for (const std::string_view ending : {": command not found", ": not found"}) {
    if (line.size() <= ending.size() || line.substr(line.size() - ending.size()) != ending)
      continue;
    line.remove_suffix(ending.size());
    const size_t start = line.rfind(": ");
    const std::string_view name = start == std::string_view::npos ? line : line.substr(start + 2);
    if (!name.empty())
      return std::string(name);
  }
  return std::nullopt;
}

// Why the opener that ended with status showed nothing, by its status and
// then by its report; nothing when it showed the address.
std::optional<std::string> why_nothing_shown(int status, const std::string& report)
{
  GError* error = nullptr;
  if (!g_spawn_check_wait_status(status, &error)) {
    std::string why =
      Glib::ustring::compose(_("\"%1\" found no program to show it (%2)"), URI_OPENER, error->message);
    g_error_free(error);
    return why;
  }
  // An opener may hand the address on to a program of the desktop that is
  // not installed, say so, and still end well.
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    if (const auto program = missing_program(line))
      return Glib::ustring::compose(_("\"%1\" found no program to show it: it runs \"%2\", which is not installed"),
                                    URI_OPENER, *program);
  }
  return std::nullopt;
}

} // namespace

bool open_uri(const std::string& uri, const sigc::slot<void(const std::string&)>& on_failure, std::string& reason)
{
  const int report_fd = make_report_file();
  // Closed when the opener could not be started, else by the watch.
  ScopeGuard close_report([report_fd] {
    if (report_fd >= 0)
      close(report_fd);
  });
  const std::array<const gchar*, 3> argv{URI_OPENER, uri.c_str(), nullptr};
  auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL);
  if (report_fd < 0)
    flags = static_cast<GSpawnFlags>(flags | G_SPAWN_STDERR_TO_DEV_NULL);
  GPid pid = 0;
  GError* error = nullptr;
  if (!g_spawn_async_with_fds(nullptr, const_cast<gchar**>(argv.data()), nullptr, flags, nullptr, nullptr, &pid, -1,
                              -1, report_fd, &error)) {
    reason = Glib::ustring::compose(_("\"%1\" could not be started (%2)"), URI_OPENER, error->message);
    g_error_free(error);
    g_debug("common:1152: %s", reason.c_str());
    return false;
  }
  close_report.dismiss();
  // The opener itself starts fine where no browser is installed, and only
  // its status, or its report, tells that nothing was shown.
  Glib::signal_child_watch().connect(
    [on_failure, report_fd](Glib::Pid child, int status) {
      const std::string report = report_fd >= 0 ? read_report(report_fd) : "";
      if (report_fd >= 0)
        close(report_fd);
      const auto why = why_nothing_shown(status, report);
      if (why && on_failure)
        on_failure(*why);
      Glib::spawn_close_pid(child);
    },
    pid);
  return true;
}

bool open_uri(const std::string& uri)
{
  std::string reason;
  return open_uri(uri, {}, reason);
}

} // namespace velkaro
