// The host's drafting services answered by drawing documents on disk: every
// change is written through at once, so what an interrupted import did stays
// visible, as it would in the host's document.
#include "filehost/drawing/drafting.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "filehost/model/design_object.h"
#include "filehost/model/model.h"
#include "filehost/project/fault_seam.h"
#include "filehost/project/session.h"
#include "filehost/project/settings.h"
#include "filehost/runtime/runtime_support.h"
#include "host/design.h"

namespace filehost {
namespace {

namespace fs = std::filesystem;
using runtime::Guarded;

// Late types of the drafting objects, as failure injection names them.
constexpr const char* kRepresentationType = "DftDrawingRep";
constexpr const char* kDrawingType = "DftDrawing";
constexpr const char* kSheetType = "DftSheet";
constexpr const char* kViewType = "DftView";
constexpr const char* kFactoryType = "DftGenViewFactory";
constexpr const char* kPathType = "PathElement";
constexpr const char* kDescriptorType = "VirtualObjectDescriptor";
constexpr const char* kPloFactoryType = "PLOFactory";

constexpr int kManifestFormat = 1;
// Port marks of a generated view, in sheet units.
constexpr double kPortMarkRadius = 10.0;

std::string g_last_error;

HRESULT Failure(std::string message) {
  g_last_error = std::move(message);
  return E_FAIL;
}

// QueryInterface of the drafting objects: the listed interfaces, unless a
// test refused them.
template <class... Ifaces, class Self>
HRESULT Answer(Self* self, const char* late_type, const ORNIID& iid, void** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  if (InterfaceRefused(late_type, iid.name)) return E_NOINTERFACE;
  return orn::QueryFor<Ifaces...>(self, iid, out);
}

#define FILEHOST_DRAFTING_UNKNOWN(late_type, ...)                       \
  HRESULT QueryInterface(const ORNIID& iid, void** out) override {     \
    return Answer<__VA_ARGS__>(this, late_type, iid, out);             \
  }                                                                    \
  unsigned long AddRef() override { return AddRefImpl(); }             \
  unsigned long Release() override { return ReleaseImpl(); }

using DocumentPtr = std::shared_ptr<DrawingDocument>;

// An object of several interfaces as a host object, through the one named.
template <class Iface, class T>
ORNPtr<ORNBaseUnknown> AsUnknown(const ORNPtr<T>& object) {
  return ORNPtr<ORNBaseUnknown>(static_cast<Iface*>(object.Get()));
}

DrawingView MainView() {
  DrawingView view;
  view.name = kMainViewName;
  return view;
}

// Writes the manifest, and the previews too when the graphics changed.
HRESULT Commit(const DrawingDocument& doc, bool graphics_changed);

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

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

// ---- generated views -------------------------------------------------------

double Dot(const Vec3& a, const std::array<double, 3>& b) { return a.x * b[0] + a.y * b[1] + a.z * b[2]; }

class Projection {
 public:
  Projection(Point2 position, const ORNMathPlane& plane, double scale)
      : position_(position), plane_(plane), scale_(scale) {}
  Point2 operator()(const Vec3& p) const {
    const Vec3 d{p.x - plane_.origin[0], p.y - plane_.origin[1], p.z - plane_.origin[2]};
    return {position_.x + scale_ * Dot(d, plane_.u), position_.y + scale_ * Dot(d, plane_.v)};
  }

 private:
  Point2 position_;
  ORNMathPlane plane_;
  double scale_;
};

// The design objects a path element designates: its last object, or what
// lies below it when it has no geometry of its own (a pipeline, the root).
void CollectShown(const ModelData& model, ObjectIndex index, std::set<ObjectIndex>& seen,
                  std::vector<ObjectIndex>& shown) {
  if (index == kNoObject || !seen.insert(index).second) return;
  const ObjectData& o = model.objects[static_cast<std::size_t>(index)];
  // A reference is shown through its occurrences (a root occurrence is
  // described by its product reference).
  if (o.role == Role::Reference) {
    for (std::size_t i = 0; i < model.objects.size(); ++i)
      if (model.objects[i].reference == index && model.objects[i].role != Role::Reference)
        CollectShown(model, static_cast<ObjectIndex>(i), seen, shown);
    return;
  }
  if (!o.ports.empty() || o.route) shown.push_back(index);
  for (ObjectIndex child : o.children) CollectShown(model, child, seen, shown);
  if (o.role == Role::Pipeline)
    for (ObjectIndex member : o.members) CollectShown(model, member, seen, shown);
}

// Ports as small circles, centre lines through the part.
// Text height of pipeline labels in generated views, sheet units.
constexpr double kPipelineLabelHeight = 40.0;

void LabelPipeline(const ObjectData& pipeline, Point2 at, std::vector<Entity>& out) {
  Entity label;
  label.kind = Entity::Kind::Text;
  label.points = {{at.x + 2 * kPortMarkRadius, at.y + 2 * kPortMarkRadius}};
  label.height = kPipelineLabelHeight;
  label.text = pipeline.name.empty() ? pipeline.id : pipeline.name;
  out.push_back(std::move(label));
}

void DrawObject(const ObjectData& o, const Projection& project, std::vector<Entity>& out) {
  for (const PortData& port : o.ports) {
    Entity mark;
    mark.kind = Entity::Kind::Circle;
    mark.points = {project(port.position)};
    mark.radius = kPortMarkRadius;
    out.push_back(std::move(mark));
  }
  if (o.route && o.route->points.size() >= 2) {
    Entity line;
    line.kind = Entity::Kind::Polyline;
    for (const Vec3& p : o.route->points) line.points.push_back(project(p));
    out.push_back(std::move(line));
    return;
  }
  if (o.ports.size() == 2) {
    Entity line;
    line.kind = Entity::Kind::Line;
    line.points = {project(o.ports[0].position), project(o.ports[1].position)};
    out.push_back(std::move(line));
  } else if (o.ports.size() > 2) {
    Vec3 centre;
    if (o.frame) {
      centre = o.frame->origin;
    } else {
      for (const PortData& port : o.ports) {
        centre.x += port.position.x / static_cast<double>(o.ports.size());
        centre.y += port.position.y / static_cast<double>(o.ports.size());
        centre.z += port.position.z / static_cast<double>(o.ports.size());
      }
    }
    for (const PortData& port : o.ports) {
      Entity line;
      line.kind = Entity::Kind::Line;
      line.points = {project(centre), project(port.position)};
      out.push_back(std::move(line));
    }
  }
}

// ---- host objects ----------------------------------------------------------

class PathElement final : public orn::RefCounted, public ORNPathElement {
 public:
  explicit PathElement(ORNListValORNBaseUnknown_var objects) : objects_(std::move(objects)) {}
  FILEHOST_DRAFTING_UNKNOWN(kPathType, ORNPathElement)

  HRESULT GetObjects(ORNListValORNBaseUnknown_var* objects) override {
    if (objects == nullptr) return E_INVALIDARG;
    if (Injected("ORNPathElement::GetObjects")) return E_FAIL;
    *objects = objects_;
    return S_OK;
  }

 private:
  ORNListValORNBaseUnknown_var objects_;
};

class Descriptor final : public orn::RefCounted, public PLMIOmbVirtualObjectDescriptor {
 public:
  FILEHOST_DRAFTING_UNKNOWN(kDescriptorType, PLMIOmbVirtualObjectDescriptor)

  HRESULT GetDescribedObject(ORNBaseUnknown** object) override {
    if (object == nullptr) return E_INVALIDARG;
    *object = path_.Size() > 0 ? ORNPtr<ORNBaseUnknown>(path_.At1(path_.Size())).Detach() : nullptr;
    return S_OK;
  }
  HRESULT SetPathOfInstances(const ORNListValORNBaseUnknown_var& instances) override {
    if (Injected("PLMIOmbVirtualObjectDescriptor::SetPathOfInstances")) return E_FAIL;
    if (instances.Size() == 0) return E_INVALIDARG;
    for (const auto& i : instances)
      if (!i) return E_INVALIDARG;
    path_ = instances;
    return S_OK;
  }
  HRESULT SetReference(ORNBaseUnknown* reference) override {
    if (Injected("PLMIOmbVirtualObjectDescriptor::SetReference")) return E_FAIL;
    if (reference == nullptr) return E_INVALIDARG;
    path_.RemoveAll();
    path_.Append(ORNPtr<ORNBaseUnknown>(reference));
    return S_OK;
  }
  HRESULT GetPath(ORNPathElement** path) override {
    if (path == nullptr) return E_INVALIDARG;
    *path = nullptr;
    if (Injected("PLMIOmbVirtualObjectDescriptor::GetPath")) return E_FAIL;
    if (path_.Size() == 0) return E_FAIL;  // still empty
    *path = MakeObject<PathElement>(path_).Detach();
    return S_OK;
  }

 private:
  ORNListValORNBaseUnknown_var path_;
};

class PloFactory final : public orn::RefCounted, public ORNIPLOFactory {
 public:
  FILEHOST_DRAFTING_UNKNOWN(kPloFactoryType, ORNIPLOFactory)
};

class ViewObject final : public orn::RefCounted,
                         public ORNIDftView,
                         public ORNIOwner,
                         public ORNIView,
                         public ORNIDrwImport2DCADFile {
 public:
  ViewObject(DocumentPtr doc, std::size_t sheet, std::size_t view)
      : doc_(std::move(doc)), sheet_(sheet), view_(view) {}
  FILEHOST_DRAFTING_UNKNOWN(kViewType, ORNIDftView, ORNIOwner, ORNIView, ORNIDrwImport2DCADFile)

  HRESULT GetName(ORNUnicodeString& name) override {
    return Guarded([&] {
      if (Injected("ORNIOwner::GetName")) return E_FAIL;
      name = ORNUnicodeString(View().name);
      return S_OK;
    });
  }
  HRESULT SetName(const ORNUnicodeString& name) override {
    return Guarded([&] {
      if (Injected("ORNIOwner::SetName")) return E_FAIL;
      View().name = name.Utf8();
      return Commit(*doc_, false);
    });
  }
  HRESULT Refresh() override {
    return Guarded([&] {
      if (Injected("ORNIView::Refresh")) return E_FAIL;
      ++View().refreshes;
      return Commit(*doc_, false);
    });
  }

  HRESULT SetFileToImport(const ORNUnicodeString& path) override {
    return Guarded([&] {
      if (Injected("ORNIDrwImport2DCADFile::SetFileToImport")) return E_FAIL;
      const fs::path file(path.Utf8());
      const std::string extension = Lower(file.extension().string());
      if (path.IsEmpty() || (extension != ".dxf" && extension != ".dwg"))
        return Failure(path.Utf8() + ": not a DXF or DWG file");
      std::error_code ec;
      if (!fs::is_regular_file(file, ec) || !std::ifstream(file, std::ios::binary))
        return Failure(path.Utf8() + ": the drawing file cannot be read");
      Sheet().file_to_import = path.Utf8();
      return S_OK;
    });
  }

  HRESULT ImportFile(const ORNUnicodeString& path) override {
    return Guarded([&] {
      if (Injected("ORNIDrwImport2DCADFile::ImportFile")) return E_FAIL;
      DrawingSheet& sheet = Sheet();
      // The file is handed first; importing another one is a caller's mistake.
      if (sheet.file_to_import.empty() || sheet.file_to_import != path.Utf8())
        return Failure(path.Utf8() + ": import of a file that was not handed to the view first");
      std::vector<Entity> entities;
      if (Lower(fs::path(path.Utf8()).extension().string()) == ".dwg") {
        // No DWG reader here: the sheet records the file and says so.
        Entity note;
        note.kind = Entity::Kind::Text;
        note.points = {{10, 10}};
        note.height = 5;
        note.text = "DWG drawing " + fs::path(path.Utf8()).filename().string() + " (no preview)";
        entities.push_back(std::move(note));
      } else if (std::string error; !ReadDxfEntities(path.Utf8(), entities, error)) {
        return Failure(std::move(error));
      }
      auto& target = View().entities;
      target.insert(target.end(), entities.begin(), entities.end());
      sheet.imported_file = path.Utf8();
      sheet.file_to_import.clear();
      return Commit(*doc_, true);
    });
  }

 private:
  DrawingSheet& Sheet() const { return doc_->sheets[sheet_]; }
  DrawingView& View() const { return Sheet().views[view_]; }

  DocumentPtr doc_;
  std::size_t sheet_, view_;
};

class GenViewFactory final : public orn::RefCounted, public ORNIDftGenViewFactory {
 public:
  GenViewFactory(DocumentPtr doc, std::size_t sheet) : doc_(std::move(doc)), sheet_(sheet) {}
  FILEHOST_DRAFTING_UNKNOWN(kFactoryType, ORNIDftGenViewFactory)

  HRESULT CreateView(const std::array<double, 2>& position, const ORNMathPlane& plane,
                     const ORNListValORNBaseUnknown_var& paths, const ORNUnicodeString& name, int /*option1*/,
                     int /*option2*/, ORNIDftView** view) override {
    if (view == nullptr) return E_INVALIDARG;
    *view = nullptr;
    return Guarded([&] {
      if (Injected("ORNIDftGenViewFactory::CreateView")) return E_FAIL;
      Session* session = Session::Current();
      if (session == nullptr) return E_FAIL;
      if (paths.Size() == 0) return E_INVALIDARG;
      const Model& model = session->GetModel();
      std::set<ObjectIndex> seen;
      std::vector<ObjectIndex> shown;
      for (const auto& p : paths) {
        auto path = Query<ORNPathElement>(p);
        ORNListValORNBaseUnknown_var objects;
        if (!path || FAILED(path->GetObjects(&objects)) || objects.Size() == 0) return E_INVALIDARG;
        ORNBaseUnknown* leaf = objects.At1(objects.Size()).Get();
        if (model.DataOf(leaf) == nullptr) return Failure("a generated view can only show objects of the design model");
        // By index: implicit references have no id to be found by.
        CollectShown(model.Data(), DesignObject::From(leaf)->Index(), seen, shown);
      }
      DrawingSheet& sheet = doc_->sheets[sheet_];
      DrawingView made;
      made.kind = DrawingView::Kind::Generated;
      made.name = name.Utf8();
      made.position = {position[0], position[1]};
      made.projection = plane;
      const Projection project(made.position, plane, sheet.scale);
      std::set<ObjectIndex> labelled;
      for (ObjectIndex i : shown) {
        const ObjectData& o = model.Data().objects[static_cast<std::size_t>(i)];
        made.shows.push_back(o.id);
        DrawObject(o, project, made.entities);
        // The pipeline's name at its first part shown, so a reader knows which line is which.
        if (o.pipeline != kNoObject && !o.ports.empty() && labelled.insert(o.pipeline).second)
          LabelPipeline(model.Data().objects[static_cast<std::size_t>(o.pipeline)], project(o.ports.front().position),
                        made.entities);
      }
      sheet.views.push_back(std::move(made));
      const HRESULT hr = Commit(*doc_, true);
      if (FAILED(hr)) return hr;
      *view = MakeObject<ViewObject>(doc_, sheet_, sheet.views.size() - 1).Detach();
      return S_OK;
    });
  }

 private:
  DocumentPtr doc_;
  std::size_t sheet_;
};

class DrawingRoot;

class SheetObject final : public orn::RefCounted, public ORNIDftSheet, public ORNIVisProperties {
 public:
  SheetObject(DocumentPtr doc, std::size_t sheet) : doc_(std::move(doc)), sheet_(sheet) {}
  FILEHOST_DRAFTING_UNKNOWN(kSheetType, ORNIDftSheet, ORNIVisProperties)

  const DrawingDocument* Document() const { return doc_.get(); }
  std::size_t Index() const { return sheet_; }

  HRESULT GetViews(ORNListValORNBaseUnknown_var* views) override {
    if (views == nullptr) return E_INVALIDARG;
    return Guarded([&] {
      if (Injected("ORNIDftSheet::GetViews")) return E_FAIL;
      ORNListValORNBaseUnknown_var out;
      for (std::size_t v = 0; v < Sheet().views.size(); ++v)
        out.Append(AsUnknown<ORNIDftView>(MakeObject<ViewObject>(doc_, sheet_, v)));
      *views = std::move(out);
      return S_OK;
    });
  }
  HRESULT GetMainView(ORNIDftView** view) override {
    if (view == nullptr) return E_INVALIDARG;
    *view = nullptr;
    return Guarded([&] {
      if (Injected("ORNIDftSheet::GetMainView")) return E_FAIL;
      *view = MakeObject<ViewObject>(doc_, sheet_, 0).Detach();
      return S_OK;
    });
  }
  HRESULT SetScale(double scale) override {
    return Guarded([&] {
      if (Injected("ORNIDftSheet::SetScale")) return E_FAIL;
      if (!std::isfinite(scale) || scale <= 0) return E_INVALIDARG;
      Sheet().scale = scale;
      return Commit(*doc_, false);
    });
  }
  HRESULT GetGenViewFactory(ORNIDftGenViewFactory** factory) override {
    if (factory == nullptr) return E_INVALIDARG;
    *factory = nullptr;
    if (Injected("ORNIDftSheet::GetGenViewFactory")) return E_FAIL;
    *factory = MakeObject<GenViewFactory>(doc_, sheet_).Detach();
    return S_OK;
  }
  HRESULT GetPathElement(ORNPathElement** path) override;

  HRESULT SetPropertiesAtt(const ORNVisPropertiesValues& values, int property_type) override {
    return Guarded([&] {
      if (Injected("ORNIVisProperties::SetPropertiesAtt")) return E_FAIL;
      Sheet().show_attribute = values.GetShowAttr();
      Sheet().property_type = property_type;
      return Commit(*doc_, false);
    });
  }

 private:
  DrawingSheet& Sheet() const { return doc_->sheets[sheet_]; }
  DocumentPtr doc_;
  std::size_t sheet_;
};

class DrawingRoot final : public orn::RefCounted, public ORNIDftDrawing, public ORNIModelEvents {
 public:
  explicit DrawingRoot(DocumentPtr doc) : doc_(std::move(doc)) {}
  FILEHOST_DRAFTING_UNKNOWN(kDrawingType, ORNIDftDrawing, ORNIModelEvents)

  DrawingDocument* Document() const { return doc_.get(); }

  HRESULT GetSheets(ORNListValORNBaseUnknown_var* sheets) override {
    if (sheets == nullptr) return E_INVALIDARG;
    return Guarded([&] {
      if (Injected("ORNIDftDrawing::GetSheets")) return E_FAIL;
      ORNListValORNBaseUnknown_var out;
      for (std::size_t s = 0; s < doc_->sheets.size(); ++s)
        out.Append(AsUnknown<ORNIDftSheet>(MakeObject<SheetObject>(doc_, s)));
      *sheets = std::move(out);
      return S_OK;
    });
  }
  HRESULT AddSheet(const ORNUnicodeString& name, ORNIDftSheet** sheet) override {
    if (sheet == nullptr) return E_INVALIDARG;
    *sheet = nullptr;
    return Guarded([&] {
      if (Injected("ORNIDftDrawing::AddSheet")) return E_FAIL;
      DrawingSheet added;
      added.name = name.Utf8();
      added.views.push_back(MainView());
      doc_->sheets.push_back(std::move(added));
      const HRESULT hr = Commit(*doc_, true);
      if (FAILED(hr)) return hr;
      *sheet = MakeObject<SheetObject>(doc_, doc_->sheets.size() - 1).Detach();
      return S_OK;
    });
  }
  HRESULT GetActiveSheet(ORNIDftSheet** sheet) override {
    if (sheet == nullptr) return E_INVALIDARG;
    *sheet = nullptr;
    if (Injected("ORNIDftDrawing::GetActiveSheet") || doc_->sheets.empty()) return E_FAIL;
    *sheet = MakeObject<SheetObject>(doc_, doc_->active_sheet).Detach();
    return S_OK;
  }

  HRESULT Dispatch(const ORNModifyVisProperties& notification) override {
    return Guarded([&] {
      if (Injected("ORNIModelEvents::Dispatch")) return E_FAIL;
      ORNListValORNBaseUnknown_var objects;
      if (notification.GetPath() == nullptr || FAILED(notification.GetPath()->GetObjects(&objects)) ||
          objects.Size() == 0)
        return E_INVALIDARG;
      const auto* sheet = dynamic_cast<const SheetObject*>(objects.At1(objects.Size()).Get());
      if (sheet == nullptr || sheet->Document() != doc_.get()) return E_INVALIDARG;
      ++doc_->sheets[sheet->Index()].notifications;
      return Commit(*doc_, false);
    });
  }

 private:
  DocumentPtr doc_;
};

HRESULT SheetObject::GetPathElement(ORNPathElement** path) {
  if (path == nullptr) return E_INVALIDARG;
  *path = nullptr;
  return Guarded([&] {
    if (Injected("ORNIDftSheet::GetPathElement")) return E_FAIL;
    ORNListValORNBaseUnknown_var objects;
    objects.Append(AsUnknown<ORNIDftDrawing>(MakeObject<DrawingRoot>(doc_)));
    objects.Append(ORNPtr<ORNBaseUnknown>(static_cast<ORNIDftSheet*>(this)));
    *path = MakeObject<PathElement>(std::move(objects)).Detach();
    return S_OK;
  });
}

class DrawingRep final : public orn::RefCounted, public ORNIPsiRepresentationReference {
 public:
  explicit DrawingRep(DocumentPtr doc) : doc_(std::move(doc)) {}
  FILEHOST_DRAFTING_UNKNOWN(kRepresentationType, ORNIPsiRepresentationReference)

  const DocumentPtr& Document() const { return doc_; }

 private:
  DocumentPtr doc_;
};

// ---- writing ---------------------------------------------------------------

nlohmann::ordered_json Triple(const std::array<double, 3>& d) { return nlohmann::ordered_json::array({d[0], d[1], d[2]}); }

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

const Settings* CurrentSettings() {
  Session* s = Session::Current();
  return s ? &s->GetSettings() : nullptr;
}

}  // namespace

std::string SheetPreviewName(std::size_t number) { return "sheet-" + std::to_string(number) + ".svg"; }

std::string LastDrawingError() { return g_last_error; }

std::string DrawingsDirectory() {
  Session* s = Session::Current();
  if (s == nullptr) return {};
  if (!s->GetSettings().drawings_directory.empty()) return s->GetSettings().drawings_directory;
  return (fs::path(s->Directory()) / "drawings").lexically_normal().string();
}

DrawingDocument* DocumentOf(ORNBaseUnknown* object) {
  if (object == nullptr) return nullptr;
  if (auto* rep = dynamic_cast<DrawingRep*>(object)) return rep->Document().get();
  if (auto* root = dynamic_cast<DrawingRoot*>(object)) return root->Document();
  return nullptr;
}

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
      v["entities"] = view.entities.size();
      v["refreshes"] = view.refreshes;
      views.push_back(std::move(v));
    }
    json entry;
    entry["name"] = sheet.name;
    entry["scale"] = sheet.scale;
    entry["preview"] = SheetPreviewName(s + 1);
    entry["imported_file"] = sheet.imported_file.empty() ? json() : json(sheet.imported_file);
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
  m["active_sheet"] = doc.active_sheet + 1;
  m["sheets"] = std::move(sheets);
  // Names and paths come from outside; bad UTF-8 in them must not stop the write.
  return m.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool WriteDrawingDocument(const DrawingDocument& doc, std::string& error) {
  const fs::path folder(doc.folder);
  for (std::size_t s = 0; s < doc.sheets.size(); ++s) {
    std::vector<Entity> all;
    for (const DrawingView& view : doc.sheets[s].views) all.insert(all.end(), view.entities.begin(), view.entities.end());
    if (!WriteFile(folder / SheetPreviewName(s + 1), RenderSvg(doc.sheets[s].name, all), error)) return false;
  }
  return WriteFile(folder / kDrawingManifestName, DrawingManifest(doc), error);
}

ORNPtr<ORNIPsiRepresentationReference> CreateDrawingDocument(const std::string& standard,
                                                              const std::string& sheet_style, std::string& error) {
  const std::string directory = DrawingsDirectory();
  if (directory.empty()) {
    error = "no project is open";
    return {};
  }
  std::error_code ec;
  fs::create_directories(directory, ec);
  if (ec) {
    error = directory + ": cannot create the drawings directory (" + ec.message() + ")";
    return {};
  }
  // The first free number; create_directory reports whether it made the folder,
  // so two documents never share one.
  fs::path folder;
  for (int n = 1;; ++n) {
    folder = fs::path(directory) / ("drawing-" + std::to_string(n));
    if (fs::create_directory(folder, ec)) break;
    if (ec) {
      error = folder.string() + ": cannot create the drawing folder (" + ec.message() + ")";
      return {};
    }
  }
  auto doc = std::make_shared<DrawingDocument>();
  doc->folder = folder.string();
  doc->plm_id = folder.filename().string();
  doc->standard = standard;
  doc->sheet_style = sheet_style;
  DrawingSheet first;
  first.name = kFirstSheetName;
  first.views.push_back(MainView());
  doc->sheets.push_back(std::move(first));
  if (!WriteDrawingDocument(*doc, error)) return {};
  return ORNPtr<ORNIPsiRepresentationReference>(MakeObject<DrawingRep>(std::move(doc)));
}

}  // namespace filehost

using filehost::Failure;
using filehost::Injected;
using filehost::runtime::Guarded;

// ---- host services -----------------------------------------------------------

HRESULT ORNDftDrawingPLMServices::GetAvailableDrawingStandards(ORNListValORNUnicodeString& standards) {
  return Guarded([&] {
    if (Injected("ORNDftDrawingPLMServices::GetAvailableDrawingStandards")) return E_FAIL;
    const filehost::Settings* s = filehost::CurrentSettings();
    if (s == nullptr) return E_FAIL;
    ORNListValORNUnicodeString out;
    for (const auto& name : s->drawing_standards) out.Append(ORNUnicodeString(name));
    standards = std::move(out);
    return S_OK;
  });
}

HRESULT ORNDftDrawingPLMServices::GetListOfSheetStyles(const ORNUnicodeString& standard,
                                                       ORNListValORNUnicodeString& styles) {
  return Guarded([&] {
    if (Injected("ORNDftDrawingPLMServices::GetListOfSheetStyles")) return E_FAIL;
    const filehost::Settings* s = filehost::CurrentSettings();
    if (s == nullptr) return E_FAIL;
    const auto it = s->sheet_styles.find(standard.Utf8());
    if (it == s->sheet_styles.end()) return E_INVALIDARG;  // not a standard of this project
    ORNListValORNUnicodeString out;
    for (const auto& name : it->second) out.Append(ORNUnicodeString(name));
    styles = std::move(out);
    return S_OK;
  });
}

HRESULT ORNDftDrawingPLMServices::CreateDrawingRepReference(const ORNUnicodeString& standard,
                                                            const ORNUnicodeString& sheet_style, int /*options*/,
                                                            const ORNUnicodeString* /*type*/,
                                                            ORNBaseUnknown* /*environment*/,
                                                            ORNIPsiRepresentationReference** representation) {
  if (representation == nullptr) return E_INVALIDARG;
  *representation = nullptr;
  return Guarded([&] {
    if (Injected("ORNDftDrawingPLMServices::CreateDrawingRepReference")) return E_FAIL;
    if (standard.IsEmpty() || sheet_style.IsEmpty()) return E_INVALIDARG;
    std::string error;
    auto made = filehost::CreateDrawingDocument(standard.Utf8(), sheet_style.Utf8(), error);
    if (!made) return Failure(std::move(error));
    *representation = made.Detach();
    return S_OK;
  });
}

HRESULT ORNDftDrawingPLMServices::GetDrawingRoot(ORNIPsiRepresentationReference* representation,
                                                 ORNIDftDrawing** drawing) {
  if (drawing == nullptr) return E_INVALIDARG;
  *drawing = nullptr;
  return Guarded([&] {
    if (Injected("ORNDftDrawingPLMServices::GetDrawingRoot")) return E_FAIL;
    const auto* rep = dynamic_cast<const filehost::DrawingRep*>(representation);
    if (rep == nullptr) return E_INVALIDARG;
    *drawing = MakeObject<filehost::DrawingRoot>(rep->Document()).Detach();
    return S_OK;
  });
}

HRESULT ORNDftDrawingPLMServices::DeleteDrawingRepReference(ORNIPsiRepresentationReference* representation) {
  return Guarded([&] {
    if (Injected("ORNDftDrawingPLMServices::DeleteDrawingRepReference")) return E_FAIL;
    filehost::DrawingDocument* doc = filehost::DocumentOf(representation);
    if (doc == nullptr) return E_INVALIDARG;
    if (doc->saved_as_reference || !doc->instances.empty()) return E_FAIL;
    std::error_code ec;
    std::filesystem::remove_all(doc->folder, ec);
    if (ec) return Failure(doc->folder + ": cannot be removed (" + ec.message() + ")");
    return S_OK;
  });
}

HRESULT ORNEnsSettingServices::GetImportDraftingStandard(ORNUnicodeString& standard) {
  return Guarded([&] {
    if (Injected("ORNEnsSettingServices::GetImportDraftingStandard")) return E_FAIL;
    const filehost::Settings* s = filehost::CurrentSettings();
    if (s == nullptr) return E_FAIL;
    standard = ORNUnicodeString(s->import_drafting_standard);
    return S_OK;
  });
}

ORNPtr<ORNIPLOFactory> ORNGetPLOFactory() {
  if (filehost::Session::Current() == nullptr || Injected("ORNGetPLOFactory")) return {};
  return ORNPtr<ORNIPLOFactory>(MakeObject<filehost::PloFactory>());
}

HRESULT ORNCreatePathElement(const ORNListValORNBaseUnknown_var& objects, ORNPathElement** path) {
  if (path == nullptr) return E_INVALIDARG;
  *path = nullptr;
  return Guarded([&] {
    if (Injected("ORNCreatePathElement")) return E_FAIL;
    *path = MakeObject<filehost::PathElement>(objects).Detach();
    return S_OK;
  });
}

HRESULT PLMIOmbVirtualObjectDescriptor::MakeEmptyDescriptor(PLMIOmbVirtualObjectDescriptor** descriptor) {
  if (descriptor == nullptr) return E_INVALIDARG;
  *descriptor = nullptr;
  return Guarded([&] {
    if (Injected("PLMIOmbVirtualObjectDescriptor::MakeEmptyDescriptor")) return E_FAIL;
    *descriptor = MakeObject<filehost::Descriptor>().Detach();
    return S_OK;
  });
}

ORNPLMOccurrenceWrapper::ORNPLMOccurrenceWrapper(ORNIPLMNavOccurrence* occurrence)
    : occurrence_(static_cast<ORNBaseUnknown*>(occurrence)) {}

HRESULT ORNPLMOccurrenceWrapper::GetPathOfInstances(ORNListValORNBaseUnknown_var& instances) const {
  return Guarded([&] {
    if (Injected("ORNPLMOccurrenceWrapper::GetPathOfInstances")) return E_FAIL;
    const filehost::DesignObject* d = filehost::DesignObject::From(occurrence_.Get());
    if (d == nullptr) return E_FAIL;
    std::vector<filehost::ObjectIndex> chain;
    for (filehost::ObjectIndex at = d->Index(); at != filehost::kNoObject;) {
      const filehost::ObjectData& o = d->Model().objects[static_cast<std::size_t>(at)];
      if (o.role == filehost::Role::Root) break;
      chain.push_back(at);
      at = o.parent;
    }
    ORNListValORNBaseUnknown_var out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) out.Append(d->Other(*it));
    instances = std::move(out);
    return S_OK;
  });
}

HRESULT ORNEnsPLMServices::SetPLMID(ORNBaseUnknown* object, const ORNUnicodeString& id) {
  return Guarded([&] {
    if (Injected("ORNEnsPLMServices::SetPLMID")) return E_FAIL;
    filehost::DrawingDocument* doc = filehost::DocumentOf(object);
    // The design model is read from model.json and stays as the file says.
    if (doc == nullptr) return object == nullptr ? E_INVALIDARG : E_FAIL;
    doc->plm_id = id.Utf8();
    return filehost::Commit(*doc, false);
  });
}

HRESULT ORNEnsPLMServices::SetAttribute(ORNBaseUnknown* object, const ORNUnicodeString& name,
                                        const ORNUnicodeString& value) {
  return Guarded([&] {
    if (Injected("ORNEnsPLMServices::SetAttribute")) return E_FAIL;
    filehost::DrawingDocument* doc = filehost::DocumentOf(object);
    if (doc == nullptr) return object == nullptr ? E_INVALIDARG : E_FAIL;
    if (name.IsEmpty()) return E_INVALIDARG;
    doc->attributes[name.Utf8()] = value.Utf8();
    if (name.Utf8() == "V_Name") doc->name = value.Utf8();
    return filehost::Commit(*doc, false);
  });
}

HRESULT ORNEnsProdServices::SaveRef(ORNBaseUnknown* reference) {
  return Guarded([&] {
    if (Injected("ORNEnsProdServices::SaveRef")) return E_FAIL;
    filehost::DrawingDocument* doc = filehost::DocumentOf(reference);
    if (doc == nullptr) return reference == nullptr ? E_INVALIDARG : E_FAIL;
    doc->saved_as_reference = true;
    return filehost::Commit(*doc, false);
  });
}

// ---- the product side of design objects ----------------------------------------

namespace filehost {

HRESULT DesignObject::IsReference(bool* yes) {
  if (yes == nullptr) return E_INVALIDARG;
  if (Injected("ORNIPrdObject::IsReference")) return E_FAIL;
  *yes = Data().role == Role::Reference;
  return S_OK;
}

HRESULT DesignObject::GetReferenceObject(ORNBaseUnknown** reference) {
  if (reference == nullptr) return E_INVALIDARG;
  *reference = nullptr;
  if (Injected("ORNIPrdObject::GetReferenceObject")) return E_FAIL;
  const ObjectData& d = Data();
  // The model's root stands for the product when the file gives it no reference.
  if (d.role == Role::Reference || (d.role == Role::Root && d.reference == kNoObject)) {
    AddRef();
    *reference = Base();
    return S_OK;
  }
  if (d.reference == kNoObject) return E_FAIL;
  *reference = Other(d.reference).Detach();
  return S_OK;
}

HRESULT DesignObject::AddRepInstance(ORNIPsiRepresentationReference* representation, const ORNUnicodeString& name) {
  return Guarded([&] {
    if (Injected("ORNIPLMRepInstances::AddRepInstance")) return E_FAIL;
    DrawingDocument* doc = DocumentOf(representation);
    if (doc == nullptr) return E_INVALIDARG;
    doc->instances.push_back({Data().id, name.Utf8()});
    doc->name = name.Utf8();
    return Commit(*doc, false);
  });
}

}  // namespace filehost
