// Layer names, the isometric projection and text on paper.
#include "sheet.h"

#include <algorithm>

namespace sketchrun {

using pcfread::Point3;

namespace {

// Supplies the paper geometry that drawing code builds on: layer names, the projection of plant
// points and the room a text takes. Wrap derives its characters per line from TextWidth, so a
// change to the advance there also moves the line breaks.
const double kCos30 = std::sqrt(3.0) / 2;
constexpr double kSin30 = 0.5;

}  // namespace

const char* LayerName(Layer layer) {
  switch (layer) {
    case Layer::Pipe: return "PIPE";
    case Layer::Symbol: return "SYMBOL";
    case Layer::Dimension: return "DIMENSION";
    case Layer::Text: return "TEXT";
    case Layer::Frame: return "FRAME";
    case Layer::Insulation: return "INSULATION";
  }
  return "FRAME";
}

// Lengths along the plant axes are kept: (100,0,0) lands at about (86.6,-50), still 100 from the
// origin. Points apart along (1,-1,1) fall on the same spot.
Vec2 Isometric(const Point3& p) { return {(p.x + p.y) * kCos30, (p.y - p.x) * kSin30 + p.z}; }

double TextWidth(const std::string& text, double height) {
  // Characters, not bytes: a UTF-8 sequence is one advance.
  std::size_t n = 0;
  // Continuation bytes have 10 as their top bits and are not counted.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return 0.6 * height * static_cast<double>(n);
}

std::vector<std::string> Wrap(const std::string& text, double width, double height) {
  // A width of 31 at height 2.5 gives 20 characters. The floor of 8 also keeps the limit above
  // zero, without which the cutting loop below would never end.
  const std::size_t max_chars = std::max<std::size_t>(8, static_cast<std::size_t>(width / TextWidth("M", height)));
  std::vector<std::string> out;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    // The pending line goes out first to keep the order. At a limit of 8, a 20-character word
    // leaves two full lines and 4 characters to continue with.
    while (word.size() > max_chars) {
      if (!line.empty()) out.push_back(line), line.clear();
      out.push_back(word.substr(0, max_chars));
      word = word.substr(max_chars);
    }
    if (!line.empty() && line.size() + 1 + word.size() > max_chars) out.push_back(line), line.clear();
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

}  // namespace sketchrun
