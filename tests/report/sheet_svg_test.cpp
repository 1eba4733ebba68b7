// A sheet as SVG: y turned down, a path per layer, texts as text.
#include <gtest/gtest.h>

#include "report/sheet_svg.h"

namespace report {
namespace {

using sketchrun::Layer;

// Heights are taken from the sheet's lower edge, so with a height of 50 a point at 10 is drawn at
// 40. Turning y over reverses rotation as well: 30 degrees becomes -30, about the text's own
// anchor.
TEST(SheetSvg, APathPerLayerAndTextsAsText) {
  sketchrun::Sketch s;
  s.width = 100;
  s.height = 50;
  s.number = 3;
  s.pipeline = "L<1";
  // The second pipe line starts where the first ends, so the path goes on with L and needs no new
  // M. Lines of another layer go into a path of their own with that layer's width.
  s.lines = {{{0, 0}, {10, 0}, Layer::Pipe}, {{10, 0}, {10, 10}, Layer::Pipe}, {{1, 1}, {2, 2}, Layer::Dimension}};
  s.circles = {{{5, 5}, 1, Layer::Text, true}};
  s.texts = {{{1, 2}, 2.5, 30, "A<1", Layer::Text}, {{3, 4}, 2, 0, "B", Layer::Text}};
  EXPECT_EQ(SheetSvg(s),
            "<svg class=\"sheet\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 50\" data-sheet=\"3\" "
            "data-pipeline=\"L&lt;1\"><rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>"
            "<g fill=\"none\" stroke=\"#000\" stroke-linecap=\"round\" stroke-linejoin=\"round\">"
            "<path class=\"PIPE\" stroke-width=\"0.5\" d=\"M0 50L10 50L10 40\"/>"
            "<path class=\"DIMENSION\" stroke-width=\"0.13\" d=\"M1 49L2 48\"/>"
            "<circle cx=\"5\" cy=\"45\" r=\"1\" stroke-width=\"0.15\" fill=\"#000\"/></g>"
            "<g font-family=\"DejaVu Sans Mono,monospace\" fill=\"#000\">"
            "<text x=\"1\" y=\"48\" font-size=\"2.5\" transform=\"rotate(-30 1 48)\">A&lt;1</text>"
            "<text x=\"3\" y=\"46\" font-size=\"2\">B</text></g></svg>");
}

}  // namespace
}  // namespace report
