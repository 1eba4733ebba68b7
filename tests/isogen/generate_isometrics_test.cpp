// GenerateIsometrics through the runner and the import on the small run
// project: what a failed step hands back, the earlier run's log, and a
// drawing given by the caller.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "filehost/drawing/drawing_document.h"
#include "filehost/model/model.h"
#include "filehost/project/settings.h"
#include "generator_project.h"
#include "host/drafting.h"
#include "host/runtime.h"
#include "text_compare.h"

namespace {

namespace fs = std::filesystem;

using pcfgen::test::ReadFile;

const std::string kFakeRunner = PCFGEN_FIXTURES "/isogen/fake_irun.sh";
// The regression hook's drawing when no other variable chooses one.
constexpr const char* kRegressionDrawing = "rgt/SampleProj/SampleProject/Final-Basic/Drawings/PipingPCF12102012122847.dxf";

class GenerateIsometrics : public GeneratorProject {
 protected:
  // The run project with a runner and its files; `environment` adds lines,
  // with the regression variables unset unless it sets them.
  void Open(const std::string& environment = "ORNTemp = \"${project}/tmp\"\n") {
    fs::create_directories(dir_ / "tmp");
    std::ofstream(dir_ / "project.toml") << "[isogen]\n"
                                            "root = \"isogen\"\n"
                                            "project = \"isogen/Proj\"\n"
                                            "style = \"isogen/Proj/Style\"\n"
                                            "error_log = \"isogen/Proj/ErrorLog.txt\"\n"
                                            "runner = \""
                                         << kFakeRunner
                                         << "\"\n"
                                            "[switches]\n"
                                            "LA_3DF_PCFGeneration = true\n"
                                            "[environment]\n"
                                            "FAKE_IRUN_LOG = \"${project}/canned.log\"\n"
                                         << environment
                                         << (environment.find("WKB_RGT_IN") == std::string::npos
                                                 ? "WKB_RGT_IN = false\nWKB_RGT_TMP = false\n"
                                                 : "");
    OpenProject();
  }

  HRESULT Select(ORNBaseUnknown* given_drawing = nullptr) {
    auto& model = session_->GetModel();
    return generator_->SetInputObjects(model.Root().Get(), model.ListPipelineParts("L-1"), given_drawing, nullptr);
  }

  HRESULT Generate(bool run_isogen, bool import, bool drawings_only = false) {
    key_ = "untouched";
    bool split = false, save_as_reference = false;
    return generator_->GenerateIsometrics(&run_isogen, &import, key_, drawings_only, ORN_SELECTION_OBJECTS, &split, &save_as_reference);
  }

  bool AnyDrawingDocument() const {
    const fs::path drawings = filehost::DrawingsDirectory();
    return fs::exists(drawings) && !fs::is_empty(drawings);
  }

  ORNUnicodeString key_;
};

// The PCF succeeds; a runner step that then fails without a key of its own
// must not hand out the PCF's "SuccessMessage".
TEST_F(GenerateIsometrics, AFailedRunnerStepNeverShowsTheSuccessKey) {
  struct Case {
    const char* name;
    std::string environment;
    const char* style;  // the style setting as the host changes it; empty: as configured
  } cases[] = {
      {"ORNTemp missing", "ORNTemp = false\n", ""},
      {"a style with a line break", "ORNTemp = \"${project}/tmp\"\n", "/iso/Proj/Style\nIsogenMode=FAST"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CopyFixture();
    Open(c.environment);
    if (*c.style != '\0') {
      ASSERT_EQ(ORNL3dISOGenSettingData::SetISOGenStylePath(c.style), S_OK);
    }
    ASSERT_EQ(Select(), S_OK);
    EXPECT_EQ(Generate(/*run_isogen=*/true, /*import=*/true), E_FAIL);
    EXPECT_EQ(key_.Utf8(), "");
    EXPECT_FALSE(fs::exists(dir_ / "tmp" / "argv.txt"));
    EXPECT_FALSE(AnyDrawingDocument());
    generator_.Reset();
    session_.reset();
  }
}

// The runner writes no log; the one an earlier run left names a drawing. The
// run fails on the missing log and nothing is imported.
TEST_F(GenerateIsometrics, AnEarlierRunsLogIsNotImported) {
  Open();
  fs::create_directories(dir_ / "isogen/Proj/Style/Drawings");
  std::ofstream(dir_ / "tmp" / "IRun.log") << "Drawing 1: PipingPCF.DXF\n";
  ASSERT_EQ(Select(), S_OK);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Generate(true, true), E_FAIL);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "error in reading file \n");
  EXPECT_EQ(key_.Utf8(), "DxfExistenceERR_1006");
  EXPECT_TRUE(fs::exists(dir_ / "tmp" / "argv.txt"));  // the runner did run
  EXPECT_FALSE(AnyDrawingDocument());
}

TEST_F(GenerateIsometrics, ARunnerStoppedAtTheTimeoutHasItsOwnKey) {
  Open("ORNTemp = \"${project}/tmp\"\nFAKE_IRUN_SLEEP = \"30\"\n");
  session_->GetSettings().runner_timeout_seconds = 0.2;
  ASSERT_EQ(Select(), S_OK);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Generate(true, false), E_FAIL);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(key_.Utf8(), "ISOGENTimeout");
}

// A drawing given to SetInputObjects leaves the generator without a product
// reference, so there is nothing to project a generated view from: with
// DrawingsOnly false the import fails before it touches the drawing; with
// DrawingsOnly true the drawings go into it.
TEST_F(GenerateIsometrics, AGivenDrawingTakesDrawingsOnly) {
  Open("ORNTemp = \"${project}/tmp\"\nWKB_RGT_IN = \"1\"\nWKB_RGT_TMP = \"${project}/rgt\"\n");
  fs::create_directories((dir_ / kRegressionDrawing).parent_path());
  fs::copy_file(PCFGEN_FIXTURES "/drafting/sketch.dxf", dir_ / kRegressionDrawing);
  ORNPtr<ORNIPsiRepresentationReference> given;
  ASSERT_EQ(ORNDftDrawingPLMServices::CreateDrawingRepReference("ISO", "A3", 0, nullptr, nullptr, given.Put()), S_OK);
  const fs::path manifest = fs::path(filehost::DrawingsDirectory()) / "drawing-1" / filehost::kDrawingManifestName;
  const std::string before = ReadFile(manifest);
  ASSERT_EQ(Select(given.Get()), S_OK);

  EXPECT_EQ(Generate(/*run_isogen=*/false, /*import=*/true, /*drawings_only=*/false), E_FAIL);
  EXPECT_EQ(key_.Utf8(), "DrawingGenError");
  EXPECT_EQ(ReadFile(manifest), before);

  EXPECT_EQ(Generate(false, true, /*drawings_only=*/true), S_OK);
  EXPECT_EQ(key_.Utf8(), "");
  EXPECT_NE(ReadFile(manifest).find("\"imported_file\": \"" + (dir_ / kRegressionDrawing).string() + "\""),
            std::string::npos)
      << ReadFile(manifest);
  EXPECT_FALSE(fs::exists(fs::path(filehost::DrawingsDirectory()) / "drawing-2"));
  given.Reset();
}

}  // namespace
