// A run's error log read back: the key of each entry from the catalog text
// of its heading or summary, and the components the log says were not
// written whole, with their reasons.
#include "filehost/check/run_log.h"

#include <gtest/gtest.h>

#include "filehost/project/catalogs.h"

namespace {

using filehost::ReadRunLog;

// Feeds error log texts to ReadRunLog and checks the two lists it returns: the entries with their
// catalog keys, and the components that were dropped or written in part. The table holds one log
// per situation, and a single loop puts this header before it, reads it and compares both lists.
// The last test gives the catalogs a heading text of its own and also checks the counts.
constexpr const char* kHead = "ISOGEN Error Log File \nTime: 22/12/2025 02:55:00\n";

// What one element of the dropped list should hold. symbol and reason are empty where the log line
// gives none. partly stands for a reason that starts with "partly written: "; those words are
// taken off the reason itself.
struct Dropped {
  const char* id;
  const char* symbol;
  const char* key;
  const char* reason;
  bool partly;
};

struct Case {
  const char* name;
  const char* log;  // after the two header lines
  // Two lines under one heading give two keys: V-1 and V-2 yield "SymbolNotFound SymbolNotFound ".
  const char* keys;  // every entry's key, in order, each followed by a blank
  // Can be shorter than the keys, since an entry need not name a component left out, and a
  // component counts once however often it is logged.
  std::vector<Dropped> dropped;
};

// A line such as "RED-1 OR ConcentricReducer (reason)  " splits into id, symbol and reason. The
// reason runs to the last bracket, so "(from ISOSymbols)" inside it survives, and the blanks at
// the end are cut. The tabbed PIPE_BEND row and the END-CONNECTION lines give entries but no
// dropped component. A, logged with "one" and later "two", stays in the list once with the first
// reason.
const Case kCases[] = {
    {"nothing logged", "", "", {}},
    {"a writer's entry with its reason",
     "\n[These components could not be written to the PCF file:]\n"
     "RED-1 OR ConcentricReducer (its SKEY \"RCBW\" (from ISOSymbols) has 4 characters: ...)  \n",
     "PcfGenerationERR_1001 ",
     {{"RED-1", "ConcentricReducer", "PcfGenerationERR_1001", "its SKEY \"RCBW\" (from ISOSymbols) has 4 characters: ...",
       false}}},
    {"a record cut short, after the line that says why",
     "\n[The component options could not be mapped. For : GK-1 (ISOComponentOptions has no row for GASKET)]\n"
     "\n[These components could not be written to the PCF file:]\n"
     "GK-1 OR Gasket (partly written: ISOComponentOptions has no row for GASKET)  \n",
     "ComponentOptionMappingError PcfGenerationERR_1001 ",
     {{"GK-1", "Gasket", "PcfGenerationERR_1001", "ISOComponentOptions has no row for GASKET", true}}},
    {"objects without a symbol and types without a record",
     "\n[No ISO symbol was found for these objects:]\nV-1  \nV-2  \n"
     "\n[These components have no valid ISO component type:]\nX-1 OR CrossSetOn (CROSS-SET-ON has no PCF record)  \n",
     "SymbolNotFound SymbolNotFound InvalidSymbolName ",
     {{"V-1", "", "SymbolNotFound", "", false},
      {"V-2", "", "SymbolNotFound", "", false},
      {"X-1", "CrossSetOn", "InvalidSymbolName", "CROSS-SET-ON has no PCF record", false}}},
    {"the fixed rows of a failed pipe writer name no part",
     "\n[These components have no valid ISO component type:]\nPIPE_BEND\tPBBW\tBEND  \n"
     "\n[These components could not be written to the PCF file:]\nP-1 OR Pipe (its route cannot be read: no points)  \n",
     "InvalidSymbolName PcfGenerationERR_1001 ",
     {{"P-1", "Pipe", "PcfGenerationERR_1001", "its route cannot be read: no points", false}}},
    {"an end connection not written is no part left out",
     "\n[These components could not be written to the PCF file:]\nFL-1 OR END-CONNECTION  \nEND-CONNECTION  \n",
     "PcfGenerationERR_1001 PcfGenerationERR_1001 ",
     {}},
    {"a gasket logged with the generation switch off",
     "\n[These components could not be written to the PCF file: For : GK-2 (no row for GASKET)]\n",
     "PcfGenerationERR_1001 ",
     {{"GK-2", "", "PcfGenerationERR_1001", "no row for GASKET", false}}},
    {"bolt headings are words of their own; a summary ends a block",
     "\n[ISO-BoltMapping]\nThe ISOBoltMapping table has no bolt for ELB OR ELBOW of nominal size 50mm.  \n"
     "\n[The attribute value could not be resolved. For : NAME]\n"
     "\n[ISO-BoltAttributeMapping]\nThe ISOBoltAttributeValues table has no values for bolt B of F.  \n",
     "ISOBoltMappingError ISOAttributeMappingError ISOBoltAttributeError ",
     {}},
    {"a part named twice counts once",
     "\n[These components could not be written to the PCF file:]\nA OR Valve (one)  \n"
     "\n[The end positions of the component could not be computed. For : B]\n"
     "\n[These components could not be written to the PCF file:]\nA OR Valve (two)  \n",
     "PcfGenerationERR_1001 EndPositionDataError PcfGenerationERR_1001 ",
     {{"A", "Valve", "PcfGenerationERR_1001", "one", false}}},
};

TEST(RunLog, EntriesAndTheComponentsNotWrittenWhole) {
  // Made without a catalog set, so the headings in the table have to match the default texts.
  const filehost::Catalogs catalogs;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const filehost::RunLog log = ReadRunLog(std::string(kHead) + c.log, catalogs);
    std::string keys;
    // Adds a blank after the last key as well, which is why the expected strings end in one and an
    // empty log gives an empty string.
    for (const auto& e : log.entries) keys += e.key + " ";
    EXPECT_EQ(keys, c.keys);
    // Must stop the test when it fails, because the loop below uses the expected size to index the
    // list that was read.
    ASSERT_EQ(log.dropped.size(), c.dropped.size());
    for (std::size_t i = 0; i < c.dropped.size(); ++i) {
      EXPECT_EQ(log.dropped[i].id, c.dropped[i].id);
      EXPECT_EQ(log.dropped[i].symbol, c.dropped[i].symbol);
      EXPECT_EQ(log.dropped[i].key, c.dropped[i].key);
      EXPECT_EQ(log.dropped[i].reason, c.dropped[i].reason);
      EXPECT_EQ(log.dropped[i].partly_written, c.dropped[i].partly);
    }
  }
}

// A project's own catalog text names its headings.
TEST(RunLog, TheProjectsCatalogTextsNameTheHeadings) {
  // Gives PcfGenerationERR_1001 the text "writer failed", so the heading in the log below leads
  // back to that key.
  const filehost::Catalogs catalogs(
      filehost::CatalogSet{{"ORNCluUIErrorMsg", {{"PcfGenerationERR_1001", "writer failed"}}}});
  const filehost::RunLog log = ReadRunLog(std::string(kHead) + "\n[writer failed]\nFL-1 OR Flange (why)  \n", catalogs);
  ASSERT_EQ(log.dropped.size(), 1u);
  EXPECT_EQ(log.dropped[0].id, "FL-1");
  // The reason "why" lacks the "partly written: " start, so FL-1 counts as left out and the partly
  // written count stays 0.
  EXPECT_EQ(log.LeftOutCount(), 1u);
  EXPECT_EQ(log.PartlyWrittenCount(), 0u);
  // at throws when the key is absent, so a missing count fails the test instead of reading as 0.
  EXPECT_EQ(log.CountsByKey().at("PcfGenerationERR_1001"), 1);
}

}  // namespace
