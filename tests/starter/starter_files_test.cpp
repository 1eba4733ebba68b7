// The embedded starter files: each project gets its own, the import the demo
// plant's tables and rule beside its settings, and every table reads.
#include "starter/starter_files.h"

#include <algorithm>
#include <fstream>
#include <sstream>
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

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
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
  EXPECT_EQ(std::count(import.begin(), import.end(), "rules/compute_attributes.lua"), 1);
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

TEST(StarterFiles, TheImportStartsFromTheDemoPlantsTablesAndRule) {
  int tables = 0;
  for (const starter::StarterFile& f : starter::FilesOf("import")) {
    if (f.path == "project.toml") continue;
    SCOPED_TRACE(std::string(f.path));
    EXPECT_EQ(f.text, ReadFile(PCFGEN_SOURCE_DIR "/examples/demo-plant/" + std::string(f.path)));
    tables += f.path.substr(0, 7) == "tables/";
  }
  EXPECT_EQ(tables, 11);
}

TEST(StarterFiles, EveryTableReads) {
  for (const std::string_view project : {"init", "import"})
    for (const starter::StarterFile& f : starter::FilesOf(project)) {
      if (f.path.substr(0, 7) != "tables/") continue;
      SCOPED_TRACE(std::string(project) + "/" + std::string(f.path));
      const csv::CsvResult csv = csv::ParseCsv(f.text);
      EXPECT_TRUE(csv.ok) << csv.problem.message;
      EXPECT_GE(csv.rows.size(), 2u);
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
