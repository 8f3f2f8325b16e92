// The command line in the main window, through the key path the display's
// keys take (the toplevel, its focus widget, the binders): whatever a
// command comes to, and whatever dialog it raised, the line ends closed and
// empty with the canvas taking the next key.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "app/app_for_test.h"
#include "app/main_window.h"
#include "ctrl/cmd/cmd_ctrl.h"
#include "ctrl/text/text_editor_insert.h"
#include "seq/context.h"
#include "seq/doc/workspace.h"
#include "support/test_env.h"
#include "view/canvas.h"
#include "view/command_bar.h"
#include "view/widgets_for_test.h"

namespace velkaro::test {
namespace {

namespace fs = std::filesystem;

std::string contents_of(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool is_png(const std::string& path) { return contents_of(path).rfind("\x89PNG", 0) == 0; }

class MainWindowCommandLine : public MainWindowFixture {
protected:
  void SetUp() override
  {
    MainWindowFixture::SetUp();
    if (!app)
      return;
    window = make_window();
    // The input method every display has, so that what it does with a key
    // is known.
    gtk_im_multicontext_set_context_id(GTK_IM_MULTICONTEXT(cmd().get_text_editor()->get_im_context()),
                                       "gtk-im-context-simple");
    window->show_all();
    frame(*window);
  }

  CtrlCmdCtrl& cmd() const { return *window->get_command_bar().get_cmd(); }
  bool line_open() const { return cmd().get_is_active(); }

  void key(guint keyval, guint state = 0) { press(*window, keyval, state); }
  // Types ":" on the canvas, then text into the line, then Return.
  void command(const std::string& text)
  {
    key(GDK_KEY_colon, GDK_SHIFT_MASK);
    ASSERT_TRUE(line_open());
    for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p))
      key(gdk_unicode_to_keyval(g_utf8_get_char(p)));
    ASSERT_EQ(cmd().get_text(), text);
    key(GDK_KEY_Return);
  }

  // The line is closed and empty, the canvas is the window's focus widget,
  // and a "j" typed next moves the cursor down instead of going into the line.
  void expect_line_closed_and_canvas_takes_keys()
  {
    EXPECT_FALSE(line_open());
    EXPECT_EQ(cmd().get_text(), "");
    EXPECT_TRUE(window->get_ctrl()->get_is_active());
    EXPECT_EQ(window->get_focus(), &window->get_canvas());
    const CellPos before = window->get_ctrl()->get_now_cell();
    key(GDK_KEY_j);
    EXPECT_FALSE(line_open());
    EXPECT_EQ(cmd().get_text(), "");
    EXPECT_EQ(window->get_ctrl()->get_now_cell().y, before.y + 1);
  }

  // A life line at the cursor through the cell mode's "i": the document is
  // then modified.
  void insert_life_line()
  {
    key(GDK_KEY_i);
    ASSERT_TRUE(window->get_ws()->modified);
  }

  std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowCommandLine, QuitWhoseQuestionIsCancelledClosesTheLine)
{
  VELKARO_REQUIRE_GTK();
  insert_life_line();
  dialogs.question_answers = {Gtk::RESPONSE_CANCEL};
  command("q");
  EXPECT_EQ(dialogs.questions.size(), 1u);
  EXPECT_TRUE(window->get_visible());
  expect_line_closed_and_canvas_takes_keys();
}

TEST_F(MainWindowCommandLine, AFailedWriteIsShownAndClosesTheLine)
{
  VELKARO_REQUIRE_GTK();
  insert_life_line();
  // A document never saved has no file to write to.
  command("w");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(window->get_ws()->modified);
  expect_line_closed_and_canvas_takes_keys();
}

TEST_F(MainWindowCommandLine, ARefusedReadClosesTheLineSoThatItsAdviceCanBeFollowed)
{
  VELKARO_REQUIRE_GTK();
  const std::string other = dir.file("other.xml");
  ASSERT_TRUE(ModelWorkspace::create<SeqWorkspace>()->save(other));
  insert_life_line();
  command("r " + other);
  // Said in the command bar, as a refused key is: no dialog to dismiss.
  EXPECT_TRUE(dialogs.messages.empty());
  const std::string refusal = window->get_ctrl()->get_refusal();
  EXPECT_NE(refusal.find("\":w\""), std::string::npos) << refusal;
  expect_line_closed_and_canvas_takes_keys();

  // The advice: write them first. The line runs exactly that.
  const std::string mine = dir.file("mine.xml");
  command("w " + mine);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(fs::exists(mine));
  EXPECT_FALSE(window->get_ws()->modified);
  EXPECT_EQ(window->get_ws()->get_file_path(), mine);
  expect_line_closed_and_canvas_takes_keys();
}

// A document read with ":r" is seen from its top-left corner with the
// cursor on its first cell, wherever the one before was scrolled to; the
// same for a new document.
TEST_F(MainWindowCommandLine, AReadDocumentIsShownFromItsTopLeftCorner)
{
  VELKARO_REQUIRE_GTK();
  const std::string large = dir.file("large.xml");
  const std::string small = dir.file("small.xml");
  {
    const auto ws = ModelWorkspace::create<SeqWorkspace>();
    ws->cursor = {60, 400};
    ASSERT_TRUE(ws->add_text({60, 400}));
    ASSERT_TRUE(ws->save(large));
    ASSERT_TRUE(ModelWorkspace::create<SeqWorkspace>()->save(small));
  }
  command("r " + large);
  const auto& ctx = window->get_ctrl();
  ctx->set_pos({60, 400});
  frame(*window);
  ASSERT_GT(window->get_canvas().get_page_x(), 0.0);
  ASSERT_GT(window->get_canvas().get_page_y(), 0.0);
  command("r " + small);
  frame(*window);
  EXPECT_EQ(ctx->get_now_cell(), (CellPos{0, 0}));
  EXPECT_EQ(window->get_canvas().get_page_x(), 0.0);
  EXPECT_EQ(window->get_canvas().get_page_y(), 0.0);
  EXPECT_TRUE(dialogs.messages.empty());
  expect_line_closed_and_canvas_takes_keys();
}

// ":w NAME" over another document asks as Save As does, and writes only on
// "_Replace"; the document's own file is saved without a question.
TEST_F(MainWindowCommandLine, WriteOverAnotherFileAsksBeforeReplacingIt)
{
  VELKARO_REQUIRE_GTK();
  const std::string other = dir.file("other.xml");
  ASSERT_TRUE(ModelWorkspace::create<SeqWorkspace>()->save(other));
  const auto before = fs::last_write_time(other);
  const auto size = fs::file_size(other);
  insert_life_line();
  dialogs.question_answers = {Gtk::RESPONSE_CANCEL};
  command("w " + other);
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0], MainWindow::replace_question_text(other));
  EXPECT_EQ(dialogs.questions[0], "A file named \"other.xml\" already exists. Do you want to replace it?");
  EXPECT_EQ(dialogs.question_buttons[0], (std::vector<std::string>{"_Cancel", "_Replace"}));
  EXPECT_EQ(fs::file_size(other), size);
  EXPECT_EQ(fs::last_write_time(other), before);
  EXPECT_TRUE(window->get_ws()->modified);
  EXPECT_TRUE(dialogs.messages.empty());
  expect_line_closed_and_canvas_takes_keys();

  dialogs.question_answers = {Gtk::RESPONSE_ACCEPT};
  command("w " + other);
  EXPECT_EQ(dialogs.questions.size(), 2u);
  EXPECT_NE(fs::file_size(other), size);
  EXPECT_FALSE(window->get_ws()->modified);
  // Now its own file: saved again without a question.
  insert_life_line();
  command("w " + other);
  EXPECT_EQ(dialogs.questions.size(), 2u);
  EXPECT_FALSE(window->get_ws()->modified);
  expect_line_closed_and_canvas_takes_keys();
}

// ":xp" over the document's own file, by whatever name (relative, with
// "./", through a link), is refused at once and says why: the diagram's
// file keeps the diagram, so a ":q" afterwards loses nothing.
TEST_F(MainWindowCommandLine, ExportOverTheDocumentsOwnFileIsRefusedUnderAnyOfItsNames)
{
  VELKARO_REQUIRE_GTK();
  const std::string own = dir.file("d.xml");
  insert_life_line();
  command("w " + own);
  ASSERT_FALSE(window->get_ws()->modified);
  const std::string saved = contents_of(own);
  fs::create_symlink(own, dir.file("link.xml"));
  const std::vector<std::string> names = {own, (dir.path() / "." / "d.xml").string(),
                                          fs::relative(own, fs::current_path()).string(), dir.file("link.xml")};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const size_t messages = dialogs.messages.size();
    command("xp " + name);
    EXPECT_TRUE(dialogs.questions.empty());
    ASSERT_EQ(dialogs.messages.size(), messages + 1);
    const std::string& message = dialogs.messages.back();
    EXPECT_EQ(message.find("Cannot export " + name + ": it is the open document's own file"), 0u) << message;
    EXPECT_EQ(contents_of(own), saved);
    EXPECT_TRUE(fs::is_symlink(dir.file("link.xml")));
    EXPECT_FALSE(window->get_ws()->modified);
    expect_line_closed_and_canvas_takes_keys();
  }
  // The export dialog refuses it the same way.
  dialogs.chooser_answers = {own};
  EXPECT_FALSE(window->export_png(""));
  ASSERT_EQ(dialogs.choosers.size(), 1u);
  EXPECT_EQ(dialogs.messages.back().find("Cannot export " + own + ": it is the open document's own file"), 0u)
    << dialogs.messages.back();
  EXPECT_EQ(contents_of(own), saved);
}

// ":xp NAME" over another file asks the question ":w" asks, and writes only
// on "_Replace"; a new name is written without a question.
TEST_F(MainWindowCommandLine, ExportOverAnotherFileAsksBeforeReplacingIt)
{
  VELKARO_REQUIRE_GTK();
  insert_life_line();
  const std::string other = dir.file("other.png");
  std::ofstream(other) << "a picture";
  dialogs.question_answers = {Gtk::RESPONSE_CANCEL};
  command("xp " + other);
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0], "A file named \"other.png\" already exists. Do you want to replace it?");
  EXPECT_EQ(dialogs.question_buttons[0], (std::vector<std::string>{"_Cancel", "_Replace"}));
  EXPECT_EQ(contents_of(other), "a picture");
  expect_line_closed_and_canvas_takes_keys();

  dialogs.question_answers = {Gtk::RESPONSE_ACCEPT};
  command("xp " + other);
  EXPECT_EQ(dialogs.questions.size(), 2u);
  EXPECT_TRUE(is_png(other));

  const std::string fresh = dir.file("fresh.png");
  command("xp " + fresh);
  EXPECT_EQ(dialogs.questions.size(), 2u);
  EXPECT_TRUE(is_png(fresh));
  EXPECT_TRUE(dialogs.messages.empty());
  expect_line_closed_and_canvas_takes_keys();
}

// ":w" and ":xp" onto a name where no file may be written ask nothing: they
// are refused at once with the cause, and nothing is written.
TEST_F(MainWindowCommandLine, WritingWhereNoFileMayBeIsRefusedAtOnceWithItsCause)
{
  VELKARO_REQUIRE_GTK();
  fs::create_directory(dir.file("folder"));
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  fs::create_directory(dir.file("locked"));
  fs::permissions(dir.file("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    std::string path;
    std::string cause;
    // Permissions do not stop the privileged user.
    bool needs_permissions = false;
  };
  const std::vector<Case> cases = {
    {dir.file("folder"), "it is a folder"},
    {"/dev/full", "it is a device, not a file"},
    {dir.file("fifo"), "it is a pipe (FIFO), not a file"},
    {dir.file("none/new.xml"), "the folder " + dir.file("none") + " does not exist"},
    {dir.file("locked/new.xml"), "you may not write in the folder " + dir.file("locked"), true},
  };
  insert_life_line();
  for (const auto& [word, what] : {std::pair{"w", "save"}, std::pair{"xp", "export"}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(word) + " " + c.path);
      if (c.needs_permissions && geteuid() == 0)
        continue;
      const size_t messages = dialogs.messages.size();
      command(std::string(word) + " " + c.path);
      EXPECT_TRUE(dialogs.questions.empty());
      ASSERT_EQ(dialogs.messages.size(), messages + 1);
      EXPECT_EQ(dialogs.messages.back(), "Cannot " + std::string(what) + " " + c.path + ": " + c.cause);
      EXPECT_TRUE(window->get_ws()->modified);
      EXPECT_EQ(window->get_ws()->get_file_path(), "");
      expect_line_closed_and_canvas_takes_keys();
    }
  }
  EXPECT_TRUE(fs::is_empty(dir.file("folder")));
  EXPECT_TRUE(fs::is_empty(dir.file("locked")));
  EXPECT_FALSE(fs::exists(dir.file("none")));
  fs::permissions(dir.file("locked"), fs::perms::owner_all);
}

// ":w" and ":xp" write under any name the folder takes, however long (they
// failed from 240 bytes on); one byte longer is refused at once as too
// long, and nothing is written.
TEST_F(MainWindowCommandLine, AnyNameTheFolderTakesIsWrittenAndExported)
{
  VELKARO_REQUIRE_GTK();
  const long name_max = pathconf(dir.path().c_str(), _PC_NAME_MAX);
  if (name_max < 64)
    GTEST_SKIP() << "the folder takes names of " << name_max << " bytes";
  const auto name_of = [](long length, const char* extension) {
    return std::string(static_cast<size_t>(length) - 4, 'n') + extension;
  };
  insert_life_line();
  const std::string document = dir.file(name_of(name_max, ".xml"));
  command("w " + document);
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
  EXPECT_FALSE(window->get_ws()->modified);
  EXPECT_EQ(window->get_ws()->get_file_path(), document);
  EXPECT_NE(contents_of(document).find("<workspace"), std::string::npos);
  const std::string picture = dir.file(name_of(name_max, ".png"));
  command("xp " + picture);
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
  EXPECT_TRUE(is_png(picture));
  expect_line_closed_and_canvas_takes_keys();

  for (const auto& [word, what, extension] :
       {std::tuple{"w", "save", ".xml"}, std::tuple{"xp", "export", ".png"}}) {
    const std::string too_long = dir.file(name_of(name_max + 1, extension));
    const size_t messages = dialogs.messages.size();
    command(std::string(word) + " " + too_long);
    ASSERT_EQ(dialogs.messages.size(), messages + 1);
    EXPECT_EQ(dialogs.messages.back(), "Cannot " + std::string(what) + " " + too_long + ": the name is too long");
    expect_line_closed_and_canvas_takes_keys();
  }
  EXPECT_TRUE(dialogs.questions.empty());
  EXPECT_EQ(window->get_ws()->get_file_path(), document);
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(dir.path()))
    files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{name_of(name_max, ".png"), name_of(name_max, ".xml")}));
}

} // namespace
} // namespace velkaro::test
