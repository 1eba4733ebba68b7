// Lookups in "ISOBoltMapping": the first row of the size whose filters accept
// the joint. Cells are trimmed, the caller's texts are not.
#include "mapping/iso_bolt_mapping.h"

#include <array>

#include "host/runtime.h"
#include "mapping/table_access.h"

namespace {

// As a caller's text this passes any filter cell, and as a specification it counts as empty. The
// next marker has a meaning for the specification alone; given as a filter input it is compared
// like ordinary text.
constexpr const char* kUnset = "<Unset>";
constexpr const char* kAnyValue = "<AnyValue>";
constexpr const char* kWildcard = "*";

// A filter cell accepts the input unless both say something and differ.
bool Accepts(const ORNUnicodeString& cell, const ORNUnicodeString& input) {
  // Cell "RF" accepts input "RF", "" or "<Unset>" and refuses "FF"; cell "*" or a blank cell
  // accepts all of them. The wildcard works from the table side: an input of "*" gets no special
  // treatment.
  if (cell.IsEmpty() || input.IsEmpty() || input.IsIdentical(kUnset) || cell.IsIdentical(kWildcard)) return true;
  return cell == input;
}

// Two empty texts stand for "no row", but a matching row with blank cells looks the same.
struct BoltAnswer {
  ORNUnicodeString bolt_identifier, quantity;
};
const mapping::KeptSlot<mapping::KeptAnswers<BoltAnswer>> kBolts;

// The first row of the size whose filters accept the joint; nothing when none does.
BoltAnswer LookUpBolt(const mapping::TableAccess& table, const ORNUnicodeString& nominal_size,
                      const std::array<const ORNUnicodeString*, 4>& inputs, const ORNUnicodeString& specification,
                      bool filters_on, bool spec_on) {
  // Zero marks a column that is absent or, through the null targets below, switched off. The row
  // loop treats both alike and skips that filter.
  int size_col = 0, bolt_col = 0, quantity_col = 0, spec_col = 0;
  // Filter columns count only while their switch is on.
  int filter_cols[4] = {};
  table.Columns({{"Nominal Size", &size_col},
                 {"Bolt Identifier", &bolt_col},
                 {"Quantity", &quantity_col},
                 {"EndStyle", filters_on ? &filter_cols[0] : nullptr},
                 {"Rating", filters_on ? &filter_cols[1] : nullptr},
                 {"Standard", filters_on ? &filter_cols[2] : nullptr},
                 {"SubPartType", filters_on ? &filter_cols[3] : nullptr},
                 {"Specification", spec_on ? &spec_col : nullptr}});
  // A table without one of these three columns gives an empty answer, which GetBoltMapping reports
  // as S_OK.
  if (size_col == 0 || bolt_col == 0 || quantity_col == 0) return {};
  // Both markers turn into the empty text, and the specification test below is an exact one. They
  // therefore select rows with a blank specification cell, not rows of any specification.
  const ORNUnicodeString wanted_spec =
      specification.IsIdentical(kUnset) || specification.IsIdentical(kAnyValue) ? ORNUnicodeString() : specification;

  for (int row = 2; row <= table.RowCount(); ++row) {
    const auto size = table.TrimmedCellView(row, size_col);
    if (!size || *size != nominal_size.View()) continue;
    bool rejected = false;
    for (std::size_t f = 0; f < 4 && !rejected; ++f) {
      if (filter_cols[f] == 0) continue;
      const auto cell = table.TrimmedCell(row, filter_cols[f]);
      rejected = !cell || !Accepts(*cell, *inputs[f]);  // a short row matches nothing
    }
    if (rejected) continue;
    // With the filter switch off the cell counts as blank, so a wanted specification "A1" matches
    // no row, while an empty one lets each row of the size through.
    if (spec_on && spec_col != 0) {
      // Without the filter switch the specification cells are not read: they count as empty.
      std::optional<ORNUnicodeString> cell = ORNUnicodeString();
      if (filters_on) cell = table.TrimmedCell(row, spec_col);
      if (!cell || !(*cell == wanted_spec)) continue;  // "*" is no wildcard here
    }
    const auto bolt = table.TrimmedCell(row, bolt_col);
    const auto count = table.TrimmedCell(row, quantity_col);
    // A row too short for either cell is passed over and the search goes on. Blank cells are
    // present and do end it.
    if (!bolt || !count) continue;
    return {*bolt, *count};
  }
  return {};
}

}  // namespace

HRESULT ORNEPipISOBoltMapping::GetBoltMapping(const ORNUnicodeString& nominal_size, const ORNUnicodeString& end_style,
                                              const ORNUnicodeString& rating, const ORNUnicodeString& standard,
                                              const ORNUnicodeString& sub_part_type,
                                              const ORNUnicodeString& specification,
                                              ORNUnicodeString& bolt_identifier, ORNUnicodeString& quantity) {
  return mapping::GuardedCall([&]() -> HRESULT {
    // The outputs are cleared before the size is tested, so they are empty on E_INVALIDARG too. An
    // output must therefore not be the same object as one of the inputs, which would be wiped
    // before use.
    bolt_identifier = ORNUnicodeString();
    quantity = ORNUnicodeString();
    if (nominal_size.IsEmpty()) return E_INVALIDARG;
    // Both switches decide which columns take part, so they are read once and go into the key with
    // the six texts.
    const bool filters_on = orn::sw::VariableStatusOn(orn::sw::kPCFGeneration);
    const bool spec_on = orn::sw::DomainSwitchOn(orn::sw::kBoltSpec);

    mapping::TableAccess table;
    if (const HRESULT hr = table.Open("ISOBoltMapping", mapping::MissingTableReport::Show); FAILED(hr)) return hr;
    if (!table.ReadHeader()) return S_OK;
    const auto a = mapping::KeptAnswer(
        table, kBolts,
        [&](mapping::AnswerKey& k) {
          k.Add(nominal_size).Add(end_style).Add(rating).Add(standard).Add(sub_part_type).Add(specification);
          k.Add(filters_on).Add(spec_on);
        },
        [&] {
          // The four inputs must stand in the order of `filter_cols`: end style, rating, standard,
          // sub-part type. They are paired by index, so a swap would compare a rating with an end
          // style unnoticed.
          return LookUpBolt(table, nominal_size, {&end_style, &rating, &standard, &sub_part_type}, specification,
                            filters_on, spec_on);
        });
    bolt_identifier = a->bolt_identifier;
    quantity = a->quantity;
    return S_OK;
  });
}

HRESULT ORNEPipISOBoltMapping::GetBoltMappingBySize(const ORNUnicodeString& nominal_size,
                                                    ORNUnicodeString& bolt_identifier, ORNUnicodeString& quantity) {
  // Empty texts pass the four filters. The specification is not waived that way: while its switch
  // is on and the column exists, an empty one asks for a blank cell.
  const ORNUnicodeString none;
  return GetBoltMapping(nominal_size, none, none, none, none, none, bolt_identifier, quantity);
}
