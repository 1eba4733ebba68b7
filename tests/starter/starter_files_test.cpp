// The embedded starter files: each project gets its own, the import plain
// tables of its own beside its settings, and every table reads.
#include "starter/starter_files.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "csv/csv_reader.h"

namespace {

std::vector<std::string> Paths(std::string_view project) {
  std::vector<std::string> paths;
  for (const starter::StarterFile& f : starter::FilesOf(project)) paths.emplace_back(f.path);
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(StarterFiles, EachProjectGetsItsOwnFiles) {
  const std::vector<std::string> init = {
      "model.json",
      "project.toml",
      "tables/ISOAttributeMapping.csv",
      "tables/ISOBoltAttributeValues.csv",
      "tables/ISOBoltMapping.csv",
      "tables/ISOComponentOptions.csv",
      "tables/ISOEndStyleMapping.csv",
      "tables/ISONominalSizeMapping.csv",
      "tables/ISOSymbols.csv",
      "tables/ISOUnitMapping.csv",
  };
  EXPECT_EQ(Paths("init"), init);
  const std::vector<std::string> import = Paths("import");
  EXPECT_EQ(std::count(import.begin(), import.end(), "project.toml"), 1);
  EXPECT_EQ(std::count(import.begin(), import.end(), "rules/compute_attributes.lua"), 0);
  EXPECT_EQ(std::count(import.begin(), import.end(), "model.json"), 0);
  // import-ifc writes the other tables from the model.
  const std::vector<std::string> ifc = {
      "project.toml",
      "tables/ISOAttributeMapping.csv",
      "tables/ISOBoltAttributeValues.csv",
      "tables/ISOBoltMapping.csv",
  };
  EXPECT_EQ(Paths("ifc"), ifc);
  // A prefix of a project's name is no project.
  EXPECT_TRUE(starter::FilesOf("in").empty());
  EXPECT_TRUE(starter::FilesOf("").empty());
  EXPECT_TRUE(starter::FilesOf("nope").empty());
}

// An imported project carries nothing of the demo plant's: its tables hold
// only the plainest rows (how many each has), and its settings name no rule
// and run none.
TEST(StarterFiles, TheImportStartsFromTablesOfItsOwn) {
  const std::map<std::string, std::size_t> kDataRows = {
      {"tables/ISOAttributeMapping.csv", 8}, {"tables/ISOBoltAttributeValues.csv", 0},
      {"tables/ISOBoltMapping.csv", 0},      {"tables/ISOComponentOptions.csv", 0},
      {"tables/ISOEndStyleMapping.csv", 0},  {"tables/ISOMessageMapping.csv", 0},
      {"tables/ISONominalSizeMapping.csv", 0}, {"tables/ISOSymbols.csv", 1},
      {"tables/ISOUnitMapping.csv", 6},      {"tables/ISOWeldAttributeValues.csv", 0},
      {"tables/ISOWeldMapping.csv", 0}};
  std::size_t tables = 0;
  for (const starter::StarterFile& f : starter::FilesOf("import")) {
    SCOPED_TRACE(std::string(f.path));
    if (f.path == "project.toml") {
      EXPECT_EQ(f.text.find("[rules]"), std::string_view::npos);
      EXPECT_NE(f.text.find("LA_3DF_PCFBL = false"), std::string_view::npos);
      continue;
    }
    const auto rows = kDataRows.find(std::string(f.path));
    ASSERT_NE(rows, kDataRows.end());
    EXPECT_EQ(csv::ParseCsv(f.text).rows.size(), rows->second + 1);
    EXPECT_EQ(f.text.find("DEFINED"), std::string_view::npos);
    ++tables;
  }
  EXPECT_EQ(tables, kDataRows.size());
}

TEST(StarterFiles, EveryTableReads) {
  for (const std::string_view project : {"init", "import"})
    for (const starter::StarterFile& f : starter::FilesOf(project)) {
      if (f.path.substr(0, 7) != "tables/") continue;
      SCOPED_TRACE(std::string(project) + "/" + std::string(f.path));
      const csv::CsvResult csv = csv::ParseCsv(f.text);
      EXPECT_TRUE(csv.ok) << csv.problem.message;
      // The import's tables may be a header alone: the import adds the rows a PCF needs.
      EXPECT_GE(csv.rows.size(), project == "init" ? 2u : 1u);
    }
  // The IFC project's bolt tables are their headers: a model carries no bolt sets.
  for (const starter::StarterFile& f : starter::FilesOf("ifc")) {
    if (f.path.substr(0, 7) != "tables/") continue;
    SCOPED_TRACE(std::string(f.path));
    const csv::CsvResult csv = csv::ParseCsv(f.text);
    EXPECT_TRUE(csv.ok) << csv.problem.message;
    EXPECT_GE(csv.rows.size(), f.path.find("Bolt") != std::string_view::npos ? 1u : 2u);
  }
}

}  // namespace
