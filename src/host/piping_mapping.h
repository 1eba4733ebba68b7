// The ten table-driven mapping services, each an extension of the late type
// "ORNPiping": query the interface on a transient "ORNPiping" object.
//
// Texts the host hands out "as a new wide string, null when none" are
// `std::optional<ORNUnicodeString>*` out-values here: the service resets the
// optional at entry and sets it only when it has a text, so an empty optional
// is the null result. Inputs that the caller may leave null are
// `const ORNUnicodeString*`. String lists (ORNIStringList) carry one
// reference owned by the caller.
#pragma once

#include <optional>

#include "host/lists.h"
#include "host/ptr.h"
#include "host/text.h"

// Which design attribute supplies each PCF attribute keyword.
class ORNICluISOAttributeMapping : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNICluISOAttributeMapping);
  // Source attribute of `iso_attribute_name` for objects of `type`; `instance`
  // tells whether it is an attribute of the instance rather than the reference.
  virtual HRESULT GetAttributeName(const ORNUnicodeString* type, const ORNUnicodeString* iso_attribute_name,
                                   std::optional<ORNUnicodeString>* attribute_name, bool* instance) = 0;
  // Every keyword configured for `type`; S_FALSE and no list when there is none.
  virtual HRESULT ListISOAttributeNames(const ORNUnicodeString* type, ORNIStringList** names) = 0;
  // The keywords of `type` whose source is `attribute_name`, into a caller-owned list.
  virtual HRESULT GetISOAttributeNames(const ORNUnicodeString* type, const ORNUnicodeString* attribute_name,
                                       ORNListValORNUnicodeString* iso_attribute_names) = 0;
};

class ORNICluISOBoltAttributeValues : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNICluISOBoltAttributeValues);
  // Parallel lists of attribute names and values of a bolt, emptied at entry.
  virtual HRESULT GetBoltAttributeValues(const ORNUnicodeString& bolt_identifier,
                                         ORNListValORNUnicodeString& attribute_names,
                                         ORNListValORNUnicodeString& attribute_values) = 0;
};

class ORNICluISOBoltMapping : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNICluISOBoltMapping);
  // Bolt identifier and quantity of a joint; both set to empty at entry.
  virtual HRESULT GetBoltMapping(const ORNUnicodeString& nominal_size, const ORNUnicodeString& end_style,
                                 const ORNUnicodeString& rating, const ORNUnicodeString& standard,
                                 const ORNUnicodeString& sub_part_type, const ORNUnicodeString& specification,
                                 ORNUnicodeString& bolt_identifier, ORNUnicodeString& quantity) = 0;
  // GetBoltMapping with every filter but the size empty.
  virtual HRESULT GetBoltMappingBySize(const ORNUnicodeString& nominal_size, ORNUnicodeString& bolt_identifier,
                                       ORNUnicodeString& quantity) = 0;
};

// Host end styles to ISOGEN end style codes.
class ORNICluISOEndStyleMapping : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNICluISOEndStyleMapping);
  virtual HRESULT GetISOEndStyle(const ORNUnicodeString* end_style, std::optional<ORNUnicodeString>* iso_end_style) = 0;
  // No effect; E_FAIL.
  virtual HRESULT ReservedEndStyleOperation() = 0;
};

class ORNICluISOMessageMapping : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNICluISOMessageMapping);
  // Columns 7, 8, 9 of the first matching row; left untouched when none matches.
  virtual HRESULT GetImbeddedMessage(int mode, const ORNUnicodeString& type_keyword, const ORNUnicodeString& skey,
                                     ORNUnicodeString& column7, ORNUnicodeString& column8,
                                     ORNUnicodeString& column9) = 0;
  // Columns 7, 8, 9 of the message of a joint; `found` is false at entry.
  virtual HRESULT GetComponentMessage(int mode, const ORNUnicodeString& type_keyword, const ORNUnicodeString& skey1,
                                      const ORNUnicodeString& end_style1, const ORNUnicodeString& skey2,
                                      const ORNUnicodeString& end_style2, ORNUnicodeString& column7,
                                      ORNUnicodeString& column8, ORNUnicodeString& column9, bool& found) = 0;
};

// Host quantities to ISOGEN unit words, per project standard.
class ORNICluISOUnitMapping : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNICluISOUnitMapping);
  virtual HRESULT GetISOUnit(const ORNUnicodeString* dimension, std::optional<ORNUnicodeString>* unit) = 0;
  // No effect; E_FAIL.
  virtual HRESULT ReservedUnitOperation() = 0;
  // Stores the project standard used by GetISOUnit and HasStandard.
  virtual HRESULT SetStandard(const ORNUnicodeString& standard) = 0;
  // True when some row belongs to exactly the stored standard.
  virtual HRESULT HasStandard(bool* has_standard) = 0;
};

class ORNICluISOWeldAttributeValues : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNICluISOWeldAttributeValues);
  virtual HRESULT GetWeldAttributeValue(const ORNUnicodeString* iso_weld_type, const ORNUnicodeString* attribute_name,
                                        std::optional<ORNUnicodeString>* value) = 0;
  // Attribute names of a weld type; a null list when there is none.
  virtual HRESULT ListWeldAttributeNames(const ORNUnicodeString* iso_weld_type, ORNIStringList** names) = 0;
};

class ORNICluISOWeldMapping : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNICluISOWeldMapping);
  virtual HRESULT GetISOWeldType(const ORNUnicodeString* end_style1, const ORNUnicodeString* end_style2,
                                 std::optional<ORNUnicodeString>* iso_weld_type) = 0;
  // No effect; S_OK.
  virtual HRESULT ReservedWeldOperation() = 0;
};

// ISO symbols and component options of components.
class ORNICluSpecificationValues : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNICluSpecificationValues);
  // ISO symbol and ISO component keyword of a piping symbol name, for the end
  // style when one is given (`end_style` may be null).
  virtual HRESULT GetISOSymbol(const ORNUnicodeString* piping_symbol, std::optional<ORNUnicodeString>* iso_symbol,
                               std::optional<ORNUnicodeString>* iso_component,
                               const ORNUnicodeString* end_style) = 0;
  // The component options of an identifier, each once, in order of last occurrence.
  virtual HRESULT ListComponentOptions(const ORNUnicodeString* component_identifier, ORNIStringList** options) = 0;
  // The design attribute named in the piping symbol header; empty when none.
  virtual HRESULT GetPipingSymbolAttributeName(ORNUnicodeString& attribute_name) = 0;
};

// Host nominal sizes to ISOGEN sizes.
class ORNICluPipeDimensionRule : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNICluPipeDimensionRule);
  virtual HRESULT GetISOGenSize(const ORNUnicodeString* nominal_size, std::optional<ORNUnicodeString>* iso_size) = 0;
  // No effect; E_FAIL.
  virtual HRESULT ReservedSizeOperation() = 0;
};
