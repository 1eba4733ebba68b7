// Test fixture of the mapping services: an open project whose tables the
// test puts in from small CSV files under tests/fixtures/mapping/.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "filehost/project/session.h"
#include "filehost/project/settings.h"
#include "filehost/tables/csv_reader.h"
#include "filehost/tables/tables.h"
#include "host/lists.h"
#include "host/runtime.h"

namespace mapping_test {

inline std::string ReadFixture(const std::string& relative) {
  std::ifstream in(std::string(PCFGEN_FIXTURES "/mapping/") + relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class MappingTest : public testing::Test {
 protected:
  void SetUp() override {
    filehost::LoadErrors errors;
    session_ = filehost::Session::Open(PCFGEN_FIXTURES "/mapping/project", errors);
    ASSERT_TRUE(session_) << (errors.empty() ? "" : errors[0].Render());
  }
  void TearDown() override { session_.reset(); }

  // Makes the fixture file the project's table `name`.
  void UseTable(const std::string& name, const std::string& fixture) {
    const filehost::CsvResult csv = filehost::ParseCsv(ReadFixture(fixture));
    ASSERT_TRUE(csv.ok) << fixture << ": " << csv.problem.message;
    ASSERT_FALSE(csv.rows.empty()) << fixture << " is missing or empty";
    session_->GetTables().Put(name, csv.rows, fixture);
  }
  void SetSwitch(const char* name, bool on) { session_->GetSettings().switches[name] = on; }
  filehost::Faults& Faults() { return session_->GetFaults(); }

  std::unique_ptr<filehost::Session> session_;
};

inline std::vector<std::string> Texts(const ORNListValORNUnicodeString& list) {
  std::vector<std::string> out;
  for (const auto& t : list) out.push_back(t.Utf8());
  return out;
}

// The texts of a string list, emptied and released.
inline std::vector<std::string> Take(ORNIStringList* raw) {
  auto list = ORNPtr<ORNIStringList>::Adopt(raw);
  std::vector<std::string> out;
  unsigned int count = 0;
  if (!list || FAILED(list->Count(&count))) return out;
  for (unsigned int i = 0; i < count; ++i) {
    ORNUnicodeString text;
    if (SUCCEEDED(list->Item(i, &text))) out.push_back(text.Utf8());
  }
  return out;
}

// "null" for an empty out-value, the text otherwise.
inline std::string Shown(const std::optional<ORNUnicodeString>& text) { return text ? text->Utf8() : "null"; }

}  // namespace mapping_test
