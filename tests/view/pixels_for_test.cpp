/*
 * Converts between GdkRGBA colours, cairo's premultiplied ARGB32 words and the straight-alpha
 * Pixel, and compares them. pixel_at is where raw surface data becomes a Pixel; count_unlike
 * builds on it, while image_differences compares raw words and uses pixel_at only to describe a
 * difference.
 */
#include "view/pixels_for_test.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace velkaro::test {

std::ostream& operator<<(std::ostream& os, const Pixel& p)
{
  return os << "rgba(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

Pixel to_pixel(const GdkRGBA& rgba)
{
  // Each 0..1 channel is scaled to 0..255 and rounded: 0.5 gives 127.5, which lround makes 128.
  const auto c = [](double v) { return static_cast<int>(std::lround(v * 255.0)); };
  return {c(rgba.red), c(rgba.green), c(rgba.blue), c(rgba.alpha)};
}

Pixel blend(const GdkRGBA& color, const Pixel& background)
{
  const auto mix = [&](double c, int bg) {
    // Straight alpha over an opaque background: red 1.0 at alpha 0.5 over 0 gives lround(127.5) =
    // 128; the result's alpha is always 255.
    return static_cast<int>(std::lround(c * 255.0 * color.alpha + bg * (1.0 - color.alpha)));
  };
  return {mix(color.red, background.r), mix(color.green, background.g), mix(color.blue, background.b), 255};
}

bool near(const Pixel& a, const Pixel& b, int tolerance)
{
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

Pixel pixel_at(const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x, int y)
{
  surface->flush();
  const unsigned char* row = surface->get_data() + static_cast<std::ptrdiff_t>(y) * surface->get_stride();
  // An ARGB32 pixel is one native uint32: alpha in the top byte, then premultiplied red, green and
  // blue.
  const uint32_t v = reinterpret_cast<const uint32_t*>(row)[x];
  const int a = static_cast<int>(v >> 24);
  const auto un = [a](uint32_t c) {
    // Undoes the premultiplication with rounding: c = 64, a = 128 gives (16320 + 64) / 128 = 128;
    // a fully transparent pixel reads as 0 in every channel.
    return a == 0 ? 0 : static_cast<int>((static_cast<int>(c & 0xff) * 255 + a / 2) / a);
  };
  return {un(v >> 16), un(v >> 8), un(v), a};
}

int count_unlike(const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x, int y, int width, int height,
                 const Pixel& background)
{
  int count = 0;
  // The rectangle is clipped on both sides, so negative x or y, or a rectangle past the edge,
  // counts only pixels inside; tolerance 0 means exact equality.
  const int x1 = std::min(x + width, surface->get_width());
  const int y1 = std::min(y + height, surface->get_height());
  for (int j = std::max(0, y); j < y1; ++j)
    for (int i = std::max(0, x); i < x1; ++i)
      if (!near(pixel_at(surface, i, j), background, 0))
        ++count;
  return count;
}

std::string image_differences(const Cairo::RefPtr<Cairo::ImageSurface>& a,
                              const Cairo::RefPtr<Cairo::ImageSurface>& b)
{
  if (a->get_width() != b->get_width() || a->get_height() != b->get_height())
    return "the sizes differ";
  a->flush();
  b->flush();
  int count = 0;
  std::ostringstream first;
  for (int y = 0; y < a->get_height(); ++y) {
    const auto* pa = reinterpret_cast<const uint32_t*>(a->get_data() + static_cast<std::ptrdiff_t>(y) * a->get_stride());
    const auto* pb = reinterpret_cast<const uint32_t*>(b->get_data() + static_cast<std::ptrdiff_t>(y) * b->get_stride());
    for (int x = 0; x < a->get_width(); ++x) {
      // Raw words are compared, so pixels may count as different yet print as equal Pixels.
      if (pa[x] == pb[x])
        continue;
      // Only the first differing pixel is described; the count goes on over the whole image.
      if (count++ == 0)
        first << " first at (" << x << ", " << y << "): " << pixel_at(a, x, y) << " against " << pixel_at(b, x, y);
    }
  }
  return count == 0 ? "" : std::to_string(count) + " pixels differ," + first.str();
}

} // namespace velkaro::test
