#include "cls/cls_ctrl_kit_for_test.h"

#include "cls/doc/abstract_connector_element.h"
#include "cls/doc/yank_buffer.h"
#include "cls/edit_connector_mode.h"
#include "ctrl/text/text_editor_insert.h"

namespace velkaro::test {

ClsKit::ClsKit() : EditorKitOf(ModelWorkspace::create<ClsWorkspace>())
{
  // The edit-connector mode types into a label through an editor of its own.
  for (const auto& mode : ctx->get_mode_list())
    if (const auto edit = std::dynamic_pointer_cast<ClsEditConnectorMode>(mode))
      use_simple_input_method(*edit->get_editor());
  // The yank buffer is the process's: each test starts with nothing yanked.
  ClsYankBuffer::get().start();
}

const std::vector<std::string>& cls_random_keys()
{
  static const std::vector<std::string> keys = {
    "h", "j", "k", "l", "h", "j", "k", "l", "w", "b", "c", "c", "i", "a", "I", "<CR>", "R", "D", "A", "C", "G",
    "R", "v", "r", "y", "x", "x", "p", "<Esc>", "<Esc>", "u", "u", "<C-r>", "o", "O", "dd", "d", "<Tab>",
    "<Del>", "<BS>", "q", "<S-Enter>", "<S-Del>",
    // The select-connector and edit-connector modes, the text modes'
    // motions across compartments, selection, the clipboard.
    "r", "r", "i", "<Tab>", "1", "0", "$", "e", "gg", "v", "v", "y", "p", "P", "<C-v>", "j", "k", "<S-Enter>",
  };
  return keys;
}

CrowdedDocument cls_crowded_document(int n)
{
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workspace><element_cells>\n"
                     R"(<cell h="1" v="1"><class><name>A</name><block1>x: int</block1><block2>f()</block2></class></cell>)"
                     "\n"
                     R"(<cell h="3" v="1"><text>T</text></cell>)" "\n"
                     R"(<cell h="2" v="5"><class><name>C</name></class></cell>)" "\n"
                     "</element_cells><connector_set>\n";
  const auto& types = ClsAbstractConnectorElement::type_names();
  const std::string a = R"(h="1" v="1")";
  const std::string t = R"(h="3" v="1")";
  for (int i = 0; i < n; ++i) {
    const std::string label = i % 1024 == 0 ? R"( multiplicity="0..1")" : "";
    text += "<connector type=\"" + types[static_cast<size_t>(i) % types.size()] + "\"><start " + (i % 2 ? t : a) +
            label + "/><end " + (i % 2 ? a : t) + label + "/></connector>\n";
  }
  return {"a class and a free text", text + "</connector_set></workspace>\n", {1, 1}};
}

} // namespace velkaro::test
