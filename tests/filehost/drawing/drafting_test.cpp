// The host's drafting services over drawing documents: identifier, name,
// saving and discarding, standards and sheet styles; the [drafting] settings.
#include "drafting_fixture.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "filehost/model/model.h"
#include "filehost/project/settings.h"
#include "host/design.h"
#include "host/drafting.h"

namespace {

using namespace drafting_test;

// Drives the drafting services through their host interface and checks the result in the drawing's
// manifest, in the returned lists or in the error code. The tests on drawings share the fixture's
// session and follow a drawing from creation through naming and saving to discarding. Faults set
// on the session make single services or interfaces fail on purpose. The last two tests need no
// session and load settings straight from fixture folders.
TEST_F(Drafting, IdentifierNameAndSavingAreRecorded) {
  auto rep = NewDrawing();
  ASSERT_TRUE(rep);
  EXPECT_EQ(ORNEnsPLMServices::SetPLMID(rep.Get(), "P1"), S_OK);
  EXPECT_EQ(ORNEnsPLMServices::SetAttribute(rep.Get(), "V_Name", "P1.1"), S_OK);
  EXPECT_EQ(ORNEnsProdServices::SaveRef(rep.Get()), S_OK);
  auto m = Manifest();
  EXPECT_EQ(m["plm_id"], "P1");
  EXPECT_EQ(m["name"], "P1.1");
  // One SetAttribute call shows up twice: as the drawing's name and among its attributes.
  EXPECT_EQ(m["attributes"]["V_Name"], "P1.1");
  EXPECT_EQ(m["saved_as_reference"], true);

  // The root stands for the product and takes the drawing as an instance.
  auto root = session_->GetModel().Root();
  auto instances = Query<ORNIPLMRepInstances>(root);
  ASSERT_TRUE(instances);
  EXPECT_EQ(instances->AddRepInstance(rep.Get(), "P1.1"), S_OK);
  // The manifest is read again because m is a parsed copy and does not follow later changes to the
  // file.
  m = Manifest();
  ASSERT_EQ(m["representation_instances"].size(), 1u);
  EXPECT_EQ(m["representation_instances"][0]["product"], "PLANT");
  EXPECT_EQ(m["representation_instances"][0]["name"], "P1.1");

  // Design objects stay as model.json has them.
  EXPECT_EQ(ORNEnsPLMServices::SetPLMID(root.Get(), "X"), E_FAIL);
}

TEST_F(Drafting, OnlyADrawingNeverSavedCanBeDiscarded) {
  auto rep = NewDrawing();
  ASSERT_TRUE(rep);
  ASSERT_EQ(ORNDftDrawingPLMServices::DeleteDrawingRepReference(rep.Get()), S_OK);
  // The folder goes with the drawing, which frees its name: the next drawing is drawing-1 again,
  // as the check further down relies on.
  EXPECT_FALSE(fs::exists(out_ / "drawing-1"));

  auto saved = NewDrawing();
  ASSERT_TRUE(saved);
  ASSERT_EQ(ORNEnsProdServices::SaveRef(saved.Get()), S_OK);
  // The one difference from the first drawing is the SaveRef call, so that is what turns S_OK into
  // E_FAIL.
  EXPECT_EQ(ORNDftDrawingPLMServices::DeleteDrawingRepReference(saved.Get()), E_FAIL);
  EXPECT_TRUE(fs::exists(out_ / "drawing-1" / filehost::kDrawingManifestName));
  EXPECT_EQ(ORNDftDrawingPLMServices::DeleteDrawingRepReference(nullptr), E_INVALIDARG);
}

TEST_F(Drafting, StandardsAndSheetStylesComeFromTheProject) {
  ORNListValORNUnicodeString standards;
  ASSERT_EQ(ORNDftDrawingPLMServices::GetAvailableDrawingStandards(standards), S_OK);
  ASSERT_EQ(standards.Size(), 2);
  // At1 counts from 1, so ISO is the first of the two standards.
  EXPECT_EQ(standards.At1(1).Utf8(), "ISO");
  EXPECT_EQ(standards.At1(2).Utf8(), "ANSI");
  ORNListValORNUnicodeString styles;
  ASSERT_EQ(ORNDftDrawingPLMServices::GetListOfSheetStyles("ISO", styles), S_OK);
  ASSERT_EQ(styles.Size(), 2);
  EXPECT_EQ(styles.At1(1).Utf8(), "A3");
  // DIN is not among the project's standards, so asking for its styles is a bad argument, not an
  // empty list.
  EXPECT_EQ(ORNDftDrawingPLMServices::GetListOfSheetStyles("DIN", styles), E_INVALIDARG);
  ORNUnicodeString import_standard;
  ASSERT_EQ(ORNEnsSettingServices::GetImportDraftingStandard(import_standard), S_OK);
  EXPECT_EQ(import_standard.Utf8(), "ANSI");

  // Set after the good call above, so the same call is seen to work and then to fail within one
  // session.
  session_->GetFaults().FailOperation("ORNDftDrawingPLMServices::GetAvailableDrawingStandards");
  EXPECT_EQ(ORNDftDrawingPLMServices::GetAvailableDrawingStandards(standards), E_FAIL);
  // Refuses one interface on one type. The drawing is still created and its sheets are still
  // listed; it is the query on a sheet that comes back empty.
  session_->GetFaults().RefuseInterface("ORNIDftSheet", "DftSheet");
  auto rep = NewDrawing();
  ORNPtr<ORNIDftDrawing> drawing;
  ASSERT_EQ(ORNDftDrawingPLMServices::GetDrawingRoot(rep.Get(), drawing.Put()), S_OK);
  ORNListValORNBaseUnknown_var sheets;
  ASSERT_EQ(drawing->GetSheets(&sheets), S_OK);
  EXPECT_FALSE(Query<ORNIDftSheet>(sheets.At1(1)));
}

// Loads a project that leaves these settings out: ISO with the A3 style is filled in, while the
// import standard and the drawings folder stay empty.
TEST(DraftingSettings, DefaultsWhenAbsent) {
  filehost::LoadErrors errors;
  auto settings = filehost::LoadSettings(std::string(PCFGEN_FIXTURES) + "/minimal", errors);
  ASSERT_TRUE(errors.empty()) << RenderAll(errors);
  EXPECT_EQ(settings->drawing_standards, std::vector<std::string>{"ISO"});
  EXPECT_EQ(settings->sheet_styles.at("ISO"), std::vector<std::string>{"A3"});
  EXPECT_EQ(settings->import_drafting_standard, "");
  EXPECT_EQ(settings->drawings_directory, "");
}

TEST(DraftingSettings, BadTablesAreReported) {
  struct Case {
    const char* fixture;
    const char* fragment;
  };
  // Each folder breaks one rule between settings: a standard listed without sheet styles, and an
  // import standard missing from the list of standards.
  const Case cases[] = {
      {"bad_styles", "drafting.sheet_styles.JIS: the standard \"JIS\" needs its sheet styles"},
      {"bad_import", "drafting.import_standard: \"DIN\" is not one of drafting.standards"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    // A fresh list for each folder, so a message found below comes from the settings just loaded.
    filehost::LoadErrors errors;
    (void)filehost::LoadSettings(Fixture(c.fixture), errors);
    EXPECT_NE(RenderAll(errors).find(c.fragment), std::string::npos) << RenderAll(errors);
  }
}

}  // namespace
