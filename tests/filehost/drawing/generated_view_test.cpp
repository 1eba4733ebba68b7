// Generated views: the design objects a path designates, drawn projected.
#include "drafting_fixture.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "filehost/model/model.h"
#include "host/design.h"
#include "host/drafting.h"

namespace {

using namespace drafting_test;

// Creates generated views on the active sheet through its view factory and checks the manifest
// entry and the SVG they leave. Objects go into a path element, path elements into a list, and
// CreateView takes that list with a position and a plane. The last object of a path is what the
// view shows, and a pipeline at the end stands for its parts. Drawn coordinates are the projected
// ones shifted by the view's position, with y negated.
TEST_F(Drafting, GeneratedViewProjectsPortsAndCentreLines) {
  auto rep = NewDrawing();
  ORNPtr<ORNIDftDrawing> drawing;
  ASSERT_EQ(ORNDftDrawingPLMServices::GetDrawingRoot(rep.Get(), drawing.Put()), S_OK);
  ORNPtr<ORNIDftSheet> sheet;
  ASSERT_EQ(drawing->GetActiveSheet(sheet.Put()), S_OK);
  ORNPtr<ORNIDftGenViewFactory> factory;
  ASSERT_EQ(sheet->GetGenViewFactory(factory.Put()), S_OK);

  ORNListValORNBaseUnknown_var objects;
  // From the outer object to the inner one: the path ends at PIPE-1, so the view shows that pipe
  // and not the whole pipeline.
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
  // Index 0 is the sheet's main view; generated views follow it.
  const auto& v = m["sheets"][0]["views"][1];
  EXPECT_EQ(v["name"], "3DF_ISOMetricSheet");
  EXPECT_EQ(v["kind"], "generated");
  EXPECT_EQ(v["position"], nlohmann::json::array({350.0, 250.0}));
  EXPECT_EQ(v["shows"], nlohmann::json::array({"PIPE-1"}));

  const std::string svg = ReadText(out_ / "drawing-1" / "sheet-1.svg");
  // The pipe runs from x = 0 to x = 1000. Shifted by (350, 250), its ports fall at (350, 250) and
  // (1350, 250), written with y = -250.
  EXPECT_NE(svg.find("<circle cx=\"350\" cy=\"-250\" r=\"10\"/>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("<circle cx=\"1350\" cy=\"-250\" r=\"10\"/>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("<polyline points=\"350,-250 1350,-250\"/>"), std::string::npos) << svg;
  // The pipeline is named at its first part.
  EXPECT_NE(svg.find("x=\"370\" y=\"-270\" font-size=\"40\""), std::string::npos) << svg;
  // The label carries the pipeline's name although the path ends at the pipe.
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
  // This view sits at (0, 0), so the elbow's ports appear at their own coordinates, (1000, 0) and
  // (1100, 100), with y negated.
  EXPECT_NE(ReadText(out_ / "drawing-1" / "sheet-1.svg").find("<line x1=\"1000\" y1=\"0\" x2=\"1100\" y2=\"-100\"/>"),
            std::string::npos);
}

}  // namespace
