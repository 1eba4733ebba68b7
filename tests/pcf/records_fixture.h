// A session on the record writers' fixture (one part of each record shape)
// with the run's units in millimetres and its error log caught in a string.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "filehost/model/model.h"
#include "filehost/project/session.h"
#include "filehost/project/settings.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"
#include "mapping/iso_attribute_mapping.h"
#include "mapping/record_call.h"
#include "pcf/component_record.h"
#include "output/pcf_output.h"
#include "output/run_units.h"
#include "pcf/record_family.h"
#include "scratch_dir.h"

namespace records_test {

// Units per metre, as the unit set-up stores them.
inline constexpr double kMillimetres = 1000.0;
inline constexpr double kInches = 39.37007874015748;

enum class Method { New, Old };

class RecordsFixture : public testing::Test {
 protected:
  // The project folder the session opens.
  virtual std::string Project() const { return PCFGEN_FIXTURES "/records/shapes"; }

  void SetUp() override {
    filehost::LoadErrors errors;
    session_ = filehost::Session::Open(Project(), errors);
    for (const auto& e : errors) ADD_FAILURE() << e.Render();
    ASSERT_TRUE(session_);
    saved_units_ = pcf::LatestRunUnits();
    ResetOutput();
    UseUnits("mm", kMillimetres);
    pcf::ThePcfOutput().error_log_stream = &log_;
  }
  void TearDown() override {
    ResetOutput();
    pcf::LatestRunUnits() = saved_units_;
    session_.reset();
  }
  static void ResetOutput() {
    auto& out = pcf::ThePcfOutput();
    out.Reset();
    out.old_write_method = false;
    out.locale_decimal_point = ORNUnicodeString(".");
    out.locale_uses_point = true;
  }
  // The run's units: the writers are handed them in their sink, the
  // geometry service answers in them as the latest set-up's.
  static void UseUnits(const char* bore_unit, double factor) {
    pcf::RunUnits& units = pcf::LatestRunUnits();
    units.co_ords_factor = factor;
    units.bore_factor = factor;
    units.metric = pcf::IsMetricBoreUnit(ORNUnicodeString(bore_unit));
  }
  // A sink of the run's PCF output in the run's units, writing into `stream` with the old method.
  static pcf::PcfSink Sink(std::ostream* stream) {
    return pcf::PcfSink(pcf::ThePcfOutput(), stream, pcf::LatestRunUnits());
  }
  void SetSwitch(const char* name, bool on) { session_->GetSettings().switches[name] = on; }
  ORNPtr<ORNBaseUnknown> Part(const char* id) {
    auto part = session_->GetModel().FindObject(id);
    EXPECT_TRUE(part) << id;
    return part;
  }
  std::string Log() const { return log_.str(); }
  // The log without the entries of bolts the bolt table has no row for: the
  // shapes fixture's has none, and every record with a size asks for its bolts.
  std::string LogWithoutMissingBolts() const {
    std::string log = Log();
    const std::string no_bolt = "\n[ISO-BoltMapping]\nThe ISOBoltMapping table has no bolt for ";
    for (std::size_t at = log.find(no_bolt); at != std::string::npos; at = log.find(no_bolt))
      log.erase(at, log.find("  \n", at) + 3 - at);
    return log;
  }

  // What `write` puts into the PCF: with the new method through a PCF file
  // at `path`, with the old one into a stream it is handed.
  template <class Write>
  static std::string Written(Method method, const std::string& path, Write&& write) {
    auto& out = pcf::ThePcfOutput();
    out.old_write_method = method == Method::Old;
    if (method == Method::Old) {
      std::ostringstream stream;
      write(Sink(&stream));
      return stream.str();
    }
    EXPECT_EQ(out.OpenPcfFile(ORNUnicodeString(path)), S_OK);
    write(Sink(nullptr));
    EXPECT_EQ(out.ClosePcfFile(), S_OK);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::unique_ptr<filehost::Session> session_;

 private:
  pcf::RunUnits saved_units_;
  std::ostringstream log_;
};

// The fixture with an attribute mapping service and a scratch folder, for
// writing one member record of a part.
class MemberRecordsFixture : public RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    mapping_ = MakeObject<ORNEPipISOAttributeMapping>();
  }
  void TearDown() override {
    mapping_.Reset();
    RecordsFixture::TearDown();
  }

  // The record of part `id` written as member `code` with SKEY `skey`.
  std::string Write(Method method, int code, const char* id, const char* skey, HRESULT* hr = nullptr,
                    std::string* skey_after = nullptr) {
    const pcf::MemberSpec* member = pcf::FindMember(code);
    EXPECT_NE(member, nullptr) << code;
    if (member == nullptr) return {};
    return WriteBy([member](const mapping::RecordCall& call) { return pcf::WriteComponentRecord(*member, call); },
                   method, id, skey, hr, skey_after);
  }

  // The record of part `id` written by `writer` (a record writer taking the call).
  template <class Writer>
  std::string WriteBy(Writer&& writer, Method method, const char* id, const char* skey, HRESULT* hr = nullptr,
                      std::string* skey_after = nullptr) {
    auto part = Part(id);
    mapping::RecordCall call;
    call.component = part.Get();
    call.mapping = mapping_.Get();
    call.skey = mapping::Skey(skey);
    HRESULT result = E_UNEXPECTED;
    const std::string text = Written(method, scratch_.Path("record.pcf"), [&](const pcf::PcfSink& sink) {
      call.sink = &sink;
      result = writer(call);
    });
    if (hr != nullptr) *hr = result;
    // The call's SKEY is the run's: a writer extends only its own copy.
    if (skey_after != nullptr) *skey_after = call.skey.c_str();
    return text;
  }

  ORNPtr<ORNICluISOAttributeMapping> mapping_;
  testing_support::ScratchDir scratch_;
};

}  // namespace records_test
