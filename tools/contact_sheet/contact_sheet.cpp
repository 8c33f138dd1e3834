// contact-sheet: lays screenshots out in a grid of tiles, each scaled to one width and labelled.
//   contact-sheet OUT.png COLUMNS TILE_WIDTH PICTURE.png:LABEL ...
#include <stb/stb_easy_font.h>
#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Builds one PNG from many pictures. Every input is decoded and scaled into memory first, because
// the sheet's size depends on the number of tiles and on the tallest one. The tiles are then
// copied row by row onto a filled background, and each label is drawn over its tile's top left
// corner. Bad arguments exit with 2, an unreadable picture or a failed write with 1.
struct Picture {
  int w = 0, h = 0;
  // Three bytes a pixel, rows from the top with no padding, so pixel (x, y) starts at (y * w + x)
  // * 3.
  std::vector<unsigned char> rgb;
};

// x1 and y1 are exclusive. The rectangle is clipped to the picture, so one partly or wholly
// outside is fine.
void Fill(Picture& p, int x0, int y0, int x1, int y1, const unsigned char c[3]) {
  for (int y = std::max(y0, 0); y < std::min(y1, p.h); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, p.w); ++x)
      std::copy(c, c + 3, &p.rgb[(static_cast<size_t>(y) * p.w + x) * 3]);
}

// stb_easy_font's quads, scaled up by a whole number so the label stays crisp.
void Text(Picture& p, int x, int y, int scale, const std::string& text, const unsigned char c[3]) {
  // A quad takes 64 bytes, so this holds 937; the library stops adding quads when the buffer is
  // full, which cuts off a very long label.
  static char buffer[60000];
  const int quads = stb_easy_font_print(0, 0, const_cast<char*>(text.c_str()), nullptr, buffer, sizeof buffer);
  const float* v = reinterpret_cast<const float*>(buffer);
  for (int q = 0; q < quads; ++q) {
    const float* a = v + q * 16;  // four vertices of x, y, z and a packed colour
    // Two vertices of four floats further on: the corner opposite a.
    const float* b = a + 8;
    Fill(p, x + static_cast<int>(a[0] * scale), y + static_cast<int>(a[1] * scale), x + static_cast<int>(b[0] * scale),
         y + static_cast<int>(b[1] * scale), c);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: contact-sheet OUT.png COLUMNS TILE_WIDTH PICTURE.png:LABEL ...\n");
    return 2;
  }
  const std::string out = argv[1];
  const int columns = std::atoi(argv[2]), tileW = std::atoi(argv[3]);
  if (columns < 1 || tileW < 16) {
    std::fprintf(stderr, "contact-sheet: COLUMNS must be 1 or more and TILE_WIDTH 16 or more\n");
    return 2;
  }
  std::vector<Picture> tiles;
  std::vector<std::string> labels;
  int tileH = 0;
  for (int i = 4; i < argc; ++i) {
    std::string arg = argv[i];
    // The last colon splits, so a path may hold earlier ones if a label follows: a:b.png:Old gives
    // a:b.png and Old.
    const size_t colon = arg.rfind(':');
    const std::string path = colon == std::string::npos ? arg : arg.substr(0, colon);
    labels.push_back(colon == std::string::npos ? "" : arg.substr(colon + 1));
    int w, h, n;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
    if (!data) {
      std::fprintf(stderr, "%s: cannot read the picture (%s)\n", path.c_str(), stbi_failure_reason());
      return 1;
    }
    Picture t;
    t.w = tileW;
    // Keeps the proportions: 1600 x 900 at width 320 gives 180. A very wide picture still gets one
    // row.
    t.h = std::max(1, static_cast<int>(static_cast<long long>(h) * tileW / w));
    t.rgb.resize(static_cast<size_t>(t.w) * t.h * 3);
    stbir_resize_uint8(data, w, h, 0, t.rgb.data(), t.w, t.h, 0, 3);
    stbi_image_free(data);
    tileH = std::max(tileH, t.h);
    tiles.push_back(std::move(t));
  }
  // Rounds up, so 7 tiles in 3 columns need (7 + 2) / 3 = 3 rows.
  const int gap = 6, rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
  Picture sheet;
  sheet.w = columns * tileW + (columns + 1) * gap;
  sheet.h = rows * tileH + (rows + 1) * gap;
  sheet.rgb.assign(static_cast<size_t>(sheet.w) * sheet.h * 3, 0);
  const unsigned char background[3] = {34, 38, 46}, band[3] = {20, 22, 28}, ink[3] = {255, 214, 64};
  Fill(sheet, 0, 0, sheet.w, sheet.h, background);
  const int scale = std::max(1, tileW / 80);
  for (size_t i = 0; i < tiles.size(); ++i) {
    const int x0 = gap + static_cast<int>(i % columns) * (tileW + gap);
    const int y0 = gap + static_cast<int>(i / columns) * (tileH + gap);
    const Picture& t = tiles[i];
    // Shorter tiles sit at the top of their cell and leave background below.
    for (int y = 0; y < t.h; ++y)
      std::copy(&t.rgb[static_cast<size_t>(y) * t.w * 3], &t.rgb[static_cast<size_t>(y + 1) * t.w * 3],
                &sheet.rgb[(static_cast<size_t>(y0 + y) * sheet.w + x0) * 3]);
    if (labels[i].empty()) continue;
    const int textW = stb_easy_font_width(const_cast<char*>(labels[i].c_str())) * scale;
    const int textH = stb_easy_font_height(const_cast<char*>(labels[i].c_str())) * scale;
    Fill(sheet, x0, y0, x0 + textW + 4 * scale, y0 + textH + 3 * scale, band);
    Text(sheet, x0 + 2 * scale, y0 + 2 * scale, scale, labels[i], ink);
  }
  stbi_write_png_compression_level = 9;
  if (!stbi_write_png(out.c_str(), sheet.w, sheet.h, 3, sheet.rgb.data(), sheet.w * 3)) {
    std::fprintf(stderr, "%s: cannot write\n", out.c_str());
    return 1;
  }
  std::printf("%s: %d pictures, %dx%d\n", out.c_str(), static_cast<int>(tiles.size()), sheet.w, sheet.h);
  return 0;
}
