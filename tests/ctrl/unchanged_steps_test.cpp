// The watch that an input leaving the document as it was keeps no step:
// an input of several steps that each change the document passes, as a cut
// pasted back where it was does, and a step among them that changes nothing
// the document shows is still caught.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "ctrl/undo/action_processor.h"
#include "ctrl/unchanged_steps_for_test.h"
#include "model/workspace_for_test.h"

namespace velkaro {
namespace {

using test::Box;
using test::TestWorkspace;
using test::UnchangedDocumentWatch;

// Box "A" lives at (0, 1), "B" at (1, 1), and so on.
CellPos cell_of(char name) { return {name - 'A', 1}; }

// The boxes A to Y present, in order: the document as the watch reads it.
// Box Z is left out, so that a step storing it is a step the document does
// not show.
std::string boxes_shown(const ModelWorkspace& ws)
{
  std::string shown;
  for (char name = 'A'; name < 'Z'; ++name)
    if (ws.elm_at(cell_of(name)))
      shown += name;
  return shown;
}

// A key of an input: each edit ("+N" stores box N, "-N" removes it) a step
// of its own.
using Key = std::vector<std::string>;

void press(ModelWorkspace& ws, CtrlActionProcessor& proc, const std::shared_ptr<ModelWorkspace>& shared, const Key& key)
{
  for (const std::string& edit : key)
    ASSERT_TRUE(proc.record(shared, CtrlRecord::diff, [&ws, &edit] {
      const char name = edit[1];
      if (edit[0] == '+') {
        ws.move_to(cell_of(name));
        return ws.store(Box::create(std::string(1, name)));
      }
      ws.remove(ws.elm_at(cell_of(name)));
      return true;
    }));
}

// Runs one input of keys from a document holding box A, handing the watch
// each key when looking, and checks it.
void run_input(const std::vector<Key>& keys, bool looking)
{
  const auto ws = ModelWorkspace::create<TestWorkspace>();
  const auto proc = CtrlActionProcessor::create();
  press(*ws, *proc, ws, {"+A"});
  // Modified already, so that only the steps kept are judged.
  ws->modified = true;
  UnchangedDocumentWatch watch(*ws, *proc, [&ws] { return boxes_shown(*ws); });
  for (const Key& key : keys) {
    if (looking)
      watch.look();
    press(*ws, *proc, ws, key);
  }
  watch.check("the input");
}

TEST(UnchangedDocumentWatch, PassesStepsThatEachChangeTheDocumentAndCatchesOneThatChangesNothing)
{
  struct Case {
    const char* name;
    std::vector<Key> keys;
    bool looking;
    // Empty when the input passes.
    const char* failure;
  };
  const Case cases[] = {
    {"a box stored and removed by two keys (a cut pasted back)", {{"+B"}, {"-B"}}, true, ""},
    {"four keys, back by the last two", {{"+B"}, {"+C"}, {"-C"}, {"-B"}}, true, ""},
    {"a key that changes nothing shown", {{"+Z"}}, true, "a step kept that leaves the document as it was"},
    {"two keys that change the document, then one that changes nothing shown",
     {{"+B"}, {"-B"}, {"+Z"}},
     true,
     "a step kept that leaves the document as it was"},
    {"one key making two steps that give the document back", {{"+B", "-B"}}, true,
     "a step kept that leaves the document as it was"},
    {"two keys a script does not hand the watch", {{"+B"}, {"-B"}}, false,
     "a step kept that leaves the document as it was"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.failure).empty())
      run_input(c.keys, c.looking);
    else
      EXPECT_NONFATAL_FAILURE(run_input(c.keys, c.looking), c.failure);
  }
}

} // namespace
} // namespace velkaro
