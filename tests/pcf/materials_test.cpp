// The materials section of small selections against exact text and a golden
// file, in both write methods: component, support and insulation items.
#include "pcf/materials.h"

#include <gtest/gtest.h>

#include "stub_generator.h"
#include "text_compare.h"
#include <unistd.h>

#include <clocale>
#include <cstdio>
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
#include "filehost/tables/csv_reader.h"
#include "filehost/tables/tables.h"
#include "host/design.h"
#include "host/isogen.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"
#include "mapping/iso_attribute_mapping.h"
#include "output/pcf_output.h"
#include "output/pcf_text.h"
#include "output/run_units.h"

namespace {

using pcf::PcfSink;

namespace fs = std::filesystem;

using pcfgen::test::ReadFile;
using pcfgen::test::SameText;

// New sends records through the host file API and Old into a text stream; Capture turns the choice
// into the old_write_method flag of the shared PCF output. Most tests run both and expect the same
// text from each.
enum class Method { New, Old };

// A support a pipe wrote, with the item code its record named.
struct Support {
  std::string id, item_code;
};

// Opens the basic materials project anew for each test, so switches, tables and faults changed
// through session_ end with it. The PCF output, the run units and the stub mapping flag outlive a
// test, which is why SetUp and TearDown both deal with them.
class Materials : public testing::Test {
 protected:
  void SetUp() override {
    pcf_test::SetStubMappingAvailable(true);
    ResetOutput();
    saved_units_ = pcf::LatestRunUnits();
    // The model gives lengths in metres, so this factor makes 1.2345678 m come out as 1234.57 in
    // the expected texts.
    pcf::LatestRunUnits().co_ords_factor = 1000.0;  // millimetres
    filehost::LoadErrors errors;
    session_ = filehost::Session::Open(PCFGEN_FIXTURES "/materials/basic", errors);
    ASSERT_TRUE(session_) << (errors.empty() ? "" : errors[0].Render());
    // The process id and the test name keep the capture files of tests running side by side in
    // separate directories.
    dir_ = fs::temp_directory_path() /
           ("pcfgen-materials-" + std::to_string(::getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    ResetOutput();
    pcf::LatestRunUnits() = saved_units_;
    pcf_test::SetStubMappingAvailable(true);
    session_.reset();
    fs::remove_all(dir_);
  }
  // Puts the shared output into one known state: new method, decimal point locale. The locale
  // fields are set by hand, so that only a test which calls CaptureLoadTimeState afterwards sees
  // another decimal sign.
  static void ResetOutput() {
    auto& out = pcf::ThePcfOutput();
    out.Reset();
    out.old_write_method = false;
    out.locale_decimal_point = ORNUnicodeString(".");
    out.locale_uses_point = true;
  }

  void SetSwitch(const char* name, bool on) { session_->GetSettings().switches[name] = on; }
  // Replaces the session's whole ISOAttributeMapping table and does not put the old one back, so
  // the change holds until the test ends. A failed ASSERT here leaves only this helper, and the
  // test goes on with the table it had.
  void UseMapping(const std::string& fixture) {
    const std::string path = PCFGEN_FIXTURES "/materials/" + fixture;
    const filehost::CsvResult csv = filehost::ParseCsv(ReadFile(path));
    ASSERT_TRUE(csv.ok && !csv.rows.empty()) << path;
    session_->GetTables().Put("ISOAttributeMapping", csv.rows, fixture);
  }

  // The selection by ids; "" stands for a null entry.
  ORNListValORNBaseUnknown_var Select(const std::vector<std::string>& ids) {
    ORNListValORNBaseUnknown_var list;
    for (const auto& id : ids) list.Append(id.empty() ? ORNPtr<ORNBaseUnknown>() : Object(id));
    return list;
  }
  // An unknown id fails the test but still returns the null pointer, since ASSERT cannot be used
  // in a function that returns a value.
  ORNPtr<ORNBaseUnknown> Object(const std::string& id) {
    auto object = session_->GetModel().FindObject(id);
    EXPECT_TRUE(object) << id;
    return object;
  }

  // A sink of the run's PCF output in the run's units, writing into `stream` with the old method.
  static pcf::PcfSink Sink(std::ostream* stream) {
    // The units are looked up when the sink is made, so a test that changes co_ords_factor has to
    // do so before it captures.
    return pcf::PcfSink(pcf::ThePcfOutput(), stream, pcf::LatestRunUnits());
  }

  // What `write` puts into the PCF: through the host file API (new method)
  // or into a text stream (old method).
  template <class Write>
  std::string Capture(Method method, Write write, HRESULT* hr = nullptr) {
    // The flag and the sink must agree: the old method needs a stream, while the new one writes to
    // the open PCF file and gets a null stream. The flag keeps its value after the call, which
    // matters to tests that later call a writer directly.
    auto& out = pcf::ThePcfOutput();
    out.old_write_method = method == Method::Old;
    if (method == Method::Old) {
      std::ostringstream stream;
      const HRESULT r = write(Sink(&stream));
      if (hr != nullptr) *hr = r;
      return stream.str();
    }
    // Repeated captures in one test use the same path, and their texts are compared exactly, so
    // the tests count on OpenPcfFile starting with an empty file.
    const std::string path = (dir_ / "capture.pcf").string();
    EXPECT_EQ(out.OpenPcfFile(ORNUnicodeString(path)), S_OK);
    const HRESULT r = write(Sink(nullptr));
    if (hr != nullptr) *hr = r;
    // The file is closed before it is read back, so that ReadFile sees the complete text. The
    // result of the write is already in hr by then and is not mixed with that of closing.
    EXPECT_EQ(out.ClosePcfFile(), S_OK);
    return ReadFile(path);
  }

  std::string Write(Method method, const std::vector<std::string>& ids, const std::vector<Support>& supports = {},
                    HRESULT* hr = nullptr) {
    const auto selection = Select(ids);
    // The three lists run in parallel: entry i of parts, item_codes and ids describes the same
    // support, so they are appended together. The id also serves as the support's reference.
    mapping::WrittenSupports written;
    for (const auto& s : supports) {
      written.parts.Append(Object(s.id));
      written.item_codes.Append(ORNUnicodeString(s.item_code));
      written.ids.Append(ORNUnicodeString(s.id));
    }
    return Capture(method, [&](const pcf::PcfSink& sink) { return pcf::WriteMaterials(selection, sink, written); }, hr);
  }

  // Gives the insulation objects in the order the part lists them, which the expected texts depend
  // on. A part that is not insulated fails the test and gives an empty list.
  ORNListValORNBaseUnknown_var InsulationsOf(const std::string& part) {
    ORNListValORNBaseUnknown_var list;
    auto insulated = Query<ORNIEnsInsulatedPart>(Object(part));
    EXPECT_TRUE(insulated) << part;
    if (insulated) {
      EXPECT_EQ(insulated->ListInsulations(0, &list), S_OK);
    }
    return list;
  }

  std::unique_ptr<filehost::Session> session_;
  fs::path dir_;
  pcf::RunUnits saved_units_;
};

// OLET-1 is in the selection although it gives no item, as the test of the insulation switch
// shows, so the golden text covers a part that is left out.
const std::vector<std::string> kAll = {"PIPE-1", "FL-1", "FL-2", "VALVE-1", "GASKET-1", "OLET-1"};
// SUP-2 has no item code: its record named its reference.
const std::vector<Support> kSupports = {{"SUP-1", "PS-SHOE-50"}, {"SUP-2", "SUP-REF-2"}};

// Items in selection order (equal codes each time, "<Unset>" as the PLM id,
// empty and missing codes left out), the supports pipes wrote as items of
// their own (SUP-2 by the code its record named), then insulation.
TEST_F(Materials, WholeSectionMatchesTheGoldenFileInBothMethods) {
  const std::string golden = PCFGEN_FIXTURES "/materials/basic/expected.pcf";
  HRESULT hr = E_UNEXPECTED;
  const std::string from_new = Write(Method::New, kAll, kSupports, &hr);
  EXPECT_EQ(hr, S_OK);
  const std::string from_old = Write(Method::Old, kAll, kSupports, &hr);
  EXPECT_EQ(hr, S_OK);
  // The new method's text is handed over as the one to record when UPDATE_GOLDEN=1 is set. Both
  // methods are held against this single file, so a difference between them fails even just after
  // an update.
  const std::string expected = pcfgen::test::GoldenText(golden, from_new);
  ASSERT_FALSE(expected.empty()) << golden << " is missing (run with UPDATE_GOLDEN=1 to write it)";
  EXPECT_TRUE(SameText(from_new, expected)) << "new method against " << golden;
  EXPECT_TRUE(SameText(from_old, expected)) << "old method against " << golden;
}

TEST_F(Materials, ArgumentsAreChecked) {
  // The result starts as S_OK here because a failure is expected; where success is expected it
  // starts as E_UNEXPECTED. Either way a result that was never set cannot pass.
  HRESULT hr = S_OK;
  EXPECT_EQ(Write(Method::New, {}, {}, &hr), "");
  EXPECT_EQ(hr, E_INVALIDARG);
  // Set by hand because the Write above left the new method on, and the two calls below go past
  // Capture. With the old method on, a sink without a stream has to be refused.
  pcf::ThePcfOutput().old_write_method = true;
  const auto selection = Select({"FL-1"});
  EXPECT_EQ(pcf::WriteMaterials(selection, Sink(nullptr), {}), E_INVALIDARG);
  EXPECT_EQ(pcf::WriteInsulationItems(InsulationsOf("PIPE-1"), Sink(nullptr)), E_INVALIDARG);
}

// Without a first object, a mapping service or an item code row there is no
// section at all, "MATERIALS" included.
TEST_F(Materials, NoSectionWithoutAnItemCodeSource) {
  struct Case {
    const char* what;
    std::vector<std::string> ids;
    const char* mapping_table;  // null: the fixture's
    bool mapping_available;
  };
  // The case that replaces the mapping table stands last, because UseMapping is not undone between
  // cases; placed earlier, it would take the item code row from the cases after it.
  const Case cases[] = {
      {"null first object", {"", "FL-1", "PIPE-1"}, nullptr, true},
      {"no mapping service", {"FL-1", "PIPE-1"}, nullptr, false},
      {"no ITEM-CODE row", {"FL-1", "PIPE-1"}, "no_item_code.csv", true},
  };
  for (const Case& c : cases) {
    for (const Method method : {Method::New, Method::Old}) {
      SCOPED_TRACE(std::string(c.what) + (method == Method::Old ? " (old method)" : ""));
      if (c.mapping_table != nullptr) UseMapping(c.mapping_table);
      pcf_test::SetStubMappingAvailable(c.mapping_available);
      HRESULT hr = E_UNEXPECTED;
      EXPECT_EQ(Write(method, c.ids, kSupports, &hr), "");
      EXPECT_EQ(hr, S_OK);
    }
    // The availability flag is global to the stub, so it is switched back on before the next case,
    // which may need the service to reach the condition it tests.
    pcf_test::SetStubMappingAvailable(true);
  }
}

TEST_F(Materials, NullEntriesAfterTheFirstAreSkipped) {
  EXPECT_EQ(Write(Method::New, {"FL-2", "", "VALVE-1"}),
            "MATERIALS\n"
            "ITEM-CODE FL-WN-050 \n    DESCRIPTION Flange-WN \n    K2 150-RF \n"
            "ITEM-CODE VALVE-1 \n    DESCRIPTION Valve \n");
}

// A support both selected and written by its pipe is one item, in the
// selection's place; no item names a code no record names.
TEST_F(Materials, ASupportIsOneItemWhetherSelectedOrWrittenByItsPipe) {
  SetSwitch(orn::sw::kPCFCreationWithoutInsulation, true);
  // SUP-1 is selected and also stands in kSupports, yet gives one item, in first place. SUP-2 was
  // only written by a pipe, so it follows the selected parts.
  EXPECT_EQ(Write(Method::New, {"SUP-1", "FL-2"}, kSupports),
            "MATERIALS\n"
            "ITEM-CODE PS-SHOE-50 \n    DESCRIPTION Shoe \n"
            "ITEM-CODE FL-WN-050 \n    DESCRIPTION Flange-WN \n    K2 150-RF \n"
            "ITEM-CODE SUP-REF-2 \n    DESCRIPTION Guide \n");
}

TEST_F(Materials, PipeIsPipeWithGenerationSwitchOff) {
  SetSwitch(orn::sw::kPCFGeneration, false);
  SetSwitch(orn::sw::kPCFCreationWithoutInsulation, true);
  for (const Method method : {Method::New, Method::Old})
    EXPECT_EQ(Write(method, {"PIPE-1"}), "MATERIALS\nITEM-CODE PIPE \n    DESCRIPTION Pipe-BE \n");
}

TEST_F(Materials, WithoutDescriptionRowsEveryItemIsItsCodeAlone) {
  UseMapping("no_description.csv");
  SetSwitch(orn::sw::kPCFCreationWithoutInsulation, true);
  for (const Method method : {Method::New, Method::Old})
    EXPECT_EQ(Write(method, {"FL-1", "VALVE-1"}, {{"SUP-1", "PS-SHOE-50"}}),
              "MATERIALS\nITEM-CODE FL-WN-050 \nITEM-CODE VALVE-1 \nITEM-CODE PS-SHOE-50 \n");
}

TEST_F(Materials, NoInsulationSwitchLeavesInsulationOut) {
  SetSwitch(orn::sw::kPCFCreationWithoutInsulation, true);
  for (const Method method : {Method::New, Method::Old}) {
    EXPECT_EQ(Write(method, {"PIPE-1", "OLET-1"}, {{"SUP-2", "SUP-REF-2"}}),
              "MATERIALS\nITEM-CODE PIPE-050 \n    DESCRIPTION Pipe-BE \nITEM-CODE SUP-REF-2 \n    DESCRIPTION Guide \n");
    HRESULT hr = E_UNEXPECTED;
    const auto insulations = InsulationsOf("PIPE-1");
    // The switch also holds when the insulation writer is called directly: two insulation objects
    // go in, nothing is written, and the result is still S_OK.
    EXPECT_EQ(Capture(method, [&](const PcfSink& s) { return pcf::WriteInsulationItems(insulations, s); }, &hr), "");
    EXPECT_EQ(hr, S_OK);
  }
}

// Category values written with the locale's decimal comma come out with a point.
TEST_F(Materials, CategoryValuesOfACommaLocaleUseAPoint) {
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  // Has to follow setlocale, since it records the decimal sign of the locale in force at the
  // moment of the call.
  pcf::ThePcfOutput().CaptureLoadTimeState();
  const bool comma = !pcf::ThePcfOutput().locale_uses_point;
  const std::string from_new = Write(Method::New, {"FL-C", "PIPE-1"});
  const std::string from_old = Write(Method::Old, {"FL-C", "PIPE-1"});
  // The locale belongs to the whole process, so it goes back to "C" before the first ASSERT. An
  // assertion that failed earlier would leave the comma locale to the tests that follow.
  std::setlocale(LC_NUMERIC, "C");
  ASSERT_TRUE(comma);
  for (const std::string& text : {from_new, from_old}) {
    EXPECT_NE(text.find("\nITEM-CODE FL-WN-050 \n    DESCRIPTION Flange-WN \n    K2 12.5-B \n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\n    LENGTH 1234.57\n"), std::string::npos) << text;
  }
}

// A value never starts a PCF line of its own: its line breaks become blanks.
TEST_F(Materials, LineBreaksInValuesAreWrittenAsBlanks) {
  SetSwitch(orn::sw::kPCFCreationWithoutInsulation, true);
  for (const Method method : {Method::New, Method::Old}) {
    SCOPED_TRACE(method == Method::Old ? "old method" : "new method");
    // If the breaks were kept, PIPELINE-REFERENCE X or END would stand at the start of a line and
    // read as a keyword. The support's code, which comes from the caller and not from the model,
    // gets the same treatment: "SUP\nREF" becomes "SUP REF".
    EXPECT_TRUE(SameText(Write(method, {"FL-NL"}, {{"SUP-2", "SUP\nREF"}}),
                         "MATERIALS\n"
                         "ITEM-CODE FL-NL  PIPELINE-REFERENCE X \n"
                         "    DESCRIPTION Flange ITEM-CODE INJECTED -WN \n"
                         "    K2 150-RF  END \n"
                         "ITEM-CODE SUP REF \n"
                         "    DESCRIPTION Guide \n"));
  }
}

// Both insulation objects of one part give an item with the quantity 2; one
// whose identifier cannot be read is item INSULATION without description.
TEST_F(Materials, InsulationItemsOfOnePart) {
  const auto insulations = InsulationsOf("PIPE-1");
  ASSERT_EQ(insulations.Size(), 2);
  // QUANTITY is the number of entries in the list passed in, not a count per item, so both items
  // state 2. The lengths are 1.5 m and 1.2345678 m times 1000, written with six significant
  // digits.
  const char* const both =
      "ITEM-CODE INS-1\n    ITEM-DESCRIPTION INS-1\n    SIZE 50mm\n    LENGTH 1500\n"
      "    ITEM-GROUP INSULATION\n    QUANTITY 2\n"
      "ITEM-CODE INS-2\n    ITEM-DESCRIPTION INS-2\n    SIZE 30mm\n    LENGTH 1234.57\n"
      "    ITEM-GROUP INSULATION\n    QUANTITY 2\n";
  const char* const second_unnamed =
      "ITEM-CODE INS-1\n    ITEM-DESCRIPTION INS-1\n    SIZE 50mm\n    LENGTH 1500\n"
      "    ITEM-GROUP INSULATION\n    QUANTITY 2\n"
      "ITEM-CODE INSULATION\n    SIZE 30mm\n    LENGTH 1234.57\n"
      "    ITEM-GROUP INSULATION\n    QUANTITY 2\n";
  for (const Method method : {Method::New, Method::Old}) {
    SCOPED_TRACE(method == Method::Old ? "old method" : "new method");
    HRESULT hr = E_UNEXPECTED;
    EXPECT_TRUE(SameText(Capture(method, [&](const PcfSink& s) { return pcf::WriteInsulationItems(insulations, s); },
                                 &hr),
                         both));
    EXPECT_EQ(hr, S_OK);
    // The 1 lets the first identifier be read and makes the next read fail, so INS-1 keeps its
    // name and the second object falls back to INSULATION.
    session_->GetFaults().FailOperation("ORNEnsPLMServices::GetPLMID", 1);
    EXPECT_TRUE(SameText(Capture(method, [&](const PcfSink& s) { return pcf::WriteInsulationItems(insulations, s); }),
                         second_unnamed));
    // Without this the fault could reach the second round of the loop, whose first comparison
    // expects both names.
    session_->GetFaults().Clear();
  }
}

// Lengths are written like "%g" in the C locale, whatever the process locale.
TEST(FormatPcfGeneral, WritesWhatPrintfGWritesInTheCLocale) {
  // The values lie around the points where "%g" changes form: 100000 stays plain, 999999.5 rounds
  // up to 1e+06, 0.0001 stays plain and 1e-5 becomes 1e-05. 1234.5678 shows the cut to six digits,
  // 1234.57.
  const double values[] = {0.0, 1500.0, 1234.5678, 100000.0, 999999.5, 1e6, 0.0001, 1e-5, -2.5, 59.05511811};
  for (const double v : values) {
    char expected[64];
    // snprintf follows the process locale, so it gives the right expectation only while that is
    // "C", which the comma locale test sets back before it ends.
    std::snprintf(expected, sizeof expected, "%g", v);
    EXPECT_EQ(pcf::FormatPcfGeneral(v).Utf8(), expected) << v;
  }
}

TEST_F(Materials, InsulationLengthFollowsTheCoOrdinateUnit) {
  const auto insulations = InsulationsOf("PIPE-1");
  // 1.5 m x 39.37007874 is 59.05511811, written as 59.0551; 1.2345678 m gives 48.60503, where
  // rounding to six digits leaves a trailing zero that is dropped, hence 48.605.
  pcf::LatestRunUnits().co_ords_factor = 39.37007874015748;  // inches
  const std::string text =
      Capture(Method::New, [&](const PcfSink& s) { return pcf::WriteInsulationItems(insulations, s); });
  EXPECT_NE(text.find("    LENGTH 59.0551\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    LENGTH 48.605\n"), std::string::npos) << text;
}

// What cannot be read is left out; the result is that of the last object handled.
TEST_F(Materials, InsulationListsWithObjectsThatAreNotInsulation) {
  const auto ins1 = Object("INS-1"), flange = Object("FL-1");
  // The quantity is 3 although only one entry gives an item: null entries and the flange count
  // towards the length of the list.
  const char* const ins1_item =
      "ITEM-CODE INS-1\n    ITEM-DESCRIPTION INS-1\n    SIZE 50mm\n    LENGTH 1500\n"
      "    ITEM-GROUP INSULATION\n    QUANTITY 3\n";
  struct Case {
    const char* what;
    std::vector<ORNPtr<ORNBaseUnknown>> items;
    const char* fault;  // operation made to fail, or null
    const char* text;
    HRESULT result;
  };
  // The first two cases hold the same objects in reverse order and write the same text; only the
  // last entry decides between E_FAIL and S_OK. Unreadable data costs the whole item, an
  // unreadable length only its LENGTH line.
  const Case cases[] = {
      {"flange last", {ins1, nullptr, flange}, nullptr, ins1_item, E_FAIL},
      {"flange first", {flange, nullptr, ins1}, nullptr, ins1_item, S_OK},
      {"data unreadable", {ins1, nullptr, ins1}, "ORNIL3dInsulationRoute::GetInsulationData", "", E_FAIL},
      {"length unreadable", {nullptr, nullptr, ins1}, "ORNIL3dInsulationRoute::GetInsulationLength",
       "ITEM-CODE INS-1\n    ITEM-DESCRIPTION INS-1\n    SIZE 50mm\n    ITEM-GROUP INSULATION\n    QUANTITY 3\n", S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ORNListValORNBaseUnknown_var list;
    for (const auto& item : c.items) list.Append(item);
    if (c.fault != nullptr) session_->GetFaults().FailOperation(c.fault);
    HRESULT hr = E_UNEXPECTED;
    const auto items = [&](const PcfSink& s) { return pcf::WriteInsulationItems(list, s); };
    EXPECT_TRUE(SameText(Capture(Method::New, items, &hr), c.text));
    EXPECT_EQ(hr, c.result);
    // A fault left in place would carry over: with the data still unreadable, the last case would
    // write no item at all.
    session_->GetFaults().Clear();
  }
}

TEST_F(Materials, InsulatedPartsAnswerTheirInsulation) {
  // The two interfaces are separate: the insulated part lists its insulations, and the insulation
  // object answers for size, length and data. A flange without insulation offers no list, and the
  // pipe is not an insulation itself.
  EXPECT_FALSE(Query<ORNIEnsInsulatedPart>(Object("FL-1")));
  EXPECT_FALSE(Query<ORNIL3dInsulationRoute>(Object("PIPE-1")));
  auto route = Query<ORNIL3dInsulationRoute>(Object("INS-2"));
  ASSERT_TRUE(route);
  ORNUnicodeString size, data;
  double metres = 0.0;
  EXPECT_EQ(route->GetInsulationSizeText(&size), S_OK);
  EXPECT_EQ(size.Utf8(), "30mm");  // the thickness when no size is given
  EXPECT_EQ(route->GetInsulationLength(&metres), S_OK);
  // The length comes in metres whatever the run's units are; the factor is applied only when the
  // item is written.
  EXPECT_DOUBLE_EQ(metres, 1.2345678);
  EXPECT_EQ(route->GetInsulationData(&data), S_OK);
  EXPECT_EQ(data.Utf8(), "HC");
  // Neither route pieces nor end points: no length.
  auto bare = Query<ORNIL3dInsulationRoute>(Object("INS-3"));
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->GetInsulationLength(&metres), E_FAIL);
  // Checked with a direct call, because InsulationsOf expects S_OK. The interface is still found,
  // and the failure shows only in the result of the call.
  session_->GetFaults().FailOperation("ORNIEnsInsulatedPart::ListInsulations");
  ORNListValORNBaseUnknown_var list;
  EXPECT_EQ(Query<ORNIEnsInsulatedPart>(Object("PIPE-1"))->ListInsulations(0, &list), E_FAIL);
}

}  // namespace
