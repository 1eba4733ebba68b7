// Drawing documents on disk: a new one written at once into a folder of its
// own, and a write that fails naming the file.
#include "drafting_fixture.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "filehost/model/model.h"
#include "host/design.h"
#include "host/drafting.h"

namespace {

using namespace drafting_test;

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

}  // namespace
