// Whole PCF headers of small projects against golden files (both write
// methods), and the header's failure paths.
#include "pcf/header.h"

#include <gtest/gtest.h>

#include "stub_generator.h"
#include "text_compare.h"
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "filehost/model/model.h"
#include "filehost/project/session.h"
#include "filehost/project/settings.h"
#include "host/business_rule.h"
#include "host/design.h"
#include "host/isogen.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"
#include "mapping/iso_attribute_mapping.h"
#include "output/pcf_output.h"
#include "output/pcf_sink.h"
#include "output/run_units.h"

namespace {

namespace fs = std::filesystem;

// Unit texts as a run would receive them, in any letter case; an empty text means the unit is not
// stated.
struct Units {
  const char* bore;
  const char* co_ords;
  const char* length;
  const char* weight;
  const char* bolt_dia;
  const char* bolt_length;
};
constexpr Units kMetric{"mm", "MM", "MM", "KGS", "", ""};
// The empty bolt diameter and the lower-case bolt length exercise the fallback and the
// upper-casing that BoltUnitsFollowTheStep2Switch spells out.
constexpr Units kImperial{"INCH", "INCH", "INCH", "LBS", "", "mm"};

using pcfgen::test::ReadFile;

// Byte-for-byte comparison, reported at the first differing line.
void ExpectGolden(const std::string& actual, const std::string& golden_path) {
  // Called before the existence check, so that a run with UPDATE_GOLDEN=1 can create a golden file
  // that is not there yet.
  const std::string expected = pcfgen::test::GoldenText(golden_path, actual);
  // ASSERT leaves only this helper; the calling loop goes on with its next case.
  ASSERT_TRUE(fs::exists(golden_path)) << golden_path << " is missing (run with UPDATE_GOLDEN=1 to write it)";
  EXPECT_TRUE(pcfgen::test::SameText(actual, expected)) << golden_path;
}

// Tests with several cases call Open, SetUnits, WriteHeader and TearDown once per case, and the
// framework calls TearDown once more at the end. TearDown must therefore stand being run twice in
// a row.
class Header : public testing::Test {
 protected:
  void Open(const std::string& fixture) {
    filehost::LoadErrors errors;
    session_ = filehost::Session::Open(PCFGEN_FIXTURES "/header/" + fixture, errors);
    ASSERT_TRUE(session_) << (errors.empty() ? "" : errors[0].Render());
    // The process id keeps test processes running side by side apart, and the counter separates
    // the cases within one process, so no two cases share a directory.
    static int counter = 0;
    dir_ = (fs::temp_directory_path() / ("pcfgen-hH-" + std::to_string(::getpid()) + "-" +
                                          std::to_string(counter++)))
               .string();
    fs::create_directories(dir_);
  }
  // The output object is shared by the whole process, so its state and write method are put back
  // here; otherwise an old-method case would leak into the next one. Clearing the texts matters
  // too: a case that opens no log would otherwise be checked against the previous case's log.
  void TearDown() override {
    auto& out = pcf::ThePcfOutput();
    out.Reset();
    out.old_write_method = false;
    units_ = pcf::RunUnits{};
    session_.reset();
    // dir_ is still empty if the first Open failed before naming a directory. On the second call
    // the directory is already gone, which remove_all accepts.
    if (!dir_.empty()) fs::remove_all(dir_);
    pcf_text_.clear();
    log_text_.clear();
  }

  // Starts from a fresh RunUnits, so nothing but these six texts carries over into the case.
  void SetUnits(const Units& u) {
    units_ = pcf::RunUnits{};
    units_.bore_text = u.bore;
    units_.co_ords_text = u.co_ords;
    units_.length_text = u.length;
    units_.weight_text = u.weight;
    units_.bolt_dia_text = u.bolt_dia;
    units_.bolt_length_text = u.bolt_length;
  }

  static ORNPtr<ORNIStringList> Keywords(const char* type) {
    auto mapping = MakeObject<ORNEPipISOAttributeMapping>();
    const ORNUnicodeString t(type);
    ORNPtr<ORNIStringList> list;
    // Falls back to an empty list, so callers get a non-null pointer even when the mapping fails.
    // A case that needs missing keywords must leave the inputs unset instead.
    if (FAILED(mapping->ListISOAttributeNames(&t, list.Put())) || !list) list = orn::MakeStringList({});
    return list;
  }

  // Writes the header of `first` into "<dir>/LINE-1.pcf"; the text and the log come back.
  // `selection` (ids) becomes the input objects; without it every object counts as selected.
  HRESULT WriteHeader(const char* first, bool old_method, bool with_stream = true,
                      const std::vector<std::string>* selection = nullptr) {
    auto& out = pcf::ThePcfOutput();
    out.old_write_method = old_method;
    pcf_path_ = dir_ + "/LINE-1.pcf";
    log_path_ = dir_ + "/LINE-1.log";
    EXPECT_EQ(out.OpenErrorLog(ORNUnicodeString(log_path_)), S_OK);
    EXPECT_EQ(out.OpenPcfFile(ORNUnicodeString(pcf_path_)), S_OK);

    // HeaderInputs takes plain pointers, so the owning locals here must live until WritePcfHeader
    // has returned.
    auto occurrence = Query<ORNIPLMNavOccurrence>(session_->GetModel().Root());
    auto first_object = session_->GetModel().FindObject(first);
    auto pipeline_keywords = Keywords("Pipeline");
    auto spool_keywords = Keywords("Spool");
    const ORNUnicodeString path(pcf_path_);

    pcf::HeaderInputs in;
    in.occurrence = occurrence.Get();
    in.first_object = first_object.Get();
    // A null stream here is how a test asks for the old method without anything to write to.
    const pcf::PcfSink sink(out, with_stream ? out.OldMethodStream() : nullptr, units_);
    in.sink = &sink;
    in.pipeline_keywords = pipeline_keywords.Get();
    in.spool_keywords = spool_keywords.Get();
    in.pcf_path = &path;
    // Declared outside the branch because the inputs keep its address. Without a selection the
    // pointer is left unset, which differs from passing an empty list.
    ORNListValORNBaseUnknown_var input_objects;
    if (selection != nullptr) {
      for (const auto& id : *selection) input_objects.Append(session_->GetModel().FindObject(id));
      in.input_objects = &input_objects;
    }
    const HRESULT hr = pcf::WritePcfHeader(in);
    // Both files are closed before they are read back, so that buffered text has reached the disk.
    EXPECT_EQ(out.ClosePcfFile(), S_OK);
    EXPECT_EQ(out.CloseErrorLog(), S_OK);
    pcf_text_ = ReadFile(pcf_path_);
    log_text_ = ReadFile(log_path_);
    return hr;
  }

  std::unique_ptr<filehost::Session> session_;
  std::string dir_, pcf_path_, log_path_, pcf_text_, log_text_;
  pcf::RunUnits units_;  // the run's, handed to the header in its sink
};

struct GoldenCase {
  const char* fixture;
  const char* first;
  Units units;
};

// Both write methods are compared with the same golden file, which also proves that they give
// identical bytes.
TEST_F(Header, MatchesGoldenFilesInBothWriteMethods) {
  const GoldenCase cases[] = {
      {"metric", "PIPE-1", kMetric},            // table values, empty and missing attributes left out
      {"imperial_spools", "PIPE-1", kImperial},  // step-2 bolt units, user name, spools, regression date
      {"rule", "PIPE-2", kMetric},              // rule values, linked parts (preference on)
      {"no_group", "PUMP-1", kMetric},          // NO_PIPING_LINE and nothing else of the pipeline
  };
  for (const GoldenCase& c : cases) {
    for (const bool old_method : {false, true}) {
      SCOPED_TRACE(std::string(c.fixture) + (old_method ? " (old method)" : ""));
      Open(c.fixture);
      SetUnits(c.units);
      EXPECT_EQ(WriteHeader(c.first, old_method), S_OK) << log_text_;
      ExpectGolden(pcf_text_, PCFGEN_FIXTURES "/header/" + std::string(c.fixture) + "/expected.pcf");
      TearDown();
    }
  }
}

// With the switch off, both bolt lines follow the general length unit and the bolt texts are
// ignored: length "mm" gives MM twice despite INCH. With it on, the bolt length has its own unit,
// while an empty diameter falls back to the length unit: "inch" and "mm" give INCH and MM. If that
// length unit is empty too, the diameter line is left out.
TEST_F(Header, BoltUnitsFollowTheStep2Switch) {
  struct {
    bool step2;
    Units units;
    const char* bolt_lines;
  } const cases[] = {
      {false, {"MM", "MM", "mm", "KGS", "INCH", "INCH"}, "UNITS-BOLT-LENGTH MM\nUNITS-BOLT-DIA MM\n"},
      {true, {"MM", "MM", "mm", "KGS", "", "inch"}, "UNITS-BOLT-LENGTH INCH\nUNITS-BOLT-DIA MM\n"},
      {true, {"MM", "MM", "", "KGS", "", "INCH"}, "UNITS-BOLT-LENGTH INCH\n"},
      {false, {"MM", "MM", "", "KGS", "INCH", "INCH"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("step2 ") + (c.step2 ? "on" : "off") + ", length \"" + c.units.length + "\"");
    Open("metric");
    // Set after Open, since each case gets a new session with its own settings.
    session_->GetSettings().switches[orn::sw::kPCFGeneStep2] = c.step2;
    SetUnits(c.units);
    EXPECT_EQ(WriteHeader("PIPE-1", false), S_OK);
    const std::string before = "UNITS-CO-ORDS MM\n";
    const std::size_t from = pcf_text_.find(before);
    const std::size_t to = pcf_text_.find("UNITS-WEIGHT");
    // Both positions must be found before the text is cut, because substr throws on a start beyond
    // the end.
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    // Comparing everything between the co-ordinate and weight lines also fixes the order, length
    // before diameter, and catches extra lines.
    EXPECT_EQ(pcf_text_.substr(from + before.size(), to - from - before.size()), c.bolt_lines);
    TearDown();
  }
}

// In all four cases the PCF stays empty; they differ in the result code and in whether the log
// names the first object. Only the refused generator leaves a log line.
TEST_F(Header, FailuresWriteNothingOrStopWithALogLine) {
  enum class Fault { None, NoPreference, NoGenerator, NoStream, NoKeywords };
  struct {
    Fault fault;
    HRESULT result;
    bool logged;
  } const cases[] = {
      {Fault::NoStream, E_INVALIDARG, false},
      {Fault::NoKeywords, E_INVALIDARG, false},
      {Fault::NoPreference, E_UNEXPECTED, false},
      {Fault::NoGenerator, E_FAIL, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    Open("metric");
    SetUnits(kMetric);
    // Faults are set on the open session, so they end with the case and must be set after Open.
    if (c.fault == Fault::NoPreference) session_->GetFaults().FailOperation("ORNIEscItmPreference::GetInterface");
    if (c.fault == Fault::NoGenerator) session_->GetFaults().RefuseInterface("ORNIL3dISOGenCreate");
    HRESULT hr = S_OK;
    // WriteHeader always supplies keyword lists, so this case fills the inputs itself and leaves
    // them out. It opens no log, which is why log_text_ stays empty.
    if (c.fault == Fault::NoKeywords) {
      auto& out = pcf::ThePcfOutput();
      ASSERT_EQ(out.OpenPcfFile(ORNUnicodeString(dir_ + "/LINE-1.pcf")), S_OK);
      pcf::HeaderInputs in;
      const pcf::PcfSink sink(out, out.OldMethodStream(), units_);
      in.sink = &sink;
      auto occurrence = Query<ORNIPLMNavOccurrence>(session_->GetModel().Root());
      auto first = session_->GetModel().FindObject("PIPE-1");
      in.occurrence = occurrence.Get();
      in.first_object = first.Get();
      hr = pcf::WritePcfHeader(in);
      EXPECT_EQ(out.ClosePcfFile(), S_OK);
      pcf_text_ = ReadFile(dir_ + "/LINE-1.pcf");
    } else {
      // Only the missing-stream case uses the old method; the generator and preference cases run
      // the new one with a stream.
      hr = WriteHeader("PIPE-1", c.fault == Fault::NoStream, c.fault != Fault::NoStream);
    }
    EXPECT_EQ(hr, c.result);
    EXPECT_EQ(pcf_text_, "");
    EXPECT_EQ(log_text_.find("For : PIPE-1") != std::string::npos, c.logged) << log_text_;
    TearDown();
  }
}

// Only spools of selected parts are reported, each once however many of its
// parts the line holds.
TEST_F(Header, SpoolLinesComeFromTheSelectedParts) {
  // PIPE-1 brings Spool A and PIPE-2 Spool B, while adding EL-1 or PIPE-3 brings no further name.
  // ATTRIBUTE5 appears only when Spool A is reported, so the last selection, with PIPE-3 given
  // twice, has just the Spool B line.
  const struct {
    std::vector<std::string> selection;
    const char* spool_lines;
  } cases[] = {
      {{"PIPE-1", "EL-1", "PIPE-2", "PIPE-3"}, "    ATTRIBUTE4 Spool A Spool B\n    ATTRIBUTE5 RAL 5010\n"},
      {{"PIPE-1", "PIPE-3"}, "    ATTRIBUTE4 Spool A\n    ATTRIBUTE5 RAL 5010\n"},
      {{"PIPE-1", "PIPE-2"}, "    ATTRIBUTE4 Spool A Spool B\n    ATTRIBUTE5 RAL 5010\n"},
      {{"PIPE-3", "PIPE-2", "PIPE-3"}, "    ATTRIBUTE4 Spool B\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selection.size());
    Open("imperial_spools");
    SetUnits(kImperial);
    // The first selected id also serves as the header's first object, so the last case starts from
    // PIPE-3.
    EXPECT_EQ(WriteHeader(c.selection.front().c_str(), false, true, &c.selection), S_OK) << log_text_;
    // The spool lines sit between these two markers. The first includes its value and line end, so
    // the cut begins exactly at the next line.
    const std::string from = "    ATTRIBUTE8 from the model\n", to = "    OUTPUT-FILE-NAME";
    const std::size_t begin = pcf_text_.find(from), end = pcf_text_.find(to);
    ASSERT_NE(begin, std::string::npos) << pcf_text_;
    ASSERT_NE(end, std::string::npos) << pcf_text_;
    EXPECT_EQ(pcf_text_.substr(begin + from.size(), end - begin - from.size()), c.spool_lines);
    TearDown();
  }
}

// A value with a line break stays on its own line instead of adding a record.
TEST_F(Header, LineBreaksInValuesAreWrittenAsBlanks) {
  for (const bool old_method : {false, true}) {
    SCOPED_TRACE(old_method ? "old method" : "new method");
    Open("line_breaks");
    SetUnits(kMetric);
    EXPECT_EQ(WriteHeader("PIPE-1", old_method), S_OK) << log_text_;
    // "UNITS-BORE INCH" inside ATTRIBUTE1 would read as a record of its own if the break before it
    // survived. Blanks are not merged: the pipeline reference keeps two in a row.
    EXPECT_TRUE(pcfgen::test::SameText(pcf_text_,
                                       "ISOGEN-FILES ISOGEN.FLS\n"
                                       "UNITS-BORE MM\nUNITS-CO-ORDS MM\nUNITS-BOLT-LENGTH MM\nUNITS-BOLT-DIA MM\n"
                                       "UNITS-WEIGHT KGS\n"
                                       "PIPELINE-REFERENCE 100-WATER  A1\n"
                                       "    DATE-DMY 14/11/2023\n"
                                       "    ATTRIBUTE1 Cooling UNITS-BORE INCH\n"
                                       "    ATTRIBUTE2 Mineral wool\n"  // the NUL is left out
                                       "    OUTPUT-FILE-NAME LINE-1.pcf\n"));
    TearDown();
  }
}

// The rule's values go through the same line writer: breaks become blanks, NULs are left out.
TEST_F(Header, RuleValuesCannotAddRecords) {
  Open("rule");
  SetUnits(kMetric);
  // Replaces the project's own rule script for this session only, after Open has loaded the
  // settings and before the header asks for the rule.
  session_->GetSettings().business_rules[ORN_ROLE_COMPUTE_PCF_ATTRIBUTES] =
      PCFGEN_FIXTURES "/header/rule/rules/breaking_values.lua";
  EXPECT_EQ(WriteHeader("PIPE-2", false), S_OK) << log_text_;
  EXPECT_TRUE(pcfgen::test::SameText(pcf_text_,
                                     "ISOGEN-FILES ISOGEN.FLS\n"
                                     "UNITS-BORE MM\nUNITS-CO-ORDS MM\nUNITS-BOLT-LENGTH MM\nUNITS-BOLT-DIA MM\n"
                                     "UNITS-WEIGHT KGS\n"
                                     "PIPELINE-REFERENCE RULE-LINE MATERIALS\n"
                                     "    DATE-DMY 14/11/2023\n"
                                     "    ATTRIBUTE1 by  rule for T-1\n"
                                     "    ATTRIBUTE2 Steam\n"
                                     "    OUTPUT-FILE-NAME LINE-1.pcf\n"));
}

// Unlike the refused generator, which leaves an empty file, this failure comes once the units are
// written, so the partial header stays in the file.
TEST_F(Header, PipelineWithoutItsAttributeInterfaceFailsAfterTheUnits) {
  Open("metric");
  SetUnits(kMetric);
  session_->GetFaults().RefuseInterface("ORNIEnsAttribute");
  EXPECT_EQ(WriteHeader("PIPE-1", false), E_FAIL);
  EXPECT_EQ(pcf_text_.find("OUTPUT-FILE-NAME"), std::string::npos);
  // The last weight line begins exactly its own length before the end of the text, so nothing
  // follows it, not even a pipeline reference.
  EXPECT_EQ(pcf_text_.rfind("UNITS-WEIGHT KGS\n"), pcf_text_.size() - std::string("UNITS-WEIGHT KGS\n").size());
  EXPECT_NE(log_text_.find("For : PIPE-1"), std::string::npos);
}

}  // namespace
