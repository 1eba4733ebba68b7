// The drafting host objects answered by drawing documents on disk: every
// change is written through at once, so what an interrupted import did stays
// visible, as it would in the host's document.
#include "filehost/drawing/drawing_objects.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "filehost/drawing/generated_view.h"
#include "filehost/model/design_object.h"
#include "filehost/model/model.h"
#include "filehost/project/session.h"
#include "filehost/runtime/runtime_support.h"

namespace filehost {
namespace {

namespace fs = std::filesystem;
using runtime::Guarded;

// An object of several interfaces as a host object, through the one named.
template <class Iface, class T>
ORNPtr<ORNBaseUnknown> AsUnknown(const ORNPtr<T>& object) {
  // The object inherits ORNBaseUnknown once through each interface, so a direct conversion would
  // be ambiguous. Going through Iface picks one of those bases.
  return ORNPtr<ORNBaseUnknown>(static_cast<Iface*>(object.Get()));
}

// The view each new sheet starts with. It has to be pushed before any other, because GetMainView
// simply takes index 0.
DrawingView MainView() {
  DrawingView view;
  view.name = kMainViewName;
  return view;
}

// Used to compare file extensions, so "PLAN.DXF" passes as ".dxf". The cast to unsigned char is
// needed because tolower is undefined for negative values, which bytes above 127 can be where char
// is signed.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

HRESULT PathElement::GetObjects(ORNListValORNBaseUnknown_var* objects) {
  if (objects == nullptr) return E_INVALIDARG;
  // The injected failure comes before the output is touched, so the caller's list keeps what it
  // had.
  if (Injected("ORNPathElement::GetObjects")) return E_FAIL;
  *objects = objects_;
  return S_OK;
}

// The described object is the last one on the path. At1 counts from 1, so a path of three entries
// gives At1(3). An empty path is no error here: the result is null with S_OK, unlike in GetPath.
HRESULT Descriptor::GetDescribedObject(ORNBaseUnknown** object) {
  if (object == nullptr) return E_INVALIDARG;
  *object = path_.Size() > 0 ? ORNPtr<ORNBaseUnknown>(path_.At1(path_.Size())).Detach() : nullptr;
  return S_OK;
}

// The whole list is checked before path_ is replaced, so a refused list, empty or with a null
// entry, leaves the earlier path in place. On success it also replaces what SetReference stored.
HRESULT Descriptor::SetPathOfInstances(const ORNListValORNBaseUnknown_var& instances) {
  if (Injected("PLMIOmbVirtualObjectDescriptor::SetPathOfInstances")) return E_FAIL;
  if (instances.Size() == 0) return E_INVALIDARG;
  for (const auto& i : instances)
    if (!i) return E_INVALIDARG;
  path_ = instances;
  return S_OK;
}

// Stores a path of one entry, so GetDescribedObject then returns the reference itself. Any path
// set before is dropped.
HRESULT Descriptor::SetReference(ORNBaseUnknown* reference) {
  if (Injected("PLMIOmbVirtualObjectDescriptor::SetReference")) return E_FAIL;
  if (reference == nullptr) return E_INVALIDARG;
  path_.RemoveAll();
  path_.Append(ORNPtr<ORNBaseUnknown>(reference));
  return S_OK;
}

HRESULT Descriptor::GetPath(ORNPathElement** path) {
  if (path == nullptr) return E_INVALIDARG;
  *path = nullptr;
  if (Injected("PLMIOmbVirtualObjectDescriptor::GetPath")) return E_FAIL;
  if (path_.Size() == 0) return E_FAIL;  // still empty
  *path = MakeObject<PathElement>(path_).Detach();
  return S_OK;
}

HRESULT ViewObject::GetName(ORNUnicodeString& name) {
  return Guarded([&] {
    if (Injected("ORNIOwner::GetName")) return E_FAIL;
    name = ORNUnicodeString(View().name);
    return S_OK;
  });
}

// The view's name appears in the manifest but not in the preview, so the graphics count as
// unchanged.
HRESULT ViewObject::SetName(const ORNUnicodeString& name) {
  return Guarded([&] {
    if (Injected("ORNIOwner::SetName")) return E_FAIL;
    View().name = name.Utf8();
    return Commit(*doc_, false);
  });
}

// Nothing is drawn again: a refresh is only counted, and the count is saved in the manifest.
HRESULT ViewObject::Refresh() {
  return Guarded([&] {
    if (Injected("ORNIView::Refresh")) return E_FAIL;
    ++View().refreshes;
    return Commit(*doc_, false);
  });
}

// First of two steps: checks the file and remembers it for ImportFile. The path is kept on the
// sheet, so another view of the same sheet may do the import. Nothing is written to disk, as the
// manifest does not carry a pending file.
HRESULT ViewObject::SetFileToImport(const ORNUnicodeString& path) {
  return Guarded([&] {
    if (Injected("ORNIDrwImport2DCADFile::SetFileToImport")) return E_FAIL;
    const fs::path file(path.Utf8());
    const std::string extension = Lower(file.extension().string());
    if (path.IsEmpty() || (extension != ".dxf" && extension != ".dwg"))
      return Failure(path.Utf8() + ": not a DXF or DWG file");
    // The error_code form reports a bad path as false instead of throwing. The file is then opened
    // as well, since a regular file may still refuse to be read.
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || !std::ifstream(file, std::ios::binary))
      return Failure(path.Utf8() + ": the drawing file cannot be read");
    // Stored exactly as given, because ImportFile compares the text: "a/./b.dxf" and "a/b.dxf"
    // name the same file but do not match.
    Sheet().file_to_import = path.Utf8();
    return S_OK;
  });
}

// Second step: turns the file handed to SetFileToImport into entities of this view. A DXF file is
// read; a DWG file only leaves a line of text on the sheet.
HRESULT ViewObject::ImportFile(const ORNUnicodeString& path) {
  return Guarded([&] {
    if (Injected("ORNIDrwImport2DCADFile::ImportFile")) return E_FAIL;
    DrawingSheet& sheet = Sheet();
    // The file is handed first; importing another one is a caller's mistake.
    if (sheet.file_to_import.empty() || sheet.file_to_import != path.Utf8())
      return Failure(path.Utf8() + ": import of a file that was not handed to the view first");
    // Filled apart from the view, so a DXF file that cannot be read adds nothing. The pending path
    // then also stays, and ImportFile can be called again without handing the file over anew.
    std::vector<Entity> entities;
    if (Lower(fs::path(path.Utf8()).extension().string()) == ".dwg") {
      // No DWG reader here: the sheet records the file and says so.
      Entity note;
      note.kind = Entity::Kind::Text;
      note.points = {{10, 10}};
      note.height = 5;
      // Only the file name is shown, without its folder: "/in/Plan.dwg" gives "DWG drawing
      // Plan.dwg (no preview)".
      note.text = "DWG drawing " + fs::path(path.Utf8()).filename().string() + " (no preview)";
      entities.push_back(std::move(note));
    } else if (std::string error; !ReadDxfEntities(path.Utf8(), entities, error)) {
      return Failure(std::move(error));
    }
    // Entities are added to those already there, so a second import draws over the first, while
    // imported_file names only the latest.
    auto& target = View().entities;
    target.insert(target.end(), entities.begin(), entities.end());
    sheet.imported_file = path.Utf8();
    // Uses up the pending file: importing it once more needs another SetFileToImport.
    sheet.file_to_import.clear();
    return Commit(*doc_, true);
  });
}

// Works in two passes: first every path is resolved to model objects, then these are projected to
// the sheet and drawn into a new view. The view joins the sheet only when complete, so a refused
// path leaves the document unchanged.
HRESULT GenViewFactory::CreateView(const std::array<double, 2>& position, const ORNMathPlane& plane,
                                   const ORNListValORNBaseUnknown_var& paths, const ORNUnicodeString& name,
                                   int /*option1*/, int /*option2*/, ORNIDftView** view) {
  if (view == nullptr) return E_INVALIDARG;
  *view = nullptr;
  return Guarded([&] {
    if (Injected("ORNIDftGenViewFactory::CreateView")) return E_FAIL;
    Session* session = Session::Current();
    if (session == nullptr) return E_FAIL;
    if (paths.Size() == 0) return E_INVALIDARG;
    const Model& model = session->GetModel();
    // One set and one list serve all paths, so CollectShown is given what earlier paths have
    // already gathered.
    std::set<ObjectIndex> seen;
    std::vector<ObjectIndex> shown;
    for (const auto& p : paths) {
      auto path = Query<ORNPathElement>(p);
      ORNListValORNBaseUnknown_var objects;
      if (!path || FAILED(path->GetObjects(&objects)) || objects.Size() == 0) return E_INVALIDARG;
      // The last object of a path is the one to show; those before it only lead there.
      ORNBaseUnknown* leaf = objects.At1(objects.Size()).Get();
      // This test must stay ahead of DesignObject::From, whose result is used without a null
      // check.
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
    // The sheet's scale is applied now, and the entities keep it. Set the scale before creating
    // the view it is meant for.
    const Projection project(made.position, plane, sheet.scale);
    // Pipelines already named in this view. insert(...).second is true only the first time: with
    // parts A and B of one pipeline, A gets the label and B none. The ports are tested before the
    // insert, so a part without ports does not use up the label and the next part with one carries
    // it.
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
    // The view object is made only after the document is written; on failure the caller's pointer
    // stays null.
    if (FAILED(hr)) return hr;
    *view = MakeObject<ViewObject>(doc_, sheet_, sheet.views.size() - 1).Detach();
    return S_OK;
  });
}

// Makes new objects on each call, so two calls give different pointers for the same view. The list
// is built aside and moved out at the end, so the caller never gets half of it.
HRESULT SheetObject::GetViews(ORNListValORNBaseUnknown_var* views) {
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

// Relies on views[0] being there: CreateDrawingDocument and AddSheet both push the main view
// before the sheet joins the document.
HRESULT SheetObject::GetMainView(ORNIDftView** view) {
  if (view == nullptr) return E_INVALIDARG;
  *view = nullptr;
  return Guarded([&] {
    if (Injected("ORNIDftSheet::GetMainView")) return E_FAIL;
    *view = MakeObject<ViewObject>(doc_, sheet_, 0).Detach();
    return S_OK;
  });
}

HRESULT SheetObject::SetScale(double scale) {
  return Guarded([&] {
    if (Injected("ORNIDftSheet::SetScale")) return E_FAIL;
    // NaN needs the isfinite test, because NaN <= 0 is false and would pass the second one.
    if (!std::isfinite(scale) || scale <= 0) return E_INVALIDARG;
    Sheet().scale = scale;
    // Entities already on the sheet are not scaled again, so the previews stay as they are and
    // only the manifest is written.
    return Commit(*doc_, false);
  });
}

HRESULT SheetObject::GetGenViewFactory(ORNIDftGenViewFactory** factory) {
  if (factory == nullptr) return E_INVALIDARG;
  *factory = nullptr;
  if (Injected("ORNIDftSheet::GetGenViewFactory")) return E_FAIL;
  *factory = MakeObject<GenViewFactory>(doc_, sheet_).Detach();
  return S_OK;
}

// Once called, the manifest shows a visual_properties block instead of null. An attribute of 0
// counts as set too, since show_attribute is an optional.
HRESULT SheetObject::SetPropertiesAtt(const ORNVisPropertiesValues& values, int property_type) {
  return Guarded([&] {
    if (Injected("ORNIVisProperties::SetPropertiesAtt")) return E_FAIL;
    Sheet().show_attribute = values.GetShowAttr();
    Sheet().property_type = property_type;
    return Commit(*doc_, false);
  });
}

HRESULT DrawingRoot::GetSheets(ORNListValORNBaseUnknown_var* sheets) {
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

// Adds the sheet at the end and leaves the active sheet as it was. The name is not compared with
// the others: sheets are told apart by position.
HRESULT DrawingRoot::AddSheet(const ORNUnicodeString& name, ORNIDftSheet** sheet) {
  if (sheet == nullptr) return E_INVALIDARG;
  *sheet = nullptr;
  return Guarded([&] {
    if (Injected("ORNIDftDrawing::AddSheet")) return E_FAIL;
    DrawingSheet added;
    added.name = name.Utf8();
    added.views.push_back(MainView());
    doc_->sheets.push_back(std::move(added));
    // The new sheet needs a preview of its own, even while it is empty: a second sheet gets
    // "sheet-2.svg".
    const HRESULT hr = Commit(*doc_, true);
    if (FAILED(hr)) return hr;
    *sheet = MakeObject<SheetObject>(doc_, doc_->sheets.size() - 1).Detach();
    return S_OK;
  });
}

HRESULT DrawingRoot::GetActiveSheet(ORNIDftSheet** sheet) {
  if (sheet == nullptr) return E_INVALIDARG;
  *sheet = nullptr;
  if (Injected("ORNIDftDrawing::GetActiveSheet") || doc_->sheets.empty()) return E_FAIL;
  *sheet = MakeObject<SheetObject>(doc_, doc_->active_sheet).Detach();
  return S_OK;
}

// Counts a notification for the sheet at the end of the path, the form SheetObject::GetPathElement
// builds.
HRESULT DrawingRoot::Dispatch(const ORNModifyVisProperties& notification) {
  return Guarded([&] {
    if (Injected("ORNIModelEvents::Dispatch")) return E_FAIL;
    ORNListValORNBaseUnknown_var objects;
    if (notification.GetPath() == nullptr || FAILED(notification.GetPath()->GetObjects(&objects)) ||
        objects.Size() == 0)
      return E_INVALIDARG;
    const auto* sheet = dynamic_cast<const SheetObject*>(objects.At1(objects.Size()).Get());
    // Compares documents, not drawing objects, because several DrawingRoot objects can stand for
    // one document. A sheet of another drawing is refused.
    if (sheet == nullptr || sheet->Document() != doc_.get()) return E_INVALIDARG;
    ++doc_->sheets[sheet->Index()].notifications;
    return Commit(*doc_, false);
  });
}

// The path runs from the drawing to this sheet, in that order, since readers take the last entry
// as the object meant. The DrawingRoot is a new one that shares this sheet's document.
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

// Sheets and views give null too, although they hold a document. The pointer does not own
// anything: it is good only while some object still holds the document.
DrawingDocument* DocumentOf(ORNBaseUnknown* object) {
  if (object == nullptr) return nullptr;
  if (auto* rep = dynamic_cast<DrawingRep*>(object)) return rep->Document().get();
  if (auto* root = dynamic_cast<DrawingRoot*>(object)) return root->Document();
  return nullptr;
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
  // The error code is tested, not the return value, which is also false when the directory already
  // exists.
  if (ec) {
    error = directory + ": cannot create the drawings directory (" + ec.message() + ")";
    return {};
  }
  // The first free number; create_directory reports whether it made the folder,
  // so two documents never share one.
  fs::path folder;
  // A false result without an error means the number is taken, so the next is tried. With
  // drawing-1 and drawing-3 present, n = 1 is passed over and drawing-2 is made. A real error has
  // to end the loop, as it could otherwise repeat for every number.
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
  // The folder name doubles as the id, for example "drawing-2", which makes it unique within the
  // drawings directory.
  doc->plm_id = folder.filename().string();
  doc->standard = standard;
  doc->sheet_style = sheet_style;
  DrawingSheet first;
  first.name = kFirstSheetName;
  first.views.push_back(MainView());
  doc->sheets.push_back(std::move(first));
  // The files are written before anyone gets the object, so a returned drawing already has its
  // manifest and first preview on disk.
  if (!WriteDrawingDocument(*doc, error)) return {};
  return ORNPtr<ORNIPsiRepresentationReference>(MakeObject<DrawingRep>(std::move(doc)));
}

}  // namespace filehost
