// Lookups in "ISOMessageMapping". Columns are addressed by position and every
// row is examined, so a header row is simply a row of no kind. No trimming.
#include "mapping/iso_message_mapping.h"

#include "mapping/table_access.h"

namespace {

// Positions count from 1 and are the table's layout as this code knows it. No header name is
// checked, so a column inserted in the table shifts the meaning of those after it.
constexpr int kKindColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kSkey1Column = 3;
constexpr int kEndStyle1Column = 4;
constexpr int kSkey2Column = 5;
constexpr int kEndStyle2Column = 6;
constexpr int kTextColumn = 7;
constexpr int kKeywordColumn = 8;
constexpr int kStatusColumn = 9;

// Both cell and text present and the same ignoring letter case; an empty cell never matches.
bool SameIgnoringCase(const std::optional<ORNUnicodeString>& cell, const ORNUnicodeString& text) {
  return cell && !cell->IsEmpty() && cell->IsEqualIgnoringCase(text);
}

// The strict counterpart, where letter case counts. The imbedded lookup uses it for type keyword
// and SKEY; the component lookup uses the lenient one throughout.
bool SameExactly(const std::optional<ORNUnicodeString>& cell, const ORNUnicodeString& text) {
  return cell && !cell->IsEmpty() && cell->IsIdentical(text);
}

// Opens the table; one row is enough here. Every failure is E_FAIL.
HRESULT OpenMessages(mapping::TableAccess& table) {
  // The code from Open is dropped here, so callers cannot tell a table that would not open from
  // one without rows.
  if (FAILED(table.Open("ISOMessageMapping"))) return E_FAIL;
  if (!table.ReadHeader(1)) return E_FAIL;
  return S_OK;
}

// Columns 7 to 9 of a row, or nothing when the row is too short to hold them.
bool TakeTexts(const mapping::TableAccess& table, int row, ORNUnicodeString& column7, ORNUnicodeString& column8,
               ORNUnicodeString& column9) {
  auto text = table.Cell(row, kTextColumn);
  auto keyword = table.Cell(row, kKeywordColumn);
  auto status = table.Cell(row, kStatusColumn);
  // All three cells are checked before the first move. A short row therefore leaves the targets
  // untouched, and the lookups can go on to the next row with a clean answer.
  if (!text || !keyword || !status) return false;
  column7 = std::move(*text);
  column8 = std::move(*keyword);
  column9 = std::move(*status);
  return true;
}

// A matching row's columns 7 to 9; `found` false leaves the caller's texts as they were.
struct MessageAnswer {
  // Needed because three empty texts are a valid answer: a matching row may hold blank cells in
  // columns 7 to 9.
  bool found = false;
  ORNUnicodeString column7, column8, column9;
};
const mapping::KeptSlot<mapping::KeptAnswers<MessageAnswer>> kImbedded;
const mapping::KeptSlot<mapping::KeptAnswers<MessageAnswer>> kComponent;

// Returns the first "Imbedded" row that fits the mode and is long enough to hold all three texts.
// The text belonging to the other mode is ignored.
MessageAnswer LookUpImbedded(const mapping::TableAccess& table, int mode, const ORNUnicodeString& type_keyword,
                             const ORNUnicodeString& skey) {
  MessageAnswer a;
  for (int row = 1; row <= table.RowCount(); ++row) {
    if (!SameIgnoringCase(table.Cell(row, kKindColumn), "Imbedded")) continue;
    // Any mode but ORN_MESSAGE_BY_TYPE takes the SKEY branch. GetImbeddedMessage lets just the two
    // imbedded modes through, so a new mode needs a case here as well as there.
    const bool match = mode == ORN_MESSAGE_BY_TYPE ? SameExactly(table.Cell(row, kTypeColumn), type_keyword)
                                                   : SameExactly(table.Cell(row, kSkey1Column), skey);
    // TakeTexts is part of the condition, so a matching row that ends before column 9 does not
    // stop the search; a later, longer row can still answer.
    if (match && TakeTexts(table, row, a.column7, a.column8, a.column9)) {
      a.found = true;
      break;
    }
  }
  return a;
}

// Works like the imbedded lookup, but on "Component" rows and with two cells to match. A pair is
// ordered: a row with SKEYs A and B answers skey1 = A, skey2 = B and not the reverse, so a caller
// wanting either direction has to ask twice.
MessageAnswer LookUpComponent(const mapping::TableAccess& table, int mode, const ORNUnicodeString& type_keyword,
                              const ORNUnicodeString& skey1, const ORNUnicodeString& end_style1,
                              const ORNUnicodeString& skey2, const ORNUnicodeString& end_style2) {
  MessageAnswer a;
  for (int row = 1; row <= table.RowCount(); ++row) {
    if (!SameIgnoringCase(table.Cell(row, kKindColumn), "Component")) continue;
    bool match = false;
    switch (mode) {
      case ORN_MESSAGE_BY_TYPE_END_STYLE:
        match = SameIgnoringCase(table.Cell(row, kTypeColumn), type_keyword) &&
                SameIgnoringCase(table.Cell(row, kEndStyle1Column), end_style1);
        break;
      case ORN_MESSAGE_BY_SKEY_PAIR:
        match = SameIgnoringCase(table.Cell(row, kSkey1Column), skey1) &&
                SameIgnoringCase(table.Cell(row, kSkey2Column), skey2);
        break;
      case ORN_MESSAGE_BY_END_STYLE_PAIR:
        match = SameIgnoringCase(table.Cell(row, kEndStyle1Column), end_style1) &&
                SameIgnoringCase(table.Cell(row, kEndStyle2Column), end_style2);
        break;
      default:
        break;  // any other mode matches nothing
    }
    if (match && TakeTexts(table, row, a.column7, a.column8, a.column9)) {
      a.found = true;
      break;
    }
  }
  return a;
}

// Hands a kept answer out as the operation does.
void TakeAnswer(const MessageAnswer& a, ORNUnicodeString& column7, ORNUnicodeString& column8,
                ORNUnicodeString& column9) {
  // Leaves early so that the caller's defaults survive when there is no message; copying the empty
  // columns would erase them.
  if (!a.found) return;
  column7 = a.column7;
  column8 = a.column8;
  column9 = a.column9;
}

}  // namespace

// There is no `found` output, and S_OK covers both a hit and a miss. A caller who needs to know
// must set the three texts beforehand and see whether they changed.
HRESULT ORNEPipISOMessageMapping::GetImbeddedMessage(int mode, const ORNUnicodeString& type_keyword,
                                                     const ORNUnicodeString& skey, ORNUnicodeString& column7,
                                                     ORNUnicodeString& column8, ORNUnicodeString& column9) {
  if (mode != ORN_MESSAGE_BY_TYPE && mode != ORN_MESSAGE_BY_SKEY) return E_INVALIDARG;
  // Just the text that the mode uses has to be filled. An empty one could never match, since empty
  // cells are refused, so the call is turned down before the table is opened.
  if (mode == ORN_MESSAGE_BY_TYPE && type_keyword.IsEmpty()) return E_INVALIDARG;
  if (mode == ORN_MESSAGE_BY_SKEY && skey.IsEmpty()) return E_INVALIDARG;
  return mapping::GuardedCall([&]() -> HRESULT {
    mapping::TableAccess table;
    if (const HRESULT hr = OpenMessages(table); FAILED(hr)) return hr;
    const auto a = mapping::KeptAnswer(
        table, kImbedded, [&](mapping::AnswerKey& k) { k.Add(mode).Add(type_keyword).Add(skey); },
        [&] { return LookUpImbedded(table, mode, type_keyword, skey); });
    TakeAnswer(*a, column7, column8, column9);
    return S_OK;
  });
}

HRESULT ORNEPipISOMessageMapping::GetComponentMessage(int mode, const ORNUnicodeString& type_keyword,
                                                      const ORNUnicodeString& skey1,
                                                      const ORNUnicodeString& end_style1,
                                                      const ORNUnicodeString& skey2,
                                                      const ORNUnicodeString& end_style2, ORNUnicodeString& column7,
                                                      ORNUnicodeString& column8, ORNUnicodeString& column9,
                                                      bool& found) {
  // Cleared ahead of the checks, so it is false on each early return and when the table cannot be
  // opened.
  found = false;
  if (mode == ORN_MESSAGE_NO_MODE) return E_INVALIDARG;
  // An empty text that the mode needs gives E_FAIL here, where GetImbeddedMessage gives
  // E_INVALIDARG. Mode numbers not tested in these lines go on to the table, match nothing and end
  // as S_OK with `found` false.
  if (mode == ORN_MESSAGE_BY_TYPE_END_STYLE && (type_keyword.IsEmpty() || end_style1.IsEmpty())) return E_FAIL;
  if (mode == ORN_MESSAGE_BY_SKEY_PAIR && (skey1.IsEmpty() || skey2.IsEmpty())) return E_FAIL;
  if (mode == ORN_MESSAGE_BY_END_STYLE_PAIR && (end_style1.IsEmpty() || end_style2.IsEmpty())) return E_FAIL;
  return mapping::GuardedCall([&]() -> HRESULT {
    mapping::TableAccess table;
    if (const HRESULT hr = OpenMessages(table); FAILED(hr)) return hr;
    // The mode belongs in the key: the same five texts can lead to different rows under modes 3, 4
    // and 5.
    const auto a = mapping::KeptAnswer(
        table, kComponent,
        [&](mapping::AnswerKey& k) { k.Add(mode).Add(type_keyword).Add(skey1).Add(end_style1).Add(skey2).Add(end_style2); },
        [&] { return LookUpComponent(table, mode, type_keyword, skey1, end_style1, skey2, end_style2); });
    TakeAnswer(*a, column7, column8, column9);
    // The three texts stay as they were on a miss, so this flag is what tells a miss from a hit.
    found = a->found;
    return S_OK;
  });
}
