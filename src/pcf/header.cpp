// The PCF header. The pipeline is the first group of the first selected
// object; its and its spools' attribute lines come from the attribute
// mapping table or the company rule.
#include "pcf/header.h"

#include <optional>
#include <string>
#include <vector>

#include "host/business_rule.h"
#include "host/design.h"
#include "host/isogen.h"
#include "host/piping_mapping.h"
#include "host/runtime.h"
#include "mapping/business_rule.h"
#include "mapping/identity_table.h"
#include "mapping/line_object.h"
#include "output/error_log.h"
#include "output/line_writer.h"
#include "output/pcf_output.h"

namespace pcf {
namespace {

// Writes the PCF header in a set order: file and unit keywords, pipeline reference, date, pipeline
// and spool attributes, output file name. WritePcfHeader makes one HeaderWriter per call; its
// Write checks the inputs and reads the switches, then Body runs the steps. They share state, so
// their order counts: PipelineReference finds the pipeline and, through the company rule, fills
// the names and values that PipelineAttributes reads later. A step that cannot go on throws
// Failed, which Write turns into a log entry and E_FAIL; nothing here takes back the lines written
// before it.
constexpr const char* kPipelineType = "Pipeline";
constexpr const char* kSpoolType = "Spool";
constexpr const char* kPipelineReference = "PIPELINE-REFERENCE";
constexpr const char* kNoPipingLine = "NO_PIPING_LINE";
constexpr const char* kAttributePrefix = "ATTRIBUTE";
constexpr const char* kPassportAttribute = "KORVELANDIUM-PASSPORTID";
constexpr const char* kPipelineAttributeType = "ORNPID";
constexpr const char* kRegressionVariable = "WKB_RGT_IN";
constexpr const char* kRegressionDate = "- THIS IS RGT ENV";
constexpr const char* kWriteHeaderError = "WriteHeaderError";
constexpr int kLineParts = 2;
constexpr int kSkippedSpoolKind = 1;
constexpr int kReportedSpoolKind = 3;

// The host's base view of an object; two views are the same object when these match.
ORNPtr<ORNBaseUnknown> BaseOf(ORNBaseUnknown* object) { return Query<ORNBaseUnknown>(object); }

// Objects by identity (their base view), so that a pass over a long line asks
// "seen already?" and "selected?" in constant time instead of walking a list
// with a query per element.
class IdentitySet {
 public:
  IdentitySet() = default;
  // Every object of a list. A listed object without a base view matches an
  // object without one, as comparing two empty views does.
  explicit IdentitySet(const ORNListValORNBaseUnknown_var& list) {
    for (const auto& item : list) {
      // An empty entry is passed over and does not count as an object without a base view.
      if (!item) continue;
      ORNPtr<ORNBaseUnknown> base = BaseOf(item.Get());
      if (base)
        Keep(std::move(base));
      else
        unidentified_ = true;
    }
  }
  // An object without a base view is not kept.
  void Add(ORNBaseUnknown* object) {
    if (ORNPtr<ORNBaseUnknown> base = BaseOf(object)) Keep(std::move(base));
  }
  // An object without a base view is answered by unidentified_, which only the list constructor
  // can set; in a set filled through Add alone the answer is false.
  bool Holds(ORNBaseUnknown* object) const {
    const ORNPtr<ORNBaseUnknown> base = BaseOf(object);
    return base ? identities_.Holds(base.Get()) : unidentified_;
  }

 private:
  void Keep(ORNPtr<ORNBaseUnknown> base) {
    // A further view of a kept object has the same base address, so the insert refuses it and
    // held_ keeps one reference per identity. The address is read before the pointer is moved
    // from.
    if (identities_.Insert(base.Get(), {})) held_.push_back(std::move(base));
  }

  mapping::IdentityTable<const void*, mapping::NoValue> identities_;
  std::vector<ORNPtr<ORNBaseUnknown>> held_;  // keeps every identity alive, so no address is reused
  bool unidentified_ = false;
};

// The 1-based place of `keyword` among the rule names, 0 when absent.
int RulePosition(const ORNListValORNUnicodeString& names, const char* keyword) {
  return names.Locate(ORNUnicodeString(keyword));
}

class HeaderWriter {
 public:
  explicit HeaderWriter(const HeaderInputs& in) : in_(in), out_(*in.sink) {}
  HRESULT Write();

 private:
  // A failure that fails the header; the writer stops at the first one.
  struct Failed {};

  HRESULT Body();
  void KeywordLine(const char* keyword, const ORNUnicodeString& value);
  void AttributeLine(const ORNUnicodeString& keyword, const ORNUnicodeString& value);
  void UnitLines();
  void PipelineReference();
  bool PipelineRule(std::optional<ORNUnicodeString>& reference);
  void Candidates(ORNListValORNBaseUnknown_var& candidates);
  void DateLine();
  void PipelineAttributes();
  void Spools();
  void SpoolLines(const std::vector<ORNPtr<ORNBaseUnknown>>& spools,
                  const std::vector<ORNPtr<ORNBaseUnknown>>& contexts);
  ORNUnicodeString PipelineValue(const ORNUnicodeString& attribute, bool instance);

  const HeaderInputs& in_;
  LineWriter out_;
  // e3_ turns on the spool lines and the user name for the passport attribute; bl_ lets the
  // company rule answer ahead of the mapping table; s2_ lets bolts have units of their own;
  // linked_ takes candidates from the linked objects instead of the line's members.
  bool e3_ = false, bl_ = false, s2_ = false, linked_ = false;
  // May be empty: the pipeline reference then falls back to the PLM identifier, and no pipeline or
  // spool attribute is written.
  ORNPtr<ORNICluISOAttributeMapping> mapping_;
  ORNPtr<ORNBaseUnknown> occurrence_;  // the first object's occurrence
  ORNPtr<ORNBaseUnknown> pipeline_;
  // Once a pipeline is found, PipelineReference either fills this or fails the header, so
  // PipelineValue uses it without a test.
  ORNPtr<ORNIEnsAttribute> pipeline_attributes_;
  // Parallel and 1-based: value n belongs to name n. There may be fewer values than names, or
  // none, so the size is checked before a value is read.
  ORNListValORNUnicodeString rule_names_, rule_values_;
};

HRESULT HeaderWriter::Write() {
  // input_objects is not tested because null is allowed there: Spools then does not filter by
  // selection. The refusals up to the preference check return directly and are not logged.
  if (in_.occurrence == nullptr || in_.first_object == nullptr || in_.pipeline_keywords == nullptr ||
      in_.spool_keywords == nullptr || in_.pcf_path == nullptr)
    return E_INVALIDARG;
  if (FAILED(out_.Check())) return E_INVALIDARG;

  e3_ = orn::sw::DomainSwitchOn(orn::sw::kPCFExtraStep3);
  bl_ = orn::sw::DomainSwitchOn(orn::sw::kPCFBL);
  s2_ = orn::sw::DomainSwitchOn(orn::sw::kPCFGeneStep2);
  const auto preference = ORNIEscItmPreference::GetInterface();
  if (!preference) return E_UNEXPECTED;
  if (FAILED(preference->GetPreferenceFlag(&linked_))) linked_ = false;

  HRESULT hr = E_FAIL;
  try {
    hr = Body();
  } catch (const Failed&) {
    hr = E_FAIL;
  }
  // Returned and thrown failures of Body both end here and give one log entry under the first
  // object's identifier, or none if that cannot be read. A std::bad_alloc is not caught above: it
  // goes on to WritePcfHeader without an entry.
  if (FAILED(hr)) {
    ORNUnicodeString id;
    if (SUCCEEDED(ORNEnsPLMServices::GetPLMID(in_.first_object, id))) (void)LogCatalogError(id, kWriteHeaderError);
    return E_FAIL;
  }
  return hr;
}

HRESULT HeaderWriter::Body() {
  auto generator = Query<ORNIL3dISOGenCreate>(in_.occurrence);
  if (!generator) return E_FAIL;
  if (FAILED(generator->GetAttributeMapping(mapping_.Put()))) mapping_.Reset();

  KeywordLine("ISOGEN-FILES", ORNUnicodeString("ISOGEN.FLS"));
  UnitLines();
  PipelineReference();
  DateLine();
  // Without a pipeline the header still gets its date and file name; only the attribute and spool
  // lines are left out.
  if (pipeline_) {
    PipelineAttributes();
    if (e3_) Spools();
  }

  ORNUnicodeString directory, name;
  ZQYSysPath(*in_.pcf_path).split(directory, name);
  out_.Attribute("OUTPUT-FILE-NAME").Value(name).End("\n");
  return S_OK;
}

void HeaderWriter::KeywordLine(const char* keyword, const ORNUnicodeString& value) {
  out_.Keyword(keyword).Value(value).End("\n");
}

void HeaderWriter::AttributeLine(const ORNUnicodeString& keyword, const ORNUnicodeString& value) {
  out_.Attribute(keyword).Value(value).End("\n");
}

void HeaderWriter::UnitLines() {
  const RunUnits& units = out_.Sink().Units();
  const ORNUnicodeString bore = units.bore_text.ToUpper(), co_ords = units.co_ords_text.ToUpper(),
                         length = units.length_text.ToUpper(), weight = units.weight_text.ToUpper();
  const ORNUnicodeString own_bolt_length = units.bolt_length_text.ToUpper();
  const ORNUnicodeString own_bolt_dia = units.bolt_dia_text.ToUpper();

  if (!bore.IsEmpty()) KeywordLine("UNITS-BORE", bore);
  if (!co_ords.IsEmpty()) KeywordLine("UNITS-CO-ORDS", co_ords);
  // Bolts use the length unit unless s2_ is on and they have one of their own. With length "mm",
  // bolt length "inch" and no bolt diameter unit, s2_ on gives INCH and MM, s2_ off gives MM
  // twice. The length unit gets no line of its own here.
  const ORNUnicodeString& bolt_length = s2_ && !own_bolt_length.IsEmpty() ? own_bolt_length : length;
  const ORNUnicodeString& bolt_dia = s2_ && !own_bolt_dia.IsEmpty() ? own_bolt_dia : length;
  if (!bolt_length.IsEmpty()) KeywordLine("UNITS-BOLT-LENGTH", bolt_length);
  if (!bolt_dia.IsEmpty()) KeywordLine("UNITS-BOLT-DIA", bolt_dia);
  if (!weight.IsEmpty()) KeywordLine("UNITS-WEIGHT", weight);
}

void HeaderWriter::PipelineReference() {
  const mapping::PipelineSearch search = mapping::FindPipeline(in_.first_object, in_.occurrence, pipeline_);
  // An unavailable search leaves the reference line out, whereas an object without a group gets
  // the fixed NO_PIPING_LINE. Neither fails the header.
  if (search == mapping::PipelineSearch::Unavailable) return;
  if (search == mapping::PipelineSearch::NoGroup) {
    KeywordLine(kPipelineReference, ORNUnicodeString(kNoPipingLine));
    return;
  }
  if (!pipeline_) throw Failed{};
  auto ens_object = Query<ORNIEnsObject>(pipeline_);
  if (!ens_object) throw Failed{};
  if (FAILED(ens_object->GetTypeInterface(kPipelineAttributeType, ORNIEnsAttribute::IID,
                                          pipeline_attributes_.PutVoid())) ||
      !pipeline_attributes_)
    throw Failed{};
  {
    ORNPtr<ORNIOccurrenceServices> services;
    // The result is not checked: PipelineRule is the one reader of occurrence_, and it fails the
    // header itself when no context comes back.
    if (SUCCEEDED(ORNGetOccurrenceServices(services)) && services)
      (void)services->GetObjectOccurrence(in_.first_object, in_.occurrence, occurrence_.Put());
  }

  std::optional<ORNUnicodeString> reference;
  // The sources are tried in turn: the rule, the mapping table, then the pipeline's identifier.
  // Only the rule's return value is tested, so a rule that answers with an empty text skips the
  // table and goes straight to the identifier.
  if (mapping_ && !(bl_ && PipelineRule(reference))) {
    const ORNUnicodeString type(kPipelineType), keyword(kPipelineReference);
    std::optional<ORNUnicodeString> attribute;
    bool instance = false;
    if (SUCCEEDED(mapping_->GetAttributeName(&type, &keyword, &attribute, &instance)) && attribute &&
        !attribute->IsEmpty())
      reference = PipelineValue(*attribute, instance);
  }
  ORNUnicodeString value = reference.value_or(ORNUnicodeString());
  if (value.IsEmpty()) (void)ORNEnsPLMServices::GetPLMID(pipeline_.Get(), value);
  if (!value.IsEmpty()) KeywordLine(kPipelineReference, value);
}

// An instance attribute is read through the PLM services, any other through the parameter on the
// pipeline's attribute interface. A missing parameter gives an empty text, which the callers treat
// as no value.
ORNUnicodeString HeaderWriter::PipelineValue(const ORNUnicodeString& attribute, bool instance) {
  ORNUnicodeString value;
  if (instance) {
    (void)ORNEnsPLMServices::GetAttribute(pipeline_.Get(), attribute, value, true);
    return value;
  }
  ORNPtr<ORNICkeParm> parm;
  if (SUCCEEDED(pipeline_attributes_->GetAttributeParm(attribute, parm.Put())) && parm) value = parm->GetValueText();
  return value;
}

// Parts of the first object's line, the rule's and the spools' starting point.
void HeaderWriter::Candidates(ORNListValORNBaseUnknown_var& candidates) {
  auto navigation = Query<ORNIPLMNavOccurrence>(in_.first_object);
  if (!navigation) throw Failed{};
  ORNPtr<ORNBaseUnknown> line;
  // The line is required even with linked_ on, where the candidates do not come from it.
  if (FAILED(mapping::GetLineObject(navigation.Get(), nullptr, line)) || !line) throw Failed{};
  auto logical_line = Query<ORNIEnsLogicalLine>(line);
  if (!logical_line) throw Failed{};
  candidates.RemoveAll();
  if (!linked_) {
    // An empty list is no failure at this point; the callers differ on it: PipelineRule fails the
    // header, Spools returns without writing.
    if (FAILED(logical_line->ListLineMembers(kLineParts, &candidates))) throw Failed{};
    return;
  }
  auto physical = Query<ORNIEnsPhysical>(in_.first_object);
  if (!physical) throw Failed{};
  ORNListValORNBaseUnknown_var linked;
  if (FAILED(physical->ListLinkedObjects(&linked))) throw Failed{};
  for (const auto& item : linked)
    if (item) candidates.Append(BaseOf(item.Get()));
}

// True when the rule gave the pipeline reference.
bool HeaderWriter::PipelineRule(std::optional<ORNUnicodeString>& reference) {
  ORNListValORNBaseUnknown_var candidates;
  Candidates(candidates);
  if (candidates.Size() == 0) throw Failed{};
  if (FAILED(mapping::GetRuleAttributeNames(mapping_.Get(), kPipelineType, rule_names_))) throw Failed{};
  // No rule names is an ordinary case: the mapping table answers instead.
  if (rule_names_.Size() == 0) return false;
  ORNPtr<ORNBaseUnknown> context;
  // The rule is computed on the first candidate alone, as seen from the first object's occurrence.
  if (FAILED(ORNEnsPLMObjServices::GetObjInContext(candidates.At1(1).Get(), occurrence_.Get(), context)) || !context)
    throw Failed{};
  // A failed rule leaves no values; the mapping table then answers.
  (void)mapping::ComputeRuleAttributeValues(context.Get(), rule_names_, nullptr, rule_values_);
  const int at = RulePosition(rule_names_, kPipelineReference);
  // With the keyword at place 3 and only two values this is false, and the mapping table is asked.
  // The lists stay filled all the same, and PipelineAttributes looks its own keywords up in them.
  if (at == 0 || rule_values_.Size() < at) return false;
  reference = rule_values_.At1(at);
  return true;
}

void HeaderWriter::DateLine() {
  const char* regression = ORNGetEnv(kRegressionVariable);
  // A variable that is set but empty counts as not set. Otherwise the fixed text replaces the
  // date, so the line is the same on every day.
  const bool regression_run = regression != nullptr && *regression != '\0';
  out_.Attribute("DATE-DMY")
      .Value(regression_run ? ORNUnicodeString(kRegressionDate)
                            : ORNTime::GetCurrentLocalTime().ConvertToString("%d/%m/%Y"))
      .End("\n");
}

void HeaderWriter::PipelineAttributes() {
  if (!mapping_) return;
  unsigned int count = 0;
  if (FAILED(in_.pipeline_keywords->Count(&count))) return;
  const ORNUnicodeString type(kPipelineType);
  // These keyword lists count from 0, unlike the rule names and values, which count from 1. A
  // keyword that cannot be read is skipped and the others still get their turn.
  for (unsigned int i = 0; i < count; ++i) {
    ORNUnicodeString keyword;
    if (FAILED(in_.pipeline_keywords->Item(i, &keyword))) continue;
    // PipelineReference has dealt with this keyword already; without the skip it could appear
    // twice.
    if (keyword.IsIdentical(kPipelineReference)) continue;
    if (bl_) {
      const int at = rule_names_.Locate(keyword);
      // The size test is needed because a failed rule leaves names without values. A value that is
      // there but empty falls through to the mapping table.
      if (at != 0 && at <= rule_values_.Size() && !rule_values_.At1(at).IsEmpty()) {
        AttributeLine(keyword, rule_values_.At1(at));
        continue;
      }
    }
    std::optional<ORNUnicodeString> attribute;
    bool instance = false;
    if (FAILED(mapping_->GetAttributeName(&type, &keyword, &attribute, &instance)) || !attribute ||
        attribute->IsEmpty())
      continue;
    ORNUnicodeString value;
    ORNUnicodeString user;
    // The user's full name replaces the passport attribute only under a keyword that begins with
    // ATTRIBUTE. If the name cannot be read or is empty, the pipeline's own value is used.
    if (e3_ && keyword.SearchSubString(kAttributePrefix) == 0 && attribute->IsIdentical(kPassportAttribute) &&
        SUCCEEDED(GetCurrentUserFullName(user)) && !user.IsEmpty())
      value = user;
    else
      value = PipelineValue(*attribute, instance);
    if (!value.IsEmpty()) AttributeLine(keyword, value);
  }
}

// Goes from each selected part to its spool and remembers that spool's members, so that a spool is
// taken up once however many of its parts are candidates. Those of the reported kind are handed to
// SpoolLines.
void HeaderWriter::Spools() {
  ORNListValORNBaseUnknown_var candidates;
  Candidates(candidates);
  if (candidates.Size() == 0) return;

  IdentitySet collected;
  std::optional<IdentitySet> selected;
  if (in_.input_objects != nullptr) selected.emplace(*in_.input_objects);
  std::vector<ORNPtr<ORNBaseUnknown>> spools, contexts;
  HRESULT status = S_OK;
  for (const auto& candidate : candidates) {
    ORNPtr<ORNBaseUnknown> context;
    ORNPtr<ORNBaseUnknown> root;
    if (!candidate || in_.first_object == nullptr) {
      status = E_INVALIDARG;
    } else if (!BaseOf(candidate.Get()) || !BaseOf(in_.first_object)) {
      status = E_FAIL;
    } else if (!Query<ORNIEnsPhysical>(candidate)) {
      status = E_INVALIDARG;
    } else if (FAILED(ORNEnsPLMServices::GetRootFatherNew(in_.first_object, root)) || !root) {
      status = E_FAIL;
    } else if (FAILED(ORNEnsPLMObjServices::GetObjInContext(candidate.Get(), root.Get(), context)) || !context) {
      status = E_FAIL;
    } else {
      status = S_OK;
    }
    // Both tests use the object seen from the root of the first object, not the raw candidate. In
    // a spool of 30 listed members, the first part handled collects all 30 and the other 29 stop
    // here.
    if (status != S_OK || collected.Holds(context.Get())) continue;
    if (selected && !selected->Holds(context.Get())) continue;

    auto physical = Query<ORNIEnsPhysical>(context);
    if (!physical) throw Failed{};
    ORNPtr<ORNBaseUnknown> spool;
    if (FAILED(physical->GetParentSpool(spool.Put()))) throw Failed{};
    // A part in no spool is passed over, while a spool that cannot be asked for, or whose kind
    // cannot be read, fails the whole header.
    if (!spool) continue;
    auto spool_view = Query<ORNIEnsSpool>(spool);
    int kind = 0;
    if (!spool_view || FAILED(spool_view->GetSpoolKind(&kind))) throw Failed{};
    // Left before the members are collected, so each further part of such a spool comes this far
    // again.
    if (kind == kSkippedSpoolKind) continue;
    ORNListValORNBaseUnknown_var members;
    if (FAILED(spool_view->ListSpoolMembers(kind, &members)) || members.Size() == 0) continue;
    // Done for kinds that are not reported too, which spares their other parts the same lookups.
    for (const auto& member : members)
      if (member) collected.Add(member.Get());
    if (kind == kReportedSpoolKind) {
      // The two lists grow together: contexts[n] is the part through which spools[n] was reached.
      // SpoolLines computes the rule on the part and reads mapped attributes from the spool.
      spools.push_back(spool);
      contexts.push_back(context);
    }
  }
  if (FAILED(status) || !mapping_ || spools.empty() || spools.size() != contexts.size()) return;
  SpoolLines(spools, contexts);
}

// Each keyword gives at most one line for all spools together, the values joined by blanks: "S1"
// and "S2" become "S1 S2".
void HeaderWriter::SpoolLines(const std::vector<ORNPtr<ORNBaseUnknown>>& spools,
                              const std::vector<ORNPtr<ORNBaseUnknown>>& contexts) {
  ORNListValORNUnicodeString names;
  if (bl_ && FAILED(mapping::GetRuleAttributeNames(mapping_.Get(), kSpoolType, names))) throw Failed{};

  unsigned int count = 0;
  if (FAILED(in_.spool_keywords->Count(&count))) return;
  const ORNUnicodeString type(kSpoolType);
  for (unsigned int i = 0; i < count; ++i) {
    ORNUnicodeString keyword;
    if (FAILED(in_.spool_keywords->Item(i, &keyword))) continue;
    if (keyword.SearchSubString(kAttributePrefix) != 0) continue;

    std::string line;
    int appended = 0;
    auto append = [&](const ORNUnicodeString& value) {
      // The blank depends on the number of calls, not on the text so far. Rule values may be
      // empty, so "S1", "" and "S3" give two blanks between S1 and S3.
      if (appended++ > 0) line.push_back(' ');
      line.append(value.Utf8());
    };
    // A keyword the rule knows is answered by the rule alone: the mapping table is not asked, even
    // if the rule gives nothing.
    const int at = bl_ ? names.Locate(keyword) : 0;
    if (at != 0) {
      for (const auto& context : contexts) {
        ORNListValORNUnicodeString values;
        (void)mapping::ComputeRuleAttributeValues(context.Get(), names, nullptr, values);
        // A full set of values also guarantees that place `at` exists; a part whose rule gave
        // fewer adds nothing to the line.
        if (values.Size() == names.Size()) append(values.At1(at));
      }
    } else {
      std::optional<ORNUnicodeString> attribute;
      bool instance = false;
      if (FAILED(mapping_->GetAttributeName(&type, &keyword, &attribute, &instance)) || !attribute ||
          attribute->IsEmpty())
        continue;
      for (const auto& spool : spools) {
        ORNUnicodeString value;
        if (SUCCEEDED(ORNEnsPLMServices::GetAttribute(spool.Get(), *attribute, value, instance)) && !value.IsEmpty())
          append(value);
      }
    }
    if (!line.empty()) AttributeLine(keyword, ORNUnicodeString(line));
  }
}

}  // namespace

// The sink is tested here because the HeaderWriter constructor already dereferences it; the other
// inputs are left to Write. Running out of memory is answered as a result code and does not reach
// the caller as an exception.
HRESULT WritePcfHeader(const HeaderInputs& in) {
  if (in.sink == nullptr) return E_INVALIDARG;
  try {
    HeaderWriter writer(in);
    return writer.Write();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT GetCurrentUserFullName(ORNUnicodeString& full_name) {
  ORNUnicodeString id;
  if (FAILED(ORNWPXNavConnectionServices::GetCurrentUserId(id)) || id.IsEmpty()) return E_FAIL;
  ORNPLMUserInfoCache* cache = ORNPLMUserInfoCache::GetCache();
  ORNPtr<ORNPLMUserInfo> info;
  if (cache == nullptr || FAILED(cache->GetInfo(id, info)) || !info) return E_FAIL;
  // Read into a local first, so full_name keeps its old text whenever the answer is E_FAIL.
  ORNUnicodeString name;
  if (FAILED(info->GetFullName(name))) return E_FAIL;
  full_name = name;
  return S_OK;
}

}  // namespace pcf
