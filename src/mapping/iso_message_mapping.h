// Message mapping service: the notes ISOGEN prints inside a component record
// or at a joint, read by position from the table "ISOMessageMapping".
#pragma once

#include "host/piping_mapping.h"

// Lookup modes of the message mapping.
inline constexpr int ORN_MESSAGE_BY_TYPE = 1;             // imbedded: column 2 is the type keyword
inline constexpr int ORN_MESSAGE_BY_SKEY = 2;             // imbedded: column 3 is the SKEY
inline constexpr int ORN_MESSAGE_BY_TYPE_END_STYLE = 3;   // joint: type keyword and end style
inline constexpr int ORN_MESSAGE_BY_SKEY_PAIR = 4;        // joint: SKEYs of both components
inline constexpr int ORN_MESSAGE_BY_END_STYLE_PAIR = 5;   // joint: end styles of both components
inline constexpr int ORN_MESSAGE_NO_MODE = -1;

class ORNEPipISOMessageMapping : public orn::RefCounted, public ORNICluISOMessageMapping {
 public:
  ORNEPipISOMessageMapping() = default;
  ORN_IMPLEMENT_UNKNOWN(ORNICluISOMessageMapping)

  HRESULT GetImbeddedMessage(int mode, const ORNUnicodeString& type_keyword, const ORNUnicodeString& skey,
                             ORNUnicodeString& column7, ORNUnicodeString& column8,
                             ORNUnicodeString& column9) override;
  HRESULT GetComponentMessage(int mode, const ORNUnicodeString& type_keyword, const ORNUnicodeString& skey1,
                              const ORNUnicodeString& end_style1, const ORNUnicodeString& skey2,
                              const ORNUnicodeString& end_style2, ORNUnicodeString& column7,
                              ORNUnicodeString& column8, ORNUnicodeString& column9, bool& found) override;
};
