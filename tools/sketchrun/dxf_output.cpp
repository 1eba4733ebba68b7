// DXF R2000 through dxflib: every sheet in model space, side by side.
#include <dl_dxf.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "output.h"

namespace sketchrun {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The DXF height of a text is that of its capitals.
constexpr double kCapHeight = 0.73;

// dxflib's own writer flushes its stream on every group; this one collects
// the text and writes it at once, so a drawing of many sheets is written in
// one go and a failing write is seen. The base class only opens the file.
class BufferedWriter final : public DL_WriterA {
 public:
  // The path is opened here, so WriteDxf can ask openFailed() before it builds anything. What the
  // overrides below are given goes into text_ and not into the base class's stream.
  explicit BufferedWriter(const std::string& path) : DL_WriterA(path.c_str(), DL_Codes::AC1015) {}

  void dxfReal(int gc, double value) const override {
    char buffer[64];
    // Six decimals are cut back from the right: 12.500000 becomes 12.5, while 3.000000 stops at
    // 3.0 because the digit before the last zero is then the point.
    int n = std::snprintf(buffer, sizeof buffer, "%.6f", value);
    // Trailing zeros dropped, one decimal kept as DXF readers expect.
    while (n > 2 && buffer[n - 1] == '0' && buffer[n - 2] != '.') --n;
    Group(gc, std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  void dxfInt(int gc, int value) const override { Group(gc, std::to_string(value)); }
  // %X takes an unsigned argument, hence the cast; 255 is written as FF.
  void dxfHex(int gc, int value) const override {
    char buffer[16];
    const int n = std::snprintf(buffer, sizeof buffer, "%X", static_cast<unsigned>(value));
    Group(gc, std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  // A null value becomes an empty string, so the group code still gets its value line and the code
  // and value pairs stay in step.
  void dxfString(int gc, const char* value) const override { Group(gc, value ? value : ""); }
  void dxfString(int gc, const std::string& value) const override { Group(gc, value); }

  // text_ is mutable, so even this const method moves it out. Call it once, after the last group
  // has been written.
  std::string Take() const { return std::move(text_); }

 private:
  // A group is two lines, the code padded to three places ("  0", " 10", "100") and then the
  // value. The method is const because the overrides that call it are.
  void Group(int gc, std::string_view value) const {
    if (gc < 10) text_ += "  ";
    else if (gc < 100) text_ += ' ';
    text_ += std::to_string(gc);
    text_ += '\n';
    text_ += value;
    text_ += '\n';
  }
  mutable std::string text_;
};

// The switch names its layers without a default, so a compiler can warn when a new Layer has no
// colour; the return after it serves values outside the enumeration.
int Colour(Layer layer) {
  switch (layer) {
    case Layer::Pipe: return DL_Codes::blue;
    case Layer::Symbol: return DL_Codes::red;
    case Layer::Dimension: return DL_Codes::green;
    case Layer::Text: return DL_Codes::black;
    case Layer::Frame: return DL_Codes::black;
    case Layer::Insulation: return DL_Codes::magenta;
  }
  return DL_Codes::black;
}

}  // namespace

// The calls below follow the section order of a DXF file: header, tables, blocks, entities,
// objects, end marker. The text is gathered in memory and reaches the disk in the last step. On
// false, `error` names the path.
bool WriteDxf(const std::vector<Sketch>& sheets, const std::string& path, std::string& error) {
  DL_Dxf dxf;
  auto owned = std::make_unique<BufferedWriter>(path);
  if (owned->openFailed()) {
    error = "cannot write " + path;
    return false;
  }
  double total_w = 0, max_h = 0;
  // Each sheet adds its width and a gap, the last one too. $EXTMAX takes that last gap off again,
  // and with no sheets it stays at 0 instead of going negative.
  for (const Sketch& s : sheets) total_w += s.width + kDxfSheetGap, max_h = std::max(max_h, s.height);
  DL_WriterA& dw = *owned;
  // writeHeader leaves the header section open, so the variables below still belong to it until
  // sectionEnd.
  dxf.writeHeader(dw);
  dw.dxfString(9, "$INSUNITS");
  dw.dxfInt(70, 4);  // millimetres
  dw.dxfString(9, "$EXTMIN");
  dw.dxfReal(10, 0.0);
  dw.dxfReal(20, 0.0);
  dw.dxfString(9, "$EXTMAX");
  dw.dxfReal(10, total_w > 0 ? total_w - kDxfSheetGap : 0.0);
  dw.dxfReal(20, max_h);
  dw.sectionEnd();

  dw.sectionTables();
  dxf.writeVPort(dw);
  // The number given to a table call is its entry count and has to match the entries written
  // before tableEnd, here three line types.
  dw.tableLinetypes(3);
  dxf.writeLinetype(dw, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
  dxf.writeLinetype(dw, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
  dxf.writeLinetype(dw, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
  dw.tableEnd();
  const Layer kinds[] = {Layer::Pipe, Layer::Symbol, Layer::Dimension, Layer::Text, Layer::Frame, Layer::Insulation};
  // One more than the array holds, for layer "0", which is written ahead of the sketch layers.
  dw.tableLayers(static_cast<int>(std::size(kinds)) + 1);
  dxf.writeLayer(dw, DL_LayerData("0", 0), DL_Attributes("", DL_Codes::black, 100, "CONTINUOUS", 1.0));
  for (const Layer l : kinds)
    dxf.writeLayer(dw, DL_LayerData(LayerName(l), 0), DL_Attributes("", Colour(l), 100, "CONTINUOUS", 1.0));
  dw.tableEnd();
  dw.tableStyle(1);
  // The text entities further down refer to this style by its name, "Standard", so the two must
  // agree.
  dxf.writeStyle(dw, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
  dw.tableEnd();
  dxf.writeView(dw);
  dxf.writeUcs(dw);
  dw.tableAppid(1);
  dxf.writeAppid(dw, "ACAD");
  dw.tableEnd();
  dxf.writeDimStyle(dw, 2.5, 1.25, 0.625, 0.625, 2.5);
  dxf.writeBlockRecord(dw);
  dw.tableEnd();
  dw.sectionEnd();

  dw.sectionBlocks();
  // These blocks are written empty; the drawing itself goes into the entities section.
  for (const char* block : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
    dxf.writeBlock(dw, DL_BlockData(block, 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(dw, block);
  }
  dw.sectionEnd();

  dw.sectionEntities();
  // In DXF, colour 256 and line weight -1 mean "by layer", so an entity takes its look from the
  // layer table above.
  auto attributes = [](Layer layer) { return DL_Attributes(LayerName(layer), 256, -1, "BYLAYER", 1.0); };
  double x0 = 0;
  for (const Sketch& s : sheets) {
    for (const SketchLine& l : s.lines)
      dxf.writeLine(dw, DL_LineData(x0 + l.a.u, l.a.v, 0.0, x0 + l.b.u, l.b.v, 0.0), attributes(l.layer));
    for (const SketchCircle& c : s.circles)
      dxf.writeCircle(dw, DL_CircleData(x0 + c.centre.u, c.centre.v, 0.0, c.radius), attributes(c.layer));
    // Angles are kept in degrees and handed over in radians. The height is scaled to that of the
    // capitals: a text of height 2 is written as 1.46.
    for (const SketchText& t : s.texts)
      dxf.writeText(dw,
                    DL_TextData(x0 + t.at.u, t.at.v, 0.0, x0 + t.at.u, t.at.v, 0.0, t.height * kCapHeight, 1.0, 0, 0,
                                0, t.text, "Standard", t.angle * kPi / 180),
                    attributes(t.layer));
    x0 += s.width + kDxfSheetGap;
  }
  dw.sectionEnd();
  dxf.writeObjects(dw);
  dxf.writeObjectsEnd(dw);
  dw.dxfEOF();
  // The text is taken before the writer is destroyed, and the writer is destroyed before the same
  // path is opened again, so that two streams never hold the file at once. `dw` refers to the
  // destroyed writer from here on and must not be used.
  const std::string text = owned->Take();
  owned.reset();
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  file.close();
  // Buffered bytes may reach the disk only on close, so the stream is tested after it; a full disk
  // would otherwise pass for success.
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace sketchrun
