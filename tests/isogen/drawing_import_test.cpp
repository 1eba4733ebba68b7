// The drawing import against the file host: drawing names, sheets and view
// names, the DWG switch, a drawing given by the caller, and failure paths.
#include "isogen/drawing_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "filehost/drawing/drawing_document.h"
#include "filehost/model/model.h"
#include "filehost/model/model_data.h"
#include "filehost/project/session.h"
#include "filehost/project/settings.h"
#include "host/design.h"
#include "host/runtime.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// The path begins with the PCFGEN_FIXTURES macro, so the tests can compare the same string with
// the imported_file entries of a manifest.
std::string Fixture(const std::string& name) { return std::string(PCFGEN_FIXTURES) + "/drafting/" + name; }

// Each test gets its own session, scratch folder, selection and list of drawings. The import is
// not handed the session, yet the settings, switches and faults that a test puts on session_ still
// steer it, so they must be set before the import is called.
class DrawingImport : public testing::Test {
 protected:
  void SetUp() override {
    filehost::LoadErrors errors;
    session_ = filehost::Session::Open(Fixture("project"), errors);
    ASSERT_TRUE(session_);
    out_ = fs::path(scratch_.Dir()) / "drawings";
    // Drawings go to the scratch folder, not to the fixture project. The folder is only named
    // here, not made, and MissingInputsAreInvalidAndLeaveTheKey relies on that when it checks that
    // out_ does not exist.
    session_->GetSettings().drawings_directory = out_.string();
    root_ = session_->GetModel().Root();
    // The order matters: the manifests list PIPE-1 before EL-1 when a view shows the selection.
    for (const char* id : {"PIPE-1", "EL-1"}) selection_.Append(session_->GetModel().FindObject(id));
    drawings_.Append(Fixture("sketch.dxf"));
    drawings_.Append(Fixture("second.dxf"));
  }
  // The references to model objects are let go before the session whose model they came from.
  void TearDown() override {
    selection_.RemoveAll();
    root_.Reset();
    session_.reset();
  }

  // The result holds plain pointers into the test's members, so it must not outlive them. By
  // default the root serves as both occurrence and product, and the null representation makes the
  // import create a drawing of its own.
  isogen::GeneratorFields Fields(ORNBaseUnknown* representation = nullptr, bool with_product = true) {
    return {root_.Get(), &selection_, representation, with_product ? root_.Get() : nullptr};
  }

  // The import takes its two flags by address; the by-value parameters live until the call
  // returns, which is long enough. The outcome is the returned HRESULT together with what is left
  // in key_.
  HRESULT Import(const ORNUnicodeString& base, bool drawings_only = false, bool save_as_reference = false,
                 ORNBaseUnknown* representation = nullptr, bool with_product = true) {
    return isogen::ImportISOGenDrawings(Fields(representation, with_product), base, drawings_, key_, &drawings_only,
                                        &save_as_reference);
  }

  // The file is read anew on each call, so the result is the state on disk after the latest
  // import. A missing manifest reads as empty text, on which the parser throws, so tests assert
  // that the import succeeded first.
  nlohmann::json Manifest(const std::string& folder = "drawing-1") {
    std::ifstream in(out_ / folder / filehost::kDrawingManifestName);
    std::ostringstream s;
    s << in.rdbuf();
    return nlohmann::json::parse(s.str());
  }

  // A switch stays as set for the rest of the test, so a loop over cases has to write both the on
  // and the off state each time.
  void Switch(const char* name, bool on) { session_->GetSettings().switches[name] = on; }

  // Declared first and therefore destroyed last, after the session that uses the folder.
  testing_support::ScratchDir scratch_;
  std::unique_ptr<filehost::Session> session_;
  fs::path out_;
  ORNPtr<ORNBaseUnknown> root_;
  ORNListValORNBaseUnknown_var selection_;
  ORNListValORNUnicodeString drawings_;
  // The starting text tells three outcomes apart: success empties the key, a failed import puts
  // kDrawingGenError in it, and invalid arguments leave it as it was.
  ORNUnicodeString key_{"untouched"};
};

// Every view name of the drawing, sheet by sheet.
std::vector<std::vector<std::string>> ViewNames(const nlohmann::json& m) {
  // The outer index is the sheet's index: a sheet without views still adds an empty list, so later
  // sheets do not move up.
  std::vector<std::vector<std::string>> out;
  for (const auto& sheet : m["sheets"]) {
    out.emplace_back();
    for (const auto& view : sheet["views"]) out.back().push_back(view["name"]);
  }
  return out;
}

TEST_F(DrawingImport, TwoFilesGiveTwoSheetsAndOnlyTheIsometricViewKeepsItsName) {
  ASSERT_EQ(Import("P1"), S_OK) << filehost::LastDrawingError();
  EXPECT_EQ(key_.Utf8(), "");
  const auto m = Manifest();
  EXPECT_EQ(m["name"], "ISOGENP1.1");
  EXPECT_EQ(m["plm_id"], "drawing-1");
  EXPECT_EQ(m["standard"], "ISO");
  EXPECT_EQ(m["sheet_style"], "A3");
  // One sheet comes with the drawing and each imported file adds one, so two files make 1 + 2 = 3.
  // The files' sheets therefore start at index 1, in the order of the list.
  ASSERT_EQ(m["sheets"].size(), 3u);
  EXPECT_EQ(m["sheets"][1]["name"], "sketch.dxf");
  EXPECT_EQ(m["sheets"][2]["name"], "second.dxf");
  EXPECT_EQ(m["sheets"][2]["imported_file"], Fixture("second.dxf"));
  const std::vector<std::vector<std::string>> expected = {
      {"View_3DF_ISOGEN_DXFImported", "3DF_ISOMetricSheet"},
      {"View_3DF_ISOGEN_DXFImported"},
      {"View_3DF_ISOGEN_DXFImported"}};
  EXPECT_EQ(ViewNames(m), expected);
  // The generated view sits on the first sheet at scale 1, and the sheet was shown.
  EXPECT_EQ(m["sheets"][0]["scale"], 1.0);
  // Index 1 is the generated view, since the sheet's first view is the one with the
  // imported-drawing name. DrawingsOnlyLeavesOutTheGeneratedView finds only one view here.
  EXPECT_EQ(m["sheets"][0]["views"][1]["position"], nlohmann::json::array({350.0, 250.0}));
  const auto& u = m["sheets"][0]["views"][1]["projection"]["u"];
  // The sketch's projection: east runs to the right and down, north to the right and up.
  EXPECT_NEAR(u[0].get<double>(), std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(u[1].get<double>(), std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(u[2].get<double>(), 0, 1e-12);
  // With u this makes a pair of perpendicular unit vectors: 1/6 + 1/6 + 2/3 = 1, and the products
  // with u, -sqrt(1/12) and +sqrt(1/12), cancel. A step up, (0, 0, 1), lands at (0, 0.816),
  // straight up on the sheet.
  const auto& v = m["sheets"][0]["views"][1]["projection"]["v"];
  EXPECT_NEAR(v[0].get<double>(), -std::sqrt(1.0 / 6.0), 1e-9);
  EXPECT_NEAR(v[1].get<double>(), std::sqrt(1.0 / 6.0), 1e-9);
  EXPECT_NEAR(v[2].get<double>(), std::sqrt(2.0 / 3.0), 1e-9);
  EXPECT_EQ(m["sheets"][0]["visual_properties"]["show"], 1);
  EXPECT_EQ(m["sheets"][0]["visual_properties"]["property_type"], 7);
  EXPECT_EQ(m["sheets"][0]["visual_properties"]["notifications"], 1);
  // A partial selection shows the selected objects.
  EXPECT_EQ(m["sheets"][0]["views"][1]["shows"], nlohmann::json::array({"PIPE-1", "EL-1"}));
  // Saved under the product as a representation instance.
  ASSERT_EQ(m["representation_instances"].size(), 1u);
  // The root's reference, which the model makes when the file gives none.
  EXPECT_EQ(m["representation_instances"][0]["product"], "PLANT#ref");
  EXPECT_EQ(m["representation_instances"][0]["name"], "ISOGENP1.1");
  EXPECT_EQ(m["saved_as_reference"], false);
}

// The two switches act on different things. PCFGeneration drops the ISOGEN prefix and makes the
// base the PLM id, unless the base is empty; the DWG switch takes the name from the first listed
// file. With both on, the name is sketch.dxf.1 while the id is still P1.
TEST_F(DrawingImport, NewDrawingNames) {
  struct Case {
    bool pcf_generation, import_dwg;
    const char* base;
    const char* name;
    const char* plm_id;
  };
  const Case cases[] = {
      {false, false, "P1", "ISOGENP1.1", "drawing-1"},
      {true, false, "P1", "P1.1", "P1"},
      {true, false, "", "ISOGEN.1", "drawing-1"},
      {false, true, "P1", "sketch.dxf.1", "drawing-1"},
      {true, true, "P1", "sketch.dxf.1", "P1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.base) + (c.pcf_generation ? " PCFGeneration" : "") + (c.import_dwg ? " DWG" : ""));
    // The session is kept between cases, but each one expects its drawing in drawing-1 again, so
    // the earlier drawing has to go first. The folder keeps that name even when the PLM id is P1.
    fs::remove_all(out_);
    Switch(orn::sw::kPCFGeneration, c.pcf_generation);
    Switch(orn::sw::kISOGENimportDWG, c.import_dwg);
    ASSERT_EQ(Import(c.base), S_OK) << filehost::LastDrawingError();
    const auto m = Manifest();
    EXPECT_EQ(m["name"], c.name);
    EXPECT_EQ(m["plm_id"], c.plm_id);
  }
}

TEST_F(DrawingImport, DwgDrawingsAreImportedWithTheSwitch) {
  Switch(orn::sw::kISOGENimportDWG, true);
  // The list is emptied because, with this switch on, the first file names the drawing; sketch.dxf
  // would otherwise still come first.
  drawings_.RemoveAll();
  drawings_.Append(Fixture("plan.dwg"));
  ASSERT_EQ(Import("P1"), S_OK) << filehost::LastDrawingError();
  const auto m = Manifest();
  EXPECT_EQ(m["name"], "plan.dwg.1");
  EXPECT_EQ(m["sheets"][1]["name"], "plan.dwg");
  EXPECT_EQ(m["sheets"][1]["imported_file"], Fixture("plan.dwg"));
}

TEST_F(DrawingImport, DrawingsOnlyLeavesOutTheGeneratedView) {
  // The selection is not even looked at: a refused occurrence interface does not matter.
  session_->GetFaults().RefuseInterface("ORNIPLMNavOccurrence");
  ASSERT_EQ(Import("P1", /*drawings_only=*/true), S_OK) << filehost::LastDrawingError();
  const auto m = Manifest();
  EXPECT_EQ(m["sheets"][0]["views"].size(), 1u);
  // The manifest is const here, and the json library's operator[] then requires the key to exist.
  // The entry must be written as null, not left out, when the sheet was not shown.
  EXPECT_TRUE(m["sheets"][0]["visual_properties"].is_null());
  EXPECT_EQ(m["sheets"].size(), 3u);
}

TEST_F(DrawingImport, SaveAsReferenceNamesAndSavesTheDrawing) {
  ASSERT_EQ(Import("P1", false, /*save_as_reference=*/true), S_OK);
  const auto m = Manifest();
  EXPECT_EQ(m["attributes"]["V_Name"], "ISOGENP1.1");
  EXPECT_EQ(m["name"], "ISOGENP1.1");
  EXPECT_EQ(m["saved_as_reference"], true);
  // Saving as a reference takes the place of adding an instance under the product, so the list
  // that has one entry by default is empty here.
  EXPECT_TRUE(m["representation_instances"].empty());
}

TEST_F(DrawingImport, GivenDrawingKeepsItsNameAndIsNotSaved) {
  ORNPtr<ORNIPsiRepresentationReference> rep;
  ASSERT_EQ(ORNDftDrawingPLMServices::CreateDrawingRepReference("ANSI", "B", 0, nullptr, nullptr, rep.Put()), S_OK);
  ASSERT_EQ(ORNEnsPLMServices::SetPLMID(rep.Get(), "MINE"), S_OK);
  ASSERT_EQ(ORNEnsPLMServices::SetAttribute(rep.Get(), "V_Name", "My drawing"), S_OK);
  // Set to show that the given drawing wins: with this switch a new drawing would be named P1.1
  // and get the id P1.
  Switch(orn::sw::kPCFGeneration, true);
  ASSERT_EQ(Import("P1", false, false, rep.Get()), S_OK) << filehost::LastDrawingError();
  const auto m = Manifest();
  EXPECT_EQ(m["name"], "My drawing");
  EXPECT_EQ(m["plm_id"], "MINE");
  EXPECT_EQ(m["standard"], "ANSI");
  EXPECT_EQ(m["saved_as_reference"], false);
  EXPECT_TRUE(m["representation_instances"].empty());
  EXPECT_EQ(ViewNames(m)[0], (std::vector<std::string>{"View_3DF_ISOGEN_DXFImported", "3DF_ISOMetricSheet"}));
  // The drawing made above took drawing-1, so a second one made by the import would show up as
  // drawing-2.
  EXPECT_FALSE(fs::exists(out_ / "drawing-2"));

  // Without a product the drawing takes the files only.
  ASSERT_EQ(Import("P1", /*drawings_only=*/true, false, rep.Get(), /*with_product=*/false), S_OK);
  // The first import left 1 + 2 = 3 sheets, and the second adds two more for the same files:
  // importing again appends sheets and does not replace those already there.
  EXPECT_EQ(Manifest()["sheets"].size(), 5u);
}

TEST_F(DrawingImport, RecordedVersionTakesTheImportStandard) {
  // This entry alone moves the import from ISO with sheet style A3 to ANSI with B.
  session_->GetSettings().record_versions["ISOImportDftStandard"] = 1;
  ASSERT_EQ(Import("P1"), S_OK);
  EXPECT_EQ(Manifest()["standard"], "ANSI");
  EXPECT_EQ(Manifest()["sheet_style"], "B");

  fs::remove_all(out_);
  // The recorded version is still in force, so the import now has no standard to use and must
  // fail; it does not fall back to ISO.
  session_->GetSettings().import_drafting_standard.clear();
  EXPECT_EQ(Import("P1"), E_FAIL);
  EXPECT_EQ(key_.Utf8(), isogen::kDrawingGenError);
}

TEST_F(DrawingImport, WholeSelectionShowsTheProductOccurrence) {
  selection_.RemoveAll();
  // These two together cover the whole product, so the root stands for them as a single object.
  // The view then shows every part, including FL-1, which the default selection leaves out.
  for (const char* id : {"P-1", "P-2"}) selection_.Append(session_->GetModel().FindObject(id));
  ORNListValORNBaseUnknown_var shown;
  ASSERT_EQ(isogen::ListObjectsToProject(Fields(), shown), S_OK);
  ASSERT_EQ(shown.Size(), 1);
  // Both sides are queried for the base interface, so the test compares the identity of the
  // objects and not two interface pointers that may differ for one object.
  EXPECT_EQ(Query<ORNBaseUnknown>(shown.At1(1)), Query<ORNBaseUnknown>(root_));
  // A list that is not empty on entry is refused.
  EXPECT_EQ(isogen::ListObjectsToProject(Fields(), shown), E_INVALIDARG);

  ASSERT_EQ(Import("P1"), S_OK) << filehost::LastDrawingError();
  EXPECT_EQ(Manifest()["sheets"][0]["views"][1]["shows"], nlohmann::json::array({"PIPE-1", "EL-1", "FL-1"}));
}

// A pipeline command runs on the part the user picked: a leaf occurrence. Its
// view shows the selection; an unselected leaf has nothing to stand for.
TEST_F(DrawingImport, PickedPartShowsTheSelection) {
  auto& model = session_->GetModel();
  const ORNPtr<ORNBaseUnknown> picked = model.FindObject("EL-1");
  // The occurrence is the picked leaf while the product is still the root; with Fields() both
  // would be the root.
  isogen::GeneratorFields fields{picked.Get(), &selection_, nullptr, root_.Get()};
  ORNListValORNBaseUnknown_var shown;
  ASSERT_EQ(isogen::ListObjectsToProject(fields, shown), S_OK);
  ASSERT_EQ(shown.Size(), 2);
  EXPECT_EQ(model.DataOf(shown.At1(1).Get())->id, "PIPE-1");
  EXPECT_EQ(model.DataOf(shown.At1(2).Get())->id, "EL-1");

  const ORNPtr<ORNBaseUnknown> elsewhere = model.FindObject("FL-1");
  fields.occurrence = elsewhere.Get();
  // Without this the call would be refused with E_INVALIDARG for its non-empty list, and the
  // unselected leaf would never be tested.
  shown.RemoveAll();
  EXPECT_EQ(isogen::ListObjectsToProject(fields, shown), E_FAIL);

  fields.occurrence = picked.Get();
  const bool no = false;
  ASSERT_EQ(isogen::ImportISOGenDrawings(fields, "P-1", drawings_, key_, &no, &no), S_OK)
      << filehost::LastDrawingError();
  EXPECT_EQ(Manifest()["sheets"][0]["views"][1]["shows"], nlohmann::json::array({"PIPE-1", "EL-1"}));
}

TEST_F(DrawingImport, OccurrencePaths) {
  ORNPtr<ORNPathElement> path;
  EXPECT_EQ(isogen::GetOccurrencePath(nullptr, path), E_INVALIDARG);
  // The path runs from just below the root down to the occurrence, here P-1 and then EL-1; the
  // root itself is not in it.
  ASSERT_EQ(isogen::GetOccurrencePath(session_->GetModel().FindObject("EL-1"), path), S_OK);
  ORNListValORNBaseUnknown_var objects;
  ASSERT_EQ(path->GetObjects(&objects), S_OK);
  ASSERT_EQ(objects.Size(), 2);
  EXPECT_EQ(session_->GetModel().DataOf(objects.At1(1).Get())->id, "P-1");
  EXPECT_EQ(session_->GetModel().DataOf(objects.At1(2).Get())->id, "EL-1");
  // The root occurrence is described by its product.
  ASSERT_EQ(isogen::GetOccurrencePath(root_, path), S_OK);
  // The same list is passed a second time with two objects in it; the size of 1 below shows that
  // it is filled afresh, not added to.
  ASSERT_EQ(path->GetObjects(&objects), S_OK);
  ASSERT_EQ(objects.Size(), 1);
  EXPECT_EQ(session_->GetModel().DataOf(objects.At1(1).Get())->id, "PLANT#ref");
}

TEST_F(DrawingImport, MissingInputsAreInvalidAndLeaveTheKey) {
  ORNListValORNBaseUnknown_var none;
  ORNListValORNUnicodeString no_drawings;
  const bool no = false;
  // In turn: no occurrence, an empty selection and no product, each with both flags false. A
  // missing product is accepted in GivenDrawingKeepsItsNameAndIsNotSaved, where only the files go
  // into a given drawing.
  const isogen::GeneratorFields cases[] = {
      {nullptr, &selection_, nullptr, root_.Get()},
      {root_.Get(), &none, nullptr, root_.Get()},
      {root_.Get(), &selection_, nullptr, nullptr},
  };
  for (const auto& fields : cases) {
    EXPECT_EQ(isogen::ImportISOGenDrawings(fields, "P1", drawings_, key_, &no, &no), E_INVALIDARG);
    EXPECT_EQ(key_.Utf8(), "untouched");
  }
  EXPECT_EQ(isogen::ImportISOGenDrawings(Fields(), "P1", no_drawings, key_, &no, &no), E_INVALIDARG);
  EXPECT_EQ(key_.Utf8(), "untouched");
  EXPECT_FALSE(fs::exists(out_));
}

TEST_F(DrawingImport, FailuresGiveDrawingGenError) {
  struct Case {
    const char* operation;   // a host operation that fails
    const char* iface;       // or an interface that is refused
  };
  // Each row sets exactly one of the two fields and leaves the other null; the trace and the fault
  // setup below depend on that.
  const Case cases[] = {
      {"ORNDftDrawingPLMServices::GetAvailableDrawingStandards", nullptr},
      {"ORNDftDrawingPLMServices::GetListOfSheetStyles", nullptr},
      {"ORNDftDrawingPLMServices::CreateDrawingRepReference", nullptr},
      {"ORNDftDrawingPLMServices::GetDrawingRoot", nullptr},
      {"ORNGetPLOFactory", nullptr},
      {"ORNIPrdObject::IsReference", nullptr},
      {"ORNPLMOccurrenceWrapper::GetPathOfInstances", nullptr},
      {"PLMIOmbVirtualObjectDescriptor::MakeEmptyDescriptor", nullptr},
      {"ORNIDftDrawing::GetActiveSheet", nullptr},
      {"ORNIDftSheet::SetScale", nullptr},
      {"ORNIDftSheet::GetGenViewFactory", nullptr},
      {"ORNIDftGenViewFactory::CreateView", nullptr},
      {"ORNIOwner::SetName", nullptr},
      {"ORNIDftDrawing::AddSheet", nullptr},
      {"ORNIDftSheet::GetMainView", nullptr},
      {"ORNIDrwImport2DCADFile::SetFileToImport", nullptr},
      {"ORNIDrwImport2DCADFile::ImportFile", nullptr},
      {"ORNIPLMRepInstances::AddRepInstance", nullptr},
      {nullptr, "ORNIPrdObject"},
      {nullptr, "ORNIPLMRepInstances"},
      {nullptr, "ORNIPLMComponent"},
      {nullptr, "ORNIPLMNavOccurrence"},
      {nullptr, "ORNIDrwImport2DCADFile"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation ? c.operation : c.iface);
    fs::remove_all(out_);
    // Faults stay in the session until cleared. Without this a row would also run with those of
    // earlier rows, and its own step might never be reached.
    session_->GetFaults().Clear();
    if (c.operation) session_->GetFaults().FailOperation(c.operation);
    if (c.iface) session_->GetFaults().RefuseInterface(c.iface);
    // The previous row left the error text in the key, so it is reset to prove that this row's
    // failure writes it.
    key_ = "untouched";
    EXPECT_EQ(Import("P1"), E_FAIL);
    EXPECT_EQ(key_.Utf8(), isogen::kDrawingGenError);
    // A drawing made for the import and not completed is discarded.
    EXPECT_FALSE(fs::exists(out_ / "drawing-1"));
  }
}

TEST_F(DrawingImport, SavingFailuresLeaveNoDocument) {
  struct Case {
    const char* operation;
    bool save_as_reference;
  };
  for (const Case& c : {Case{"ORNEnsPLMServices::SetAttribute", true}, Case{"ORNEnsProdServices::SaveRef", true},
                        Case{"ORNEnsPLMServices::SetPLMID", false}}) {
    SCOPED_TRACE(c.operation);
    fs::remove_all(out_);
    session_->GetFaults().Clear();
    session_->GetFaults().FailOperation(c.operation);
    // SetPLMID matters only when the base becomes the drawing's id, which NewDrawingNames shows
    // happening with this switch on.
    Switch(orn::sw::kPCFGeneration, true);
    EXPECT_EQ(Import("P1", false, c.save_as_reference), E_FAIL);
    EXPECT_EQ(key_.Utf8(), isogen::kDrawingGenError);
    EXPECT_FALSE(fs::exists(out_ / "drawing-1"));
  }
}

// Bad input: a drawing the runner listed that is not there (a runner that
// failed, the log of another run) is found before any document is touched.
TEST_F(DrawingImport, ListedDrawingThatIsNotThereLeavesNoDocument) {
  // The missing file comes last, after two that exist, so a check of the first file alone would
  // not catch it.
  drawings_.Append(Fixture("gone.dxf"));
  EXPECT_EQ(Import("P1"), E_FAIL);
  EXPECT_EQ(key_.Utf8(), isogen::kDrawingGenError);
  EXPECT_FALSE(fs::exists(out_ / "drawing-1"));

  ORNPtr<ORNIPsiRepresentationReference> rep;
  ASSERT_EQ(ORNDftDrawingPLMServices::CreateDrawingRepReference("ISO", "A3", 0, nullptr, nullptr, rep.Put()), S_OK);
  // The whole manifest is kept as text, so any sheet, view or attribute added before the failure
  // would show in the comparison.
  const std::string before = Manifest().dump();
  EXPECT_EQ(Import("P1", /*drawings_only=*/true, false, rep.Get()), E_FAIL);
  EXPECT_EQ(Manifest().dump(), before);  // the given drawing is as it was
}

// A failure half way in a drawing the caller gave leaves that drawing to its
// owner: it is not the import's to delete.
TEST_F(DrawingImport, GivenDrawingIsNotDiscardedOnFailure) {
  ORNPtr<ORNIPsiRepresentationReference> rep;
  ASSERT_EQ(ORNDftDrawingPLMServices::CreateDrawingRepReference("ISO", "A3", 0, nullptr, nullptr, rep.Put()), S_OK);
  // The same fault makes the import delete a drawing of its own in FailuresGiveDrawingGenError;
  // here only the owner of the drawing differs.
  session_->GetFaults().FailOperation("ORNIDrwImport2DCADFile::ImportFile");
  EXPECT_EQ(Import("P1", true, false, rep.Get()), E_FAIL);
  EXPECT_TRUE(fs::exists(out_ / "drawing-1" / filehost::kDrawingManifestName));
}

TEST_F(DrawingImport, DisplayAndRefreshFailuresAreNotTheImports) {
  // These calls only show or refresh what has been imported. Unlike the operations listed in
  // FailuresGiveDrawingGenError, a failure in one of them must neither change the result nor put
  // an error in the key.
  for (const char* operation : {"ORNIVisProperties::SetPropertiesAtt", "ORNIModelEvents::Dispatch",
                                "ORNIDftSheet::GetPathElement", "ORNIView::Refresh", "ORNIDftDrawing::GetSheets"}) {
    SCOPED_TRACE(operation);
    fs::remove_all(out_);
    session_->GetFaults().Clear();
    session_->GetFaults().FailOperation(operation);
    EXPECT_EQ(Import("P1"), S_OK);
    EXPECT_EQ(key_.Utf8(), "");
  }
}

}  // namespace
