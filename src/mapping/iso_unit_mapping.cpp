// Lookups in "ISOUnitMapping": cells trimmed, the caller's text not. The
// "Standard" column counts for units only while LA_3DF_PCFGeneStep2 is on.
#include "mapping/iso_unit_mapping.h"

#include "host/runtime.h"
#include "mapping/table_access.h"

namespace {
constexpr const char* kTable = "ISOUnitMapping";
constexpr std::string_view kDimension = "Dimension";
constexpr std::string_view kUnit = "ISOGenUnit";
constexpr std::string_view kStandard = "Standard";

// Kept with the table for the run by the dimension, the switch and the standard.
const mapping::KeptSlot<mapping::KeptAnswers<std::optional<ORNUnicodeString>>> kUnits;
// Kept by the standard alone, because HoldsStandard does not depend on the switch or on a
// dimension.
const mapping::KeptSlot<mapping::KeptAnswers<bool>> kStandards;

// Gives the unit of the first row that has the dimension, a filled unit cell and, when asked for,
// the right standard.
std::optional<ORNUnicodeString> LookUpUnit(const mapping::TableAccess& table, const ORNUnicodeString& dimension,
                                           bool by_standard, const ORNUnicodeString& standard) {
  const int dimension_col = table.Column({kDimension});
  const int unit_col = table.Column({kUnit});
  const int standard_col = by_standard ? table.Column({kStandard}) : 0;
  if (dimension_col == 0 || unit_col == 0) return std::nullopt;

  // Bolt quantities without rows of their own take the unit of "Length".
  ORNUnicodeString wanted = dimension;
  if (wanted.IsEqualIgnoringCase("Bolt diameter") || wanted.IsEqualIgnoringCase("Bolt length")) {
    // One pass settles the fallback before the real search starts. A row counts as the quantity's
    // own whatever its unit or standard cell holds. For example, "Bolt length" in a table with
    // just a "Length" row in MM has no row, becomes "Length" and yields MM.
    bool has_row = false;
    for (int row = 2; row <= table.RowCount() && !has_row; ++row) {
      const auto cell = table.TrimmedCell(row, dimension_col);
      has_row = cell && cell->IsEqualIgnoringCase(wanted);
    }
    if (!has_row) wanted = "Length";
  }

  for (int row = table.FindTrimmedRow(dimension_col, wanted, 2); row != 0;
       row = table.FindTrimmedRow(dimension_col, wanted, row + 1)) {
    const auto cell = table.TrimmedView(row, dimension_col);
    const auto unit_cell = table.TrimmedView(row, unit_col);
    // A blank unit does not end the search, so a later row of the same dimension can still supply
    // one.
    if (!cell || !unit_cell || *cell != wanted.View() || unit_cell->empty()) continue;
    if (by_standard) {
      // A row without a standard cell belongs to the empty standard.
      const ORNUnicodeString row_standard(table.TrimmedView(row, standard_col).value_or(std::string_view()));
      // Letter case is ignored here. While no standard has been set, an empty `standard_` selects
      // the rows whose standard cell is blank or absent.
      if (!row_standard.IsEqualIgnoringCase(standard)) continue;
    }
    return ORNUnicodeString(*unit_cell);
  }
  return std::nullopt;
}

// True when a data row carries the standard in exactly the same letters. An empty standard is
// found as soon as one row has a blank cell in that column.
bool HoldsStandard(const mapping::TableAccess& table, const ORNUnicodeString& standard) {
  const int standard_col = table.Column({kStandard});
  if (standard_col == 0) return false;
  bool holds = false;
  for (int row = 2; row <= table.RowCount(); ++row) {
    const auto cell = table.TrimmedView(row, standard_col);
    if (cell && *cell == standard.View()) holds = true;
  }
  return holds;
}
}  // namespace

// An unknown dimension, a missing column and an unreadable header all give S_OK without a unit, so
// the optional has to be tested.
HRESULT ORNEPipISOUnitMapping::GetISOUnit(const ORNUnicodeString* dimension, std::optional<ORNUnicodeString>* unit) {
  if (dimension == nullptr || unit == nullptr) return E_INVALIDARG;
  return mapping::GuardedCall([&]() -> HRESULT {
    unit->reset();
    const bool by_standard = orn::sw::DomainSwitchOn(orn::sw::kPCFGeneStep2);

    mapping::TableAccess table;
    if (const HRESULT hr = table.Open(kTable); FAILED(hr)) return hr;
    if (!table.ReadHeader()) return S_OK;
    // `standard_` is state of this object, while the kept answers live in a slot outside it. With
    // the standard in the key, SetStandard has no answers to discard.
    const auto a = mapping::KeptAnswer(
        table, kUnits, [&](mapping::AnswerKey& k) { k.Add(*dimension).Add(by_standard).Add(standard_); },
        [&] { return LookUpUnit(table, *dimension, by_standard, standard_); });
    *unit = *a;
    return S_OK;
  });
}

// Affects later calls on this object: HasStandard uses the text at once, GetISOUnit while its
// switch is on. The text is stored as given, so surrounding blanks would keep it from matching
// trimmed cells.
HRESULT ORNEPipISOUnitMapping::SetStandard(const ORNUnicodeString& standard) {
  return mapping::GuardedCall([&]() -> HRESULT {
    standard_ = standard;
    return S_OK;
  });
}

// Asks about the standard last given to SetStandard, whatever the state of the switch that
// GetISOUnit obeys.
HRESULT ORNEPipISOUnitMapping::HasStandard(bool* has_standard) {
  if (has_standard == nullptr) return E_INVALIDARG;
  *has_standard = false;
  return mapping::GuardedCall([&]() -> HRESULT {
    mapping::TableAccess table;
    if (const HRESULT hr = table.Open(kTable); FAILED(hr)) return hr;
    if (!table.ReadHeader()) return S_OK;
    const auto a = mapping::KeptAnswer(
        table, kStandards, [&](mapping::AnswerKey& k) { k.Add(standard_); },
        [&] { return HoldsStandard(table, standard_); });
    *has_standard = *a;
    return S_OK;
  });
}
