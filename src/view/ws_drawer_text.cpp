// ViewWsDrawer: the text of the visited element and the free texts, drawn
// with a text drawer.

#include "common/any.h"
#include "model/text_element.h"
#include "view/text_drawer.h"
#include "view/ws_drawer.h"

namespace velkaro {

void ViewWsDrawer::draw_text_elm(const Point& offset)
{
  if (!now_elm)
    return;
  const auto text = now_elm->seek<ModelTextElement>(ANY_ROLE);
  if (!text)
    return;
  ViewTextDrawer drawer;
  drawer.set_override_color(get_override_color());
  drawer.offset.set_x(now_rect.x + offset.get_x());
  drawer.offset.set_y(now_rect.y + offset.get_y());
  drawer.add_ite(text);
  drawer.draw_for(get_dc(), get_ctrl());
}

void ViewWsDrawer::draw_free_texts(bool every_text)
{
  each_target<ModelTextElement>(get_clip_region(), [this, every_text] {
    // Alone in its chain: no element before or after it (walking to the
    // chain's end and counting back would cost a long chain the square of
    // its length).
    if (!every_text && !now_elm->get_is_single())
      return;
    const auto text = std::dynamic_pointer_cast<ModelTextElement>(now_elm);
    ViewTextDrawer drawer;
    drawer.set_override_color(get_override_color());
    drawer.offset.set_x(now_rect.x);
    drawer.offset.set_y(now_rect.y);
    drawer.add_ite(text);
    drawer.draw_for(get_dc(), get_ctrl());
  });
}

} // namespace velkaro
