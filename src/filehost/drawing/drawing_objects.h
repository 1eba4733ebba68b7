// The host objects of a drawing document: its representation, the drawing,
// sheets, views, the generated-view factory, path elements and descriptors.
// Each holds the document it belongs to and writes every change through.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <utility>

#include "filehost/drawing/drawing_document.h"
#include "filehost/project/fault_seam.h"
#include "host/design.h"
#include "host/drafting.h"
#include "host/ptr.h"

namespace filehost {

// Late types of the drafting objects, as failure injection names them.
inline constexpr const char* kRepresentationType = "DftDrawingRep";
// These names go to InterfaceRefused on each QueryInterface. A changed spelling would make
// refusals set under the old name miss the object.
inline constexpr const char* kDrawingType = "DftDrawing";
inline constexpr const char* kSheetType = "DftSheet";
inline constexpr const char* kViewType = "DftView";
inline constexpr const char* kFactoryType = "DftGenViewFactory";
inline constexpr const char* kPathType = "PathElement";
inline constexpr const char* kDescriptorType = "VirtualObjectDescriptor";
inline constexpr const char* kPloFactoryType = "PLOFactory";

// QueryInterface of the drafting objects: the listed interfaces, unless a
// test refused them.
template <class... Ifaces, class Self>
HRESULT Answer(Self* self, const char* late_type, const ORNIID& iid, void** out) {
  // The output is nulled before anything can be refused, so a caller that ignores the result does
  // not go on with an old pointer.
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  // Asked before the real lookup, so a refused interface gives E_NOINTERFACE even though the class
  // implements it.
  if (InterfaceRefused(late_type, iid.name)) return E_NOINTERFACE;
  return orn::QueryFor<Ifaces...>(self, iid, out);
}

// Every interface brings its own QueryInterface, AddRef and Release; one set of overrides in the
// class serves them all, on the single count kept by RefCounted. The interfaces listed here are
// the ones passed to the lookup, so a new base class must be added to the list as well.
#define FILEHOST_DRAFTING_UNKNOWN(late_type, ...)                       \
  HRESULT QueryInterface(const ORNIID& iid, void** out) override {     \
    return Answer<__VA_ARGS__>(this, late_type, iid, out);             \
  }                                                                    \
  unsigned long AddRef() override { return AddRefImpl(); }             \
  unsigned long Release() override { return ReleaseImpl(); }

using DocumentPtr = std::shared_ptr<DrawingDocument>;

// Fixed once built: it has no setter, so a path handed out does not change when the Descriptor it
// came from gets another.
class PathElement final : public orn::RefCounted, public ORNPathElement {
 public:
  explicit PathElement(ORNListValORNBaseUnknown_var objects) : objects_(std::move(objects)) {}
  FILEHOST_DRAFTING_UNKNOWN(kPathType, ORNPathElement)

  HRESULT GetObjects(ORNListValORNBaseUnknown_var* objects) override;

 private:
  // Ordered from the outermost object to the one meant, which comes last.
  ORNListValORNBaseUnknown_var objects_;
};

// Starts empty and is filled by SetPathOfInstances or SetReference; whichever succeeded last
// decides the path.
class Descriptor final : public orn::RefCounted, public PLMIOmbVirtualObjectDescriptor {
 public:
  FILEHOST_DRAFTING_UNKNOWN(kDescriptorType, PLMIOmbVirtualObjectDescriptor)

  HRESULT GetDescribedObject(ORNBaseUnknown** object) override;
  HRESULT SetPathOfInstances(const ORNListValORNBaseUnknown_var& instances) override;
  HRESULT SetReference(ORNBaseUnknown* reference) override;
  HRESULT GetPath(ORNPathElement** path) override;

 private:
  // Empty until a setter succeeds. Both setters refuse null, so the entries present are not null.
  ORNListValORNBaseUnknown_var path_;
};

// Has no operation of its own: it can be queried and counted, nothing more.
class PloFactory final : public orn::RefCounted, public ORNIPLOFactory {
 public:
  FILEHOST_DRAFTING_UNKNOWN(kPloFactoryType, ORNIPLOFactory)
};

// A light handle to one view. It keeps no copy of the view's data, so several handles to the same
// view see each other's changes at once.
class ViewObject final : public orn::RefCounted,
                         public ORNIDftView,
                         public ORNIOwner,
                         public ORNIView,
                         public ORNIDrwImport2DCADFile {
 public:
  // The indexes are not checked here or later, so they must name a sheet and a view that exist.
  ViewObject(DocumentPtr doc, std::size_t sheet, std::size_t view)
      : doc_(std::move(doc)), sheet_(sheet), view_(view) {}
  FILEHOST_DRAFTING_UNKNOWN(kViewType, ORNIDftView, ORNIOwner, ORNIView, ORNIDrwImport2DCADFile)

  HRESULT GetName(ORNUnicodeString& name) override;
  HRESULT SetName(const ORNUnicodeString& name) override;
  HRESULT Refresh() override;
  HRESULT SetFileToImport(const ORNUnicodeString& path) override;
  HRESULT ImportFile(const ORNUnicodeString& path) override;

 private:
  // const covers the handle only; the sheet behind it can still be changed. Do not keep the
  // reference across AddSheet, which may move the sheets in memory.
  DrawingSheet& Sheet() const { return doc_->sheets[sheet_]; }
  DrawingView& View() const { return Sheet().views[view_]; }

  // Shared ownership keeps the document alive for a view even after its representation is
  // released.
  DocumentPtr doc_;
  // Positions rather than pointers, because a growing vector may move its elements. New sheets and
  // views go at the end, which leaves earlier positions valid; removing or reordering any would
  // make existing handles point elsewhere.
  std::size_t sheet_, view_;
};

// Tied to one sheet: each view it creates is appended there and drawn at that sheet's scale.
class GenViewFactory final : public orn::RefCounted, public ORNIDftGenViewFactory {
 public:
  GenViewFactory(DocumentPtr doc, std::size_t sheet) : doc_(std::move(doc)), sheet_(sheet) {}
  FILEHOST_DRAFTING_UNKNOWN(kFactoryType, ORNIDftGenViewFactory)

  HRESULT CreateView(const std::array<double, 2>& position, const ORNMathPlane& plane,
                     const ORNListValORNBaseUnknown_var& paths, const ORNUnicodeString& name, int /*option1*/,
                     int /*option2*/, ORNIDftView** view) override;

 private:
  DocumentPtr doc_;
  std::size_t sheet_;
};

class DrawingRoot;

// Handle to one sheet by position, with the same rules as ViewObject. It hands out the views, the
// factory and the path that leads to the sheet.
class SheetObject final : public orn::RefCounted, public ORNIDftSheet, public ORNIVisProperties {
 public:
  SheetObject(DocumentPtr doc, std::size_t sheet) : doc_(std::move(doc)), sheet_(sheet) {}
  FILEHOST_DRAFTING_UNKNOWN(kSheetType, ORNIDftSheet, ORNIVisProperties)

  const DrawingDocument* Document() const { return doc_.get(); }
  // Together with Document, lets DrawingRoot::Dispatch check that a sheet is its own and find the
  // entry to count on.
  std::size_t Index() const { return sheet_; }

  HRESULT GetViews(ORNListValORNBaseUnknown_var* views) override;
  HRESULT GetMainView(ORNIDftView** view) override;
  HRESULT SetScale(double scale) override;
  HRESULT GetGenViewFactory(ORNIDftGenViewFactory** factory) override;
  HRESULT GetPathElement(ORNPathElement** path) override;
  HRESULT SetPropertiesAtt(const ORNVisPropertiesValues& values, int property_type) override;

 private:
  DrawingSheet& Sheet() const { return doc_->sheets[sheet_]; }
  DocumentPtr doc_;
  std::size_t sheet_;
};

// The drawing as a whole: the way to its sheets and the receiver of visual property notifications.
// More than one may exist for a document, as GetPathElement makes a new one each time, so compare
// Document() and not the objects.
class DrawingRoot final : public orn::RefCounted, public ORNIDftDrawing, public ORNIModelEvents {
 public:
  explicit DrawingRoot(DocumentPtr doc) : doc_(std::move(doc)) {}
  FILEHOST_DRAFTING_UNKNOWN(kDrawingType, ORNIDftDrawing, ORNIModelEvents)

  DrawingDocument* Document() const { return doc_.get(); }

  HRESULT GetSheets(ORNListValORNBaseUnknown_var* sheets) override;
  HRESULT AddSheet(const ORNUnicodeString& name, ORNIDftSheet** sheet) override;
  HRESULT GetActiveSheet(ORNIDftSheet** sheet) override;
  HRESULT Dispatch(const ORNModifyVisProperties& notification) override;

 private:
  DocumentPtr doc_;
};

// What CreateDrawingDocument returns, and the first owner of a new document. Its Document() gives
// the shared pointer itself, so further objects can be made that own the document jointly;
// DrawingRoot gives only a plain pointer.
class DrawingRep final : public orn::RefCounted, public ORNIPsiRepresentationReference {
 public:
  explicit DrawingRep(DocumentPtr doc) : doc_(std::move(doc)) {}
  FILEHOST_DRAFTING_UNKNOWN(kRepresentationType, ORNIPsiRepresentationReference)

  const DocumentPtr& Document() const { return doc_; }

 private:
  DocumentPtr doc_;
};

}  // namespace filehost
