// Drawing documents of the file-backed host: a folder per drawing under the
// project's drawings directory, holding drawing.json and an SVG per sheet.
// The format is described in docs/drawing-documents.md.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "filehost/drawing/dxf_svg.h"
#include "host/drafting.h"

namespace filehost {

struct DrawingView {
  enum class Kind { Main, Generated };
  std::string name;
  Kind kind = Kind::Main;
  Point2 position;                 // generated views: where the projection origin sits on the sheet
  ORNMathPlane projection;         // generated views
  std::vector<std::string> shows;  // generated views: ids of the design objects drawn
  std::vector<Entity> entities;    // in sheet co-ordinates
  int refreshes = 0;
};

struct DrawingSheet {
  std::string name;
  double scale = 1.0;
  std::vector<DrawingView> views;  // views[0] is the sheet's main view
  std::string file_to_import;      // handed to the import, not imported yet
  std::string imported_file;
  std::optional<int> show_attribute;
  int property_type = 0;
  int notifications = 0;
};

struct DrawingDocument {
  std::string folder;  // absolute path of the document's folder
  std::string plm_id;
  std::string name;
  std::string standard;
  std::string sheet_style;
  std::vector<DrawingSheet> sheets;
  std::size_t active_sheet = 0;
  std::map<std::string, std::string> attributes;
  bool saved_as_reference = false;
  struct Instance {
    std::string product;  // id of the product reference in model.json
    std::string name;
  };
  std::vector<Instance> instances;
};

// File names inside a document folder.
inline constexpr const char* kDrawingManifestName = "drawing.json";
// The SVG preview of the 1-based sheet `number`: "sheet-<number>.svg".
std::string SheetPreviewName(std::size_t number);
// The name a new drawing's first sheet and each sheet's main view get.
inline constexpr const char* kFirstSheetName = "Sheet.1";
inline constexpr const char* kMainViewName = "Main View";

// The document behind a drawing representation or drawing root of this
// host; null for any other object (drawing_objects.cpp, as the next).
DrawingDocument* DocumentOf(ORNBaseUnknown* object);

// Creates a drawing document in a new folder of the drawings directory of
// the current session and writes it; null with `error` on failure.
ORNPtr<ORNIPsiRepresentationReference> CreateDrawingDocument(const std::string& standard,
                                                              const std::string& sheet_style, std::string& error);

// drawing.json of a document, as written.
std::string DrawingManifest(const DrawingDocument& document);

// Writes drawing.json and every sheet preview; false with `error` naming the file.
bool WriteDrawingDocument(const DrawingDocument& document, std::string& error);

// What the most recent failing drafting operation found wrong (a file that
// could not be written or read), or empty.
std::string LastDrawingError();
// Keeps `message` as the LastDrawingError; E_FAIL.
HRESULT Failure(std::string message);

// Writes the manifest, and the previews too when the graphics changed.
HRESULT Commit(const DrawingDocument& document, bool graphics_changed);

// The drawings directory of the current session.
std::string DrawingsDirectory();

}  // namespace filehost
