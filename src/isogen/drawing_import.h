// Importing the drawings a runner produced into a drawing document of the
// host: a generated isometric view first, then one sheet per drawing file.
#pragma once

#include "host/drafting.h"
#include "host/lists.h"
#include "host/ptr.h"
#include "host/text.h"

namespace isogen {

// Name of the generated isometric view; views of this name keep it.
inline constexpr const char* kIsometricViewName = "3DF_ISOMetricSheet";
// Name every other view of the drawing gets after each import.
inline constexpr const char* kImportedViewName = "View_3DF_ISOGEN_DXFImported";
// Error key of every failure after the argument checks.
inline constexpr const char* kDrawingGenError = "DrawingGenError";

// The generator fields the import reads.
struct GeneratorFields {
  ORNBaseUnknown* occurrence = nullptr;
  const ORNListValORNBaseUnknown_var* input_objects = nullptr;
  // A drawing given by the caller, changed in place; may be null.
  ORNBaseUnknown* representation_reference = nullptr;
  // The product a new drawing belongs to; may be null when a drawing is given.
  ORNBaseUnknown* product_reference = nullptr;
};

// Imports `drawings` (paths as the runner listed them) into the given drawing
// or a new one. S_OK; E_INVALIDARG with nothing done when generator data or
// drawings are missing; E_FAIL with `error_key` "DrawingGenError" otherwise.
// `drawings_only` true leaves out the generated view; `save_as_reference`
// true saves a new drawing on its own instead of under the product. Either
// pointer may be null (false).
HRESULT ImportISOGenDrawings(const GeneratorFields& fields, const ORNUnicodeString& base_name,
                             const ORNListValORNUnicodeString& drawings, ORNUnicodeString& error_key,
                             const bool* drawings_only, const bool* save_as_reference);

// The objects the generated view shows: the product occurrence alone when the
// selection holds every one of its children, else the selection in order (so
// also for an occurrence without children that is itself selected). `objects`
// must be empty on entry.
HRESULT ListObjectsToProject(const GeneratorFields& fields, ORNListValORNBaseUnknown_var& objects);

// The host's path of an occurrence, as the view factory takes it.
HRESULT GetOccurrencePath(ORNPtr<ORNBaseUnknown> object, ORNPtr<ORNPathElement>& path);

}  // namespace isogen
