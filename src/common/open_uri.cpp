#include "common/open_uri.h"

#include <vector>

#include <glib.h>
#include <glibmm/main.h>
#include <glibmm/spawn.h>
#include <glibmm/ustring.h>

#include "common/i18n.h"

namespace velkaro {

bool open_uri(const std::string& uri, const sigc::slot<void(const std::string&)>& on_failure, std::string& reason)
{
  const std::vector<std::string> argv{URI_OPENER, uri};
  Glib::Pid pid = 0;
  try {
    Glib::spawn_async("", argv,
                      Glib::SPAWN_SEARCH_PATH | Glib::SPAWN_DO_NOT_REAP_CHILD | Glib::SPAWN_STDOUT_TO_DEV_NULL |
                        Glib::SPAWN_STDERR_TO_DEV_NULL,
                      Glib::SlotSpawnChildSetup(), &pid);
  } catch (const Glib::Error& e) {
    reason = Glib::ustring::compose(_("\"%1\" could not be started (%2)"), URI_OPENER, e.what());
    g_debug("common:1152: %s", reason.c_str());
    return false;
  }
  // The opener itself starts fine where no browser is installed, and only
  // its status tells that nothing was shown.
  Glib::signal_child_watch().connect(
    [on_failure](Glib::Pid child, int status) {
      GError* error = nullptr;
      if (!g_spawn_check_wait_status(status, &error)) {
        const std::string why = Glib::ustring::compose(_("\"%1\" found no program to show it (%2)"), URI_OPENER,
                                                        error->message);
        g_error_free(error);
        if (on_failure)
          on_failure(why);
      }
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
