// The key scripts the kits type: every piece of a script is typed as the
// key it names, or the test fails, naming the piece and the script.

#include <string>
#include <vector>

#include <gdk/gdk.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ctrl/gdk_events_for_test.h"
#include "ctrl/test_kind.h"
#include "support/test_env.h"

namespace velkaro::test {
namespace {

using testing::AllOf;
using testing::ElementsAreArray;
using testing::HasSubstr;

std::vector<guint> keyvals_of(const std::vector<CtrlKeyActionMapKey>& keys)
{
  std::vector<guint> keyvals;
  for (const CtrlKeyActionMapKey& key : keys)
    keyvals.push_back(key.get_keyval());
  return keyvals;
}

struct ScriptCase {
  const char* script;
  // The keys typed.
  std::vector<guint> keyvals;
  // What each failure names, in order.
  std::vector<std::string> refused;
};

const std::vector<ScriptCase> SCRIPT_CASES = {
  // A multiplicity, a path, a sum in brackets, two words: the signs and the
  // bare space name no key.
  {"1..*", {'1'}, {"'.' (at 1)", "'.' (at 2)", "'*' (at 3)"}},
  {"a/b", {'a', 'b'}, {"'/' (at 1)"}},
  {"(x-y)", {'x', 'y'}, {"'(' (at 0)", "'-' (at 2)", "')' (at 4)"}},
  {"a b", {'a', 'b'}, {"' ' (at 1)"}},
  {"a>", {'a'}, {"'>' (at 1)"}},
  // Each byte of a character beyond ASCII.
  {"\xC3\xA9", {}, {"'\\xC3' (at 0)", "'\\xA9' (at 1)"}},
  {"<Nothing>x", {'x'}, {"'<Nothing>' (at 0)"}},
  {"g<Esc", {'g'}, {"the group \"<Esc\""}},
  // The same written by name.
  {"1<period><period><asterisk>", {'1', GDK_KEY_period, GDK_KEY_period, GDK_KEY_asterisk}, {}},
  {"a<slash>b", {'a', GDK_KEY_slash, 'b'}, {}},
  {"<parenleft>x<minus>y<parenright>",
   {GDK_KEY_parenleft, 'x', GDK_KEY_minus, 'y', GDK_KEY_parenright},
   {}},
  {"a<space>b<Space>", {'a', ' ', 'b', ' '}, {}},
  {"<lt><greater><eacute>", {'<', GDK_KEY_greater, GDK_KEY_eacute}, {}},
  {"dd<C-w>:$[;<CR><Esc>", {'d', 'd', 'w', ':', '$', '[', ';', GDK_KEY_Return, GDK_KEY_Escape}, {}},
};

TEST(ScriptKeys, EachPieceIsTypedOrTheTestFailsNamingItAndTheScript)
{
  for (const ScriptCase& c : SCRIPT_CASES) {
    SCOPED_TRACE(c.script);
    std::vector<CtrlKeyActionMapKey> keys;
    const std::vector<std::string> failures = failures_of([&] { keys = script_keys(c.script); });
    EXPECT_EQ(keyvals_of(keys), c.keyvals);
    std::vector<testing::Matcher<std::string>> expected;
    for (const std::string& piece : c.refused)
      expected.push_back(AllOf(HasSubstr(piece), HasSubstr("key script \"" + std::string(c.script) + "\"")));
    EXPECT_THAT(failures, ElementsAreArray(expected));
  }
}

TEST(ScriptKeys, KeysPressedOnAModeFailOnAPieceTheyCannotType)
{
  KindKit kit;
  const std::vector<std::string> failures = failures_of([&] { press_keys(*kit.ctx, "j.j"); });
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_THAT(failures[0], AllOf(HasSubstr("cannot type '.'"), HasSubstr("\"j.j\"")));
  EXPECT_TRUE(failures_of([&] { press_keys(*kit.ctx, "j<period>j"); }).empty());
}

} // namespace
} // namespace velkaro::test
