// The editor kit types what its scripts say: through the canvas and the
// input method into a text, each key a script names arrives, and a piece
// that names no key fails the test instead of vanishing.

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ctrl/gdk_events_for_test.h"
#include "seq/seq_modes_for_test.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

// The text that "a" on the empty cell (2, 2) starts, after the keys typed
// into it and Escape; the failures the keys added.
struct Typed {
  std::string text;
  std::vector<std::string> failures;
};

Typed type_into_a_new_text(const std::string& keys)
{
  SeqKit kit;
  kit.go(2, 2);
  kit.keys("a");
  Typed typed;
  typed.failures = failures_of([&] { kit.keys(keys); });
  kit.keys("<Esc>");
  const auto text = at<SeqTextElement>(*kit.ws, 2, 2);
  typed.text = text ? text->get_text() : "(no text)";
  return typed;
}

TEST(SeqEditorKit, AScriptTypesEveryKeyItNames)
{
  VELKARO_REQUIRE_GTK();
  EXPECT_EQ(type_into_a_new_text("1<period><period><asterisk>").text, "1..*");
  EXPECT_EQ(type_into_a_new_text("a<slash>b<space>c<minus><parenleft>d<parenright>").text, "a/b c-(d)");
  EXPECT_EQ(type_into_a_new_text("<lt>x<greater><eacute>").text, "<x>\xC3\xA9");
}

TEST(SeqEditorKit, APieceThatNamesNoKeyFailsTheTestNamingItAndTheScript)
{
  VELKARO_REQUIRE_GTK();
  const Typed typed = type_into_a_new_text("1..*");
  const auto names = [](const char* piece) { return AllOf(HasSubstr(piece), HasSubstr("key script \"1..*\"")); };
  EXPECT_THAT(typed.failures, ElementsAre(names("'.' (at 1)"), names("'.' (at 2)"), names("'*' (at 3)")));
  EXPECT_EQ(typed.text, "1");
}

} // namespace
} // namespace velkaro::test
