// Lookups in "ISOAttributeMapping". Every comparison is exact and no cell is trimmed.
#include "mapping/iso_attribute_mapping.h"

#include <algorithm>
#include <vector>

#include "host/runtime.h"
#include "mapping/table_access.h"

namespace {

const ORNUnicodeString kTable("ISOAttributeMapping");
const ORNString kOwnerSwitch(orn::sw::kISOGenInstanceAttribute);
constexpr std::string_view kAttributeName = "AttributeName";
// The two spellings differ in the case of one letter. Comparison is exact, so each needs an entry
// of its own.
constexpr std::string_view kKeywordSpellings[] = {"ISOGenAttributeName", "ISOgenAttributeName"};
constexpr std::string_view kType = "Type";
constexpr std::string_view kOwner = "AttributeOwner";
constexpr std::string_view kInstanceOwner = "Instance";
// A first capacity, not a limit: a ninth keyword simply makes the vector grow.
constexpr int kUsualNames = 8;

// The columns a lookup needs, found in one pass over the header; the owner
// column only when asked for.
struct MappingColumns {
  // Columns count from 1, so 0 means the header lacks the column. LookUpName unpacks these fields
  // by position, so a new order here would swap columns there without a compile error.
  int name = 0, keyword = 0, type = 0, owner = 0;
};

// Every lookup reads the header again, so the names are compared as the
// constants they are (TableAccess::Columns would take them one by one).
MappingColumns FindColumns(const mapping::TableAccess& table, bool with_owner) {
  // The loop runs to the end of the header, so of two cells that fit the same field the later one
  // wins: "ISOGenAttributeName" in column 2 and "ISOgenAttributeName" in column 5 give keyword =
  // 5.
  MappingColumns c;
  int column = 0;
  for (const ORNUnicodeString& cell : table.Header()) {
    ++column;
    const std::string_view text = cell.View();
    if (text == kAttributeName) {
      c.name = column;
    } else if (text == kKeywordSpellings[0] || text == kKeywordSpellings[1]) {
      c.keyword = column;
    } else if (text == kType) {
      c.type = column;
    } else if (with_owner && text == kOwner) {
      c.owner = column;
    }
  }
  return c;
}

// What a lookup hands back, kept with the table for the run by its inputs.
struct NameAnswer {
  HRESULT result = S_OK;
  // Empty with S_OK means that no row matched; empty with E_FAIL means a missing column or a
  // matching row whose name cell is blank.
  std::optional<ORNUnicodeString> name;
  bool instance = false;
};
struct KeywordsAnswer {
  HRESULT result = S_OK;
  std::vector<ORNUnicodeString> keywords;
};
const mapping::KeptSlot<mapping::KeptAnswers<NameAnswer>> kNames;
// The two keyword lists share an answer type but not a key: this one is kept by type alone, the
// next by type and attribute name. Hence a slot for each.
const mapping::KeptSlot<mapping::KeptAnswers<KeywordsAnswer>> kTypeKeywords;
const mapping::KeptSlot<mapping::KeptAnswers<KeywordsAnswer>> kSourceKeywords;

// Answers from the first row whose keyword and type both match and which is long enough to hold a
// name. The three main columns are required, while a missing owner column is no error and leaves
// `instance` false.
NameAnswer LookUpName(const mapping::TableAccess& table, const ORNUnicodeString& type,
                      const ORNUnicodeString& iso_attribute_name, bool owner_switch) {
  NameAnswer a;
  const auto [name_col, keyword_col, type_col, owner_col] = FindColumns(table, owner_switch);
  if (name_col == 0 || keyword_col == 0 || type_col == 0) return {E_FAIL, {}, false};

  // Only rows whose keyword cell is the keyword can match (FindRow answers
  // no other); visit them in order.
  for (int row = table.FindRow(keyword_col, iso_attribute_name, 2); row != 0;
       row = table.FindRow(keyword_col, iso_attribute_name, row + 1)) {
    a.instance = false;
    const ORNUnicodeString* row_type = table.CellRef(row, type_col);
    if (!row_type || !(*row_type == type)) continue;
    const ORNUnicodeString* name = table.CellRef(row, name_col);
    if (!name) continue;  // a short row matches nothing
    if (owner_col != 0) {
      const ORNUnicodeString* owner = table.CellRef(row, owner_col);
      // A row too short for an owner cell counts as not owned by the instance.
      a.instance = owner && owner->View() == kInstanceOwner;
    }
    // A blank name in a matching row ends the search with E_FAIL; later rows are not tried.
    // `instance` keeps what this row said and reaches the caller along with the failure.
    if (name->IsEmpty()) {
      a.result = E_FAIL;
      return a;
    }
    a.name = *name;
    return a;
  }
  // No row matched, which is a success without a name, so callers have to test the optional as
  // well as the HRESULT.
  return a;
}

// Collects the distinct keywords of a type, ordered by their last appearance. Rows with keywords
// A, B, A go through [A] and [A, B]; the third row erases the first A and appends it again, giving
// [B, A].
KeywordsAnswer ListKeywords(const mapping::TableAccess& table, const ORNUnicodeString& type) {
  const MappingColumns columns = FindColumns(table, false);
  const int keyword_col = columns.keyword, type_col = columns.type;
  if (keyword_col == 0 || type_col == 0) return {E_FAIL, {}};

  // FindRow answers only rows of the type.
  KeywordsAnswer a;
  // Row 1 is the header, so the search begins at 2. Each further search begins one past the last
  // hit; starting at the hit itself would find it again without end.
  for (int row = table.FindRow(type_col, type, 2); row != 0; row = table.FindRow(type_col, type, row + 1)) {
    const ORNUnicodeString* keyword = table.CellRef(row, keyword_col);
    if (!keyword || keyword->IsEmpty()) continue;
    // A keyword appears once, at the place of its last row.
    if (const auto seen = std::find(a.keywords.begin(), a.keywords.end(), *keyword); seen != a.keywords.end())
      a.keywords.erase(seen);
    a.keywords.push_back(*keyword);
  }
  // S_FALSE passes a FAILED test, so it has to be compared with S_OK to be noticed, as
  // ListISOAttributeNames does.
  if (a.keywords.empty()) a.result = S_FALSE;
  return a;
}

// The reverse of LookUpName: from an attribute name to its keywords. Unlike ListKeywords it keeps
// duplicates and table order, and finding no row at all is S_OK with an empty list.
KeywordsAnswer KeywordsOfSource(const mapping::TableAccess& table, const ORNUnicodeString& type,
                                const ORNUnicodeString& attribute_name) {
  const MappingColumns columns = FindColumns(table, false);
  const int name_col = columns.name, keyword_col = columns.keyword, type_col = columns.type;
  if (name_col == 0 || keyword_col == 0 || type_col == 0) return {E_FAIL, {}};

  // Every matching row counts; the result is that of the last one. FindRow
  // answers only rows of the name.
  KeywordsAnswer a;
  for (int row = table.FindRow(name_col, attribute_name, 2); row != 0;
       row = table.FindRow(name_col, attribute_name, row + 1)) {
    const ORNUnicodeString* row_type = table.CellRef(row, type_col);
    const ORNUnicodeString* keyword = table.CellRef(row, keyword_col);
    if (!row_type || !keyword || !(*row_type == type)) continue;
    if (keyword->IsEmpty()) {
      // A blank keyword does not drop those already gathered. Rows X, blank end as E_FAIL with
      // [X]; rows blank, X end as S_OK with [X].
      a.result = E_FAIL;
    } else {
      // Room for the few rows a source usually has, taken once.
      if (a.keywords.empty()) a.keywords.reserve(kUsualNames);
      a.keywords.push_back(*keyword);
      a.result = S_OK;
    }
  }
  return a;
}

}  // namespace

// Null pointers are refused before anything is written. After that both outputs are cleared ahead
// of the table access, so a failed open leaves no name from an earlier call.
HRESULT ORNEPipISOAttributeMapping::GetAttributeName(const ORNUnicodeString* type,
                                                     const ORNUnicodeString* iso_attribute_name,
                                                     std::optional<ORNUnicodeString>* attribute_name,
                                                     bool* instance) {
  if (type == nullptr || iso_attribute_name == nullptr || attribute_name == nullptr || instance == nullptr)
    return E_INVALIDARG;
  return mapping::GuardedCall([&]() -> HRESULT {
    attribute_name->reset();
    *instance = false;
    // Read once, so that the key and the lookup below work with the same value.
    const bool owner_switch = orn::sw::VariableStatusOn(kOwnerSwitch);

    mapping::TableAccess table;
    if (const HRESULT hr = table.Open(kTable); FAILED(hr)) return hr;
    if (!table.ReadHeader()) return E_FAIL;
    // The key has to hold everything LookUpName depends on besides the table. Without the switch
    // in it, an answer found while the owner column was ignored could be handed out after the
    // switch came on.
    const auto a = mapping::KeptAnswer(
        table, kNames, [&](mapping::AnswerKey& k) { k.Add(*type).Add(*iso_attribute_name).Add(owner_switch); },
        [&] { return LookUpName(table, *type, *iso_attribute_name, owner_switch); });
    *attribute_name = a->name;
    *instance = a->instance;
    return a->result;
  });
}

HRESULT ORNEPipISOAttributeMapping::ListISOAttributeNames(const ORNUnicodeString* type, ORNIStringList** names) {
  if (type == nullptr || names == nullptr) return E_INVALIDARG;
  *names = nullptr;
  return mapping::GuardedCall([&]() -> HRESULT {
    mapping::TableAccess table;
    if (const HRESULT hr = table.Open(kTable); FAILED(hr)) return hr;
    if (!table.ReadHeader()) return E_FAIL;
    const auto a = mapping::KeptAnswer(
        table, kTypeKeywords, [&](mapping::AnswerKey& k) { k.Add(*type); }, [&] { return ListKeywords(table, *type); });
    // Both S_FALSE and E_FAIL leave here, before a list is built, so `*names` stays null unless
    // the result is S_OK.
    if (a->result != S_OK) return a->result;
    *names = orn::MakeStringList(a->keywords).Detach();
    return S_OK;
  });
}

HRESULT ORNEPipISOAttributeMapping::GetISOAttributeNames(const ORNUnicodeString* type,
                                                         const ORNUnicodeString* attribute_name,
                                                         ORNListValORNUnicodeString* iso_attribute_names) {
  if (type == nullptr || attribute_name == nullptr || iso_attribute_names == nullptr) return E_INVALIDARG;
  return mapping::GuardedCall([&]() -> HRESULT {
    iso_attribute_names->RemoveAll();
    mapping::TableAccess table;
    if (const HRESULT hr = table.Open(kTable); FAILED(hr)) return hr;
    if (!table.ReadHeader()) return E_FAIL;
    const auto a =
        mapping::KeptAnswer(table, kSourceKeywords, [&](mapping::AnswerKey& k) { k.Add(*type).Add(*attribute_name); },
                            [&] { return KeywordsOfSource(table, *type, *attribute_name); });
    // Runs whatever the result is: with E_FAIL the caller may still receive the keywords of the
    // rows that had one.
    if (!a->keywords.empty()) {
      iso_attribute_names->Reserve(static_cast<int>(a->keywords.size()));
      for (const ORNUnicodeString& keyword : a->keywords) iso_attribute_names->Append(keyword);
    }
    return a->result;
  });
}
