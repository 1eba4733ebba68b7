// Message catalogs: the catalog file format, the built-in defaults, project
// overrides and the message services built on them.
#include "filehost/project/catalogs.h"

#include <gtest/gtest.h>

#include <string>

#include "filehost/project/default_catalogs.h"
#include "filehost/project/session.h"
#include "host/runtime.h"
#include "temp_project.h"

namespace {

// Follows message texts from parsing to use: ParseCatalog on strings held in the test,
// LoadCatalogs and an opened project on fixture folders, then the ORNMsgCatalog and ORNMsg calls
// that hand out finished texts. Those calls take no project argument, so what they answer depends
// on whether a project is open at that moment. The ProjectCatalogs tests keep one open through
// their fixture, while the MessageCatalog test insists on none. Load problems gather in a
// LoadErrors list, which RenderAll turns into one line per problem for failure output and
// substring checks.
std::string RenderAll(const filehost::LoadErrors& errors) {
  std::string out;
  for (const auto& e : errors) out += e.Render() + "\n";
  return out;
}

// The built-in texts go through the same ParseCatalog as the strings below, so a bad escape or a
// repeated key in them fails here. The loop covers a newly added catalog by itself, but the pinned
// count has to be raised with it.
TEST(DefaultCatalogs, ParseWithoutProblems) {
  ASSERT_EQ(filehost::kDefaultCatalogCount, 2u);
  for (std::size_t i = 0; i < filehost::kDefaultCatalogCount; ++i) {
    const auto& c = filehost::kDefaultCatalogs[i];
    filehost::LoadErrors errors;
    filehost::ParseCatalog(std::string_view(c.text, c.size), c.name, errors);
    EXPECT_TRUE(errors.empty()) << RenderAll(errors);
  }
}

// Both key lists are kept by hand: a key newly used in code is only covered once it is added here.
TEST(DefaultCatalogs, HoldATextForEveryKeyTheModuleUses) {
  const char* const clu_keys[] = {
      "SuccessMessage", "PCFGenerationError_MANDAttr", "PcfGenerationERR_1001", "PRMMappingError",
      "NoISOGenLicnoUnitERR_1008", "UnitError", "WriteHeaderError", "SymbolNotFound", "InvalidSymbolName",
      "InvalidSymbolNameMsg", "ISOAttributeMappingError", "ComponentOptionMappingError", "SupplInfoInformationErr",
      "EndStyleMappingError", "ISOBoltMappingError", "ISOBoltAttributeError", "PartCatalog",
      "NoResourceTable.Title", "EndPositionDataError", "EndPositionDataErrorForBranches", "PortDataError",
      "FabricationDataError", "NominalSizeError", "FileOpenERR_10025", "existenceERR_10021",
      "IsoProjValidityERR", "NoIRUNExe", "NoISOGenLicense", "ISOGENTimeout", "ISOGENRunnerFailed", "DxfExistenceERR_1006", "DxfExistenceERR_1007",
      "DrawingGenError", "PCFWriteError", "ErrorLogWriteError", "PCFNameTooLong", "PCFInUse",
      "PipeRouteError"};
  for (const char* key : clu_keys) {
    const std::string* text = filehost::FindDefaultText(ORN_CATALOG_CLU, key);
    // Must be an ASSERT, because the next line dereferences the pointer. The first missing key
    // therefore ends the test and the keys after it go unchecked in that run.
    ASSERT_NE(text, nullptr) << key;
    EXPECT_FALSE(text->empty()) << key;
  }
  const char* const clo_keys[] = {"uStrEast_other_than_0_90_180",  "uStrWest_other_than_0_90_180",
                                  "uStrNorth_other_than_0_90_180", "uStrSouth_other_than_0_90_180",
                                  "uStrUp_other_than_0_90_180",    "uStrDown_other_than_0_90_180"};
  for (const char* key : clo_keys) {
    const std::string* text = filehost::FindDefaultText(ORN_CATALOG_CLO, key);
    ASSERT_NE(text, nullptr) << key;
    EXPECT_FALSE(text->empty()) << key;
  }
}

// `file` holds the whole content of a catalog, not a path; `key` is the one entry looked up in it,
// and `text` is what it must read as.
struct TextCase {
  const char* name;
  const char* file;
  const char* key;
  const char* text;
};

class CatalogText : public testing::TestWithParam<TextCase> {};

TEST_P(CatalogText, IsReadAsDocumented) {
  filehost::LoadErrors errors;
  const auto texts = filehost::ParseCatalog(GetParam().file, "test.txt", errors);
  // Checked before the lookup, so a case whose text comes out right but with a complaint still
  // fails.
  ASSERT_TRUE(errors.empty()) << RenderAll(errors);
  const auto it = texts.find(GetParam().key);
  ASSERT_NE(it, texts.end());
  EXPECT_EQ(it->second, GetParam().text);
}

// In the continuation case the blank before the backslash stays and the indent of the next line
// goes, so "first \" and "    second\" and " third" give "first secondthird". A line ending in two
// backslashes is an escaped backslash instead: the text is "path\" and the next line starts a new
// key. The names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogText,
    testing::Values(TextCase{"BlanksAroundAreDropped", "  Key   =   some text  \t\n", "Key", "some text"},
                    TextCase{"EscapedBlankKeepsEnds", "Key = \\sboth ends\\s\n", "Key", " both ends "},
                    TextCase{"LineFeedAndTab", "Key = a\\nb\\tc\\\\d\n", "Key", "a\nb\tc\\d"},
                    TextCase{"ContinuationJoinsLines", "Key = first \\\n    second\\\n third\n", "Key",
                             "first secondthird"},
                    TextCase{"EscapedBackslashAtEndIsNoContinuation", "Key = path\\\\\nOther = x\n", "Key", "path\\"},
                    TextCase{"CrLfLineEnds", "# comment\r\nKey = text\r\n", "Key", "text"},
                    TextCase{"HashInsideTextIsText", "Key = #1 of 2\n", "Key", "#1 of 2"},
                    TextCase{"EqualsInsideText", "Key = a = b\n", "Key", "a = b"},
                    TextCase{"EmptyText", "Key =\n", "Key", ""},
                    TextCase{"ByteOrderMark", "\xEF\xBB\xBFKey = text", "Key", "text"},
                    TextCase{"DottedKey", "NoResourceTable.Title = Missing\n", "NoResourceTable.Title", "Missing"}),
    [](const testing::TestParamInfo<TextCase>& param_info) { return std::string(param_info.param.name); });

TEST(CatalogFile, EveryBadLineIsReportedWithItsLine) {
  filehost::LoadErrors errors;
  auto catalogs = filehost::LoadCatalogs(PCFGEN_FIXTURES "/settings/bad_catalog", errors);
  const std::string all = RenderAll(errors);
  // An exact count also catches follow-on errors, which the substring search below would let pass.
  ASSERT_EQ(errors.size(), 6u) << all;
  const char* const fragments[] = {
      "ORNCluUIErrorMsg.txt:2: expected 'Key = text'",
      "ORNCluUIErrorMsg.txt:3: a key is made of letters",
      "ORNCluUIErrorMsg.txt:4: a key is made of letters, digits, '_', '.' and '-', found \"Bad Key\"",
      "ORNCluUIErrorMsg.txt:5: unknown escape \"\\q\"",
      "ORNCluUIErrorMsg.txt:6: SuccessMessage: key already given on line 1",
      "ORNCluUIErrorMsg.txt:7: the text of \"Last\" continues past the end of the file",
  };
  for (const char* f : fragments) EXPECT_NE(all.find(f), std::string::npos) << f << "\n" << all;
}

// The byte E9 opens a three-byte sequence in UTF-8, but a line feed follows it, so the second line
// is invalid. The good first line adds no error of its own.
TEST(CatalogFile, InvalidUtf8IsAnEncodingError) {
  filehost::LoadErrors errors;
  filehost::ParseCatalog("A = ok\nB = caf\xE9\n", "x.txt", errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].Render(), "x.txt:2: invalid UTF-8; catalog files must be UTF-8 text");
}

class ProjectCatalogs : public testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so no test here runs against the
  // defaults by mistake.
  void SetUp() override { ASSERT_TRUE(project_.IsOpen()); }
  testing_support::TempProject project_{"", PCFGEN_FIXTURES "/settings/catalogs"};
};

TEST_F(ProjectCatalogs, ProjectTextsGoOverTheDefaults) {
  const ORNUnicodeString params[] = {"PIPE-1"};
  EXPECT_EQ(ORNMsgCatalog::BuildMessage(ORN_CATALOG_CLU, "SuccessMessage", params, 1, "").Utf8(),
            "PCF written for PIPE-1.");
  // An escaped blank at the end survives.
  EXPECT_EQ(ORNMsgCatalog::BuildMessage(ORN_CATALOG_CLU, "PRMMappingError", nullptr, 0, "").Utf8(),
            "Mapping broken: ");
  // Keys the project does not name keep their default text.
  EXPECT_EQ(ORNMsgCatalog::BuildMessage(ORN_CATALOG_CLU, "NoIRUNExe", nullptr, 0, "").Utf8(),
            *filehost::FindDefaultText(ORN_CATALOG_CLU, "NoIRUNExe"));
}

TEST_F(ProjectCatalogs, AnEmptyProjectTextFallsBack) {
  ORNMsgCatalog catalog;
  ASSERT_EQ(catalog.LoadMsgCatalog(ORN_CATALOG_CLO), S_OK);
  // The default for this key is not empty, as the key test above checks. An empty message thus
  // shows that the project's empty text hides the default and does not bring it back.
  EXPECT_TRUE(catalog.GetCatalogMsg("uStrEast_other_than_0_90_180").IsEmpty());
  EXPECT_EQ(catalog.GetCatalogMsg("uStrWest_other_than_0_90_180").BuildMessage().Utf8(), "W*");
  EXPECT_EQ(catalog.GetCatalogMsg("uStrUp_other_than_0_90_180").BuildMessage().Utf8(), "UP");
  // An unknown key also gives an empty message, so IsEmpty alone does not tell it from a key the
  // project has emptied.
  EXPECT_TRUE(catalog.GetCatalogMsg("NoSuchKey").IsEmpty());
  // The fallback is the caller's last argument, used because the catalog text is empty.
  EXPECT_EQ(ORNMsgCatalog::BuildMessage(ORN_CATALOG_CLO, "uStrEast_other_than_0_90_180", nullptr, 0, "EAST").Utf8(),
            "EAST");
}

TEST_F(ProjectCatalogs, ProjectMayAddCatalogsAndContinueLines) {
  ORNMsgCatalog catalog;
  ASSERT_EQ(catalog.LoadMsgCatalog("Custom"), S_OK);
  const ORNUnicodeString params[] = {"Ann", "pcfgen"};
  EXPECT_EQ(catalog.GetCatalogMsg("Greeting").BuildMessage(params, 2).Utf8(), "Hello Ann, this is pcfgen.");
  EXPECT_EQ(catalog.LoadMsgCatalog("notes"), E_FAIL);  // only .txt files are catalogs
  // The failed load also drops the "Custom" texts loaded before it, so the object does not go on
  // answering from the earlier catalog.
  EXPECT_TRUE(catalog.GetCatalogMsg("Greeting").IsEmpty());
}

TEST_F(ProjectCatalogs, LoadingCanBeMadeToFail) {
  // The fault is set on the session and found by the operation's name, so it has to be in place
  // before the load. The same catalog loads with S_OK in the test below.
  project_.Session().GetFaults().FailOperation("ORNMsgCatalog::LoadMsgCatalog");
  ORNMsgCatalog catalog;
  EXPECT_EQ(catalog.LoadMsgCatalog(ORN_CATALOG_CLU), E_FAIL);
  EXPECT_TRUE(catalog.GetCatalogMsg("SuccessMessage").IsEmpty());
}

TEST(MessageCatalog, DefaultsAnswerWithoutAProject) {
  ASSERT_EQ(filehost::Session::Current(), nullptr);
  ORNMsgCatalog catalog;
  ASSERT_EQ(catalog.LoadMsgCatalog(ORN_CATALOG_CLU), S_OK);
  EXPECT_FALSE(catalog.GetCatalogMsg("SuccessMessage").IsEmpty());
  EXPECT_EQ(catalog.LoadMsgCatalog("Unknown"), E_FAIL);
  // The fallback text has its markers replaced too: with no parameters "/p1" is dropped, and the
  // blank before it stays.
  EXPECT_EQ(ORNMsgCatalog::BuildMessage("Unknown", "Key", nullptr, 0, "fallback /p1").Utf8(), "fallback ");
}

// `count` is how many of the ten parameters in the test are passed on; markers above it count as
// missing.
struct ParamCase {
  const char* name;
  const char* text;
  int count;
  const char* expected;
};

class MessageParameters : public testing::TestWithParam<ParamCase> {};

TEST_P(MessageParameters, ReplaceMarkers) {
  // The third parameter is itself a marker, so a second pass over replaced text would turn it into
  // "one" and fail the ParameterIsNotExpandedAgain case.
  const ORNUnicodeString params[] = {"one", "two", "/p1", "four", "five", "six", "seven", "eight", "nine", "ten"};
  EXPECT_EQ(ORNMsg(GetParam().text).BuildMessage(params, GetParam().count).Utf8(), GetParam().expected);
}

// "/p10" must be read with both digits, giving "ten!" and not "one0!". A numbered marker above the
// count vanishes, as "/p3" does with one parameter, while "/p0" and a "/p" without a number stay
// as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageParameters,
    testing::Values(ParamCase{"InOrder", "/p1 and /p2", 2, "one and two"},
                    ParamCase{"AnyOrderAndRepeated", "/p2-/p1-/p2", 2, "two-one-two"},
                    ParamCase{"TwoDigitMarker", "/p10!", 10, "ten!"},
                    ParamCase{"MissingParameterIsDropped", "[/p1|/p3]", 1, "[one|]"},
                    ParamCase{"ParameterIsNotExpandedAgain", "<<<p3=/p3>>>", 3, "<<<p3=/p1>>>"},
                    ParamCase{"PathsAreNotMarkers", "/path/p/p0/x", 2, "/path/p/p0/x"},
                    ParamCase{"MarkerAtEnd", "end /p", 2, "end /p"},
                    ParamCase{"NoParameters", "/p1", 0, ""}),
    [](const testing::TestParamInfo<ParamCase>& param_info) { return std::string(param_info.param.name); });

}  // namespace
