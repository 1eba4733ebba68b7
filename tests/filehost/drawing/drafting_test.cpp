// Drawing documents of the file host: drawing.json, the SVG of an imported
// DXF sheet and of a generated view, the [drafting] settings.
#include "filehost/drawing/drafting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "filehost/model/model.h"
#include "filehost/project/session.h"
#include "filehost/project/settings.h"
#include "host/design.h"
#include "host/drafting.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::string Fixture(const std::string& name) { return std::string(PCFGEN_FIXTURES) + "/drafting/" + name; }

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string RenderAll(const filehost::LoadErrors& errors) {
  std::string out;
  for (const auto& e : errors) out += e.Render() + "\n";
  return out;
}

class Drafting : public testing::Test {
 protected:
  void SetUp() override {
    filehost::LoadErrors errors;
    session_ = filehost::Session::Open(Fixture("project"), errors);
    ASSERT_TRUE(session_) << RenderAll(errors);
    out_ = fs::path(scratch_.Dir()) / "drawings";
    session_->GetSettings().drawings_directory = out_.string();
  }
  void TearDown() override { session_.reset(); }

  ORNPtr<ORNIPsiRepresentationReference> NewDrawing() {
    ORNPtr<ORNIPsiRepresentationReference> rep;
    EXPECT_EQ(ORNDftDrawingPLMServices::CreateDrawingRepReference("ISO", "A3", 0, nullptr, nullptr, rep.Put()), S_OK)
        << filehost::LastDrawingError();
    return rep;
  }

  nlohmann::json Manifest(const std::string& folder = "drawing-1") {
    return nlohmann::json::parse(ReadText(out_ / folder / filehost::kDrawingManifestName));
  }

  testing_support::ScratchDir scratch_;
  std::unique_ptr<filehost::Session> session_;
  fs::path out_;
};

TEST_F(Drafting, NewDocumentIsWrittenAtOnce) {
  auto rep = NewDrawing();
  ASSERT_TRUE(rep);
  const auto m = Manifest();
  EXPECT_EQ(m["format"], 1);
  EXPECT_EQ(m["plm_id"], "drawing-1");
  EXPECT_EQ(m["name"], "");
  EXPECT_EQ(m["standard"], "ISO");
  EXPECT_EQ(m["sheet_style"], "A3");
  EXPECT_EQ(m["saved_as_reference"], false);
  EXPECT_EQ(m["active_sheet"], 1);
  ASSERT_EQ(m["sheets"].size(), 1u);
  EXPECT_EQ(m["sheets"][0]["name"], filehost::kFirstSheetName);
  EXPECT_EQ(m["sheets"][0]["preview"], "sheet-1.svg");
  EXPECT_TRUE(m["sheets"][0]["imported_file"].is_null());
  EXPECT_EQ(m["sheets"][0]["views"][0]["name"], filehost::kMainViewName);
  EXPECT_TRUE(fs::exists(out_ / "drawing-1" / "sheet-1.svg"));

  // A second document gets a folder of its own.
  auto second = NewDrawing();
  EXPECT_EQ(Manifest("drawing-2")["plm_id"], "drawing-2");
}

TEST_F(Drafting, IdentifierNameAndSavingAreRecorded) {
  auto rep = NewDrawing();
  ASSERT_TRUE(rep);
  EXPECT_EQ(ORNEnsPLMServices::SetPLMID(rep.Get(), "P1"), S_OK);
  EXPECT_EQ(ORNEnsPLMServices::SetAttribute(rep.Get(), "V_Name", "P1.1"), S_OK);
  EXPECT_EQ(ORNEnsProdServices::SaveRef(rep.Get()), S_OK);
  auto m = Manifest();
  EXPECT_EQ(m["plm_id"], "P1");
  EXPECT_EQ(m["name"], "P1.1");
  EXPECT_EQ(m["attributes"]["V_Name"], "P1.1");
  EXPECT_EQ(m["saved_as_reference"], true);

  // The root stands for the product and takes the drawing as an instance.
  auto root = session_->GetModel().Root();
  auto instances = Query<ORNIPLMRepInstances>(root);
  ASSERT_TRUE(instances);
  EXPECT_EQ(instances->AddRepInstance(rep.Get(), "P1.1"), S_OK);
  m = Manifest();
  ASSERT_EQ(m["representation_instances"].size(), 1u);
  EXPECT_EQ(m["representation_instances"][0]["product"], "PLANT");
  EXPECT_EQ(m["representation_instances"][0]["name"], "P1.1");

  // Design objects stay as model.json has them.
  EXPECT_EQ(ORNEnsPLMServices::SetPLMID(root.Get(), "X"), E_FAIL);
}

TEST_F(Drafting, ImportedDxfSheetIsRenderedFromItsEntities) {
  auto rep = NewDrawing();
  ORNPtr<ORNIDftDrawing> drawing;
  ASSERT_EQ(ORNDftDrawingPLMServices::GetDrawingRoot(rep.Get(), drawing.Put()), S_OK);
  ORNPtr<ORNIDftSheet> sheet;
  ASSERT_EQ(drawing->AddSheet("sketch.dxf", sheet.Put()), S_OK);
  ORNPtr<ORNIDftView> view;
  ASSERT_EQ(sheet->GetMainView(view.Put()), S_OK);
  auto import = Query<ORNIDrwImport2DCADFile>(view);
  ASSERT_TRUE(import);
  const std::string file = Fixture("sketch.dxf");
  ASSERT_EQ(import->SetFileToImport(file), S_OK);
  ASSERT_EQ(import->ImportFile(file), S_OK) << filehost::LastDrawingError();

  const auto m = Manifest();
  ASSERT_EQ(m["sheets"].size(), 2u);
  EXPECT_EQ(m["sheets"][1]["name"], "sketch.dxf");
  EXPECT_EQ(m["sheets"][1]["imported_file"], file);
  EXPECT_EQ(m["sheets"][1]["views"][0]["entities"], 5);

  const std::string svg = ReadText(out_ / "drawing-1" / "sheet-2.svg");
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u) << svg;
  EXPECT_NE(svg.find("<title>sketch.dxf</title>"), std::string::npos) << svg;
  // y runs downwards in SVG.
  EXPECT_NE(svg.find("<line x1=\"0\" y1=\"0\" x2=\"100\" y2=\"-50\"/>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("<circle cx=\"50\" cy=\"-50\" r=\"10\"/>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("<path d=\"M 20,0 A 20 20 0 0 0 0,-20\"/>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("<polygon points=\"0,0 10,0 10,-10\"/>"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">P1 &amp; &lt;ISO&gt;</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("x=\"10\" y=\"-80\" font-size=\"5\""), std::string::npos) << svg;
}

TEST_F(Drafting, ImportRefusesWhatItCannotRead) {
  auto rep = NewDrawing();
  ORNPtr<ORNIDftDrawing> drawing;
  ASSERT_EQ(ORNDftDrawingPLMServices::GetDrawingRoot(rep.Get(), drawing.Put()), S_OK);
  ORNPtr<ORNIDftSheet> sheet;
  ASSERT_EQ(drawing->GetActiveSheet(sheet.Put()), S_OK);
  ORNPtr<ORNIDftView> view;
  ASSERT_EQ(sheet->GetMainView(view.Put()), S_OK);
  auto import = Query<ORNIDrwImport2DCADFile>(view);
  ASSERT_TRUE(import);

  EXPECT_EQ(import->SetFileToImport(Fixture("project/model.json")), E_FAIL);
  EXPECT_NE(filehost::LastDrawingError().find("not a DXF or DWG file"), std::string::npos);
  EXPECT_EQ(import->SetFileToImport(Fixture("missing.dxf")), E_FAIL);
  EXPECT_NE(filehost::LastDrawingError().find("cannot be read"), std::string::npos);
  // Importing comes after handing the file.
  EXPECT_EQ(import->ImportFile(Fixture("sketch.dxf")), E_FAIL);
  EXPECT_NE(filehost::LastDrawingError().find("not handed to the view first"), std::string::npos);
}

TEST_F(Drafting, DwgSheetIsRecordedWithoutPreview) {
  auto rep = NewDrawing();
  ORNPtr<ORNIDftDrawing> drawing;
  ASSERT_EQ(ORNDftDrawingPLMServices::GetDrawingRoot(rep.Get(), drawing.Put()), S_OK);
  ORNPtr<ORNIDftSheet> sheet;
  ASSERT_EQ(drawing->GetActiveSheet(sheet.Put()), S_OK);
  ORNPtr<ORNIDftView> view;
  ASSERT_EQ(sheet->GetMainView(view.Put()), S_OK);
  auto import = Query<ORNIDrwImport2DCADFile>(view);
  const std::string file = Fixture("plan.dwg");
  ASSERT_EQ(import->SetFileToImport(file), S_OK);
  ASSERT_EQ(import->ImportFile(file), S_OK);
  EXPECT_EQ(Manifest()["sheets"][0]["imported_file"], file);
  EXPECT_NE(ReadText(out_ / "drawing-1" / "sheet-1.svg").find("DWG drawing plan.dwg (no preview)"),
            std::string::npos);
}

TEST_F(Drafting, GeneratedViewProjectsPortsAndCentreLines) {
  auto rep = NewDrawing();
  ORNPtr<ORNIDftDrawing> drawing;
  ASSERT_EQ(ORNDftDrawingPLMServices::GetDrawingRoot(rep.Get(), drawing.Put()), S_OK);
  ORNPtr<ORNIDftSheet> sheet;
  ASSERT_EQ(drawing->GetActiveSheet(sheet.Put()), S_OK);
  ORNPtr<ORNIDftGenViewFactory> factory;
  ASSERT_EQ(sheet->GetGenViewFactory(factory.Put()), S_OK);

  ORNListValORNBaseUnknown_var objects;
  objects.Append(session_->GetModel().FindObject("P-1"));
  objects.Append(session_->GetModel().FindObject("PIPE-1"));
  ORNPtr<ORNPathElement> path;
  ASSERT_EQ(ORNCreatePathElement(objects, path.Put()), S_OK);
  ORNListValORNBaseUnknown_var paths;
  paths.Append(ORNPtr<ORNBaseUnknown>(path));

  ORNMathPlane plane;  // plan view: x to the right, y up
  ORNPtr<ORNIDftView> view;
  ASSERT_EQ(factory->CreateView({350, 250}, plane, paths, "", 1, 0, view.Put()), S_OK);
  auto owner = Query<ORNIOwner>(view);
  ASSERT_TRUE(owner);
  ASSERT_EQ(owner->SetName("3DF_ISOMetricSheet"), S_OK);

  const auto m = Manifest();
  const auto& v = m["sheets"][0]["views"][1];
  EXPECT_EQ(v["name"], "3DF_ISOMetricSheet");
  EXPECT_EQ(v["kind"], "generated");
  EXPECT_EQ(v["position"], nlohmann::json::array({350.0, 250.0}));
  EXPECT_EQ(v["shows"], nlohmann::json::array({"PIPE-1"}));

  const std::string svg = ReadText(out_ / "drawing-1" / "sheet-1.svg");
  EXPECT_NE(svg.find("<circle cx=\"350\" cy=\"-250\" r=\"10\"/>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("<circle cx=\"1350\" cy=\"-250\" r=\"10\"/>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("<polyline points=\"350,-250 1350,-250\"/>"), std::string::npos) << svg;
  // The pipeline is named at its first part.
  EXPECT_NE(svg.find("x=\"370\" y=\"-270\" font-size=\"40\""), std::string::npos) << svg;
  EXPECT_NE(svg.find(">P-1</text>"), std::string::npos) << svg;

  // A pipeline shows its parts; the elbow's centre line joins its two ports.
  ORNListValORNBaseUnknown_var line;
  line.Append(session_->GetModel().FindObject("P-1"));
  ORNPtr<ORNPathElement> line_path;
  ASSERT_EQ(ORNCreatePathElement(line, line_path.Put()), S_OK);
  ORNListValORNBaseUnknown_var line_paths;
  line_paths.Append(ORNPtr<ORNBaseUnknown>(line_path));
  ORNPtr<ORNIDftView> second;
  ASSERT_EQ(factory->CreateView({0, 0}, plane, line_paths, "", 1, 0, second.Put()), S_OK);
  EXPECT_EQ(Manifest()["sheets"][0]["views"][2]["shows"], nlohmann::json::array({"PIPE-1", "EL-1"}));
  EXPECT_NE(ReadText(out_ / "drawing-1" / "sheet-1.svg").find("<line x1=\"1000\" y1=\"0\" x2=\"1100\" y2=\"-100\"/>"),
            std::string::npos);
}

TEST_F(Drafting, VisualPropertiesAndNotificationsAreRecorded) {
  auto rep = NewDrawing();
  ORNPtr<ORNIDftDrawing> drawing;
  ASSERT_EQ(ORNDftDrawingPLMServices::GetDrawingRoot(rep.Get(), drawing.Put()), S_OK);
  ORNPtr<ORNIDftSheet> sheet;
  ASSERT_EQ(drawing->GetActiveSheet(sheet.Put()), S_OK);
  auto properties = Query<ORNIVisProperties>(sheet);
  ASSERT_TRUE(properties);
  ORNVisPropertiesValues values;
  values.SetShowAttr(1);
  ASSERT_EQ(properties->SetPropertiesAtt(values, 7), S_OK);
  ORNPtr<ORNPathElement> path;
  ASSERT_EQ(sheet->GetPathElement(path.Put()), S_OK);
  auto events = Query<ORNIModelEvents>(drawing);
  ASSERT_TRUE(events);
  ASSERT_EQ(events->Dispatch(ORNModifyVisProperties(path.Get(), 7)), S_OK);
  const auto vis = Manifest()["sheets"][0]["visual_properties"];
  EXPECT_EQ(vis["show"], 1);
  EXPECT_EQ(vis["property_type"], 7);
  EXPECT_EQ(vis["notifications"], 1);
}

TEST_F(Drafting, WriteFailureIsReportedWithThePath) {
  // A file where the drawings directory should be.
  fs::create_directories(out_.parent_path());
  std::ofstream(out_.string()) << "in the way";
  ORNPtr<ORNIPsiRepresentationReference> rep;
  EXPECT_EQ(ORNDftDrawingPLMServices::CreateDrawingRepReference("ISO", "A3", 0, nullptr, nullptr, rep.Put()), E_FAIL);
  EXPECT_FALSE(rep);
  EXPECT_NE(filehost::LastDrawingError().find(out_.string()), std::string::npos) << filehost::LastDrawingError();
  fs::remove(out_);
}

TEST_F(Drafting, OnlyADrawingNeverSavedCanBeDiscarded) {
  auto rep = NewDrawing();
  ASSERT_TRUE(rep);
  ASSERT_EQ(ORNDftDrawingPLMServices::DeleteDrawingRepReference(rep.Get()), S_OK);
  EXPECT_FALSE(fs::exists(out_ / "drawing-1"));

  auto saved = NewDrawing();
  ASSERT_TRUE(saved);
  ASSERT_EQ(ORNEnsProdServices::SaveRef(saved.Get()), S_OK);
  EXPECT_EQ(ORNDftDrawingPLMServices::DeleteDrawingRepReference(saved.Get()), E_FAIL);
  EXPECT_TRUE(fs::exists(out_ / "drawing-1" / filehost::kDrawingManifestName));
  EXPECT_EQ(ORNDftDrawingPLMServices::DeleteDrawingRepReference(nullptr), E_INVALIDARG);
}

TEST_F(Drafting, StandardsAndSheetStylesComeFromTheProject) {
  ORNListValORNUnicodeString standards;
  ASSERT_EQ(ORNDftDrawingPLMServices::GetAvailableDrawingStandards(standards), S_OK);
  ASSERT_EQ(standards.Size(), 2);
  EXPECT_EQ(standards.At1(1).Utf8(), "ISO");
  EXPECT_EQ(standards.At1(2).Utf8(), "ANSI");
  ORNListValORNUnicodeString styles;
  ASSERT_EQ(ORNDftDrawingPLMServices::GetListOfSheetStyles("ISO", styles), S_OK);
  ASSERT_EQ(styles.Size(), 2);
  EXPECT_EQ(styles.At1(1).Utf8(), "A3");
  EXPECT_EQ(ORNDftDrawingPLMServices::GetListOfSheetStyles("DIN", styles), E_INVALIDARG);
  ORNUnicodeString import_standard;
  ASSERT_EQ(ORNEnsSettingServices::GetImportDraftingStandard(import_standard), S_OK);
  EXPECT_EQ(import_standard.Utf8(), "ANSI");

  session_->GetFaults().FailOperation("ORNDftDrawingPLMServices::GetAvailableDrawingStandards");
  EXPECT_EQ(ORNDftDrawingPLMServices::GetAvailableDrawingStandards(standards), E_FAIL);
  session_->GetFaults().RefuseInterface("ORNIDftSheet", "DftSheet");
  auto rep = NewDrawing();
  ORNPtr<ORNIDftDrawing> drawing;
  ASSERT_EQ(ORNDftDrawingPLMServices::GetDrawingRoot(rep.Get(), drawing.Put()), S_OK);
  ORNListValORNBaseUnknown_var sheets;
  ASSERT_EQ(drawing->GetSheets(&sheets), S_OK);
  EXPECT_FALSE(Query<ORNIDftSheet>(sheets.At1(1)));
}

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
  const Case cases[] = {
      {"bad_styles", "drafting.sheet_styles.JIS: the standard \"JIS\" needs its sheet styles"},
      {"bad_import", "drafting.import_standard: \"DIN\" is not one of drafting.standards"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    filehost::LoadErrors errors;
    (void)filehost::LoadSettings(Fixture(c.fixture), errors);
    EXPECT_NE(RenderAll(errors).find(c.fragment), std::string::npos) << RenderAll(errors);
  }
}

}  // namespace
