// The drawing's host objects: a DXF or DWG file imported into a view, visual
// properties and notifications of a sheet.
#include "drafting_fixture.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "filehost/model/model.h"
#include "host/design.h"
#include "host/drafting.h"

namespace {

using namespace drafting_test;

// Drives a drawing through its host interfaces and checks what ends up in the output: the JSON
// manifest and one SVG per sheet. The tests take the same path: a new drawing, its root, a sheet,
// then an interface queried from the sheet, its main view or the drawing. A 2D file is imported in
// two steps, SetFileToImport and then ImportFile, and refusals are told apart by the text of
// LastDrawingError. Manifest and SVG are read after the calls, so they show the state left by
// them.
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

  // A new drawing already has a sheet, so the added one is the second: index 1 in the manifest,
  // but sheet-2.svg on disk, where the count starts at 1.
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
  // A quarter circle of radius 20 from (20, 0) to (0, 20), counter-clockwise in the drawing. With
  // y negated it ends at (0, -20), and the sweep flag must be 0 to keep that turn on screen.
  EXPECT_NE(svg.find("<path d=\"M 20,0 A 20 20 0 0 0 0,-20\"/>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("<polygon points=\"0,0 10,0 10,-10\"/>"), std::string::npos) << svg;
  // The entity's text holds &, < and >, which have to be escaped or the SVG is no longer
  // well-formed XML.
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
  // The file itself is readable. Both SetFileToImport calls above failed, so the view holds no
  // file and the import is refused for its order.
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
  // No sheet was added, so the import lands on the active sheet, index 0.
  EXPECT_EQ(Manifest()["sheets"][0]["imported_file"], file);
  // A DWG import succeeds and still writes the sheet's SVG, with a line of text in place of the
  // entities.
  EXPECT_NE(ReadText(out_ / "drawing-1" / "sheet-1.svg").find("DWG drawing plan.dwg (no preview)"),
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
  // The notification goes to the drawing, and its path names the sheet whose entry records it. One
  // set and one dispatch leave the count at 1.
  ASSERT_EQ(events->Dispatch(ORNModifyVisProperties(path.Get(), 7)), S_OK);
  const auto vis = Manifest()["sheets"][0]["visual_properties"];
  EXPECT_EQ(vis["show"], 1);
  EXPECT_EQ(vis["property_type"], 7);
  EXPECT_EQ(vis["notifications"], 1);
}

}  // namespace
