// The generation run: GeneratePCF opens the error log and the PCF, sets up
// the units, writes the header and every component, and closes everything
// on every path.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "generation/barrier.h"
#include "generation/generator.h"
#include "generation/run_steps.h"
#include "generation/unit_setup.h"
#include "host/design.h"
#include "host/geometry.h"
#include "host/piping_mapping.h"
#include "host/runtime.h"
#include "mapping/classification.h"
#include "mapping/identity_table.h"
#include "mapping/run_registry.h"
#include "mapping/table_access.h"
#include "mapping/tapping_record.h"
#include "output/error_log.h"
#include "output/pcf_output.h"
#include "output/pcf_sink.h"
#include "output/run_units.h"
#include "pcf/component_record.h"
#include "vocabulary/vocabulary.h"

namespace generation {
namespace {

constexpr const char* kUnknownType = "ISO_UNKNOWN_TYPE";
constexpr const char* kMappingFailedSubject = "Attribute Mapping failed!!!!";
constexpr const char* kEndConnectionSubject = "END-CONNECTION";
// Before the reason of a component whose record was cut short: its first
// lines are in the PCF.
constexpr const char* kPartlyWritten = "partly written: ";

namespace key {
constexpr const char* kPRMMappingError = "PRMMappingError";
constexpr const char* kUnitSetupFailed = "NoISOGenLicnoUnitERR_1008";
constexpr const char* kSymbolNotFound = "SymbolNotFound";
constexpr const char* kInvalidSymbolNameMsg = "InvalidSymbolNameMsg";
constexpr const char* kInvalidSymbolName = "InvalidSymbolName";
constexpr const char* kWriterFailed = "PcfGenerationERR_1001";
constexpr const char* kMandatoryAttr = "PCFGenerationError_MANDAttr";
constexpr const char* kSuccess = "SuccessMessage";
// Not in the original key set: a PCF or log that could not be written whole.
constexpr const char* kPcfWriteError = "PCFWriteError";
constexpr const char* kLogWriteError = "ErrorLogWriteError";
// Not in the original key set: another run writes the same PCF now.
constexpr const char* kPcfInUse = "PCFInUse";
}  // namespace key

// One call of GeneratePCF. Every failure jumps to Close(), which leaves the
// module-wide records as a run must find them.
class Run {
 public:
  Run(ORNL3dISOGenCreate& generator, const ORNUnicodeString& pcf_path, const ORNUnicodeString& log_path,
      bool* split_points)
      : gen_(generator), pcf_path_(pcf_path), log_path_(log_path), split_points_(split_points) {}

  HRESULT Execute(ORNUnicodeString& error_key);

 private:
  HRESULT Body();
  HRESULT OpenLogAndKeywords();
  HRESULT SymbolPass();
  HRESULT DispatchPass();
  HRESULT Dispatch(int j, ORNBaseUnknown* component, const ORNUnicodeString& symbol);
  void EndConnectionPass();
  void Close(HRESULT& hr);

  // Where the writers write, in the run's units.
  pcf::PcfSink Sink() const {
    pcf::PcfOutput& out = pcf::ThePcfOutput();
    return pcf::PcfSink(out, out.OldMethodStream(), units_);
  }

  ORNUnicodeString Message(const char* key) const { return catalog_.GetCatalogMsg(key).BuildMessage(); }
  // An entry goes under its own block's heading: the heading is written again
  // when anything else was logged since the block's last entry, so a list of
  // one kind of problem never continues under another heading.
  void LogProblem(const char* catalog_key, bool first, const ORNUnicodeString& entry) {
    std::ostream* log = pcf::ThePcfOutput().error_log_stream;
    const bool heading = first || last_block_ != catalog_key || log == nullptr || log->tellp() != last_block_end_;
    (void)pcf::LogErrorEntry(Message(catalog_key), heading, entry);
    last_block_ = catalog_key;
    if (log != nullptr) last_block_end_ = log->tellp();
  }

  ORNL3dISOGenCreate& gen_;
  const ORNUnicodeString& pcf_path_;
  const ORNUnicodeString& log_path_;
  bool* split_points_;

  ORNMsgCatalog catalog_;
  pcf::RunUnits units_;  // filled once by the unit set-up
  std::string last_block_;              // catalog key of the last problem logged
  std::streampos last_block_end_ = -1;  // where the log stood after it
  bool g_ = false, s2_ = false;
  ORNUnicodeString error_key_;
  ORNUnicodeString last_type_keyword_{kUnknownType};
  ORNPtr<ORNICluISOAttributeMapping> mapping_;
  ORNPtr<ORNIStringList> spool_keywords_;
  ORNListValORNBaseUnknown_var resolved_;
  ORNListValORNUnicodeString symbols_;
  ORNListValORNUnicodeString end_styles_;
  mapping::WrittenSupports written_supports_;
  mapping::SupportIdIndex written_support_ids_{written_supports_.ids};
  // Supports on the route of a selected pipe: the pipe writes them where
  // they sit, whichever comes first in the selection; the run writes one
  // itself only when its pipe did not (their indices in resolved_).
  mapping::IdentityTable<const void*, mapping::NoValue> carried_supports_;
  std::vector<int> deferred_supports_;
  bool dispatching_deferred_ = false;
  int symbol_misses_ = 0;  // S
  int f_ = 0, h_ = 0;      // problem counters F and H
};

HRESULT Run::Execute(ORNUnicodeString& error_key) {
  // An exception ends the body like any failure: Close still logs the
  // summary under the exception's key and closes everything.
  HRESULT hr = Barrier([this] { return Body(); }, [this](HRESULT failure) { SetExceptionKey(error_key_, failure); });
  Close(hr);
  error_key = error_key_;
  return hr;
}

HRESULT Run::Body() {
  (void)catalog_.LoadMsgCatalog(ORN_CATALOG_CLU);
  // The write method is the one captured when the module was loaded.
  g_ = orn::sw::DomainSwitchOn(orn::sw::kPCFGeneration);
  s2_ = orn::sw::DomainSwitchOn(orn::sw::kPCFGeneStep2);

  if (gen_.InputObjects.Size() == 0) return E_FAIL;
  mapping::TheRunRegistry().Rebuild(gen_.InputObjects, gen_.SelectionKind);

  if (HRESULT hr = OpenLogAndKeywords(); FAILED(hr)) return hr;

  auto& out = pcf::ThePcfOutput();
  if (HRESULT hr = out.OpenPcfFile(pcf_path_); FAILED(hr)) {
    if (out.old_write_method) *out.error_log_stream << "ISOGEN Error: Not Able to Open the PCF File \n";
    if (hr == ORN_E_FILE_IN_USE) {
      error_key_ = key::kPcfInUse;
      last_type_keyword_ = pcf_path_;  // the summary line names the file
    }
    return hr;
  }

  if (FAILED(SetUpUnits(gen_, s2_, pcf::LatestRunUnits(), units_))) {
    error_key_ = key::kUnitSetupFailed;
    return E_FAIL;
  }
  pcf::LatestRunUnits() = units_;
  const pcf::PcfSink sink = Sink();

  ORNBaseUnknown* first = gen_.InputObjects.At1(1).Get();
  if (first == nullptr) return E_FAIL;
  const HeaderInputs header{gen_.Occurrence.Get(), first, &sink, gen_.PipelineKeywords.Get(), spool_keywords_.Get(),
                            &pcf_path_, &gen_.InputObjects};
  if (FAILED(WritePcfHeader(header))) return E_FAIL;

  mapping_.Reset();
  if (FAILED(gen_.GetAttributeMapping(mapping_.Put())) || !mapping_) return E_FAIL;

  if (HRESULT hr = SymbolPass(); FAILED(hr)) return hr;
  HRESULT hr = DispatchPass();
  if (FAILED(hr)) return hr;

  EndConnectionPass();
  return RunMaterialsPass(gen_.InputObjects, sink, written_supports_);
}

HRESULT Run::OpenLogAndKeywords() {
  gen_.ComponentKeywords.Reset();
  gen_.PipelineKeywords.Reset();
  auto& out = pcf::ThePcfOutput();
  if (FAILED(out.OpenErrorLog(log_path_))) return ORN_E_CANNOT_OPEN_FILE;

  HRESULT hr = gen_.GetAttributeMapping(mapping_.Put());
  if (SUCCEEDED(hr)) {
    const ORNUnicodeString pipeline("Pipeline"), component("Component"), spool("Spool");
    hr = mapping_->ListISOAttributeNames(&pipeline, gen_.PipelineKeywords.Put());
    if (SUCCEEDED(hr)) hr = mapping_->ListISOAttributeNames(&component, gen_.ComponentKeywords.Put());
    if (SUCCEEDED(hr)) hr = mapping_->ListISOAttributeNames(&spool, spool_keywords_.Put());
  }
  mapping_.Reset();
  if (FAILED(hr)) (void)pcf::LogCatalogError(kMappingFailedSubject, key::kPRMMappingError);
  if (FAILED(hr) || !gen_.PipelineKeywords || !gen_.ComponentKeywords || !spool_keywords_) {
    error_key_ = key::kPRMMappingError;
    return E_FAIL;
  }

  *out.error_log_stream << "ISOGEN Error Log File \n";
  const ORNUnicodeString now = ORNTime::GetCurrentLocalTime().ConvertToString("%d/%m/%Y %H:%M:%S");
  *out.error_log_stream << "Time: " << ORNConvertTo8Bit(now) << "\n";
  return S_OK;
}

HRESULT Run::SymbolPass() {
  for (const auto& object : gen_.InputObjects) {
    if (!object) return E_FAIL;
    ORNUnicodeString symbol, end_style;
    (void)mapping::ResolveSymbolName(object.Get(), symbol, end_style);
    if (symbol.IsEmpty()) {
      ++symbol_misses_;
      error_key_ = key::kSymbolNotFound;
      LogProblem(key::kSymbolNotFound, symbol_misses_ == 1, pcf::LogIdOf(object.Get()));
      continue;
    }
    resolved_.Append(object);
    symbols_.Append(symbol);
    if (g_) end_styles_.Append(end_style);
  }
  return S_OK;
}

HRESULT Run::DispatchPass() {
  // The supports the selected pipes carry, so that one selected before its
  // pipe waits for it.
  for (const auto& object : resolved_) {
    auto route = Query<ORNIL3dRoute>(object);
    ORNListValORNBaseUnknown_var supports;
    ORNListValInt points;
    if (!route || FAILED(route->ListRouteSupports(&supports, &points))) continue;
    for (const auto& support : supports)
      if (support) (void)carried_supports_.Insert(Query<ORNBaseUnknown>(support).Get(), {});
  }
  HRESULT hr = S_OK;
  for (int j = 1; j <= resolved_.Size(); ++j) {
    if (FAILED(hr)) break;
    hr = Dispatch(j, resolved_.At1(j).Get(), symbols_.At1(j));
  }
  // A carried support its pipe did not write (the pipe failed before its
  // supports, or is no PIPE) is written where the support itself sits.
  dispatching_deferred_ = true;
  for (const int j : deferred_supports_) {
    if (FAILED(hr)) break;
    hr = Dispatch(j, resolved_.At1(j).Get(), symbols_.At1(j));
  }
  return hr;
}

HRESULT Run::Dispatch(int j, ORNBaseUnknown* component, const ORNUnicodeString& symbol) {
  int type_code = 0;
  last_type_keyword_ = ORNUnicodeString();
  mapping::Skey skey;
  if (component == nullptr) return E_FAIL;

  const ORNUnicodeString* option = nullptr;
  if (g_ && j <= end_styles_.Size() && !end_styles_.At1(j).IsEmpty()) option = &end_styles_.At1(j);

  const HRESULT classified =
      mapping::ClassifyComponent(component, symbol, option, type_code, last_type_keyword_, skey);
  // Built only for a logged problem: it costs a host call per component.
  const auto entry = [&] { return ORNUnicodeString(pcf::LogIdOf(component)).Append(" OR ").Append(symbol); };
  if (FAILED(classified) || type_code == 0 || last_type_keyword_.IsEmpty()) {
    ++f_;
    error_key_ = key::kInvalidSymbolNameMsg;
    // A keyword that names no type is the table's word; without one the rows gave nothing to take.
    const std::string reason = SUCCEEDED(classified) && !last_type_keyword_.IsEmpty()
                                   ? "the ISO component \"" + last_type_keyword_.Utf8() + "\" is no type this version knows"
                                   : "no row of ISOSymbols for it gives both an ISO symbol and an ISO component";
    if (last_type_keyword_.IsEmpty()) last_type_keyword_ = symbol;
    LogProblem(key::kInvalidSymbolName, f_ == 1, entry().Append(" (").Append(reason).Append(")"));
    return FAILED(classified) ? classified : S_OK;
  }

  const vocabulary::Term* type = vocabulary::FindType(type_code);
  if (type == nullptr || type->writer == vocabulary::Writer::None) {
    ++f_;
    ++h_;
    LogProblem(key::kInvalidSymbolName, f_ == 1,
               entry().Append(" (").Append(last_type_keyword_).Append(" has no PCF record)"));
    return S_OK;
  }
  if ((type_code == mapping::kTypeTeeSetOn || type_code == mapping::kTypeTeeStub) && !s2_) return S_OK;
  if (type_code == mapping::kTypeSupport) {
    ORNUnicodeString id;
    if (FAILED(ORNEnsPLMServices::GetPLMID(component, id))) return E_FAIL;
    if (written_support_ids_.Holds(id)) return S_OK;
    if (!dispatching_deferred_ && carried_supports_.Holds(Query<ORNBaseUnknown>(component).Get())) {
      deferred_supports_.push_back(j);
      return S_OK;
    }
  }

  const pcf::PcfSink sink = Sink();
  const mapping::RecordCall call{component,         mapping_.Get(),     &sink,        skey, &written_supports_,
                                 &gen_.InputObjects, gen_.SelectionKind, split_points_};
  auto& out = pcf::ThePcfOutput();
  (void)out.TakeFailureReason();
  const std::uint64_t before = out.BytesWritten();
  const HRESULT written = CallRecordWriter(*type, call);
  // A writer may answer that it wrote nothing and the run is to go on.
  const bool not_written = written == pcf::kRecordNotWritten;
  if (SUCCEEDED(written) && !not_written) return written;
  const bool partly = out.BytesWritten() != before;
  std::string reason = out.TakeFailureReason();
  if (reason.empty()) reason = "its " + last_type_keyword_.Utf8() + " record writer stopped; the lines above say where";

  if (type_code == mapping::kTypePipe) {
    ++h_;
    LogProblem(key::kInvalidSymbolName, h_ == 1, "PIPE_BEND\tPBBW\tBEND");
  } else if (type_code == mapping::kTypeWeld) {
    ++h_;
    LogProblem(key::kInvalidSymbolName, h_ == 1, "TEE-SET-ON\tTESO\tTEE-SET-ON");
  }
  ++f_;
  LogProblem(key::kWriterFailed, f_ == 1,
             entry().Append(" (").Append(partly ? kPartlyWritten : "").Append(reason).Append(")"));
  if (not_written) return S_OK;
  if (!g_ || resolved_.Size() == 1) return written;
  return S_OK;
}

// A joint the pass could not read is a failed writer of its object; the
// materials section follows all the same.
void Run::EndConnectionPass() {
  ORNListValORNBaseUnknown_var unusable;
  const HRESULT hr =
      RunEndConnectionPass(gen_.Occurrence.Get(), gen_.InputObjects, mapping_.Get(), Sink(), unusable);
  if (SUCCEEDED(hr)) return;
  if (unusable.Size() == 0) {
    ++f_;
    LogProblem(key::kWriterFailed, f_ == 1, ORNUnicodeString(kEndConnectionSubject));
  }
  for (const auto& object : unusable) {
    ++f_;
    const ORNUnicodeString entry = ORNUnicodeString(pcf::LogIdOf(object.Get())).Append(" OR ");
    LogProblem(key::kWriterFailed, f_ == 1, ORNUnicodeString(entry).Append(kEndConnectionSubject));
  }
}

void Run::Close(HRESULT& hr) {
  auto& out = pcf::ThePcfOutput();
  const bool pcf_was_open = out.IsPcfOpen();
  // Only a run that got to its end has written the whole PCF.
  const HRESULT pcf_closed = out.ClosePcfFile(/*complete=*/SUCCEEDED(hr));
  mapping_.Reset();
  spool_keywords_.Reset();

  // A PCF that could not be written whole must not pass for a finished one.
  // The write failure is the run's one summary line, whatever failed after it.
  if (pcf_was_open && FAILED(pcf_closed)) {
    hr = E_FAIL;
    error_key_ = key::kPcfWriteError;
    ORNUnicodeString subject = pcf_path_;
    if (!out.PartialPath().IsEmpty())
      subject.Append(" (what was written is in ").Append(out.PartialPath()).Append(")");
    (void)pcf::LogCatalogError(subject, key::kPcfWriteError);
  } else if (FAILED(hr)) {
    if (error_key_.IsEmpty()) error_key_ = key::kMandatoryAttr;
    (void)pcf::LogCatalogError(last_type_keyword_, error_key_.c_str());
  }
  const bool log_was_open = out.error_log_stream != nullptr;
  if (FAILED(out.CloseErrorLog()) && log_was_open && SUCCEEDED(hr)) {
    hr = E_FAIL;
    error_key_ = key::kLogWriteError;
  }
  out.Reset();
  if (SUCCEEDED(hr) && error_key_.IsEmpty()) error_key_ = key::kSuccess;
  mapping::TheRunRegistry().Clear();
  mapping::TappingPending() = false;
}

}  // namespace
}  // namespace generation

HRESULT ORNL3dISOGenCreate::GeneratePCF(const ORNUnicodeString& pcf_path, const ORNUnicodeString& error_log_path,
                                        ORNUnicodeString& error_key, bool* split_points) {
  // The last resort when even closing threw: drop every module-wide record.
  const auto drop_run = [&](HRESULT hr) {
    mapping::TheRunRegistry().Clear();
    pcf::ThePcfOutput().Reset();
    mapping::TappingPending() = false;
    generation::SetExceptionKey(error_key, hr);
  };
  return generation::Barrier(
      [&] {
        // What the services read of the tables is kept until the run closes.
        const mapping::RunTables tables;
        generation::Run run(*this, pcf_path, error_log_path, split_points);
        return run.Execute(error_key);
      },
      drop_run);
}
