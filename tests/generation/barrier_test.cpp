// No exception crosses the generator's entry points: a host call that throws,
// or memory that runs out, ends the call with its result code and an error
// key the user can read, and leaves nothing open.
#include <filesystem>

#include <gtest/gtest.h>

#include "generator_project.h"
#include "text_compare.h"

#include "filehost/project/faults.h"
#include "filehost/runtime/files.h"
#include "host/piping_mapping.h"
#include "mapping/run_registry.h"

namespace {

namespace fs = std::filesystem;

using filehost::FaultKind;
using pcfgen::test::ReadFile;

constexpr const char* kLogHead = "ISOGEN Error Log File \nTime: 22/12/2025 02:55:00\n";

class Barrier : public GeneratorProject {
 protected:
  void SetUp() override {
    GeneratorProject::SetUp();
    OpenProject();
  }
  HRESULT SelectPipeline() {
    auto& model = session_->GetModel();
    return generator_->SetInputObjects(model.Root().Get(), model.ListPipelineParts("L-1"), nullptr, nullptr);
  }
  HRESULT Generate(const char* name) {
    bool split = false;
    return generator_->GeneratePCF((dir_ / (std::string(name) + ".pcf")).string(),
                                   (dir_ / (std::string(name) + ".log")).string(), key_, &split);
  }
  void ExpectNothingLeftOpen() {
    EXPECT_EQ(filehost::OpenFileCount(), 0u);
    EXPECT_FALSE(pcf::ThePcfOutput().pcf_file_open);
    EXPECT_EQ(pcf::ThePcfOutput().error_log_stream, nullptr);
    EXPECT_EQ(mapping::TheRunRegistry().Size(), 0);
  }
  filehost::Faults& Faults() { return session_->GetFaults(); }

  ORNUnicodeString key_;
};

// The first geometry the run asks for is the flange's, for its record: the
// run ends there, and its summary names the flange's type and the key.
TEST_F(Barrier, GeneratePcfEndsWithAKeyWhenAHostCallThrows) {
  struct Case {
    FaultKind kind;
    HRESULT result;
    const char* key;
    const char* summary;
  } const cases[] = {
      {FaultKind::OutOfMemory, E_OUTOFMEMORY, "OutOfMemoryError", "\n[out of memory For : FLANGE]\n"},
      {FaultKind::Throw, E_FAIL, "InternalError", "\n[internal error For : FLANGE]\n"},
  };
  ASSERT_EQ(SelectPipeline(), S_OK);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Faults().Clear();
    Faults().RefuseInterface("ORNIL3dISOGenCreateComponent", "", c.kind);
    EXPECT_EQ(Generate("out"), c.result);
    EXPECT_EQ(key_.Utf8(), c.key);
    EXPECT_EQ(ReadFile(dir_ / "out.log"), std::string(kLogHead) + c.summary);
    // The header stays, under the partial name: the PCF is not finished.
    EXPECT_EQ(ReadFile(dir_ / "out.pcf.part").rfind("ISOGEN-FILES ISOGEN.FLS\n", 0), 0u);
    EXPECT_FALSE(fs::exists(dir_ / "out.pcf"));
    ExpectNothingLeftOpen();
  }
}

// The second run after a failed one gets its own whole result, not a stale one.
TEST_F(Barrier, TheRunAfterAnExceptionIsWhole) {
  ASSERT_EQ(SelectPipeline(), S_OK);
  Faults().RefuseInterface("ORNIL3dISOGenCreateComponent", "", FaultKind::OutOfMemory);
  ASSERT_EQ(Generate("first"), E_OUTOFMEMORY);
  Faults().Clear();
  EXPECT_EQ(Generate("second"), S_OK);
  EXPECT_EQ(key_.Utf8(), "SuccessMessage");
  EXPECT_EQ(ReadFile(dir_ / "second.log"), std::string(kLogHead));
  EXPECT_EQ(ReadFile(dir_ / "first.log"), std::string(kLogHead) + "\n[out of memory For : FLANGE]\n");
  ExpectNothingLeftOpen();
}

TEST_F(Barrier, SetInputObjectsCutShortKeepsNoSelection) {
  Faults().RefuseInterface("ORNIFluRouteOcc", "", FaultKind::OutOfMemory);
  EXPECT_EQ(SelectPipeline(), E_OUTOFMEMORY);
  Faults().Clear();
  EXPECT_EQ(Generate("out"), E_FAIL);  // nothing selected
  EXPECT_EQ(key_.Utf8(), "PCFGenerationError_MANDAttr");
  EXPECT_FALSE(fs::exists(dir_ / "out.log"));
  ExpectNothingLeftOpen();
}

TEST_F(Barrier, GetAttributeMappingHandsOutNothingWhenTheQueryThrows) {
  for (const FaultKind kind : {FaultKind::OutOfMemory, FaultKind::Throw}) {
    Faults().Clear();
    Faults().RefuseInterface("ORNICluISOAttributeMapping", "", kind);
    ORNICluISOAttributeMapping* mapping = nullptr;
    EXPECT_EQ(generator_->GetAttributeMapping(&mapping), kind == FaultKind::OutOfMemory ? E_OUTOFMEMORY : E_FAIL);
    EXPECT_EQ(mapping, nullptr);
  }
}

// Kind 2 names the PCF after the pipeline's group, which the throwing query
// never gives: the call ends before any file is written.
TEST_F(Barrier, GenerateIsometricsEndsWithAKeyWhenNamingThrows) {
  ASSERT_EQ(SelectPipeline(), S_OK);
  Faults().RefuseInterface("ORNIEnsGroupable", "", FaultKind::Throw);
  bool run_isogen = false, import = false, split = false, save = false;
  ORNUnicodeString key("stale");
  EXPECT_EQ(generator_->GenerateIsometrics(&run_isogen, &import, key, false, ORN_SELECTION_PIPELINE, &split, &save), E_FAIL);
  EXPECT_EQ(key.Utf8(), "InternalError");
  EXPECT_FALSE(fs::exists(dir_ / "isogen" / "Proj" / "ErrorLog.txt"));
  ExpectNothingLeftOpen();
}

}  // namespace
