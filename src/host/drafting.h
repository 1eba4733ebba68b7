// Drafting services of the host: drawing representations, sheets, views, 2D
// import, visual properties and model notifications, as the drawing import
// calls them. Declared here, defined by whichever host the module runs in.
#pragma once

#include <array>

#include "host/lists.h"
#include "host/ptr.h"
#include "host/text.h"

class ORNIDftDrawing;
class ORNIDftSheet;
class ORNIDftView;
class ORNPathElement;

// A projection plane: origin and two in-plane directions (u to the right of
// the sheet, v up).
struct ORNMathPlane {
  std::array<double, 3> origin{0, 0, 0};
  std::array<double, 3> u{1, 0, 0};
  std::array<double, 3> v{0, 1, 0};
};

// A representation reference, such as the representation holding a drawing.
class ORNIPsiRepresentationReference : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIPsiRepresentationReference);
};

// A product object of the design: an occurrence or a reference.
class ORNIPrdObject : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIPrdObject);
  virtual HRESULT IsReference(bool* yes) = 0;
  // The product reference of an occurrence (a reference answers itself).
  virtual HRESULT GetReferenceObject(ORNBaseUnknown** reference) = 0;
};

// The representation instances of a product reference.
class ORNIPLMRepInstances : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIPLMRepInstances);
  // Adds an instance of `representation` named `name` under this reference.
  virtual HRESULT AddRepInstance(ORNIPsiRepresentationReference* representation, const ORNUnicodeString& name) = 0;
};

// An instance of the product structure, element of an occurrence's path.
class ORNIPLMComponent : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIPLMComponent);
};

// A path of objects from the root down to the object it designates.
class ORNPathElement : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNPathElement);
  // The objects of the path, root first (1-based list).
  virtual HRESULT GetObjects(ORNListValORNBaseUnknown_var* objects) = 0;
};

// Makes a path element holding `objects`, root first.
HRESULT ORNCreatePathElement(const ORNListValORNBaseUnknown_var& objects, ORNPathElement** path);

// Drawing representations of the host.
class ORNDftDrawingPLMServices {
 public:
  static HRESULT GetAvailableDrawingStandards(ORNListValORNUnicodeString& standards);
  static HRESULT GetListOfSheetStyles(const ORNUnicodeString& standard, ORNListValORNUnicodeString& styles);
  // A new, empty drawing representation. `type` and `environment` may be null.
  static HRESULT CreateDrawingRepReference(const ORNUnicodeString& standard, const ORNUnicodeString& sheet_style,
                                           int options, const ORNUnicodeString* type,
                                           ORNBaseUnknown* environment,
                                           ORNIPsiRepresentationReference** representation);
  static HRESULT GetDrawingRoot(ORNIPsiRepresentationReference* representation, ORNIDftDrawing** drawing);
  // Discards a drawing representation that was never saved (no instance
  // added, not saved as a reference of its own); a saved one is refused.
  static HRESULT DeleteDrawingRepReference(ORNIPsiRepresentationReference* representation);
};

class ORNEnsSettingServices {
 public:
  // The drafting standard the user set for imported drawings; may be empty.
  static HRESULT GetImportDraftingStandard(ORNUnicodeString& standard);
};

// The host's factory of linkable objects, which drawings need.
class ORNIPLOFactory : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIPLOFactory);
};

// The linkable object factory; null when the host has none.
ORNPtr<ORNIPLOFactory> ORNGetPLOFactory();

// A drawing document: its sheets.
class ORNIDftDrawing : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIDftDrawing);
  // Sheets in order, as host objects (query ORNIDftSheet).
  virtual HRESULT GetSheets(ORNListValORNBaseUnknown_var* sheets) = 0;
  virtual HRESULT AddSheet(const ORNUnicodeString& name, ORNIDftSheet** sheet) = 0;
  virtual HRESULT GetActiveSheet(ORNIDftSheet** sheet) = 0;
};

class ORNIDftGenViewFactory;

class ORNIDftSheet : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIDftSheet);
  // Views in order, as host objects (query ORNIDftView).
  virtual HRESULT GetViews(ORNListValORNBaseUnknown_var* views) = 0;
  // The sheet's own view, which receives imported 2D files.
  virtual HRESULT GetMainView(ORNIDftView** view) = 0;
  virtual HRESULT SetScale(double scale) = 0;
  virtual HRESULT GetGenViewFactory(ORNIDftGenViewFactory** factory) = 0;
  // The path element that designates this sheet in notifications.
  virtual HRESULT GetPathElement(ORNPathElement** path) = 0;
};

// Makes views generated from design objects on a sheet.
class ORNIDftGenViewFactory : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIDftGenViewFactory);
  // A view at `position` on the sheet showing the objects of `paths` (path
  // elements) projected on `plane`.
  virtual HRESULT CreateView(const std::array<double, 2>& position, const ORNMathPlane& plane,
                             const ORNListValORNBaseUnknown_var& paths, const ORNUnicodeString& name,
                             int option1, int option2, ORNIDftView** view) = 0;
};

class ORNIDftView : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIDftView);
};

// Objects that carry a name.
class ORNIOwner : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIOwner);
  virtual HRESULT GetName(ORNUnicodeString& name) = 0;
  virtual HRESULT SetName(const ORNUnicodeString& name) = 0;
};

// A displayed object that can be refreshed.
class ORNIView : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIView);
  virtual HRESULT Refresh() = 0;
};

// Imports a DXF or DWG file into a view: the file is handed first, then imported.
class ORNIDrwImport2DCADFile : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIDrwImport2DCADFile);
  virtual HRESULT SetFileToImport(const ORNUnicodeString& path) = 0;
  virtual HRESULT ImportFile(const ORNUnicodeString& path) = 0;
};

// Visual property values to apply.
class ORNVisPropertiesValues {
 public:
  void SetShowAttr(int show) { show_ = show; }
  int GetShowAttr() const { return show_; }

 private:
  int show_ = 0;
};

class ORNIVisProperties : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIVisProperties);
  virtual HRESULT SetPropertiesAtt(const ORNVisPropertiesValues& values, int property_type) = 0;
};

// Notification that the visual properties of the object at `path` changed.
class ORNModifyVisProperties {
 public:
  ORNModifyVisProperties(ORNPathElement* path, int property_type) : path_(path), type_(property_type) {}
  ORNPathElement* GetPath() const { return path_.Get(); }
  int GetPropertyType() const { return type_; }

 private:
  ORNPtr<ORNPathElement> path_;
  int type_;
};

// Sends model notifications to the host.
class ORNIModelEvents : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIModelEvents);
  virtual HRESULT Dispatch(const ORNModifyVisProperties& notification) = 0;
};
