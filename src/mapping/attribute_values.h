// The value of a PCF attribute keyword for a design object: from a design
// attribute, the company rule or nowhere, as "ISOAttributeMapping" says; and
// the spool name and connection reference texts built from such values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/lists.h"
#include "host/ptr.h"
#include "host/text.h"

class ORNIEnsAttribute;

class ORNICkeParm;
class ORNICluISOAttributeMapping;

namespace mapping {

inline constexpr const char* kUserDefinedSource = "USER-DEFINED";
inline constexpr const char* kRuleDefinedSource = "KORVELANDIUM-DEFINED";
inline constexpr const char* kAttributeMappingErrorKey = "ISOAttributeMappingError";

// The two parallel lists the business rule produced; either may be null.
struct RuleLists {
  RuleLists() = default;
  RuleLists(const ORNListValORNUnicodeString* names_in, const ORNListValORNUnicodeString* values_in,
            std::optional<bool> rule_on_in = std::nullopt)
      : names(names_in), values(values_in), rule_on(rule_on_in) {}
  const ORNListValORNUnicodeString* names = nullptr;
  const ORNListValORNUnicodeString* values = nullptr;
  std::optional<bool> rule_on;  // "LA_3DF_PCFBL" as the caller read it; read at each use otherwise
};

// A keyword a writer asks of every record: its type ("Component",
// "Pipeline", "Spool") and text, built once (a constant of the writer's),
// and its place in the run's keyword plan.
class PlannedKeyword {
 public:
  PlannedKeyword(const char* type, std::string_view keyword);
  PlannedKeyword(const PlannedKeyword&) = delete;
  PlannedKeyword& operator=(const PlannedKeyword&) = delete;
  const char* Type() const { return type_; }
  const ORNUnicodeString& TypeText() const { return type_text_; }
  const ORNUnicodeString& Text() const { return text_; }
  std::size_t Index() const { return index_; }

 private:
  const char* type_;
  ORNUnicodeString type_text_, text_;
  std::size_t index_;
};

// The run's keyword plan for one attribute mapping service: what it answered
// for each keyword (GetAttributeName), asked once a run and kept until the
// run ends or the host's tables change, as every record of the run asks the
// same keywords. Made once for a record's keywords. Outside a run it keeps
// nothing, and every keyword is asked of the service.
class KeywordPlan {
 public:
  explicit KeywordPlan(ORNICluISOAttributeMapping* mapping);
  ~KeywordPlan();
  KeywordPlan(const KeywordPlan&) = delete;
  KeywordPlan& operator=(const KeywordPlan&) = delete;
  ORNICluISOAttributeMapping* Service() const { return mapping_; }

  // GetAttributeName's answer: `name` points at the attribute name (null for
  // none), valid until the next question.
  HRESULT AttributeName(const PlannedKeyword& keyword, const ORNUnicodeString*& name, bool& instance) const;
  HRESULT AttributeName(const ORNUnicodeString& type, const ORNUnicodeString& keyword, const ORNUnicodeString*& name,
                        bool& instance) const;
  // ListISOAttributeNames's keywords of `type` (an item it cannot give is
  // empty), or null when it gives no list; valid until the next question.
  const std::vector<ORNUnicodeString>* Keywords(const ORNUnicodeString& type) const;
  // GetISOAttributeNames's keywords of `type` whose source is `source`:
  // `names` points at them, valid until the next question. Only an answer
  // that succeeded is kept; a failure is asked again at every question.
  HRESULT SourceKeywords(const ORNUnicodeString& type, const ORNUnicodeString& source,
                         const ORNListValORNUnicodeString*& names) const;

  // The run's plan this one answers from, or null when it keeps nothing:
  // while it is the same, and held, its answers stay where they were.
  const void* Identity() const { return kept_; }
  std::shared_ptr<void> Holder() const { return plans_; }
  // Whether the answers are kept for the run; a plan that keeps nothing asks
  // the service at every question.
  bool Keeps() const { return kept_ != nullptr; }
  // Whether the kept plan has already answered that `keyword` comes from no
  // source ("USER-DEFINED"): its resolution would find nothing and log
  // nothing, and asking the plan again would not reach the service.
  bool NoSource(const PlannedKeyword& keyword) const {
    return no_source_ != nullptr && keyword.Index() < no_source_->size() && (*no_source_)[keyword.Index()] != 0;
  }

  struct Kept;

 private:
  ORNICluISOAttributeMapping* mapping_;
  std::shared_ptr<void> plans_;  // holds `kept_` for this plan's life
  Kept* kept_ = nullptr;
  const std::vector<unsigned char>* no_source_ = nullptr;  // the kept plan's, by a keyword's place
  struct Asked {
    HRESULT result = S_OK;
    std::optional<ORNUnicodeString> name;
    bool instance = false;
  };
  mutable Asked asked_;  // an answer not kept
  mutable std::optional<std::vector<ORNUnicodeString>> listed_;  // a list not kept
  mutable ORNListValORNUnicodeString sourced_;                   // keywords of a source not kept
};

// The UTF-8 value of `keyword` for `object` of `type` ("Component",
// "Pipeline", "Spool"). `value` is set only when a value is found. A failure
// is logged under the keyword and the logging result returned, so the caller
// carries on without the value.
HRESULT ResolveAttributeValue(ORNBaseUnknown* object, ORNICluISOAttributeMapping* mapping, const char* type,
                              const char* keyword, RuleLists rule, std::optional<std::string>* value);
// The same with the keyword's text built by the caller, for the keywords
// asked on every component.
HRESULT ResolveAttributeValue(ORNBaseUnknown* object, ORNICluISOAttributeMapping* mapping, const char* type,
                              const ORNUnicodeString& keyword, RuleLists rule, std::optional<std::string>* value);

// The same for a planned keyword, through the plan made for the record.
HRESULT ResolveAttributeValue(ORNBaseUnknown* object, const KeywordPlan& plan, const PlannedKeyword& keyword,
                              RuleLists rule, std::optional<std::string>* value);

// `flag` becomes 1 for the value "true" and 0 for "false" (exact bytes);
// any other value leaves it as it was.
HRESULT ResolveBooleanAttribute(ORNBaseUnknown* object, ORNICluISOAttributeMapping* mapping, const char* type,
                                const char* keyword, RuleLists rule, std::int32_t* flag);
HRESULT ResolveBooleanAttribute(ORNBaseUnknown* object, const KeywordPlan& plan, const PlannedKeyword& keyword,
                                RuleLists rule, std::int32_t* flag);

// The attribute interface of `object` for its own type name; E_FAIL when it
// gives none.
HRESULT GetOwnAttributes(ORNBaseUnknown* object, ORNPtr<ORNIEnsAttribute>& attributes);

// The name of the component's main specification, `type_name` being its type
// name. E_INVALIDARG for a null component; E_FAIL when a step fails or the
// name is empty.
[[nodiscard]] HRESULT GetMainSpecificationName(ORNBaseUnknown* component, const ORNUnicodeString& type_name,
                                               ORNUnicodeString& name);

// The text of attribute `name` through `attributes`; E_FAIL when it is absent.
HRESULT ReadAttributeText(ORNIEnsAttribute* attributes, const ORNUnicodeString& name, ORNUnicodeString& value);

// The parameter called exactly `name` among all attributes of `object`.
HRESULT FindAttributeParm(ORNBaseUnknown* object, const ORNUnicodeString& name, ORNPtr<ORNICkeParm>& parm);

// The 8-bit name of the spool holding `object` (instance name or part
// number, by switch); `name` must come in empty. `spool`, when given, gets the
// spool whenever there is one.
HRESULT GetSpoolName(ORNBaseUnknown* object, std::optional<std::string>* name, ORNPtr<ORNBaseUnknown>* spool);

// "Spool: <name> Pipe Line: <reference> " of the object on the other side of
// a connection (mode 1) or of the component itself (mode 0), looking across
// a connected gasket (classified as a neighbour). Possibly empty.
HRESULT BuildConnectionReference(ORNBaseUnknown* component, ORNBaseUnknown* connected,
                                 ORNICluISOAttributeMapping* mapping, int mode, std::string& reference);

}  // namespace mapping
