// Saving and loading documents: what a round trip keeps, and that no
// failure costs what is on disk or in memory.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <glib.h>
#include <gtest/gtest.h>

#include "model/element_cells.h"
#include "model/grid.h"
#include "model/hostile_documents_for_test.h"
#include "model/text_element.h"
#include "model/workspace_for_test.h"
#include "support/log_capture.h"

namespace velkaro {
namespace {

namespace fs = std::filesystem;
using test::document_of;
using test::put;
using test::TempDir;

std::string contents_of(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_text_file(const std::string& path, const std::string& text)
{
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::vector<std::string> files_in(const fs::path& dir)
{
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::shared_ptr<ModelTextElement> aligned_text(const std::string& s, ModelAlign align = ModelAlign::LEFT,
                                       ModelAlign valign = ModelAlign::CENTER)
{
  auto t = ModelTextElement::create();
  t->set_text(s);
  t->align = align;
  t->valign = valign;
  return t;
}

// Aligned texts, texts over several cells (one reaching left and up), and
// texts with parents in the same chain, in the row below and in another
// column.
std::shared_ptr<ModelWorkspace> sample_document()
{
  const auto ws = ModelWorkspace::create();
  put(*ws, aligned_text("right top", ModelAlign::RIGHT, ModelAlign::TOP), 1, 1);
  put(*ws, aligned_text("centre bottom", ModelAlign::CENTER, ModelAlign::BOTTOM), 2, 1);
  const auto wide = aligned_text("wide & <tall>", ModelAlign::CENTER);
  wide->dh = 2;
  wide->dv = 1;
  put(*ws, wide, 3, 2);
  const auto back = aligned_text("reaching back");
  back->dh = -2;
  back->dv = -1;
  put(*ws, back, 8, 6);
  const auto parent = aligned_text("parent");
  put(*ws, parent, 0, 4);
  put(*ws, ModelTextElement::create_with_parent(parent), 0, 4);
  put(*ws, ModelTextElement::create_with_parent(parent), 0, 5);
  put(*ws, ModelTextElement::create_with_parent(parent), 5, 4);
  ws->signal_update();
  return ws;
}

// Restores the working directory when it goes.
class WorkingDirectory {
public:
  explicit WorkingDirectory(const fs::path& dir) : m_old(fs::current_path()) { fs::current_path(dir); }
  ~WorkingDirectory() { fs::current_path(m_old); }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
  fs::path m_old;
};

TEST(ModelWorkspaceFiles, SaveLoadSaveGivesTheSameFile)
{
  TempDir dir;
  const auto ws = sample_document();
  ASSERT_TRUE(ws->modified);
  const std::string first = dir.file("first.xml");
  ASSERT_TRUE(ws->save(first)) << ws->get_last_error();
  EXPECT_FALSE(ws->modified);
  EXPECT_EQ(ws->get_file_path(), first);
  EXPECT_EQ(ws->get_last_error(), "");

  const auto loaded = ModelWorkspace::create();
  int updates = 0;
  loaded->signal_updated().connect([&] { ++updates; });
  {
    WorkingDirectory in(dir.path());
    ASSERT_TRUE(loaded->load("first.xml")) << loaded->get_last_error();
  }
  EXPECT_EQ(loaded->get_file_path(), first);
  EXPECT_TRUE(g_path_is_absolute(loaded->get_file_path().c_str()));
  EXPECT_FALSE(loaded->modified);
  EXPECT_EQ(updates, 0);
  const std::string second = dir.file("second.xml");
  ASSERT_TRUE(loaded->save(second)) << loaded->get_last_error();
  EXPECT_EQ(contents_of(second), contents_of(first));
  EXPECT_EQ(document_of(*loaded), document_of(*ws));

  // The parents came back as elements of the loaded document.
  const auto parent = loaded->elm_at({0, 4});
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->get_children().size(), 3u);
  // Load lays the document out: the lines have room for the texts.
  EXPECT_EQ(loaded->grid->h->get_size(1), ws->grid->h->get_size(1));
  EXPECT_GT(loaded->grid->h->get_size(1), ModelGridGridList::DEFAULT_MIN_SIZE);
}

TEST(ModelWorkspaceFiles, TheFileHoldsAWorkspaceAroundTheCells)
{
  TempDir dir;
  const auto ws = ModelWorkspace::create();
  const std::string path = dir.file("empty.xml");
  ASSERT_TRUE(ws->save(path));
  EXPECT_EQ(contents_of(path),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workspace>\n <element_cells/>\n</workspace>\n");
  const auto loaded = sample_document();
  ASSERT_TRUE(loaded->load(path));
  EXPECT_EQ(loaded->elm_at({1, 1}), nullptr);
  EXPECT_FALSE(loaded->modified);
}

TEST(ModelWorkspaceFiles, SaveWithoutAPathUsesTheFilePath)
{
  TempDir dir;
  const auto ws = sample_document();
  const std::string path = dir.file("doc.xml");
  ASSERT_TRUE(ws->save(path));
  ws->move_hv(9, 9);
  ASSERT_TRUE(ws->add_text({9, 9}));
  EXPECT_TRUE(ws->modified);
  ASSERT_TRUE(ws->save());
  EXPECT_FALSE(ws->modified);
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"doc.xml"});
  const auto loaded = ModelWorkspace::create();
  ASSERT_TRUE(loaded->load(path));
  EXPECT_NE(loaded->elm_at({9, 9}), nullptr);
}

TEST(ModelWorkspaceFiles, SaveKeepsTheModeOfTheFileItReplacesAndTheLinkToIt)
{
  TempDir dir;
  const std::string real = dir.file("real.xml");
  const std::string link = dir.file("link.xml");
  write_text_file(real, "old");
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  ASSERT_EQ(symlink("real.xml", link.c_str()), 0);
  const auto ws = sample_document();
  ASSERT_TRUE(ws->save(link)) << ws->get_last_error();
  EXPECT_EQ(ws->get_file_path(), link);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_NE(contents_of(real).find("<workspace>"), std::string::npos) << contents_of(real);
  struct stat info {};
  ASSERT_EQ(stat(real.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"link.xml", "real.xml"}));
}

TEST(ModelWorkspaceFiles, SaveWritesThroughALinkToAFileNotYetThere)
{
  TempDir dir;
  fs::create_directory(dir.path() / "sub");
  const std::string link = dir.file("link.xml");
  ASSERT_EQ(symlink("sub/real.xml", link.c_str()), 0);
  const auto ws = sample_document();
  ASSERT_TRUE(ws->save(link)) << ws->get_last_error();
  EXPECT_EQ(ws->get_file_path(), link);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_NE(contents_of(dir.file("sub/real.xml")).find("<workspace>"), std::string::npos);
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"link.xml", "sub"}));
  EXPECT_EQ(files_in(dir.path() / "sub"), std::vector<std::string>{"real.xml"});
  const auto loaded = ModelWorkspace::create();
  ASSERT_TRUE(loaded->load(link)) << loaded->get_last_error();

  // A ring of links is refused, and stays as it was.
  ASSERT_EQ(symlink("ring-b.xml", dir.file("ring-a.xml").c_str()), 0);
  ASSERT_EQ(symlink("ring-a.xml", dir.file("ring-b.xml").c_str()), 0);
  EXPECT_FALSE(ws->save(dir.file("ring-a.xml")));
  EXPECT_TRUE(fs::is_symlink(dir.file("ring-a.xml")));
  EXPECT_EQ(ws->get_file_path(), link);
}

// Replaces the file like a save whose rename fails, after checking that
// the temporary file is complete.
class InterruptedWorkspace : public ModelWorkspace {
public:
  explicit InterruptedWorkspace(Key key) : ModelWorkspace(key) {}

  std::string temp_contents;
  std::string temp_dir;
  std::string temp_name;

protected:
  bool replace_file(const std::string& temp, const std::string& target, std::string& error) override
  {
    temp_contents = contents_of(temp);
    temp_dir = fs::path(temp).parent_path().string();
    temp_name = fs::path(temp).filename().string();
    (void)target;
    error = "interrupted";
    return false;
  }
};

struct SaveFailure {
  const char* name;
  // Prepares dir and gives the path to save to; an existing target holds "old".
  std::function<std::string(TempDir& dir)> target;
  bool needs_permissions = false;
};

TEST(ModelWorkspaceFiles, AFailedSaveKeepsTheOldFileThePathAndModified)
{
  const bool root = geteuid() == 0;
  const std::vector<SaveFailure> cases = {
    {"an empty path", [](TempDir&) { return std::string(); }},
    {"a parent that is no directory",
     [](TempDir& dir) {
       write_text_file(dir.file("plain"), "old");
       return dir.file("plain") + "/doc.xml";
     }},
    {"a missing directory", [](TempDir& dir) { return dir.file("none") + "/doc.xml"; }},
    {"a directory as target",
     [](TempDir& dir) {
       fs::create_directory(dir.file("doc.xml"));
       return dir.file("doc.xml");
     }},
    {"a file system that takes no files", [](TempDir&) { return std::string("/proc/velkaro-doc.xml"); }},
    {"a directory without write permission",
     [](TempDir& dir) {
       const std::string sub = dir.file("locked");
       fs::create_directory(sub);
       write_text_file(sub + "/doc.xml", "old");
       chmod(sub.c_str(), 0555);
       return sub + "/doc.xml";
     },
     true},
    // Refused even as root: nobody may write it.
    {"a read-only file",
     [](TempDir& dir) {
       write_text_file(dir.file("doc.xml"), "old");
       chmod(dir.file("doc.xml").c_str(), 0444);
       return dir.file("doc.xml");
     }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_permissions && root) {
      // Permissions do not stop root; the interrupted save below covers the rest.
      continue;
    }
    TempDir dir;
    const std::string before_path = dir.file("where-it-was.xml");
    const auto ws = sample_document();
    ASSERT_TRUE(ws->save(before_path));
    ws->signal_update();
    const std::string target = c.target(dir);
    const bool existed = fs::is_regular_file(target);
    const auto listing = [&] {
      std::vector<std::string> all;
      for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        all.push_back(e.path().string());
      std::sort(all.begin(), all.end());
      return all;
    };
    const auto files_before = listing();

    EXPECT_FALSE(ws->save(target));
    EXPECT_TRUE(ws->modified);
    EXPECT_EQ(ws->get_file_path(), before_path);
    EXPECT_NE(ws->get_last_error(), "");
    if (!target.empty()) {
      EXPECT_NE(ws->get_last_error().find(target), std::string::npos) << ws->get_last_error();
    }
    if (existed) {
      EXPECT_EQ(contents_of(target), "old");
    }
    EXPECT_EQ(listing(), files_before) << "a temporary file was left behind";
    chmod(dir.file("locked").c_str(), 0755);
  }
}

// A disk that takes no more (here a limit on the size of the files this
// process writes, which fails the writes as a full disk does): the message
// names the document's file and the system's cause, never the temporary
// file, which the failed save removed.
TEST(ModelWorkspaceFiles, AFailedWriteNamesTheDocumentsFileAndTheCause)
{
  TempDir dir;
  const std::string target = dir.file("old.xml");
  write_text_file(target, "old");
  const auto ws = sample_document();
  put(*ws, aligned_text(std::string(4000, 'x')), 9, 9);
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = ws->save(target);
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, old_handler);
  ASSERT_FALSE(saved);
  const std::string& error = ws->get_last_error();
  EXPECT_EQ(error.find("Cannot save " + target + ": "), 0u) << error;
  EXPECT_NE(error.find("\"" + target + "\": " + g_strerror(EFBIG)), std::string::npos) << error;
  EXPECT_EQ(error.find("new version"), std::string::npos) << error;
  EXPECT_EQ(contents_of(target), "old");
  EXPECT_EQ(fs::directory_iterator(dir.path())->path().filename(), "old.xml");
}

// Permissions do not stop root, so when the tests run as root the save into
// a directory without write permission runs in a child process that has
// become an ordinary user first.
TEST(ModelWorkspaceFilesDeathTest, AnOrdinaryUsersSaveIntoADirectoryWithoutWritePermissionFails)
{
  if (geteuid() != 0)
    GTEST_SKIP() << "without privileges the failed-save cases cover it";
  constexpr uid_t nobody = 65534;
  TempDir dir;
  const std::string locked = dir.file("locked");
  fs::create_directory(locked);
  const std::string target = locked + "/doc.xml";
  write_text_file(target, "old");
  // The user may write the file itself, only not the directory it is in.
  ASSERT_EQ(chmod(target.c_str(), 0666), 0);
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  const std::string before_path = dir.file("where-it-was.xml");
  const auto ws = sample_document();
  ASSERT_TRUE(ws->save(before_path));
  ws->signal_update();

  const auto save_as_nobody = [&] {
    if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
        setresuid(nobody, nobody, nobody) != 0) {
      std::fputs("cannot become an ordinary user", stderr);
      _exit(2);
    }
    std::string failures;
    if (ws->save(target))
      failures += "the save reported success; ";
    if (!ws->modified)
      failures += "modified was cleared; ";
    if (ws->get_file_path() != before_path)
      failures += "the file path changed; ";
    if (ws->get_last_error().find(target) == std::string::npos)
      failures += "the message does not name the file; ";
    if (contents_of(target) != "old")
      failures += "the old file changed; ";
    if (files_in(locked) != std::vector<std::string>{"doc.xml"})
      failures += "a file was left behind; ";
    std::fputs(failures.c_str(), stderr);
    // Straight out: the child's objects are the parent's to release.
    _exit(failures.empty() ? 0 : 1);
  };
  EXPECT_EXIT(save_as_nobody(), ::testing::ExitedWithCode(0), "^$");
  EXPECT_EQ(contents_of(target), "old");
}

// Dies by SIGKILL at the last moment of a save: the complete temporary file
// has its name and is about to replace the target.
class KilledWorkspace : public ModelWorkspace {
public:
  explicit KilledWorkspace(Key key) : ModelWorkspace(key) {}

protected:
  bool replace_file(const std::string&, const std::string&, std::string&) override
  {
    raise(SIGKILL);
    return false;
  }
};

// How long the parent waits for a child of killed_in_child() to reach a
// point or to end before it gives up on it.
constexpr int CHILD_BOUND_MS = 20000;

// Runs body in a child process, handing it reached(), which body calls each
// time it comes to a point worth killing it at. With kill_at, the child is
// killed once it has come to such a point that many times; either way the
// parent waits for it to end. True when the child died by SIGKILL; false,
// the child killed, when it neither reached nor ended within the bound (a
// child stuck in a lock that another thread held at the fork, say).
bool killed_in_child(const std::function<void(const std::function<void()>& reached)>& body,
                     std::optional<int> kill_at)
{
  int reached_pipe[2];
  if (pipe2(reached_pipe, O_CLOEXEC) != 0)
    return false;
  const pid_t pid = fork();
  if (pid == 0) {
    close(reached_pipe[0]);
    body([fd = reached_pipe[1]] { (void)!write(fd, "r", 1); });
    _exit(0);
  }
  close(reached_pipe[1]);
  if (pid < 0) {
    close(reached_pipe[0]);
    return false;
  }
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  // Waits for fd to be readable; false after the bound.
  const auto ready = [](int fd) {
    pollfd p{fd, POLLIN, 0};
    return fd < 0 || poll(&p, 1, CHILD_BOUND_MS) == 1;
  };
  bool in_time = true;
  for (int points = 0; kill_at && points < *kill_at && in_time; ++points) {
    char byte = 0;
    in_time = ready(reached_pipe[0]) && read(reached_pipe[0], &byte, 1) == 1;
  }
  close(reached_pipe[0]);
  if (kill_at || !in_time)
    kill(pid, SIGKILL);
  in_time = in_time && ready(pidfd);
  if (!in_time)
    kill(pid, SIGKILL);
  int status = 0;
  (void)waitpid(pid, &status, 0);
  if (pidfd >= 0)
    close(pidfd);
  return in_time && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(ModelWorkspaceFiles, WhatSavesKilledMidwayLeaveIsClearedByTheNextSave)
{
  TempDir dir;
  const std::string target = dir.file("doc.xml");
  const auto ws = sample_document();
  // Large enough that a save takes a while.
  for (int32_t y = 0; y < 1000; ++y)
    put(*ws, aligned_text("line " + std::to_string(y)), 1, y + 10);
  ASSERT_TRUE(ws->save(target));
  const std::string saved = contents_of(target);

  // Killed with the complete temporary file named beside the target.
  const auto killed = ModelWorkspace::create<KilledWorkspace>();
  put(*killed, aligned_text("never saved"), 0, 0);
  ASSERT_TRUE(killed_in_child([&](const auto&) { (void)killed->save(target); }, std::nullopt));
  EXPECT_GT(files_in(dir.path()).size(), 1u) << "the killed save left its temporary file";
  // Killed at whatever point the saves have reached.
  // Killed at whatever point a save has reached once the first, the
  // second or the fifth save of a row of them has begun.
  for (const int saves : {1, 2, 5}) {
    SCOPED_TRACE(saves);
    EXPECT_TRUE(killed_in_child(
      [&](const std::function<void()>& reached) {
        for (;;) {
          reached();
          (void)ws->save(target);
        }
      },
      saves));
  }
  EXPECT_EQ(contents_of(target), saved) << "a killed save never leaves a broken document";

  ws->signal_update();
  ASSERT_TRUE(ws->save(target)) << ws->get_last_error();
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"doc.xml"});
  EXPECT_EQ(contents_of(target), saved);
}

TEST(ModelWorkspaceFiles, ASaveInterruptedBeforeTheRenameLeavesTheOldFileAndNoTemporaryFile)
{
  TempDir dir;
  const std::string target = dir.file("doc.xml");
  write_text_file(target, "old");
  const auto ws = ModelWorkspace::create<InterruptedWorkspace>();
  put(*ws, aligned_text("new"), 2, 2);
  ws->signal_update();
  EXPECT_FALSE(ws->save(target));
  EXPECT_EQ(ws->temp_dir, dir.path().string());
  EXPECT_NE(ws->temp_contents.find("<text role=\"1\" align=\"left\" valign=\"centre\">new</text>"),
            std::string::npos)
      << ws->temp_contents;
  EXPECT_NE(ws->temp_contents.find("</workspace>"), std::string::npos);
  EXPECT_EQ(contents_of(target), "old");
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"doc.xml"});
  EXPECT_TRUE(ws->modified);
  EXPECT_EQ(ws->get_file_path(), "");
  EXPECT_NE(ws->get_last_error().find("interrupted"), std::string::npos);

  // Only the rename failed: without the interruption the same save works.
  const auto plain = ModelWorkspace::create();
  put(*plain, aligned_text("new"), 2, 2);
  ASSERT_TRUE(plain->save(target));
  EXPECT_EQ(contents_of(target), ws->temp_contents);
}

// Any name the folder takes is saved, new or over the file already there,
// however long: the temporary file beside it has a name no longer than the
// target's, cut between characters (a name of two-byte characters), that
// a save killed before its rename leaves and the next save clears. They
// failed from 240 bytes on, the temporary name 16 longer than the
// target's. A name longer than the folder takes is refused as too long,
// and what was saved stays.
TEST(ModelWorkspaceFiles, AnyNameTheFolderTakesIsSavedAndALongerOneIsRefusedAsTooLong)
{
  TempDir dir;
  const long name_max = pathconf(dir.path().c_str(), _PC_NAME_MAX);
  if (name_max < 64)
    GTEST_SKIP() << "the folder takes names of " << name_max << " bytes";
  const auto longest = static_cast<size_t>(name_max);
  // A name of length bytes ending ".xml"; wide: of two-byte characters.
  const auto name_of = [](size_t length, bool wide) {
    std::string name;
    while (name.size() + 4 + (wide ? 2 : 1) <= length)
      name += wide ? "\u00e9" : "d";
    name.resize(length - 4, 'd');
    return name + ".xml";
  };
  const auto ws = sample_document();
  const std::string before_path = dir.file("short.xml");
  ASSERT_TRUE(ws->save(before_path)) << ws->get_last_error();
  const std::string saved = contents_of(before_path);
  std::vector<std::string> names = {"short.xml"};
  for (const auto& [length, wide] : {std::pair{longest - 15, false}, std::pair{longest - 1, true},
                                     std::pair{longest, false}, std::pair{longest, true}}) {
    const std::string name = name_of(length, wide);
    SCOPED_TRACE(std::to_string(length) + (wide ? " bytes, two-byte characters" : " bytes"));
    const std::string target = dir.file(name);
    ws->signal_update();
    ASSERT_TRUE(ws->save(target)) << ws->get_last_error();
    EXPECT_EQ(contents_of(target), saved);
    EXPECT_EQ(ws->get_file_path(), target);
    EXPECT_FALSE(ws->modified);
    names.push_back(name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(files_in(dir.path()), names);

    // Over the file already there: the temporary file, named before the
    // rename, fits beside it.
    const auto interrupted = ModelWorkspace::create<InterruptedWorkspace>();
    put(*interrupted, aligned_text("new"), 2, 2);
    interrupted->signal_update();
    EXPECT_FALSE(interrupted->save(target));
    EXPECT_NE(interrupted->get_last_error().find("interrupted"), std::string::npos)
        << interrupted->get_last_error();
    EXPECT_LE(interrupted->temp_name.size(), name.size()) << interrupted->temp_name;
    EXPECT_TRUE(g_utf8_validate(interrupted->temp_name.c_str(), -1, nullptr)) << interrupted->temp_name;
    EXPECT_EQ(contents_of(target), saved);
    EXPECT_EQ(files_in(dir.path()), names);

    // A save killed once its temporary file is named leaves it; the next
    // save knows it as its own leftover.
    const auto killed = ModelWorkspace::create<KilledWorkspace>();
    put(*killed, aligned_text("never saved"), 0, 0);
    ASSERT_TRUE(killed_in_child([&](const auto&) { (void)killed->save(target); }, std::nullopt));
    EXPECT_EQ(files_in(dir.path()).size(), names.size() + 1) << "the killed save left its temporary file";
    ws->signal_update();
    ASSERT_TRUE(ws->save(target)) << ws->get_last_error();
    EXPECT_EQ(files_in(dir.path()), names);
    EXPECT_EQ(contents_of(target), saved);
  }

  // One byte more than the folder takes.
  const std::string last_path = ws->get_file_path();
  ws->signal_update();
  const std::string too_long = dir.file(name_of(longest + 1, false));
  EXPECT_FALSE(ws->save(too_long));
  EXPECT_EQ(ws->get_last_error(), "Cannot save " + too_long + ": the name is too long");
  EXPECT_TRUE(ws->modified);
  EXPECT_EQ(ws->get_file_path(), last_path);
  EXPECT_EQ(files_in(dir.path()), names);
  EXPECT_EQ(contents_of(last_path), saved);
}

TEST(ModelWorkspaceFiles, LoadingAMissingFileGivesAnEmptyDocumentBearingItsPath)
{
  TempDir dir;
  const auto ws = sample_document();
  const std::string path = dir.file("new.xml");
  ASSERT_TRUE(ws->load(path));
  EXPECT_EQ(ws->get_file_path(), path);
  EXPECT_FALSE(ws->modified);
  EXPECT_TRUE(ws->get_cells()->get_rows().empty());
  EXPECT_FALSE(fs::exists(path));
  ASSERT_TRUE(ws->save());
  EXPECT_TRUE(fs::exists(path));
}

// A test kind's workspace that counts its notifications.
struct ReadIntoNewWatch {
  explicit ReadIntoNewWatch(ModelWorkspace& ws)
  {
    connection = ws.signal_notify().connect([this](const char* name) { names.push_back(name); });
  }
  ~ReadIntoNewWatch() { connection.disconnect(); }
  std::vector<std::string> names;
  sigc::connection connection;
};

TEST(ModelWorkspaceFiles, AFileIsReadIntoANewDocumentOfTheSameKindWhichTheOpenOneThenTakes)
{
  TempDir dir;
  const std::string path = dir.file("boxes.xml");
  const auto source = ModelWorkspace::create<test::TestWorkspace>();
  put(*source, test::Box::create("a"), 1, 2);
  put(*source, test::Box::create("b"), 4, 0);
  ASSERT_TRUE(source->save(path));

  const auto ws = ModelWorkspace::create<test::TestWorkspace>();
  put(*ws, test::Box::create("mine"), 0, 0);
  ws->modified = true;
  const std::string mine = document_of(*ws);
  const auto cells = ws->get_cells();
  std::shared_ptr<ModelWorkspace> doc;
  {
    const ReadIntoNewWatch watch(*ws);
    doc = ws->read_new(path);
    EXPECT_TRUE(watch.names.empty()) << "the open document is not touched";
  }
  ASSERT_TRUE(doc) << ws->get_last_error();
  EXPECT_TRUE(std::dynamic_pointer_cast<test::TestWorkspace>(doc)) << "made as the open one was";
  EXPECT_TRUE(std::dynamic_pointer_cast<test::BoxCells>(doc->get_cells()));
  EXPECT_EQ(document_of(*doc), document_of(*source));
  EXPECT_EQ(document_of(*ws), mine);
  EXPECT_EQ(ws->get_cells(), cells);
  EXPECT_TRUE(ws->modified);

  const auto grid = doc->grid;
  const auto read_cells = doc->get_cells();
  {
    const ReadIntoNewWatch watch(*ws);
    ws->take_document(*doc);
    EXPECT_EQ(watch.names, (std::vector<std::string>{"cells", "diff", "file-path"}));
  }
  EXPECT_EQ(ws->get_cells(), read_cells);
  EXPECT_EQ(ws->grid, grid);
  EXPECT_EQ(document_of(*ws), document_of(*source));
  EXPECT_EQ(ws->get_file_path(), path);
  EXPECT_FALSE(ws->modified);
  EXPECT_EQ(ws->get_diff(), nullptr);
  // The scratch document is left empty, of its kind still.
  EXPECT_TRUE(doc->get_cells()->get_rows().empty());
  EXPECT_TRUE(std::dynamic_pointer_cast<test::BoxCells>(doc->get_cells()));
  EXPECT_NE(doc->grid, grid);
  EXPECT_EQ(doc->get_file_path(), "");

  // A refused file gives nothing and says why; the open document stays.
  const std::string broken = dir.file("broken.xml");
  write_text_file(broken, "<workspace><element_cells><cell");
  EXPECT_EQ(ws->read_new(broken), nullptr);
  EXPECT_NE(ws->get_last_error().find(broken), std::string::npos) << ws->get_last_error();
  EXPECT_EQ(document_of(*ws), document_of(*source));
  EXPECT_TRUE(std::dynamic_pointer_cast<test::TestWorkspace>(ws->create_empty()));
}

// The document's parts a failed load must leave alone.
struct Snapshot {
  std::string document;
  std::string file_path;
  bool modified;
  std::shared_ptr<ModelElementCells> cells;
  std::shared_ptr<ModelGrid> grid;
  std::vector<ModelGridGridData> columns;

  static Snapshot of(ModelWorkspace& ws)
  {
    return {document_of(ws), ws.get_file_path(), ws.modified, ws.get_cells(), ws.grid,
            ws.grid->h->get_entries()};
  }
  void expect_same(ModelWorkspace& ws) const
  {
    EXPECT_EQ(document_of(ws), document);
    EXPECT_EQ(ws.get_file_path(), file_path);
    EXPECT_EQ(ws.modified, modified);
    EXPECT_EQ(ws.get_cells(), cells);
    EXPECT_EQ(ws.grid, grid);
    EXPECT_EQ(ws.grid->h->get_entries(), columns);
  }
};

TEST(ModelWorkspaceFiles, AFileThatCannotBeLoadedLeavesTheDocumentAsItWas)
{
  TempDir dir;
  const std::string secret_path = dir.file("secret.txt");
  write_text_file(secret_path, "TOP-SECRET");
  struct Case {
    std::string name;
    std::string text;
  };
  std::vector<Case> cases;
  for (auto& h : test::hostile_documents(secret_path))
    cases.push_back({h.name, h.text});
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  const std::string cell = " <element_cells>\n  <cell h=\"1\" v=\"1\">\n   <text>a</text>\n  </cell>\n";
  cases.push_back({"an empty file", ""});
  cases.push_back({"another kind of document", head + "<notes><note>a</note></notes>\n"});
  cases.push_back({"broken after the workspace", head + "<workspace>\n" + cell + " </element_cells>\n</workspace>\n<x"});
  cases.push_back({"broken inside the cells", head + "<workspace>\n" + cell + "  <cell h=\"2\"></workspace>\n"});
  cases.push_back({"a cell outside the grid",
                   head + "<workspace>\n <element_cells>\n  <cell h=\"70000\" v=\"1\"><text>a</text></cell>\n"
                          " </element_cells>\n</workspace>\n"});
  cases.push_back({"a number too large",
                   head + "<workspace>\n <element_cells>\n  <cell h=\"1\" v=\"1\"><text width=\"99999999999\">a</text></cell>\n"
                          " </element_cells>\n</workspace>\n"});

  const auto check = [](ModelWorkspace& ws, const std::string& path, const std::string& label) {
    SCOPED_TRACE(label);
    const Snapshot before = Snapshot::of(ws);
    int updates = 0;
    sigc::connection connection = ws.signal_updated().connect([&] { ++updates; });
    EXPECT_FALSE(ws.load(path));
    connection.disconnect();
    before.expect_same(ws);
    EXPECT_EQ(updates, 0);
    EXPECT_NE(ws.get_last_error(), "");
    EXPECT_NE(ws.get_last_error().find(path), std::string::npos) << ws.get_last_error();
  };

  const auto ws = sample_document();
  ASSERT_TRUE(ws->save(dir.file("mine.xml")));
  ws->signal_update();
  for (const auto& c : cases) {
    const std::string path = dir.file("broken.xml");
    write_text_file(path, c.text);
    check(*ws, path, c.name);
    EXPECT_EQ(ws->get_last_error().find("TOP-SECRET"), std::string::npos);
  }
  check(*ws, "", "an empty path");
  check(*ws, dir.path().string(), "a directory");
  if (geteuid() != 0) {
    const std::string locked = dir.file("locked.xml");
    ASSERT_TRUE(ws->save(locked));
    ws->signal_update();
    chmod(locked.c_str(), 0);
    check(*ws, locked, "a file that may not be read");
  }

  // A good file still loads afterwards.
  ASSERT_TRUE(ws->load(dir.file("mine.xml"))) << ws->get_last_error();
  EXPECT_EQ(ws->get_last_error(), "");
  EXPECT_EQ(document_of(*ws), document_of(*sample_document()));
}

// Each refusal names its real cause: what the file is when it is not XML
// at all, the line of a fault inside the XML.
TEST(ModelWorkspaceFiles, ARefusedFileIsRefusedForWhatItReallyIs)
{
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  const std::string bom = "\xEF\xBB\xBF";
  const std::string not_ours =
      "the file is not a Velkaro document (its root element is <notes>, not <workspace>)";
  struct Case {
    const char* what;
    std::string text;
    std::string why;       // the whole reason after the path
    bool prefix = false;   // why is only its start (libxml2's words follow)
  };
  const std::vector<Case> cases = {
      {"an empty file", "", "the file is empty"},
      {"a byte order mark alone", bom, "the file is empty"},
      {"white space only", " \n\t\r\n \n", "the file holds only white space"},
      {"plain ASCII text", "Shopping list\n- eggs\n", "the file is not XML"},
      {"text after blank lines", "\n\n   notes <b>\n", "the file is not XML"},
      {"text after a byte order mark", bom + "notes", "the file is not XML"},
      {"Latin-1 text", "caf\xE9 au lait\n", "the file is not XML"},
      {"a PNG image", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "the file is not XML"},
      {"a broken byte order mark", "\xEF\xBB<workspace/>", "line 1: the document is not UTF-8 text"},
      {"UTF-16 with its byte order mark", std::string("\xFF\xFE<\0w\0", 6),
       "line 1: the document is not UTF-8 text"},
      {"UTF-16 without one", std::string("\0<\0w\0o", 6), "line 1: the document is not UTF-8 text"},
      {"EBCDIC", "\x4C\x6F\xA7\x94\x93", "line 1: the document is not UTF-8 text"},
      {"a zero byte on line 3", head + "<workspace>\n<element_cells>" + std::string(1, '\0') + "\n",
       "line 3: the document is not UTF-8 text"},
      {"another kind of XML document", head + "<notes>\n <note>a</note>\n</notes>\n", not_ours},
      {"another kind after a byte order mark and blanks", bom + "\n\n<notes/>", not_ours},
      {"a document type declaration", head + "<!DOCTYPE workspace>\n<workspace/>\n",
       "line 2: document type declarations are not accepted"},
      {"markup broken on line 4", head + "<workspace>\n <element_cells>\n </workspace>\n",
       "line 4: ", true},
      {"content after the root on line 3", head + "<workspace/>\n<workspace/>\n", "line 3: ", true},
      {"a cell outside the grid on line 4",
       head + "<workspace>\n <element_cells>\n  <cell h=\"70000\" v=\"1\"><text>a</text></cell>\n"
              " </element_cells>\n</workspace>\n",
       "line 4: the cell (70000, 1) lies outside the grid"},
      // A workspace held by another element, or beside another, is no
      // document of ours as a whole: the rest would be gone at the next
      // save.
      {"a workspace inside another root",
       head + "<diagram>\n <workspace>\n  <element_cells/>\n </workspace>\n <notes>\n  <workspace/>\n </notes>\n</diagram>\n",
       "line 2: <diagram> is not an element of a diagram"},
      {"two cell layers",
       head + "<workspace>\n <element_cells/>\n <element_cells>\n  <cell h=\"1\" v=\"1\"><text>a</text></cell>\n"
              " </element_cells>\n</workspace>\n",
       "line 4: <element_cells> is given twice in <workspace>"},
      {"a cell without its row",
       head + "<workspace>\n <element_cells>\n  <cell h=\"1\"><text>a</text></cell>\n </element_cells>\n</workspace>\n",
       "line 4: <cell> has no \"v\""},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.file("refused.xml");
    write_text_file(path, c.text);
    const auto ws = ModelWorkspace::create();
    EXPECT_FALSE(ws->load(path));
    const std::string start = "Cannot open " + path + ": ";
    ASSERT_EQ(ws->get_last_error().rfind(start, 0), 0u) << ws->get_last_error();
    const std::string why = ws->get_last_error().substr(start.size());
    if (c.prefix)
      EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
    else
      EXPECT_EQ(why, c.why);
  }
}

// A document holding one text, on line 3 of the file.
std::string document_with_text(const std::string& content)
{
  return "<?xml version=\"1.0\"?>\n<workspace><element_cells><cell h=\"1\" v=\"1\">\n"
         "<text role=\"1\" align=\"left\" valign=\"centre\">" +
         content + "</text></cell></element_cells></workspace>\n";
}

std::string lines_of(int64_t count, size_t width, const std::string& end = "\n")
{
  std::string text;
  for (int64_t i = 0; i < count; ++i)
    text += (i ? end : "") + std::string(width, static_cast<char>('a' + i % 26));
  return text;
}

TEST(ModelWorkspaceFiles, ATextTooLargeToLayOutQuicklyIsRefusedNamingItsLine)
{
  constexpr int64_t max_lines = ModelTextElement::MAX_LINES;
  constexpr int64_t max_bytes = ModelTextElement::MAX_BYTES;
  struct Case {
    const char* what;
    std::string text;
    const char* refused; // nullptr: accepted
  };
  const std::vector<Case> cases = {
    {"20,000 lines", lines_of(20000, 10), "more than 256 lines"},
    {"one line of 5 MB", std::string(5 << 20, 'x'), "more than 8192 bytes"},
    {"one line too many", lines_of(max_lines + 1, 3), "more than 256 lines"},
    {"lines ended by carriage returns", lines_of(max_lines + 1, 3, "&#13;"), "more than 256 lines"},
    {"lines ended by paragraph separators", lines_of(max_lines + 1, 3, "\u2029"), "more than 256 lines"},
    {"one byte too many", std::string(max_bytes + 1, 'x'), "more than 8192 bytes"},
    {"as many lines as allowed, filling the bytes", lines_of(max_lines, max_bytes / max_lines - 1), nullptr},
    {"as many bytes as allowed", std::string(max_bytes, 'x'), nullptr},
    {"carriage return and line feed end one line", lines_of(max_lines, 3, "&#13;\n"), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.file("doc.xml");
    write_text_file(path, document_with_text(c.text));
    const auto ws = ModelWorkspace::create();
    const bool loaded = ws->load(path);
    if (c.refused) {
      EXPECT_FALSE(loaded);
      EXPECT_NE(ws->get_last_error().find(std::string("line 3: a text holds ") + c.refused), std::string::npos)
        << ws->get_last_error();
      EXPECT_EQ(ws->get_cells()->get(1, 1), nullptr);
    } else {
      ASSERT_TRUE(loaded) << ws->get_last_error();
      const auto t = std::dynamic_pointer_cast<ModelTextElement>(ws->elm_at({1, 1}));
      ASSERT_NE(t, nullptr);
      EXPECT_FALSE(ModelTextElement::too_large(t->get_text()));
      // Its copy reads back.
      EXPECT_EQ(std::dynamic_pointer_cast<ModelTextElement>(t->copy_())->get_text(), t->get_text());
    }
  }
}

TEST(ModelWorkspaceFiles, AChildWhoseParentWasRemovedIsSavedWithoutAParent)
{
  // The removed parent lives on in the undo record, so the child's link to
  // it still answers; the saved document must not name another element.
  TempDir dir;
  const auto ws = ModelWorkspace::create();
  const auto parent = aligned_text("parent");
  put(*ws, parent, 0, 4);
  put(*ws, aligned_text("other"), 3, 5);
  const auto child = ModelTextElement::create_with_parent(parent);
  child->set_text("child");
  put(*ws, child, 3, 5);
  const auto removal = test::record_edit(*ws, [&] { ws->remove(parent); });
  ASSERT_EQ(child->get_parent(), parent);

  const std::string path = dir.file("orphan.xml");
  ASSERT_TRUE(ws->save(path));
  EXPECT_EQ(contents_of(path).find("pi="), std::string::npos) << contents_of(path);
  const auto loaded = ModelWorkspace::create();
  ASSERT_TRUE(loaded->load(path));
  const auto head = loaded->elm_at({3, 5});
  ASSERT_NE(head, nullptr);
  ASSERT_NE(head->get_next(), nullptr);
  EXPECT_EQ(head->get_next()->get_parent(), nullptr);

  // Undo brings the parent back, and with it the reference.
  ws->patch(*removal->reverse());
  ASSERT_TRUE(ws->save(path));
  ASSERT_TRUE(loaded->load(path));
  EXPECT_EQ(loaded->elm_at({3, 5})->get_next()->get_parent(), loaded->elm_at({0, 4}));
}

// Documents damaged at random (numbers swapped for extreme ones, bytes
// dropped, slices repeated, stray markup): each is either refused, leaving
// the open document exactly as it was, or read into a document that saves
// and reads back the same.
TEST(ModelWorkspaceFiles, DamagedDocumentsAreRefusedWholeOrReadConsistently)
{
  TempDir dir;
  const std::string good = dir.file("good.xml");
  ASSERT_TRUE(sample_document()->save(good));
  const std::string original = contents_of(good);
  static const char* const numbers[] = {"-1", "0", "1", "65535", "65536", "-70000", "2147483647",
                                        "-2147483648", "99999999999", "", "x", "3 4"};
  static const char strays[] = "<>/\"=&; \n\txé#";
  std::mt19937 random(20261210);
  const auto below = [&](size_t n) {
    return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n - 1)(random);
  };
  const auto ws = sample_document();
  const std::string kept = document_of(*ws);
  // Dropped parent references are warned about; they are not the point here.
  test::LogCapture log;
  for (int round = 0; round < 300; ++round) {
    std::string text = original;
    for (size_t k = 1 + below(3); k > 0; --k) {
      switch (below(4)) {
      case 0: {
        // A quoted number replaced by another.
        size_t at = text.find("=\"", below(text.size()));
        if (at == std::string::npos)
          break;
        const size_t end = text.find('"', at + 2);
        if (end == std::string::npos)
          break;
        text.replace(at + 2, end - at - 2, numbers[below(std::size(numbers))]);
        break;
      }
      case 1:
        text.erase(below(text.size()), 1 + below(20));
        break;
      case 2: {
        const size_t from = below(text.size());
        text.insert(below(text.size()), text.substr(from, 1 + below(60)));
        break;
      }
      default:
        text[below(text.size())] = strays[below(sizeof strays - 1)];
      }
    }
    SCOPED_TRACE("round " + std::to_string(round) + ":\n" + text);
    const std::string damaged = dir.file("damaged.xml");
    write_text_file(damaged, text);
    if (!ws->load(damaged)) {
      EXPECT_FALSE(ws->get_last_error().empty());
      ASSERT_EQ(document_of(*ws), kept);
      continue;
    }
    const std::string read = document_of(*ws);
    const std::string again = dir.file("again.xml");
    ASSERT_TRUE(ws->save(again)) << ws->get_last_error();
    const auto reread = ModelWorkspace::create();
    ASSERT_TRUE(reread->load(again)) << reread->get_last_error();
    ASSERT_EQ(document_of(*reread), read);
    ASSERT_TRUE(ws->load(good));
    ASSERT_EQ(document_of(*ws), kept);
  }
}

} // namespace
} // namespace velkaro
