// The fixture of the drafting tests: the drafting fixture project open as the
// session, its drawings written into a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "filehost/drawing/drawing_document.h"
#include "filehost/project/session.h"
#include "filehost/project/settings.h"
#include "host/drafting.h"
#include "scratch_dir.h"

namespace drafting_test {

namespace fs = std::filesystem;

// Opens the drafting project as a session and gives the tests short ways to create a drawing and
// read its manifest. SetUp opens the session first and then points its drawings folder into the
// scratch folder, so this has to be done before a drawing is made. NewDrawing goes through the
// host's service, while Manifest parses the file on disk, so the tests see what was really
// written.
inline std::string Fixture(const std::string& name) { return std::string(PCFGEN_FIXTURES) + "/drafting/" + name; }

// A file that cannot be opened gives an empty string, on which the parse in Manifest throws.
inline std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string RenderAll(const filehost::LoadErrors& errors) {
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
  // Closes the session while the scratch folder still exists.
  void TearDown() override { session_.reset(); }

  ORNPtr<ORNIPsiRepresentationReference> NewDrawing() {
    ORNPtr<ORNIPsiRepresentationReference> rep;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // The pointer may come back empty, so callers check it.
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

}  // namespace drafting_test
