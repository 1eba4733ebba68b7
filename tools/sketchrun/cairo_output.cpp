// PDF, SVG and PNG through cairo: one painter for every surface, sheet mm
// with y up turned into cairo's y down.
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>

#include "output.h"

namespace sketchrun {
namespace {

// A point is 1/72 inch and an inch 25.4 mm, so 420 mm come to about 1190.6 points.
constexpr double kPointsPerMm = 72 / 25.4;
constexpr double kPi = 3.14159265358979323846;
// Text widths on the sheets are reckoned for a monospaced face.
constexpr const char* kFont = "DejaVu Sans Mono";

// Pen widths in sheet mm; the value after the switch serves a layer that none of the cases names.
double Width(Layer layer) {
  switch (layer) {
    case Layer::Pipe: return 0.5;
    case Layer::Symbol: return 0.3;
    case Layer::Dimension: return 0.13;
    case Layer::Text: return 0.15;
    case Layer::Frame: return 0.35;
    case Layer::Insulation: return 0.18;
  }
  return 0.25;
}

// Expects a context already scaled so that one unit is one mm; widths, radii and font sizes are
// then the same on every surface.
void Paint(cairo_t* cr, const Sketch& s) {
  const double h = s.height;
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (const SketchLine& l : s.lines) {
    cairo_set_line_width(cr, Width(l.layer));
    cairo_move_to(cr, l.a.u, h - l.a.v);
    cairo_line_to(cr, l.b.u, h - l.b.v);
    cairo_stroke(cr);
  }
  for (const SketchCircle& c : s.circles) {
    cairo_set_line_width(cr, Width(c.layer));
    // Starts a fresh path so that no line is drawn from an earlier point to the start of the arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.centre.u, h - c.centre.v, c.radius, 0, 2 * kPi);
    if (c.filled) cairo_fill(cr);
    else cairo_stroke(cr);
  }
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  for (const SketchText& t : s.texts) {
    // Each text moves and turns the coordinate system; save and restore keep that from adding up
    // over the texts.
    cairo_save(cr);
    cairo_translate(cr, t.at.u, h - t.at.v);
    // Sheet angles are in degrees and counter-clockwise with y up; cairo's y runs down, so the
    // sign is turned.
    cairo_rotate(cr, -t.angle * kPi / 180);
    cairo_set_font_size(cr, t.height);
    cairo_move_to(cr, 0, 0);
    cairo_show_text(cr, t.text.c_str());
    cairo_restore(cr);
  }
}

// Takes over both handles and releases them on success and failure alike, so callers must not use
// them afterwards. `cr` may be null when the surface failed before a context was made.
bool Check(cairo_surface_t* surface, cairo_t* cr, const std::string& path, std::string& error) {
  cairo_status_t status = cr ? cairo_status(cr) : CAIRO_STATUS_SUCCESS;
  if (cr) cairo_destroy(cr);
  // Finishing writes out what is still pending, so the surface's status is read only after it; a
  // late write error would otherwise be missed. An earlier drawing error keeps precedence.
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status == CAIRO_STATUS_SUCCESS) return true;
  error = "cannot write " + path + ": " + cairo_status_to_string(status);
  return false;
}

// A vector surface of `s`'s size, drawn in mm.
cairo_t* MmContext(cairo_surface_t* surface) {
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, kPointsPerMm, kPointsPerMm);
  return cr;
}

}  // namespace

bool WritePdf(const std::vector<Sketch>& sheets, const std::string& path, std::string& error) {
  // With no sheets the file still needs a size, so 420 by 297 mm is used.
  const double w = sheets.empty() ? 420 : sheets.front().width, h = sheets.empty() ? 297 : sheets.front().height;
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), w * kPointsPerMm, h * kPointsPerMm);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return Check(surface, nullptr, path, error);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, kSketchNote);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "sketchrun");
  cairo_t* cr = MmContext(surface);
  for (const Sketch& s : sheets) {
    // The size has to be set before anything is drawn on the page; it is in points, as the
    // context's scale does not apply to it.
    cairo_pdf_surface_set_size(surface, s.width * kPointsPerMm, s.height * kPointsPerMm);
    Paint(cr, s);
    cairo_show_page(cr);
  }
  return Check(surface, cr, path, error);
}

bool WriteSvg(const Sketch& sheet, const std::string& path, std::string& error) {
  cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), sheet.width * kPointsPerMm, sheet.height * kPointsPerMm);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return Check(surface, nullptr, path, error);
  cairo_t* cr = MmContext(surface);
  Paint(cr, sheet);
  return Check(surface, cr, path, error);
}

bool WritePng(const Sketch& sheet, const std::string& path, double pixels_per_mm, std::string& error) {
  // Rounded to whole pixels: 297 mm at 3.5 pixels per mm is 1039.5 and gives 1040.
  const int w = static_cast<int>(std::lround(sheet.width * pixels_per_mm));
  const int h = static_cast<int>(std::lround(sheet.height * pixels_per_mm));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  // A failed surface yields a context in an error state on which drawing does nothing, so one
  // status check after painting covers both.
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, pixels_per_mm, pixels_per_mm);
  Paint(cr, sheet);
  cairo_surface_flush(surface);
  cairo_status_t status = cairo_status(cr);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_write_to_png(surface, path.c_str());
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  if (status == CAIRO_STATUS_SUCCESS) return true;
  error = "cannot write " + path + ": " + cairo_status_to_string(status);
  return false;
}

void ReleaseRenderingCaches() {
  // Cairo's caches hold fontconfig objects, so they go before FcFini. No cairo object may be alive
  // at this point.
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace sketchrun
