/*
 * Answers questions about how record lines get written, by lookup and without writing anything
 * itself. A record's description starts from defaults, which are overwritten from the member spec
 * found through its vocabulary term, or failing that from the term's own writer. The suffix chosen
 * there is what the end style test takes. The check on labels is independent of this and works
 * from fixed names; the only state kept between calls is its constant set.
 */
#include "pcfimport/record_writers.h"

#include <set>

#include "vocabulary/vocabulary.h"

namespace pcfimport {

RecordWriter WriterOf(const std::string& keyword, const std::string& iso_type) {
  using pcf::Suffix;
  RecordWriter w;
  w.type_keyword = keyword;
  if (keyword == "PIPE") {
    w.skey_line = false;
    return w;
  }
  // A pipe's bends: their SKEY comes from the pipe's own classification.
  if (iso_type.empty() && keyword == "BEND") w.type_keyword = "BEND-ANGLE";
  if (iso_type.empty() && (keyword == "BEND" || keyword == "BEND-TEED")) return w;
  // A given ISO type decides alone: if it is unknown, the keyword is not tried instead, and the
  // defaults go back with the caller's keyword.
  const vocabulary::Term* term = iso_type.empty() ? vocabulary::FindKeyword(keyword) : vocabulary::FindIsoType(iso_type);
  if (term == nullptr) return w;
  if (const pcf::MemberSpec* member = pcf::FindMember(term->code)) {
    w.type_keyword = member->type_keyword;
    w.suffix = member->suffix;
    w.skey_line = member->skey != pcf::SkeyRule::None;
    w.nut = member->skey == pcf::SkeyRule::Nut;
    return w;
  }
  // The writers of their own (pcf/branch_record.cpp, weld_component.cpp,
  // support_record.cpp).
  switch (term->writer) {
    // These writers change only the suffix; the caller's keyword stays as the type keyword and the
    // SKEY line stays on.
    case vocabulary::Writer::OletRecord:
    case vocabulary::Writer::SetOnRecord: w.suffix = Suffix::AfterStrict; break;
    case vocabulary::Writer::WeldComponent: w.suffix = Suffix::After; break;
    default: break;
  }
  return w;
}

bool AppendsEndStyle(pcf::Suffix suffix) { return suffix != pcf::Suffix::None; }

std::string UnwrittenLine(const std::string& label) {
  // The component attribute block's lines (attributes/attribute_lines.cpp)
  // and end-connection lines, each from the keyword of its own name.
  static const std::set<std::string> kWritten = {
      "ADDITIONAL-ITEM", "COMPONENT-REMARK-NUMBER", "ITEM-CODE", "REPEAT-PART-NUMBER", "CATEGORY", "END-CONNECTION",
      "END-POSITION", "MISC-SPEC1", "MISC-SPEC2", "MISC-SPEC3", "MISC-SPEC4", "MISC-SPEC5", "PAINTING-SPEC",
      "TRACING-SPEC", "BOP-ELEVATION", "DETAIL-SKETCH-IDENTIFIER", "NAME", "TAG", "PLANT-AREA", "SPOOL-IDENTIFIER",
      "UCI", "WASTE", "REPEAT-WELD-IDENTIFIER", "WELD-REMARK-NUMBER", "WELD-SPEC"};
  if (kWritten.count(label)) return {};
  for (const char* stem : {"COMPONENT-ATTRIBUTE", "WELD-ATTRIBUTE"}) {
    const std::size_t n = std::string(stem).size();
    if (label.size() > n && label.compare(0, n, stem) == 0) {
      const std::string number = label.substr(n);
      // The length and digit tests must come before std::stoi, which throws on text without a
      // leading number or out of range. COMPONENT-ATTRIBUTE10 leaves "10" and passes;
      // COMPONENT-ATTRIBUTE11 gets the reason below.
      if (number.size() <= 2 && number.find_first_not_of("0123456789") == std::string::npos &&
          std::stoi(number) >= 1 && std::stoi(number) <= 10)
        return {};
      return "the module writes " + std::string(stem) + "1 to 10 only";
    }
  }
  if (label == "WEIGHT" || label == "WEIGHT1" || label == "WEIGHT2")
    return "the module reads " + label + " into the part but writes no line of it";
  return "the module writes no " + label + " line; the part keeps it as an attribute";
}

}  // namespace pcfimport
