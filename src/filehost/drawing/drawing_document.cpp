// Drawing documents on disk: drawing.json and a preview per sheet, written
// through at once on every change.
#include "filehost/drawing/drawing_document.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "filehost/project/session.h"
#include "filehost/project/settings.h"

namespace filehost {
namespace {

namespace fs = std::filesystem;

constexpr int kManifestFormat = 1;

// Shared by all documents of the process. Only Failure assigns it, so a message stays until the
// next Failure replaces it, even when later calls succeed.
std::string g_last_error;

// Each step runs only while the stream is still good, so the one test at the end covers opening,
// writing and closing. The explicit close matters: buffered bytes may reach the disk only then,
// and the destructor would swallow that error.
bool WriteFile(const fs::path& path, const std::string& content, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << content;
  if (out) out.close();
  if (!out) {
    const std::error_code ec(errno, std::generic_category());
    error = path.string() + ": cannot be written (" + ec.message() + ")";
    return false;
  }
  return true;
}

nlohmann::ordered_json Triple(const std::array<double, 3>& d) { return nlohmann::ordered_json::array({d[0], d[1], d[2]}); }

}  // namespace

HRESULT Failure(std::string message) {
  g_last_error = std::move(message);
  return E_FAIL;
}

// Pass true when entities or the list of sheets changed. A sheet's preview is drawn from its name
// and its views' entities alone, so any other change needs only the manifest.
HRESULT Commit(const DrawingDocument& doc, bool graphics_changed) {
  std::string error;
  bool ok = false;
  if (graphics_changed) {
    ok = WriteDrawingDocument(doc, error);
  } else {
    ok = WriteFile(fs::path(doc.folder) / kDrawingManifestName, DrawingManifest(doc), error);
  }
  return ok ? S_OK : Failure(std::move(error));
}

std::string SheetPreviewName(std::size_t number) { return "sheet-" + std::to_string(number) + ".svg"; }

std::string LastDrawingError() { return g_last_error; }

// Empty without a session, which CreateDrawingDocument takes as no open project. A directory from
// the settings wins; otherwise a session in "/work/a/../b" gives "/work/b/drawings", tidied as
// text without looking at the disk.
std::string DrawingsDirectory() {
  Session* s = Session::Current();
  if (s == nullptr) return {};
  if (!s->GetSettings().drawings_directory.empty()) return s->GetSettings().drawings_directory;
  return (fs::path(s->Directory()) / "drawings").lexically_normal().string();
}

// The ordered JSON type keeps keys in the order they are assigned here, so moving an assignment
// moves the key in the file.
std::string DrawingManifest(const DrawingDocument& doc) {
  using json = nlohmann::ordered_json;
  json sheets = json::array();
  for (std::size_t s = 0; s < doc.sheets.size(); ++s) {
    const DrawingSheet& sheet = doc.sheets[s];
    json views = json::array();
    for (const DrawingView& view : sheet.views) {
      json v;
      v["name"] = view.name;
      v["kind"] = view.kind == DrawingView::Kind::Generated ? "generated" : "main";
      if (view.kind == DrawingView::Kind::Generated) {
        v["position"] = json::array({view.position.x, view.position.y});
        v["projection"] = {{"origin", Triple(view.projection.origin)},
                           {"u", Triple(view.projection.u)},
                           {"v", Triple(view.projection.v)}};
        v["shows"] = view.shows;
      }
      // Only the count goes into the manifest; the geometry itself is written to the SVG preview.
      v["entities"] = view.entities.size();
      v["refreshes"] = view.refreshes;
      views.push_back(std::move(v));
    }
    json entry;
    entry["name"] = sheet.name;
    entry["scale"] = sheet.scale;
    entry["preview"] = SheetPreviewName(s + 1);
    entry["imported_file"] = sheet.imported_file.empty() ? json() : json(sheet.imported_file);
    // While show_attribute is unset the whole block is null, so the property type and the
    // notification count are left out too.
    if (sheet.show_attribute)
      entry["visual_properties"] = {{"show", *sheet.show_attribute},
                                    {"property_type", sheet.property_type},
                                    {"notifications", sheet.notifications}};
    else
      entry["visual_properties"] = nullptr;
    entry["views"] = std::move(views);
    sheets.push_back(std::move(entry));
  }
  json instances = json::array();
  for (const auto& i : doc.instances) instances.push_back({{"product", i.product}, {"name", i.name}});

  json m;
  m["format"] = kManifestFormat;
  m["name"] = doc.name;
  m["plm_id"] = doc.plm_id;
  m["standard"] = doc.standard;
  m["sheet_style"] = doc.sheet_style;
  m["saved_as_reference"] = doc.saved_as_reference;
  m["representation_instances"] = std::move(instances);
  m["attributes"] = doc.attributes;
  // Kept from 0 in memory but written from 1, to match the preview numbers: index 0 becomes 1, the
  // sheet of "sheet-1.svg".
  m["active_sheet"] = doc.active_sheet + 1;
  m["sheets"] = std::move(sheets);
  // Names and paths come from outside; bad UTF-8 in them must not stop the write.
  return m.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// Previews go first and the manifest last, so a new manifest is written only after every preview
// it names. The first failure ends the run, with the previews before it already replaced.
bool WriteDrawingDocument(const DrawingDocument& doc, std::string& error) {
  const fs::path folder(doc.folder);
  for (std::size_t s = 0; s < doc.sheets.size(); ++s) {
    std::vector<Entity> all;
    // Entities of every view are already in sheet co-ordinates, so they can be joined without any
    // transform, main view first.
    for (const DrawingView& view : doc.sheets[s].views) all.insert(all.end(), view.entities.begin(), view.entities.end());
    if (!WriteFile(folder / SheetPreviewName(s + 1), RenderSvg(doc.sheets[s].name, all), error)) return false;
  }
  return WriteFile(folder / kDrawingManifestName, DrawingManifest(doc), error);
}

}  // namespace filehost
