// project.toml: defaults, every key of a full file, and one tiny bad file per
// kind of problem with the message it must give.
#include "filehost/project/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Loads small project directories through LoadSettings and compares the result, or the rendered
// errors, with what each project.toml should give. Three directories load without errors: one with
// no file, one that sets every field and the shipped example. The rest sit under bad/, each in a
// directory of its own, and run through one parameterized test that looks for a text fragment.
// LoadSettings returns settings even when it reports errors, so the tests look at both the
// returned object and the LoadErrors list.
const std::string kDir = PCFGEN_FIXTURES "/settings";

// Puts each error on its own line, so a failed expectation shows the whole list and a test can
// search all errors at once without relying on their order.
std::string RenderAll(const filehost::LoadErrors& errors) {
  std::string out;
  for (const auto& e : errors) out += e.Render() + "\n";
  return out;
}

TEST(Settings, MissingFileGivesTheDefaults) {
  filehost::LoadErrors errors;
  auto s = filehost::LoadSettings(PCFGEN_FIXTURES "/minimal", errors);
  ASSERT_TRUE(s);
  EXPECT_TRUE(errors.empty()) << RenderAll(errors);
  EXPECT_EQ(s->isogen_root, "");
  EXPECT_EQ(s->runner_timeout_seconds, 600.0);
  EXPECT_TRUE(s->switches.empty());
  EXPECT_EQ(s->record_mode, filehost::RecordMode::Off);
  EXPECT_EQ(s->encoding, filehost::TextEncoding::Utf8);
  EXPECT_FALSE(s->crlf);
  // The field is an optional, so this needs a value that is present and false; an empty optional
  // would fail just as true would.
  EXPECT_EQ(s->preference_flag, std::optional<bool>(false));  // every host has a preference object
}

// Each expected value differs from its default, so a key that is read but not stored shows up
// here. An example is the timeout, 90 against the default 600.
TEST(Settings, FullFileSetsEveryField) {
  filehost::LoadErrors errors;
  auto s = filehost::LoadSettings(kDir + "/full", errors);
  ASSERT_TRUE(s);
  ASSERT_TRUE(errors.empty()) << RenderAll(errors);
  // The expected paths are built as absolute ones without dot segments, whatever form the fixtures
  // macro has. lexically_normal works on the text alone and does not look at the disk.
  const std::string project = fs::absolute(kDir + "/full").lexically_normal().string();
  // Relative paths resolve against the project; a trailing '/' is dropped; absolute ones stay.
  EXPECT_EQ(s->isogen_root, project + "/isogen");
  EXPECT_EQ(s->isogen_project, project + "/isogen/Demo");
  EXPECT_EQ(s->isogen_style, project + "/isogen/Demo/Final-Basic");
  EXPECT_EQ(s->isogen_error_log, "/var/tmp/pcfgen/ErrorLog.txt");
  // The runner lies beside the project directory, not in it: parent_path turns .../settings/full
  // into .../settings, so the resolved path must have its parent step folded away.
  EXPECT_EQ(s->isogen_runner, fs::path(project).parent_path().string() + "/tools/sketchrun");
  EXPECT_EQ(s->runner_timeout_seconds, 90.0);
  EXPECT_EQ(s->switches.at("LA_3DF_PCFGeneration"), true);
  // at() throws for a key that is not there, so a switch set to false is told apart from one that
  // was never stored.
  EXPECT_EQ(s->switches.at("LA_3DF_PCFGeneStep2"), false);
  EXPECT_EQ(s->environment.at("ORNTemp"), project + "/tmp");
  // Variables to unset are kept apart from those given a value, so an unset name is looked for in
  // this container and not in environment.
  EXPECT_EQ(s->environment_unset.count("WKB_RGT_IN"), 1u);
  EXPECT_EQ(s->record_mode, filehost::RecordMode::Capture);
  EXPECT_EQ(s->encoding, filehost::TextEncoding::Windows1252);
  EXPECT_TRUE(s->crlf);
  EXPECT_EQ(s->preference_flag, std::optional<bool>(true));
  EXPECT_EQ(s->record_versions.at("ISOImportDftStandard"), 2);
  EXPECT_EQ(s->current_user_id, "jdoe");
  EXPECT_EQ(s->current_user_full_name, "Jane Doe");
  EXPECT_EQ(s->business_rules.at("FluComputeAttributeForPCFBRRole"), project + "/rules/compute.lua");
}

// The project users copy names the runner without a directory, so that the
// process start finds the one installed with pcfgen wherever the copy lives.
TEST(Settings, BareRunnerNameStaysAName) {
  filehost::LoadErrors errors;
  auto s = filehost::LoadSettings(PCFGEN_SOURCE_DIR "/examples/demo-plant", errors);
  ASSERT_TRUE(s);
  ASSERT_TRUE(errors.empty()) << RenderAll(errors);
  EXPECT_EQ(s->isogen_runner, "sketchrun");
}

// One bad project. The directory name also becomes the test's name, so it must be unique and hold
// only letters, digits and underscores, as GoogleTest requires of parameter names.
struct BadCase {
  const char* dir;
  const char* fragment;  // expected in the rendered error, with file and line
};

class SettingsBadInput : public testing::TestWithParam<BadCase> {};

// The fragment is matched anywhere in the rendered text, so the line number is checked just for
// those cases whose fragment contains it. Exactly one error is required: a single mistake must not
// set off follow-up messages, and the check also guards the access to errors[0].
TEST_P(SettingsBadInput, NamesFileLineAndProblem) {
  filehost::LoadErrors errors;
  auto s = filehost::LoadSettings(kDir + "/bad/" + GetParam().dir, errors);
  ASSERT_TRUE(s);  // defaults stay usable, the session refuses to open
  ASSERT_EQ(errors.size(), 1u) << RenderAll(errors);
  EXPECT_NE(errors[0].Render().find(GetParam().fragment), std::string::npos) << errors[0].Render();
}

// A case such as timeout_zero loads settings/bad/timeout_zero and shows up as
// Cases/SettingsBadInput.NamesFileLineAndProblem/timeout_zero. A new case needs a directory of
// that name and an entry here.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsBadInput,
    testing::Values(BadCase{"syntax", "syntax/project.toml:3:"},
                    BadCase{"unknown_table", "project.toml:1: drawing: unknown table"},
                    BadCase{"unknown_key", "project.toml:3: isogen.roots: unknown key"},
                    BadCase{"wrong_type", "project.toml:3: isogen.root: expected a text, found an integer"},
                    BadCase{"switch_not_bool", "project.toml:2: switches.LA_3DF_PCFBL: expected true or false"},
                    BadCase{"unknown_switch", "project.toml:3: switches.LA_3DF_Nope: unknown switch"},
                    BadCase{"bad_choice", "host.encoding: \"latin1\" is not allowed; expected \"utf-8\" or "
                                          "\"windows-1252\""},
                    BadCase{"bad_record_mode", "expected \"off\", \"capture\" or \"replay\""},
                    BadCase{"timeout_zero", "project.toml:2: isogen.runner_timeout: the runner timeout must be"},
                    BadCase{"timeout_text", "isogen.runner_timeout: expected a number of seconds, found a text"},
                    BadCase{"invalid_utf8", "project.toml:3: invalid UTF-8"},
                    BadCase{"env_name", "environment.1ORNTemp: an environment variable name"},
                    BadCase{"env_true", "environment.ORNTemp: expected a text, or false to unset"},
                    BadCase{"missing_rule", "rules.FluComputeAttributeForPCFBRRole: business rule script not found"},
                    BadCase{"rule_not_a_file",
                            "rules.FluComputeAttributeForPCFBRRole: business rule script is not a regular file"},
                    BadCase{"nul_text", "isogen.root: a text must not contain a NUL character"},
                    BadCase{"not_a_table", "project.toml:1: isogen: expected a table, found a text"},
                    BadCase{"record_version", "host.record_versions.ISOImportDftStandard: expected an integer"},
                    BadCase{"directory", "project.toml: is a directory"},
                    BadCase{"timeout_tiny", "project.toml:2: isogen.runner_timeout: the runner timeout must be from 0.1"},
                    BadCase{"path_newline", "project.toml:3: isogen.project: a path must not contain a line break"},
                    BadCase{"rule_path_newline",
                            "project.toml:2: rules.FluComputeAttributeForPCFBRRole: a path must not contain a line break"}),
    [](const testing::TestParamInfo<BadCase>& param_info) { return std::string(param_info.param.dir); });

TEST(Settings, EveryProblemOfAFileIsReported) {
  filehost::LoadErrors errors;
  auto s = filehost::LoadSettings(kDir + "/bad/many", errors);
  ASSERT_EQ(errors.size(), 3u) << RenderAll(errors);
  const std::string all = RenderAll(errors);
  EXPECT_NE(all.find("project.toml:2: isogen.root:"), std::string::npos) << all;
  EXPECT_NE(all.find("project.toml:5: switches.LA_3DF_PCFBL:"), std::string::npos) << all;
  EXPECT_NE(all.find("project.toml:8: user.name: unknown key"), std::string::npos) << all;
}

}  // namespace
