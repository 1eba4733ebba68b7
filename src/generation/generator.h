// The isometric generator: the extension of "WPXOccurrence" that holds a
// selection between calls and runs the generation on it.
#pragma once

#include "host/design.h"
#include "host/isogen.h"
#include "host/lists.h"

// Holds a selection between host calls and offers the generation both as single steps and as one
// run. SetInputObjects replaces the selection; GenerateIsometrics then names the output and calls
// GeneratePCF, RunISOGen and ImportISOGenDrawings in that order, the last two only when their
// flags ask for it. The fields are public because the naming code outside the class reads the
// selection and writes SelectionKind.
class ORNL3dISOGenCreate : public orn::RefCounted, public ORNIL3dISOGenCreate {
 public:
  ORN_IMPLEMENT_UNKNOWN(ORNIL3dISOGenCreate)
  ORNL3dISOGenCreate() = default;
  ~ORNL3dISOGenCreate() override;

  HRESULT SetInputObjects(ORNBaseUnknown* occurrence, const ORNListValORNBaseUnknown_var& objects,
                          ORNBaseUnknown* representation_reference, ORNBaseUnknown* product_reference) override;
  HRESULT GetAttributeMapping(ORNICluISOAttributeMapping** mapping) override;
  // A null run_isogen or import_drawings counts as false.
  HRESULT GenerateIsometrics(bool* run_isogen, bool* import_drawings, ORNUnicodeString& error_key,
                             bool drawings_only, int selection_kind, bool* split_points,
                             bool* save_as_reference) override;
  // Within a full run the name has already been made unique and its partial file reserved when
  // this is called.
  HRESULT GeneratePCF(const ORNUnicodeString& pcf_path, const ORNUnicodeString& error_log_path,
                      ORNUnicodeString& error_key, bool* split_points) override;
  HRESULT RunISOGen(const ORNUnicodeString& base_name, const ORNUnicodeString& pcf_path,
                    const ORNUnicodeString& root_path, const ORNUnicodeString& project_path,
                    const ORNUnicodeString& style_path, const ORNUnicodeString& reserved1,
                    const ORNUnicodeString& reserved2, ORNUnicodeString& error_key,
                    ORNListValORNUnicodeString& drawings) override;
  HRESULT ImportISOGenDrawings(const ORNUnicodeString& base_name, const ORNListValORNUnicodeString& drawings,
                               ORNUnicodeString& error_key, bool* drawings_only, bool* save_as_reference) override;

  // Fields, in the generator's documented order.
  ORNListValORNBaseUnknown_var InputObjects;
  ORNPtr<ORNIStringList> ComponentKeywords;
  ORNPtr<ORNIStringList> PipelineKeywords;
  // Null when the object passed in lacks this interface, even though InputObjects may be filled;
  // naming then uses the time stamp.
  ORNPtr<ORNIPLMNavOccurrence> Occurrence;
  ORNPtr<ORNBaseUnknown> RepresentationReference;
  ORNPtr<ORNBaseUnknown> ProductReference;
  // Set while the base name is built, not by SetInputObjects, so it keeps the kind of the last run
  // when a new selection arrives.
  int SelectionKind = ORN_SELECTION_NONE;

 private:
  // The bodies of the entry points of the same names, behind their barriers.
  HRESULT SelectInputObjects(ORNBaseUnknown* occurrence, const ORNListValORNBaseUnknown_var& objects,
                             ORNBaseUnknown* representation_reference, ORNBaseUnknown* product_reference);
  HRESULT GenerateAll(bool* run_isogen, bool* import_drawings, ORNUnicodeString& error_key, bool drawings_only,
                      int selection_kind, bool* split_points, bool* save_as_reference);
  // Must not throw: it also serves as the recovery step after an exception.
  void ClearSelection() noexcept;
};
