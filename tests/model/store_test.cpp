/*
 * Tests a settings store for one executable that keeps grouped key/value lists in a key file under
 * the configuration home, plus separate data and cache files. Each test builds stores through the
 * StoreTest fixture, which records every config-changed emission with the file's text at that
 * moment and every alert passed to the store's callback. Tests plant files with write_text
 * beforehand and read them back with read_text to check what was written, when, and what survived.
 * EnvGuard swaps environment variables so a store can be pointed at other homes, restoring them
 * when the scope ends.
 */
#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

#include <glibmm/miscutils.h>
#include <gtest/gtest.h>

#include "model/store.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace velkaro {
namespace {

namespace fs = std::filesystem;

using Change = std::tuple<std::string, std::string, std::optional<std::string>>;

// Binary mode keeps bytes such as the invalid UTF-8 pair at 350 unchanged, so comparisons are
// exact; a file that cannot be opened yields an empty string.
std::string read_text(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Parent folders are made first so a file can be planted before any store exists; the temporary
// stream closes at the end of the statement, so the text is on disk before the next line runs.
void write_text(const fs::path& path, const std::string& text)
{
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Sets an environment variable for the life of the object.
class EnvGuard {
public:
  // The previous value, if any, is remembered before overwriting so the destructor can put it back
  // or unset the variable if it was absent.
  EnvGuard(const char* name, const std::string& value) : m_name(name)
  {
    if (const char* old = std::getenv(name))
      m_old = old;
    setenv(name, value.c_str(), 1);
  }
  ~EnvGuard()
  {
    if (m_old)
      setenv(m_name, m_old->c_str(), 1);
    else
      unsetenv(m_name);
  }

private:
  // Only the pointer is kept, so the name must outlive the guard; every caller here passes a
  // string literal.
  const char* m_name;
  std::optional<std::string> m_old;
};

// A store for the executable "seq" in the test's own configuration home,
// recording its signal (with the file's text at the moment of each emission)
// and its alerts.
class StoreTest : public ::testing::Test {
protected:
  StoreTest() : config_home(std::getenv("XDG_CONFIG_HOME")), conf(config_home / "velkaro" / "velkaro_seq.conf") {}

  // Each call makes a fresh store on the same file, which lets tests check what a second store
  // reads from disk; the handler is connected before the store is returned so no emission is
  // missed.
  std::shared_ptr<ModelStore> make_store()
  {
    auto store = ModelStore::create("seq", [this](const std::string& message) { alerts.push_back(message); });
    store->signal_config_changed().connect(
      [this](const std::string& group, const std::string& key, const std::optional<std::string>& value) {
        changes.emplace_back(group, key, value);
        // Reading the file inside the handler captures its state at the moment of the
        // announcement, which is how 279 to 281 prove the save came first.
        file_at_emission.push_back(read_text(conf));
      });
    return store;
  }

  const fs::path config_home;
  const fs::path conf;
  std::vector<Change> changes;
  std::vector<std::string> file_at_emission;
  std::vector<std::string> alerts;
};

// A read creates the folder and a zero-byte file, leaves nothing else in the folder, and neither
// emits nor alerts.
TEST_F(StoreTest, FirstReadCreatesFolderAndEmptyFileOnly)
{
  auto store = make_store();
  EXPECT_EQ(store->get_config_path(), conf.string());
  EXPECT_EQ(store->get_config_dir(), config_home.string());
  EXPECT_FALSE(fs::exists(config_home / "velkaro")) << "creating the store touches nothing";

  EXPECT_EQ(store->get_value("show-toolbar", ModelStore::GENERAL), std::nullopt);
  EXPECT_EQ(store->get_values("scroll-to-top", "CELL MODE"), std::nullopt);
  ASSERT_TRUE(fs::is_regular_file(conf));
  EXPECT_EQ(fs::file_size(conf), 0u);
  // Exactly one entry: the config file itself, with no temporary or backup beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(conf.parent_path()), fs::directory_iterator()), 1);
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(alerts.empty());
}

TEST_F(StoreTest, ChangesAreSavedBeforeTheyAreAnnounced)
{
  auto store = make_store();
  store->save_value("show-toolbar", "false", ModelStore::GENERAL);
  store->save_values("scroll-to-top", {"gg", "<C-c>"}, "CELL MODE");

  // Groups are separated by a blank line, and every list item is followed by a comma, so two items
  // give "gg,<C-c>,".
  const std::string expected = "[general]\nshow-toolbar=false\n\n[CELL MODE]\nscroll-to-top=gg,<C-c>,\n";
  EXPECT_EQ(read_text(conf), expected);
  EXPECT_EQ(changes, (std::vector<Change>{{"general", "show-toolbar", "false"},
                                          {"CELL MODE", "scroll-to-top", "gg,<C-c>,"}}));
  ASSERT_EQ(file_at_emission.size(), 2u);
  EXPECT_NE(file_at_emission[0].find("show-toolbar=false"), std::string::npos);
  EXPECT_EQ(file_at_emission[1], expected);

  // Groups can be named by the GENERAL constant or by the plain string "general" interchangeably.
  EXPECT_EQ(store->get_value("show-toolbar", "general"), "false");
  EXPECT_EQ(store->get_values("scroll-to-top", "CELL MODE"), (std::vector<std::string>{"gg", "<C-c>"}));
  // The file is replaced through a temporary file that must not be left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(conf.parent_path()), fs::directory_iterator()), 1);
  EXPECT_TRUE(alerts.empty());
}

// An empty list is saved as an empty value and reads back as an empty vector rather than nullopt;
// commas and backslashes inside items are escaped so they round-trip.
TEST_F(StoreTest, ListsKeepEmptyListsAndSeparatorsInsideItems)
{
  auto store = make_store();
  store->save_values("delete", {}, "CELL MODE");
  store->save_values("odd", {"a,b", "c\\d"}, "CELL MODE");

  EXPECT_EQ(store->get_values("delete", "CELL MODE"), std::vector<std::string>{});
  EXPECT_EQ(store->get_value("delete", "CELL MODE"), "");
  EXPECT_EQ(store->get_values("odd", "CELL MODE"), (std::vector<std::string>{"a,b", "c\\d"}));
  // The first emission carries the raw saved text, which for the empty list is "".
  EXPECT_EQ(std::get<2>(changes.front()), "");

  // A second store checks the escaping on disk rather than only in the first store's memory.
  auto again = make_store();
  EXPECT_EQ(again->get_values("delete", "CELL MODE"), std::vector<std::string>{});
  EXPECT_EQ(again->get_values("odd", "CELL MODE"), (std::vector<std::string>{"a,b", "c\\d"}));
}

TEST_F(StoreTest, AnotherStoreOnTheSameFileReadsWhatWasSaved)
{
  make_store()->save_values("scroll-to-top", {"gg", "<C-c>"}, "CELL MODE");
  auto store = make_store();
  EXPECT_EQ(store->get_values("scroll-to-top", "CELL MODE"), (std::vector<std::string>{"gg", "<C-c>"}));
  // get_value on a list returns the raw joined text, trailing separator included.
  EXPECT_EQ(store->get_value("scroll-to-top", "CELL MODE"), "gg,<C-c>,");
}

TEST_F(StoreTest, RemovingAlwaysSavesAndAnnouncesNoValue)
{
  auto store = make_store();
  store->save_value("show-toolbar", "false", "general");
  // Written behind the store's back: the next save must replace it.
  write_text(conf, "[other]\nx=1\n");

  // Removing a key that is not there still writes the file from memory, so the externally planted
  // "[other]" group is dropped.
  store->remove_key("missing", "general");
  EXPECT_EQ(read_text(conf), "[general]\nshow-toolbar=false\n");
  store->remove_key("show-toolbar", "general");
  // A group the store never held also emits nullopt; every remove_key emits regardless of whether
  // anything was removed.
  store->remove_key("key", "no such group");

  EXPECT_EQ(store->get_value("show-toolbar", "general"), std::nullopt);
  EXPECT_EQ(read_text(conf).find("show-toolbar"), std::string::npos);
  EXPECT_EQ(changes, (std::vector<Change>{{"general", "show-toolbar", "false"},
                                          {"general", "missing", std::nullopt},
                                          {"general", "show-toolbar", std::nullopt},
                                          {"no such group", "key", std::nullopt}}));
}

TEST_F(StoreTest, HandWrittenCommentsSurviveASave)
{
  write_text(conf, "# settings of the sequence editor\n[general]\n# keep the tool bar\nshow-toolbar=true\n");
  auto store = make_store();
  store->save_value("show-menubar", "false", "general");

  const std::string text = read_text(conf);
  EXPECT_NE(text.find("# settings of the sequence editor\n"), std::string::npos) << text;
  EXPECT_NE(text.find("# keep the tool bar\nshow-toolbar=true\n"), std::string::npos) << text;
  EXPECT_NE(text.find("show-menubar=false\n"), std::string::npos) << text;
}

// A value with a stray escape or invalid UTF-8 reads as nullopt, while readable values in the same
// group still work.
TEST_F(StoreTest, AValueThatCannotBeReadGivesItsDefaultAndOneAlertAndStaysInTheFile)
{
  const std::string hand_written = "[seq]\n"
                                   "stray-escape=h,\\q\n"
                                   "not-utf8=h,\xff\xfe\n"
                                   "fine=a,b\n";
  write_text(conf, hand_written);
  auto store = make_store();
  test::LogCapture log;

  EXPECT_EQ(store->get_values("fine", "seq"), (std::vector<std::string>{"a", "b"}));
  // Two rounds of reads prove each unreadable key raises only one alert over the store's life.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(store->get_values("stray-escape", "seq"), std::nullopt);
    EXPECT_EQ(store->get_values("not-utf8", "seq"), std::nullopt);
  }
  ASSERT_EQ(alerts.size(), 2u) << "one alert per unreadable value, however often it is read";
  EXPECT_NE(alerts[0].find("stray-escape"), std::string::npos) << alerts[0];
  EXPECT_NE(alerts[1].find("not-utf8"), std::string::npos) << alerts[1];
  for (const auto& alert : alerts) {
    EXPECT_NE(alert.find(conf.string()), std::string::npos) << alert;
    // Alerts stay valid UTF-8 even when the offending value is not.
    EXPECT_TRUE(g_utf8_validate(alert.c_str(), static_cast<gssize>(alert.size()), nullptr)) << alert;
  }
  // The streamed message is evaluated only when the check fails, that is, when messages is not
  // empty.
  EXPECT_TRUE(log.messages.empty()) << log.messages.front();

  // Another change saves the file whole: the unreadable values stay as they
  // were written, for the user to mend.
  store->save_value("other", "x", "seq");
  const std::string saved = read_text(conf);
  EXPECT_NE(saved.find("stray-escape=h,\\q\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("not-utf8=h,\xff\xfe\n"), std::string::npos) << saved;
}

// A file that does not parse is copied to conf plus ".bak", the store starts empty, and one alert
// names the backup; conf itself is left alone until a change is saved.
TEST_F(StoreTest, BrokenFileIsKeptAsBackupBeforeItIsReplaced)
{
  const std::string broken = "[general]\nshow-toolbar=false\nthis line is not a setting\n";
  write_text(conf, broken);
  auto store = make_store();

  EXPECT_EQ(store->get_value("show-toolbar", "general"), std::nullopt) << "the store starts empty";
  const fs::path backup = conf.string() + ".bak";
  EXPECT_EQ(read_text(backup), broken);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].find(backup.string()), std::string::npos) << alerts[0];
  EXPECT_EQ(read_text(conf), broken) << "nothing is written before a change";

  store->save_value("show-menubar", "false", "general");
  // The first save writes only what is in memory: the broken file's show-toolbar line is not
  // carried over.
  EXPECT_EQ(read_text(conf), "[general]\nshow-menubar=false\n");
  EXPECT_EQ(read_text(backup), broken);
  EXPECT_EQ(alerts.size(), 1u);
}

TEST_F(StoreTest, BrokenFileThatCannotBeKeptIsNeverOverwritten)
{
  const std::string broken = "not a key file\n";
  write_text(conf, broken);
  // Every backup name is taken (backups are numbered and never replaced):
  // the file cannot be kept aside.
  fs::create_directories(conf.string() + ".bak");
  // Together with the ".bak" directory, names ".bak.1" through ".bak.99" are all taken, leaving no
  // name free for a backup.
  for (int i = 1; i < 100; ++i)
    write_text(conf.string() + ".bak." + std::to_string(i), "older\n");
  auto store = make_store();

  store->save_value("show-toolbar", "false", "general");
  // Without a backup the broken file is never replaced, yet the change is still held in memory and
  // announced.
  EXPECT_EQ(read_text(conf), broken);
  EXPECT_EQ(store->get_value("show-toolbar", "general"), "false") << "the change stays in memory";
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_EQ(alerts.size(), 1u);
}

// Each store saves over the broken file it found, then the next broken file is planted; three
// backups show existing ones are never overwritten and numbering starts at 1 after ".bak".
TEST_F(StoreTest, ASecondBrokenFileIsKeptBesideTheFirstBackup)
{
  write_text(conf, "first broken file\n");
  make_store()->save_value("show-toolbar", "false", "general");
  write_text(conf, "second broken file\n");
  make_store()->save_value("show-toolbar", "true", "general");
  write_text(conf, "third broken file\n");
  make_store()->save_value("show-toolbar", "true", "general");

  EXPECT_EQ(read_text(conf.string() + ".bak"), "first broken file\n");
  EXPECT_EQ(read_text(conf.string() + ".bak.1"), "second broken file\n");
  EXPECT_EQ(read_text(conf.string() + ".bak.2"), "third broken file\n");
  ASSERT_EQ(alerts.size(), 3u);
  EXPECT_NE(alerts[1].find(conf.string() + ".bak.1"), std::string::npos) << alerts[1];
}

TEST_F(StoreTest, AConfigFileBehindASymbolicLinkIsWrittenThroughTheLink)
{
  const fs::path real = config_home / "elsewhere" / "settings.conf";
  write_text(real, "[general]\nshow-toolbar=true\n");
  fs::create_directories(conf.parent_path());
  // The link lives where the store expects its file, and points into another folder.
  fs::create_symlink(real, conf);
  auto store = make_store();
  store->save_value("show-toolbar", "false", "general");

  EXPECT_TRUE(fs::is_symlink(conf)) << "the link was replaced";
  EXPECT_EQ(read_text(real), "[general]\nshow-toolbar=false\n");
  EXPECT_EQ(make_store()->get_value("show-toolbar", "general"), "false");
  // The target's folder holds only the target, so no temporary file was left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(real.parent_path()), fs::directory_iterator()), 1);
  EXPECT_TRUE(alerts.empty());
}

TEST_F(StoreTest, AReadOnlyConfigFileIsKeptAndTheUserIsTold)
{
  const std::string text = "[general]\nshow-toolbar=true\n";
  write_text(conf, text);
  ASSERT_EQ(chmod(conf.c_str(), 0444), 0);
  auto store = make_store();
  store->save_value("show-toolbar", "false", "general");
  // Saving twice while the file stays read-only raises only one alert.
  store->save_value("show-toolbar", "false", "general");

  EXPECT_EQ(read_text(conf), text);
  struct stat info {};
  ASSERT_EQ(stat(conf.c_str(), &info), 0);
  // Masking with 07777 compares all permission bits, so the file's mode is unchanged, not just its
  // contents.
  EXPECT_EQ(info.st_mode & 07777, 0444u);
  EXPECT_EQ(store->get_value("show-toolbar", "general"), "false") << "the change stays in memory";
  ASSERT_EQ(alerts.size(), 1u) << "told once";
  EXPECT_NE(alerts[0].find(conf.string()), std::string::npos) << alerts[0];
  EXPECT_EQ(std::distance(fs::directory_iterator(conf.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(StoreTest, ConfigPathThatIsNotARegularFileIsNeitherReadNorReplaced)
{
  fs::create_directories(conf.parent_path());
  ASSERT_EQ(mkfifo(conf.c_str(), 0600), 0);
  // A store that opened the FIFO would block until a writer came: this one
  // waits for a reader all along (the system lets it in as one opens the
  // FIFO), so such a store fails the test instead of hanging it. At the end
  // the test opens the FIFO itself, which lets the writer in and out: the
  // one time it may get in.
  std::atomic<bool> done{false};
  std::atomic<int> writer_got_in{0};
  std::thread writer([&] {
    while (!done) {
      const int fd = open(conf.c_str(), O_WRONLY);
      if (fd >= 0) {
        ++writer_got_in;
        close(fd);
      }
    }
  });
  // The store is made directly rather than through make_store, whose handler would open the FIFO
  // itself with read_text on every emission.
  auto store = ModelStore::create("seq", [this](const std::string& message) { alerts.push_back(message); });
  EXPECT_EQ(store->get_value("show-toolbar", "general"), std::nullopt);
  store->save_value("show-toolbar", "false", "general");
  store->remove_key("show-menubar", "general");
  done = true;
  // O_NONBLOCK keeps this open from waiting for a writer; opening for reading releases the writer
  // blocked in its open, so it sees done and leaves the loop.
  const int last_reader = open(conf.c_str(), O_RDONLY | O_NONBLOCK);
  writer.join();
  if (last_reader >= 0)
    close(last_reader);

  EXPECT_LE(writer_got_in, 1) << "the store opened the FIFO";
  EXPECT_TRUE(fs::is_fifo(conf)) << "nothing was written over it";
  EXPECT_EQ(store->get_value("show-toolbar", "general"), "false") << "the change stays in memory";
  ASSERT_EQ(alerts.size(), 1u);
  // rfind with position 0 checks that the alert begins with this text, followed by a newline.
  EXPECT_EQ(alerts[0].rfind("Can't read the config file " + conf.string() + "\n", 0), 0u) << alerts[0];
}

TEST_F(StoreTest, FailedSaveTellsTheUserOnceUntilASaveWorks)
{
  auto store = make_store();
  store->save_value("show-toolbar", "false", "general");
  // A folder where the file should be makes every save fail.
  fs::remove(conf);
  // A directory at the file's path makes every save fail until it is removed.
  fs::create_directory(conf);

  store->save_value("show-menubar", "false", "general");
  store->save_value("show-toolbar", "true", "general");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].rfind("Can't save the config file\n", 0), 0u) << alerts[0];
  EXPECT_EQ(store->get_value("show-toolbar", "general"), "true");
  // Three emissions: the first successful save and both failing ones.
  EXPECT_EQ(changes.size(), 3u) << "failed saves are still announced";

  fs::remove(conf);
  store->save_value("show-menubar", "true", "general");
  // The value changed during the failure reaches the file once a save works.
  EXPECT_EQ(read_text(conf), "[general]\nshow-toolbar=true\nshow-menubar=true\n");
  fs::remove(conf);
  fs::create_directory(conf);
  store->remove_key("show-menubar", "general");
  // After a save succeeds, the next failure alerts again: one alert per run of failures.
  EXPECT_EQ(alerts.size(), 2u);
}

TEST_F(StoreTest, FolderThatCannotBeMadeLeavesTheStoreInMemory)
{
  write_text(config_home / "not-a-dir", "");
  // The guard must be set before the store is created so the store takes its folder from the new
  // home, which is a regular file and cannot become a folder.
  EnvGuard home("XDG_CONFIG_HOME", (config_home / "not-a-dir").string());
  auto store = ModelStore::create("seq", [this](const std::string& message) { alerts.push_back(message); });

  store->save_value("show-toolbar", "false", "general");
  EXPECT_EQ(store->get_value("show-toolbar", "general"), "false");
  ASSERT_EQ(alerts.size(), 1u) << "one alert for the file, none more for the save";
  EXPECT_EQ(alerts[0].rfind("Can't make a config file\n", 0), 0u) << alerts[0];
}

TEST_F(StoreTest, RelativeConfigHomeIsNotUsed)
{
  EnvGuard home("XDG_CONFIG_HOME", "relative/dir");
  // A relative configuration home is ignored in favour of GLib's user configuration folder.
  EXPECT_EQ(ModelStore("seq").get_config_dir(), Glib::get_user_config_dir());
}

TEST_F(StoreTest, DataAndCacheFilesStayInTheirFolder)
{
  velkaro::test::TempDir data;
  velkaro::test::TempDir cache;
  EnvGuard data_home("XDG_DATA_HOME", data.path().string());
  EnvGuard cache_home("XDG_CACHE_HOME", cache.path().string());
  auto store = make_store();

  EXPECT_TRUE(store->save_data("test_data", "first"));
  EXPECT_TRUE(store->save_data("test_data", "text"));
  EXPECT_TRUE(store->save_cache("test_cache", "cached"));
  EXPECT_EQ(read_text(data.path() / "velkaro" / "test_data"), "text");
  EXPECT_EQ(read_text(cache.path() / "velkaro" / "test_cache"), "cached");
  EXPECT_EQ(store->read_data("test_data"), "");
  EXPECT_EQ(store->read_cache("test_cache"), "");

  // Keys with path separators, dot names, an empty key or an absolute path are refused for both
  // data and cache, so nothing is created outside the store's folder.
  for (const std::string key : {"../escaped", "..", ".", "", "sub/file", "/tmp/absolute"}) {
    EXPECT_FALSE(store->save_data(key, "x")) << key;
    EXPECT_FALSE(store->save_cache(key, "x")) << key;
  }
  EXPECT_FALSE(fs::exists(data.path() / "escaped"));
  EXPECT_FALSE(fs::exists(data.path() / "velkaro" / "sub"));
  // The data root holds only the store's own folder, and that folder only the one saved file.
  EXPECT_EQ(std::distance(fs::directory_iterator(data.path()), fs::directory_iterator()), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(data.path() / "velkaro"), fs::directory_iterator()), 1);
  EXPECT_TRUE(alerts.empty());
}

} // namespace
} // namespace velkaro
