/*
 * Builds the class-diagram test fixtures: a kit whose edit-connector modes take simple input, with
 * the shared yank buffer restarted; a weighted key list for random scripts; two generated XML
 * documents; and the hooks a CoverWatch uses to predict pastes and read connectors. One document
 * joins A and T with n connectors, and the other fills all but one cell of the cover bound. The
 * paste_at hook reads the process-wide ClsYankBuffer together with the kit's current key and mode,
 * so it must run while the kit is pressing the key being judged. Every hook that captures kit
 * holds it by reference, so the kit must outlive the watch's use of them.
 */
#include "cls/cls_ctrl_kit_for_test.h"

#include <optional>

#include "cls/cell_mode.h"
#include "cls/doc/abstract_connector_element.h"
#include "cls/doc/yank_buffer.h"
#include "cls/edit_connector_mode.h"
#include "common/cell_range.h"
#include "ctrl/text/text_editor_insert.h"
#include "model/element_cells.h"
#include "model/text_element.h"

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
  // Built once on first call. Copies weight a key's chance of being picked: "r" appears three
  // times, while "x", "<Esc>" and "u" each appear twice.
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
  // Class A at (1, 1) carries both blocks, the free text T sits at (3, 1), and class C at (2, 5)
  // starts with no connector.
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
    // Only every 1024th connector (i = 0, 1024, 2048, ...) carries the multiplicity, and it
    // carries it on both ends. With n = 3, only connector 0 is labelled.
    const std::string label = i % 1024 == 0 ? R"( multiplicity="0..1")" : "";
    // The kind cycles through type_names by i modulo its size. Even i run from A to T and odd i
    // from T to A. With five names, i = 7 takes types[2] and starts at T.
    text += "<connector type=\"" + types[static_cast<size_t>(i) % types.size()] + "\"><start " + (i % 2 ? t : a) +
            label + "/><end " + (i % 2 ? a : t) + label + "/></connector>\n";
  }
  // The cursor starts on A at (1, 1), the crowded cell.
  return {"a class and a free text", text + "</connector_set></workspace>\n", {1, 1}};
}

CrowdedDocument cls_near_bound_document()
{
  const auto cell = [](int32_t x, int32_t y, const std::string& elm) {
    return "<cell h=\"" + std::to_string(x) + "\" v=\"" + std::to_string(y) + "\">" + elm + "</cell>\n";
  };
  const auto text = [](const std::string& words, int64_t width, int64_t height) {
    return "<text width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\">" + words +
           "</text>";
  };
  const auto con = [](const char* type, const std::string& from, const std::string& to) {
    return std::string("<connector type=\"") + type + "\"><start " + from + "/><end " + to + "/></connector>\n";
  };
  // The far texts: 2,048 by 1,000 cells, 2,048 by 1,043, and a row of the
  // rest but one cell.
  constexpr int64_t in_reach = 4 + 12 * 12;
  constexpr int64_t first = 2048 * 1000;
  constexpr int64_t second = 2048 * 1043;
  // The rest is sized so that 148 + first + second + rest comes to exactly MAX_COVER - 1. Z's
  // width of rest - 1 and height of 0 make it one row of rest cells.
  constexpr int64_t rest = ModelElementCells::MAX_COVER - 1 - in_reach - first - second;
  // Z starts at column 2000 and spans rest columns, so its far edge must stay within CellPos::MAX;
  // rest must also be positive for Z to exist.
  static_assert(rest > 0 && 2000 + rest <= CellPos::MAX);
  const std::string text_doc =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workspace><element_cells>\n" +
    cell(1, 1, "<class><name>A</name></class>") + cell(4, 1, "<class><name>B</name></class>") +
    cell(1, 4, "<class><name>C</name></class>") + cell(4, 4, "<text>T</text>") + cell(6, 6, text("W", 11, 11)) +
    cell(2000, 2000, text("X", 2047, 999)) + cell(2000, 3100, text("Y", 2047, 1042)) +
    cell(2000, 4200, text("Z", rest - 1, 0)) + "</element_cells><connector_set>\n" +
    con("association", R"(h="1" v="1")", R"(h="4" v="1")") + con("dependency", R"(h="1" v="4")", R"(h="1" v="1")") +
    con("generalization", R"(h="4" v="4")", R"(h="4" v="1")") + "</connector_set></workspace>\n";
  return {"a document near the bound of cells it may cover", text_doc, {1, 1}};
}

namespace {

// A connector as the cover watch tells connectors apart: its kind and its
// labels.
std::string cls_link_kind(const ClsAbstractConnectorElement& c)
{
  // A missing label and an empty one both read as "", so the watch cannot tell them apart.
  const auto label = [](const ClsAbstractConnectorElement::TextPtr& text) {
    return " \"" + (text ? text->get_text() : std::string()) + "\"";
  };
  return cover_kind(c) + label(c.start_multiplicity) + label(c.end_multiplicity);
}

} // namespace

void watch_cls_cover(CoverWatch& cover, ClsKit& kit)
{
  cover.paste_at = [&kit](const CellPos& at) -> std::optional<CoverPaste> {
    // Only a paste key in a cell mode pastes the buffer: a class or a text
    // added at the cursor otherwise is none, whatever the buffer holds.
    const std::string mode = kit.mode_name();
    // Only these two keys in these two modes count as a paste here, so any other key yields no
    // predicted paste.
    if ((kit.pressing != "p" && kit.pressing != "<C-v>") || (mode != "CELL MODE" && mode != "SELECT CELL MODE"))
      return std::nullopt;
    const ClsYankBuffer& buffer = ClsYankBuffer::get();
    if (!buffer.get_has_yanked())
      return std::nullopt;
    // The block keeps its size and moves so that its start lands on at. For example, a yanked
    // range from (2, 3) to (4, 5) pasted at (10, 10) gives a target from (10, 10) to (12, 12),
    // provided delta gives at minus start.
    const CellRange origin = *buffer.get_cells()->get_exists_range();
    const CellPos offset = origin.start.delta(at);
    const CellRange target{at, origin.end.add(offset)};
    CoverPaste paste{CoverBox::of(target), {}, {}};
    // Each head element in the buffer is recorded by kind at its shifted cell. Returning true
    // keeps the walk going.
    buffer.get_cells()->foreach([&](int32_t x, int32_t y, const ModelElement::ElementPtr& head) {
      paste.elms.emplace_back(cover_kind(*head), CellPos{x, y}.add(offset));
      return true;
    });
    for (const ClsYankBuffer::Connector& y : buffer.get_connectors()) {
      CellPos end = y.con->end.add(offset);
      if (!origin.is_pos_inside(y.con->end)) {
        // The element there goes when the block lies over it.
        const auto elem = y.end_elem.lock();
        // An end element that is no longer in the document gets the invalid position, which drops
        // the connector below.
        end = elem ? kit.ws->get_cells()->get_pos(elem) : CellPos{-1, -1};
        // If the element stands under the pasted block, it is replaced, so the connector loses its
        // end.
        if (target.is_pos_inside(end))
          end = {-1, -1};
      }
      if (end.get_is_valid())
        paste.links.push_back({nullptr, cls_link_kind(*y.con), y.con->start.add(offset), end});
    }
    return paste;
  };
  cover.own_yank = [] {
    const ClsYankBuffer& buffer = ClsYankBuffer::get();
    // The buffer's cells serve only as an identity token, and there is none when nothing is
    // yanked.
    return buffer.get_has_yanked() ? std::shared_ptr<const void>(buffer.get_cells()) : nullptr;
  };
  cover.own_yank_cells = [] {
    std::vector<CellPos> cells;
    ClsYankBuffer::get().get_cells()->foreach([&cells](int32_t x, int32_t y, const ModelElement::ElementPtr&) {
      cells.push_back({x, y});
      return true;
    });
    return cells;
  };
  cover.paste_own_back = [&kit] {
    // Moving the cursor to the yanked range's top-left first makes the paste land back on the
    // cells the copies came from.
    kit.ctx->set_pos(ClsYankBuffer::get().get_cells()->get_exists_range()->start);
    return ClsCellMode::paste_at(*kit.ctx, *kit.ws);
  };
  cover.links = [&kit] {
    std::vector<CoverLink> links;
    links.reserve(kit.ws->get_connectors()->size());
    for (const auto& c : *kit.ws->get_connectors())
      links.push_back({c, cls_link_kind(*c), c->start, c->end});
    return links;
  };
  cover.pointed_links = [&kit] {
    std::vector<const ModelElement*> pointed;
    // At most one connector counts as pointed at: the focused one, if any.
    if (const auto con = kit.ctx->get_focused_connector())
      pointed.push_back(con.get());
    return pointed;
  };
}

} // namespace velkaro::test
