// The manual pages shipped with the program show the editor's own default
// keys: a page whose key tables differ from a fresh fill fails here.
// VELKARO_UPDATE_MANUAL=1 writes the fresh tables into docs/manual instead.

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <utility>

#include <glibmm/markup.h>
#include <gtest/gtest.h>

#include "app/manual_keys.h"
#include "ctrl/keys/action_wrapper.h"
#include "seq/context.h"
#include "seq/doc/workspace.h"
#include "support/test_env.h"
#include "view/key_setting.h"

namespace velkaro::test {
namespace {

std::string read_file(const std::string& path)
{
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string join(const std::vector<std::string>& names)
{
  std::string text;
  for (const auto& name : names)
    text += "\"" + name + "\" ";
  return text;
}

TEST(ManualPages, KeyTablesAreTheEditorsDefaultKeys)
{
  VELKARO_REQUIRE_GTK();
  const auto ctx = SeqContext::create(ModelWorkspace::create<SeqWorkspace>());
  const auto groups = manual_key_groups(*ctx);
  ASSERT_FALSE(groups.empty());
  EXPECT_EQ(groups.front().name, "CELL MODE");
  const bool update = std::getenv("VELKARO_UPDATE_MANUAL") != nullptr;
  for (const std::string language : {"en", "ja"}) {
    SCOPED_TRACE(language);
    const std::string path = std::string(VELKARO_SOURCE_DIR) + "/docs/manual/" + language + ".html";
    const std::string page = read_file(path);
    ASSERT_FALSE(page.empty()) << path;
    std::vector<std::string> missing, unknown;
    const std::string filled = manual_fill_keys(page, groups, language, missing, unknown);
    EXPECT_TRUE(missing.empty()) << "groups the page does not describe: " << join(missing);
    EXPECT_TRUE(unknown.empty()) << "groups the editor does not have: " << join(unknown);
    if (update && filled != page) {
      std::ofstream(path) << filled;
      continue;
    }
    EXPECT_TRUE(filled == page) << path << " shows other keys than the editor; run the test_app executable "
                                << "with VELKARO_UPDATE_MANUAL=1 --gtest_filter='ManualPages.*' to refresh it";
  }
}

// A reader finds every action explained and no table without rows; the
// manual's own notes speak only of actions the editor has.
TEST(ManualPages, EveryActionIsDescribedAndNoTableIsEmpty)
{
  VELKARO_REQUIRE_GTK();
  const auto ctx = SeqContext::create(ModelWorkspace::create<SeqWorkspace>());
  const auto groups = manual_key_groups(*ctx);
  for (const std::string language : {"en", "ja"}) {
    for (const auto& group : groups) {
      SCOPED_TRACE(language + ": " + group.name);
      const std::string html = manual_key_table(group, language);
      EXPECT_EQ(html.find("<td></td>"), std::string::npos) << html;
      if (group.rows.empty()) {
        EXPECT_EQ(html.find("<table"), std::string::npos) << html;
        EXPECT_FALSE(group.includes.empty());
        for (const auto& name : group.includes)
          EXPECT_NE(html.find(name), std::string::npos) << html;
      }
    }
  }
  // The Japanese page explains every action in Japanese.
  for (const auto& group : groups)
    for (const auto& row : group.rows)
      EXPECT_TRUE(std::any_of(manual_notes().begin(), manual_notes().end(),
                              [&](const ManualNote& n) { return group.name == n.group && row.action == n.action; }))
          << "no note on " << group.name << " " << row.action;
  for (const auto& note : manual_notes()) {
    SCOPED_TRACE(std::string(note.group) + " " + note.action);
    const auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.name == note.group; });
    ASSERT_NE(group, groups.end());
    const auto row = std::find_if(group->rows.begin(), group->rows.end(),
                                  [&](const auto& r) { return r.action == note.action; });
    ASSERT_NE(row, group->rows.end());
    // English words stand in only where the editor says nothing.
    EXPECT_EQ(note.en == nullptr, !row->description.empty());
  }
}

// The English tables' Description column against the key setting itself:
// where the key setting shows a description, the column shows the same
// text; where it shows only the action's name, the column gives the
// manual's own words, in italics, as the page says.
TEST(ManualPages, EnglishDescriptionsAreWhatTheKeySettingShows)
{
  VELKARO_REQUIRE_GTK();
  const auto ctx = SeqContext::create(ModelWorkspace::create<SeqWorkspace>());
  const auto groups = manual_key_groups(*ctx);
  std::map<std::pair<std::string, std::string>, std::string> shown;
  {
    auto setting = std::make_unique<ViewKeySetting>(ctx, [] {});
    for (ViewKeyRow* row : setting->get_rows())
      shown[{row->get_group_name(), row->get_action()->get_name()}] = row->get_title_label()->get_text();
  }
  // The description cell of action in the English table of group.
  const auto cell_of = [&groups](const std::string& group, const std::string& action) -> std::string {
    const auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& x) { return x.name == group; });
    if (g == groups.end())
      return "(no group)";
    const std::string html = manual_key_table(*g, "en");
    const std::string before = "<code>" + action + "</code></td><td>";
    const std::size_t at = html.find(before);
    if (at == std::string::npos)
      return "(no row)";
    const std::size_t start = at + before.size();
    return html.substr(start, html.find("</td></tr>", start) - start);
  };
  // The actions a reader compares first.
  struct Case {
    const char* group;
    const char* action;
    const char* cell;
  };
  const Case cases[] = {
    {"Common : BASE MODE", "zoom-in", "<i>Zoom in</i>"},
    {"Common : TEXT EDITOR NORMAL", "goto-start-of-line", "<i>Move to the start of the line</i>"},
    {"Common : TEXT EDITOR NORMAL", "new-line-below", "<i>Open a line below and type</i>"},
    {"CELL MODE", "copy", "Yank element"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.group) + " " + c.action);
    ASSERT_TRUE(shown.count({c.group, c.action}));
    EXPECT_EQ(cell_of(c.group, c.action), c.cell);
  }
  EXPECT_EQ(shown.at({"Common : BASE MODE", "zoom-in"}), "zoom-in");
  EXPECT_EQ(shown.at({"CELL MODE", "copy"}), "Yank element");
  // And every row of every table.
  std::size_t rows = 0;
  for (const auto& group : groups) {
    for (const auto& row : group.rows) {
      SCOPED_TRACE(group.name + " " + row.action);
      ++rows;
      const auto it = shown.find({group.name, row.action});
      ASSERT_NE(it, shown.end()) << "the key setting does not list it";
      const std::string cell = cell_of(group.name, row.action);
      if (it->second == row.action) {
        EXPECT_TRUE(cell.starts_with("<i>") && cell.ends_with("</i>") && cell.size() > 7) << cell;
      } else {
        EXPECT_EQ(cell, Glib::Markup::escape_text(it->second).raw());
      }
    }
  }
  EXPECT_EQ(rows, shown.size()) << "the key setting lists actions the tables do not";
}

TEST(ManualPages, TablesEscapeMarkupAndShowKeylessActions)
{
  const ManualKeyGroup group{"G", {{"a", {"<C-c>", "y"}, "Copy & keep"}, {"b", {}, ""}}};
  const std::string html = manual_key_table(group, "en");
  EXPECT_NE(html.find("<kbd>&lt;C-c&gt;</kbd> <kbd>y</kbd>"), std::string::npos) << html;
  EXPECT_NE(html.find("Copy &amp; keep"), std::string::npos);
  EXPECT_NE(html.find("(none)"), std::string::npos);
  std::vector<std::string> missing, unknown;
  const std::string page = "x<!-- keys: G -->old<!-- /keys -->y<!-- keys: H --><!-- /keys -->z";
  const std::string filled = manual_fill_keys(page, {group}, "en", missing, unknown);
  EXPECT_EQ(filled, "x<!-- keys: G -->\n" + html + "<!-- /keys -->y<!-- keys: H -->\n<!-- /keys -->z");
  EXPECT_TRUE(missing.empty());
  EXPECT_EQ(unknown, std::vector<std::string>{"H"});
}

} // namespace
} // namespace velkaro::test
