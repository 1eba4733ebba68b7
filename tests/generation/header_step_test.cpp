// The PCF header as a run writes it: units from the project's unit table
// through the run's own unit set-up, not set by hand.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "generator_project.h"
#include "text_compare.h"

#include "output/run_units.h"

namespace {

namespace fs = std::filesystem;
using pcfgen::test::ReadFile;

class HeaderStep : public GeneratorProject {
 protected:
  void TearDown() override {
    pcf::LatestRunUnits() = pcf::RunUnits{};
    GeneratorProject::TearDown();
  }

  // The project with this unit table and step-2 switch; the header of a run over line L-1.
  std::string HeaderOfARun(const char* unit_rows, bool step2) {
    CopyFixture();
    std::ofstream(dir_ / "tables" / "ISOUnitMapping.csv") << "Dimension,ISOGenUnit,Standard\n" << unit_rows;
    std::ofstream(dir_ / "project.toml", std::ios::app) << "LA_3DF_PCFGeneStep2 = " << (step2 ? "true" : "false")
                                                        << "\n";
    OpenProject();
    auto& model = session_->GetModel();
    EXPECT_EQ(generator_->SetInputObjects(model.Root().Get(), model.ListPipelineParts("L-1"), nullptr, nullptr), S_OK);
    ORNUnicodeString key;
    bool split = false;
    const fs::path pcf = dir_ / "out.pcf";
    EXPECT_EQ(generator_->GeneratePCF(pcf.string(), (dir_ / "out.log").string(), key, &split), S_OK)
        << ReadFile(dir_ / "out.log");
    const std::string text = ReadFile(pcf);
    // The header ends with the pipeline's indented lines; the first record follows at column 0.
    std::size_t end = text.find("PIPELINE-REFERENCE");
    while (end != std::string::npos && (end = text.find('\n', end)) != std::string::npos && end + 1 < text.size() &&
           text[end + 1] == ' ')
      ++end;
    generator_.Reset();
    session_.reset();
    return end == std::string::npos ? text : text.substr(0, end + 1);
  }
};

constexpr const char* kLineAndDate = "PIPELINE-REFERENCE L-1\n    DATE-DMY 22/12/2025\n    OUTPUT-FILE-NAME out.pcf\n";

TEST_F(HeaderStep, UnitLinesComeFromTheUnitTable) {
  const struct {
    const char* what;
    bool step2;
    const char* rows;
    const char* unit_lines;
  } cases[] = {
      {"step 2 off: both bolt lines take the length unit", false,
       "NominalSize,mm,\nCo-ordinates,mm,\nLength,cm,\nWeight,kg,\nBolt diameter,in,\nBolt length,in,\n",
       "UNITS-BORE MM\nUNITS-CO-ORDS MM\nUNITS-BOLT-LENGTH CM\nUNITS-BOLT-DIA CM\nUNITS-WEIGHT KG\n"},
      {"step 2 on: bolt units of their own", true,
       "NominalSize,in,\nCo-ordinates,mm,\nLength,cm,\nWeight,LBS,\nBolt diameter,in,\nBolt length,mm,\n",
       "UNITS-BORE INCH\nUNITS-CO-ORDS MM\nUNITS-BOLT-LENGTH MM\nUNITS-BOLT-DIA INCH\nUNITS-WEIGHT LBS\n"},
      {"step 2 on: an unknown bolt unit falls back to the length unit", true,
       "NominalSize,m,\nCo-ordinates,m,\nLength,m,\nWeight,pound,\nBolt diameter,ft,\nBolt length,mm,\n",
       "UNITS-BORE M\nUNITS-CO-ORDS M\nUNITS-BOLT-LENGTH MM\nUNITS-BOLT-DIA M\nUNITS-WEIGHT POUND\n"},
      {"an unknown weight unit leaves its line out", false,
       "NominalSize,mm,\nCo-ordinates,mm,\nLength,mm,\nWeight,kgs,\n",
       "UNITS-BORE MM\nUNITS-CO-ORDS MM\nUNITS-BOLT-LENGTH MM\nUNITS-BOLT-DIA MM\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pcf::LatestRunUnits() = pcf::RunUnits{};  // as a freshly loaded module
    EXPECT_TRUE(pcfgen::test::SameText(HeaderOfARun(c.rows, c.step2),
                                       std::string("ISOGEN-FILES ISOGEN.FLS\n") + c.unit_lines + kLineAndDate));
  }
}

// The units record outlives a run: a unit the next set-up does not recognise
// keeps the text the earlier run set.
TEST_F(HeaderStep, AnUnknownUnitKeepsTheEarlierRunsText) {
  pcf::LatestRunUnits() = pcf::RunUnits{};
  (void)HeaderOfARun("NominalSize,mm,\nCo-ordinates,mm,\nLength,mm,\nWeight,kg,\n", false);
  EXPECT_TRUE(pcfgen::test::SameText(
      HeaderOfARun("NominalSize,mm,\nCo-ordinates,mm,\nLength,mm,\nWeight,kgs,\n", false),
      std::string("ISOGEN-FILES ISOGEN.FLS\nUNITS-BORE MM\nUNITS-CO-ORDS MM\nUNITS-BOLT-LENGTH MM\nUNITS-BOLT-DIA MM\n"
                  "UNITS-WEIGHT KG\n") +
          kLineAndDate));
}

}  // namespace
