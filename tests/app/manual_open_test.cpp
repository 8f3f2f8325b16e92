// Opening the manual in the desktop's browser: when no program shows the
// page, whether the opener cannot be started or finds nothing to show it
// with, the window says so in the user's words and gives the page's path to
// open by hand; why the opener failed goes to the log.

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <glib.h>
#include <gtest/gtest.h>

#include "app/app_for_test.h"
#include "app/main_window.h"
#include "app/manual.h"
#include "ctrl/gdk_events_for_test.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

namespace fs = std::filesystem;

// PATH is dir alone while it lives, so that the opener found is the test's.
class OpenerPathOnly {
public:
  explicit OpenerPathOnly(const fs::path& dir)
  {
    if (const char* old = g_getenv("PATH"))
      m_old = old;
    g_setenv("PATH", dir.c_str(), TRUE);
  }
  ~OpenerPathOnly()
  {
    if (m_old)
      g_setenv("PATH", m_old->c_str(), TRUE);
    else
      g_unsetenv("PATH");
  }
  OpenerPathOnly(const OpenerPathOnly&) = delete;
  OpenerPathOnly& operator=(const OpenerPathOnly&) = delete;

private:
  std::optional<std::string> m_old;
};

// An opener in dir that writes its process id into "pid" and the address
// it was given into "opened" beside it (with the shell alone: PATH holds
// nothing else), writes report (a line) to its error output, then ends with
// status.
void write_fake_opener(const fs::path& dir, int status, const std::string& report = "")
{
  const fs::path opener = dir / MANUAL_OPENER;
  std::ofstream out(opener);
  out << "#!/bin/sh\necho $$ > '" << (dir / "pid").string() << "'\nprintf '%s' \"$1\" > '"
      << (dir / "opened").string() << "'\n";
  if (!report.empty())
    out << "echo '" << report << "' >&2\n";
  out << "exit " << status << "\n";
  out.close();
  fs::permissions(opener, fs::perms::owner_all);
}

class ManualOpening : public MainWindowFixture {
protected:
  void SetUp() override
  {
    MainWindowFixture::SetUp();
    if (!app)
      return;
    window = make_window();
    fs::create_directories(page.parent_path());
    std::ofstream(page) << "<html></html>";
    fs::create_directories(bin);
  }

  std::string opened() const
  {
    std::ifstream in(bin / "opened");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // True once the opener has ended and the window's watch on it has taken
  // its status (a process not yet reaped still answers kill()).
  bool opener_reaped() const
  {
    std::ifstream in(bin / "pid");
    pid_t pid = 0;
    return in >> pid && pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
  }

  // What the window says when no program shows the page.
  std::string told() const
  {
    return "No program could show the manual.\nOpen this page in a web browser:\n" + page.string();
  }
  // Whether one of the lines names what.
  static bool logged(const LogCapture& log, const std::string& what)
  {
    for (const auto& line : log.messages)
      if (line.find(what) != std::string::npos)
        return true;
    return false;
  }

  // A path with a space, which the address escapes and the message does not.
  const fs::path page = dir.path() / "the manual" / "en.html";
  const fs::path bin = dir.path() / "bin";
  std::unique_ptr<MainWindow> window;
};

TEST_F(ManualOpening, AnOpenerThatCannotBeStartedIsShownWithThePagesPath)
{
  VELKARO_REQUIRE_GTK();
  const OpenerPathOnly path(bin);
  const LogCapture log(G_LOG_LEVEL_MESSAGE);
  window->show_manual_page(page.string());
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{told()});
  EXPECT_TRUE(logged(log, std::string("\"") + MANUAL_OPENER + "\" could not be started"));
}

TEST_F(ManualOpening, AnOpenerThatFindsNoBrowserIsShownWithThePagesPath)
{
  VELKARO_REQUIRE_GTK();
  // As xdg-open ends where no browser is installed.
  write_fake_opener(bin, 3);
  const OpenerPathOnly path(bin);
  const LogCapture log(G_LOG_LEVEL_MESSAGE);
  window->show_manual_page(page.string());
  ASSERT_TRUE(wait_until([&] { return !dialogs.messages.empty(); }, "the message"));
  EXPECT_EQ(opened(), manual_uri(page.string()));
  // The opener's status is no word of the user's: the log keeps it.
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{told()});
  EXPECT_TRUE(logged(log, "exited with code 3"));
}

TEST_F(ManualOpening, AnOpenerThatShowsThePageSaysNothing)
{
  VELKARO_REQUIRE_GTK();
  write_fake_opener(bin, 0);
  const OpenerPathOnly path(bin);
  window->show_manual_page(page.string());
  ASSERT_TRUE(wait_until([&] { return opened() == manual_uri(page.string()) && opener_reaped(); },
                         "the opener's end"));
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ManualOpening, AWindowGoneBeforeTheOpenerEndsIsNotTold)
{
  VELKARO_REQUIRE_GTK();
  write_fake_opener(bin, 3);
  const OpenerPathOnly path(bin);
  window->show_manual_page(page.string());
  window.reset();
  ASSERT_TRUE(wait_until([&] { return opened() == manual_uri(page.string()) && opener_reaped(); },
                         "the opener's end"));
  EXPECT_TRUE(dialogs.messages.empty());
}

// Where the desktop's own opener is missing, xdg-open says so on its error
// output and still ends with success (a KDE session without kfmclient):
// that is no page shown either. Other words on the error output (a browser's
// warnings) are not.
TEST_F(ManualOpening, AnOpenerThatReportsAMissingProgramIsShownWithThePagesPath)
{
  VELKARO_REQUIRE_GTK();
  struct Case {
    std::string report;
    // The program named as missing; "" where the page counts as shown.
    std::string missing;
  };
  const Case cases[] = {
    {"/usr/bin/xdg-open: 611: kfmclient: not found", "kfmclient"},
    {"/usr/bin/xdg-open: line 3: kde-open5: command not found", "kde-open5"},
    {"Gtk-Message: 10:00:00.000: Failed to load module \"canberra-gtk-module\"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    dialogs.messages.clear();
    fs::remove(bin / "opened");
    fs::remove(bin / "pid");
    write_fake_opener(bin, 0, c.report);
    const OpenerPathOnly path(bin);
    const LogCapture log(G_LOG_LEVEL_MESSAGE);
    window->show_manual_page(page.string());
    if (c.missing.empty()) {
      ASSERT_TRUE(wait_until([&] { return opened() == manual_uri(page.string()) && opener_reaped(); },
                             "the opener's end"));
      pump();
      EXPECT_TRUE(dialogs.messages.empty());
      continue;
    }
    ASSERT_TRUE(wait_until([&] { return !dialogs.messages.empty(); }, "the message"));
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{told()});
    EXPECT_TRUE(logged(log, "\"" + c.missing + "\", which is not installed"));
  }
}

} // namespace
} // namespace velkaro::test
