// The isometric generator and component geometry interfaces the module implements.
#pragma once

#include "host/lists.h"
#include "host/ptr.h"
#include "host/text.h"

class ORNICluISOAttributeMapping;

// Extension of late type "WPXOccurrence": turns a selection into a PCF file.
class ORNIL3dISOGenCreate : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIL3dISOGenCreate);

  // Stores the selection; objects that are route occurrences answering yes are left out.
  virtual HRESULT SetInputObjects(ORNBaseUnknown* occurrence, const ORNListValORNBaseUnknown_var& objects,
                                  ORNBaseUnknown* representation_reference, ORNBaseUnknown* product_reference) = 0;
  // The attribute mapping service, one reference owned by the caller.
  virtual HRESULT GetAttributeMapping(ORNICluISOAttributeMapping** mapping) = 0;
  virtual HRESULT GenerateIsometrics(bool* run_isogen, bool* import_drawings, ORNUnicodeString& error_key,
                                     bool drawings_only, int selection_kind, bool* split_points,
                                     bool* save_as_reference) = 0;
  virtual HRESULT GeneratePCF(const ORNUnicodeString& pcf_path, const ORNUnicodeString& error_log_path,
                              ORNUnicodeString& error_key, bool* split_points) = 0;
  virtual HRESULT RunISOGen(const ORNUnicodeString& base_name, const ORNUnicodeString& pcf_path,
                            const ORNUnicodeString& root_path, const ORNUnicodeString& project_path,
                            const ORNUnicodeString& style_path, const ORNUnicodeString& reserved1,
                            const ORNUnicodeString& reserved2, ORNUnicodeString& error_key,
                            ORNListValORNUnicodeString& drawings) = 0;
  virtual HRESULT ImportISOGenDrawings(const ORNUnicodeString& base_name, const ORNListValORNUnicodeString& drawings,
                                       ORNUnicodeString& error_key, bool* drawings_only,
                                       bool* save_as_reference) = 0;
};

// Selection kinds handed to GenerateIsometrics.
inline constexpr int ORN_SELECTION_NONE = -1;
