// Loading model.json: the demo model, bad input reported with where it is,
// and the design objects and services the module sees.
#include "filehost/model/model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "filehost/model/design_object.h"
#include "filehost/model/json_document.h"
#include "filehost/model/model_data.h"
#include "filehost/model/model_reader.h"
#include "filehost/project/session.h"
#include "host/design.h"
#include "host/object_model.h"

namespace {

using filehost::LoadErrorKind;
using filehost::LoadErrors;

// LoadModel is given a directory, not a file, so a fixture name is the name of a directory. The
// errors it reports name "/model.json" below that directory.
std::string Fixture(const std::string& name) { return std::string(PCFGEN_FIXTURES) + "/model/" + name; }

// Renders the errors in the order they were reported, with a newline after each one, the last
// included. It is mostly the explanation of a failed check, but one test below compares its whole
// text, so the order and the final newline count.
std::string RenderAll(const LoadErrors& errors) {
  std::string out;
  for (const auto& e : errors) out += e.Render() + "\n";
  return out;
}

// Follows one connection of the demo model from the tee to the second pipeline, then checks the
// same data through the part list. The ASSERT lines guard what is dereferenced or subscripted
// after them.
TEST(ModelLoad, DemoModelLoads) {
  LoadErrors errors;
  auto model = filehost::LoadModel(std::string(PCFGEN_SOURCE_DIR) + "/examples/demo-plant", errors);
  ASSERT_TRUE(model) << RenderAll(errors);
  EXPECT_EQ(model->PipelineIds(), (std::vector<std::string>{"P-1001", "P-1002"}));
  const auto* tee = model->Find("TEE-1001-01");
  ASSERT_NE(tee, nullptr);
  ASSERT_EQ(tee->ports.size(), 3u);
  // The second pipeline starts at the tee's branch.
  const auto& branch = tee->ports[2];
  ASSERT_NE(branch.connected_object, filehost::kNoObject);
  // Links between objects are indices into Data().objects, not pointers. kNoObject stands for no
  // link and has to be ruled out, as above, before the index is cast and used as a subscript.
  const auto& first = model->Data().objects[static_cast<std::size_t>(branch.connected_object)];
  EXPECT_EQ(first.id, "W-1002-01");
  // An object's pipeline is an index into the same objects vector, because a pipeline is itself an
  // entry there with an id of its own.
  EXPECT_EQ(model->Data().objects[static_cast<std::size_t>(first.pipeline)].id, "P-1002");
  const auto parts = model->ListPipelineParts("P-1001");
  ASSERT_GT(parts.Size(), 10);
  // At1 counts from 1, so this is the first part in the list. DataOf goes back from the design
  // object to its entry in the model data.
  EXPECT_EQ(model->DataOf(parts.At1(1).Get())->id, "GK-1001-01");
}

// Connected ports must meet: same place, facing each other.
TEST(ModelLoad, DemoModelGeometryIsConsistent) {
  LoadErrors errors;
  auto model = filehost::LoadModel(std::string(PCFGEN_SOURCE_DIR) + "/examples/demo-plant", errors);
  ASSERT_TRUE(model) << RenderAll(errors);
  // Counts connected ports rather than joints: a joint is met once from either side, as the back
  // link checked below requires.
  int connections = 0;
  for (const auto& o : model->Data().objects) {
    for (const auto& p : o.ports) {
      if (p.connected_object == filehost::kNoObject) continue;
      const auto& other = model->Data().objects[static_cast<std::size_t>(p.connected_object)];
      // connected_port is a position in the other object's ports counted from 0, unlike the port
      // numbers written in ids such as "A:2", which count from 1.
      const auto& q = other.ports[static_cast<std::size_t>(p.connected_port)];
      // Names both ends of the connection in a failure message, since the checks below run for
      // many ports and would otherwise not tell which pair is wrong.
      SCOPED_TRACE(o.id + ":" + p.name + " - " + other.id + ":" + q.name);
      // Compares addresses, not ids: the back link must lead to this very entry. This works
      // because o is a reference into the same vector and not a copy.
      EXPECT_EQ(&model->Data().objects[static_cast<std::size_t>(q.connected_object)], &o);
      EXPECT_NEAR(p.position.x(), q.position.x(), 0.01);
      EXPECT_NEAR(p.position.y(), q.position.y(), 0.01);
      EXPECT_NEAR(p.position.z(), q.position.z(), 0.01);
      // For unit vectors that face each other the dot product is -1, for example (1,0,0) and
      // (-1,0,0). The narrow tolerance therefore also fails directions that are not of unit
      // length.
      EXPECT_NEAR(p.direction.Dot(q.direction), -1.0, 1e-9);
      ++connections;
    }
    if (o.route) {
      SCOPED_TRACE(o.id);
      // A part with a route has two ports in this model, and their order follows the route: the
      // first point belongs to ports[0] and the last to ports[1]. The assert comes first because
      // both are subscripted.
      ASSERT_EQ(o.ports.size(), 2u);
      EXPECT_NEAR(o.route->points.front().y(), o.ports[0].position.y(), 0.01);
      EXPECT_NEAR(o.route->points.back().y(), o.ports[1].position.y(), 0.01);
    }
  }
  // Keeps the test from passing on a model whose ports are not connected, where the loop would
  // check nothing. More than 40 connected ports means more than 20 joints.
  EXPECT_GT(connections, 40);
}

// One broken fixture and the single error it must give. The row is compared field by field with
// the reported error, so the line has to be adjusted whenever the fixture's text moves.
struct BadCase {
  const char* fixture;
  LoadErrorKind kind;
  // Looked for inside the message, so the rest of the wording may change without breaking the
  // case.
  const char* fragment;
  int line;
  int column;  // 0: not checked
  // The place in the JSON tree, with array positions counted from 0. It is compared exactly, and
  // an empty text means that the error must carry no path, as with text that is not valid JSON.
  const char* path;
};

// Adds nothing to the base class; it gives the parameterized test and the plain tests of the same
// name their suite.
class ModelBadInput : public testing::TestWithParam<BadCase> {};

// A fixture must give no model and exactly one error, so a mistake may not drag further errors
// along with it. That is checked before errors[0] is read.
TEST_P(ModelBadInput, ReportsWhereAndWhat) {
  const BadCase& c = GetParam();
  LoadErrors errors;
  auto model = filehost::LoadModel(Fixture(c.fixture), errors);
  EXPECT_FALSE(model);
  ASSERT_EQ(errors.size(), 1u) << RenderAll(errors);
  const auto& e = errors[0];
  EXPECT_EQ(e.kind, c.kind) << e.Render();
  EXPECT_NE(e.message.find(c.fragment), std::string::npos) << e.Render();
  EXPECT_EQ(e.line, c.line) << e.Render();
  if (c.column != 0) {
    EXPECT_EQ(e.column, c.column) << e.Render();
  }
  EXPECT_EQ(e.path, c.path) << e.Render();
  // Only the file name is looked for, because the directory in front of it depends on where the
  // fixtures lie.
  EXPECT_NE(e.file.find("model.json"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelBadInput,
    testing::Values(
        BadCase{"syntax", LoadErrorKind::Syntax, "invalid JSON", 3, 31, ""},
        BadCase{"unknown_field", LoadErrorKind::Schema, "unknown field \"colour\"", 5, 0,
                "/pipelines/0/parts/0/colour"},
        BadCase{"missing_field", LoadErrorKind::Schema, "missing field \"type\"", 4, 0, "/pipelines/0/parts/0"},
        BadCase{"wrong_type", LoadErrorKind::Schema, "expected a string for \"id\", found a number", 3, 0,
                "/spools/0/id"},
        BadCase{"dangling_port", LoadErrorKind::Reference, "no object has the id \"NOZZLE-9\"", 6, 0,
                "/pipelines/0/parts/0/ports/0/connected"},
        BadCase{"duplicate_id", LoadErrorKind::Duplicate, "duplicate id \"A\" (first given at line 3)", 6, 0,
                "/pipelines/0/id"},
        BadCase{"duplicate_key", LoadErrorKind::Duplicate, "\"id\" is given twice", 4, 0, "/spools/0/id"},
        BadCase{"invalid_utf8", LoadErrorKind::Encoding, "not valid UTF-8", 3, 17, ""},
        // Not taken for the end of the text, as the parser would.
        BadCase{"nul_byte", LoadErrorKind::Syntax, "a NUL byte: model.json is JSON text", 2, 15, ""},
        BadCase{"nan_literal", LoadErrorKind::Value, "not a finite number", 4, 0, ""},
        BadCase{"number_overflow", LoadErrorKind::Value, "out of range", 4, 0, ""},
        BadCase{"newer_format", LoadErrorKind::Value, "format 2", 2, 0, "/format"},
        BadCase{"zero_direction", LoadErrorKind::Value, "zero vector", 4, 0, "/equipment/0/ports/0/direction"},
        BadCase{"direction_overflow", LoadErrorKind::Value, "too long to be measured", 4, 0,
                "/equipment/0/ports/0/direction"},
        BadCase{"segments_past_route", LoadErrorKind::Value, "past the route's 1 piece(s)", 7, 0,
                "/pipelines/0/parts/0/insulation/0/segments"},
        // A point on a straight run starts no piece: three points, one piece.
        BadCase{"segments_on_straight_run", LoadErrorKind::Value, "past the route's 1 piece(s)", 7, 0,
                "/pipelines/0/parts/0/insulation/0/segments"},
        BadCase{"port_taken", LoadErrorKind::Reference, "already connected to \"G-1:1\"", 12, 0,
                "/pipelines/0/parts/1/ports/0/connected"},
        BadCase{"bend_radii_count", LoadErrorKind::Value, "one bend radius (or null) per route point: 3, found 2", 4,
                0, "/pipelines/0/parts/0/route/bend_radii"},
        BadCase{"orientation_not_square", LoadErrorKind::Value, "at right angles to its alignment", 4, 0,
                "/equipment/0/ports/0/orientation"}),
    [](const testing::TestParamInfo<BadCase>& param) { return std::string(param.param.fixture); });

// Reading goes on after a problem, so one load lists all five. The texts are searched for in the
// joined output, which leaves their order open.
TEST(ModelBadInput, EveryProblemIsReported) {
  LoadErrors errors;
  EXPECT_FALSE(filehost::LoadModel(Fixture("several"), errors));
  const std::string all = RenderAll(errors);
  ASSERT_EQ(errors.size(), 5u) << all;
  EXPECT_NE(all.find(":3: /spools/0/colour: unknown field \"colour\""), std::string::npos) << all;
  EXPECT_NE(all.find(":8: /pipelines/0/parts/1: missing field \"id\""), std::string::npos) << all;
  EXPECT_NE(all.find(":9: /pipelines/0/parts/2/id: duplicate id \"PIPE-1\" (first given at line 7)"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find(":9: /pipelines/0/parts/2/type: expected a string"), std::string::npos) << all;
  EXPECT_NE(all.find(":7: /pipelines/0/parts/0/spool: no spool has the id \"SP-9\""), std::string::npos) << all;
}

// Fixes the whole opening of a rendered error: file, line, column, then the message. The errors in
// the test above show the other form, with a path and no column.
TEST(ModelBadInput, RenderedErrorNamesFileLineAndColumn) {
  LoadErrors errors;
  EXPECT_FALSE(filehost::LoadModel(Fixture("syntax"), errors));
  ASSERT_EQ(errors.size(), 1u);
  // rfind with position 0 can only match at the very start, so a result of 0 means that the
  // rendered text begins with the expected one.
  EXPECT_EQ(errors[0].Render().rfind(Fixture("syntax") + "/model.json:3:31: invalid JSON", 0), 0u)
      << errors[0].Render();
}

// 300,000 nested arrays would exhaust the stack of a reader that calls itself once per level, so
// the limit of 256 must take effect first. ReadModel works on text in memory here, and
// "model.json" is just the name shown in the errors.
TEST(ModelBadInput, DeepNestingNamesFileLineAndPath) {
  LoadErrors errors;
  const std::string text = "{\n\"groups\": " + std::string(300'000, '[') + std::string(300'000, ']') + "}";
  EXPECT_FALSE(filehost::ReadModel(text, "model.json", errors));
  ASSERT_EQ(errors.size(), 1u) << RenderAll(errors);
  // The expected text is 28 characters long, 14 for "model.json:2: " and 14 for "/groups/0/0/0/".
  // Comparing only this much leaves out the long row of further "/0" steps in the path.
  EXPECT_EQ(errors[0].Render().substr(0, 28), "model.json:2: /groups/0/0/0/");
  EXPECT_NE(errors[0].message.find("nested more than 256 levels deep"), std::string::npos) << errors[0].Render();
}

// The fields of a route's branch ports: each mistake is named with its path.
TEST(ModelBadInput, BranchPortFields) {
  // A route's branch list as JSON, with the message fragment and exact path that its one mistake
  // must give.
  struct Case {
    const char* branches;
    const char* fragment;
    const char* path;
  };
  // The rows break one rule at a time. In the last one the two branches use different ports, OL:1
  // and OL:2, so the repeated name is the only thing wrong, and it is reported at the second
  // branch.
  const Case cases[] = {
      {R"([{"port": "OL:1", "point": [1, 0, 0], "route_point": 3}])", "route point 3 does not exist (the route has 2",
       "/pipelines/0/parts/0/route/branches/0/route_point"},
      {R"([{"port": "OL:1", "point": [1, 0, 0], "angle": 0}])", "a branch angle is in degrees",
       "/pipelines/0/parts/0/route/branches/0/angle"},
      {R"([{"name": "B", "port": "OL:1", "point": [1, 0, 0]}, {"name": "B", "port": "OL:2", "point": [2, 0, 0]}])",
       "duplicate branch name \"B\"", "/pipelines/0/parts/0/route/branches/1/name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.branches);
    // Wraps the branch list in a small pipeline. The olet is written after the pipe that refers to
    // it and has two unnamed ports, which are addressed by their number from 1: "OL:1" is the one
    // at (1,0,0).
    const std::string text = std::string(R"({"pipelines": [{"id": "L", "parts": [
      {"id": "P", "type": "ORNPipe", "route": {"points": [[0, 0, 0], [10, 0, 0]], "branches": )") +
                             c.branches + R"(}},
      {"id": "OL", "type": "ORNPipingOlet", "ports": [
        {"position": [1, 0, 0], "direction": [0, 0, -1]}, {"position": [2, 0, 0], "direction": [0, 0, 1]}]}]}]})";
    LoadErrors errors;
    EXPECT_FALSE(filehost::ReadModel(text, "model.json", errors));
    ASSERT_EQ(errors.size(), 1u) << RenderAll(errors);
    EXPECT_NE(errors[0].message.find(c.fragment), std::string::npos) << errors[0].Render();
    EXPECT_EQ(errors[0].path, c.path) << errors[0].Render();
  }
}

// A part with very many ports: duplicates are still found and connections resolve.
TEST(ModelLoad, PartWithManyPorts) {
  // Names run from "p0" to "p1999" on one object, so looking up "p1998" has to pass over nearly
  // the whole list if it is searched from the front.
  constexpr int kPorts = 2'000;
  std::string text = R"({"equipment": [{"id": "E", "type": "T", "ports": [)";
  // The comma goes in front of every port but the first, since JSON allows none after the last.
  for (int i = 0; i < kPorts; ++i)
    text += std::string(i ? "," : "") + R"({"name": "p)" + std::to_string(i) +
            R"(", "position": [0, 0, 0], "direction": [1, 0, 0]})";
  // "F" connects to a port near the end of "E" and then names two of its own ports "p7". That "E"
  // has a "p7" as well is no clash, because port names need to be unique only within their object.
  text += R"(]}, {"id": "F", "type": "T", "ports": [)"
          R"({"position": [0, 0, 0], "direction": [1, 0, 0], "connected": "E:p1998"},)"
          R"({"name": "p7", "position": [0, 0, 0], "direction": [1, 0, 0]},)"
          R"({"name": "p7", "position": [0, 0, 0], "direction": [1, 0, 0]}]}]})";
  LoadErrors errors;
  EXPECT_FALSE(filehost::ReadModel(text, "model.json", errors));
  ASSERT_EQ(errors.size(), 1u) << RenderAll(errors);
  // The path is that of the second "p7" on "F", at position 2; the first one, at position 1, is
  // accepted.
  EXPECT_EQ(errors[0].path, "/equipment/1/ports/2");
  EXPECT_NE(errors[0].message.find("duplicate port name \"p7\" on \"F\""), std::string::npos) << errors[0].Render();

  // Cuts off the last "p7" port to make the text valid. The search must run from the end, because
  // "E" has a port that begins with the same text. The line after it closes the port list, "F",
  // the equipment list and the document again.
  text.resize(text.rfind(R"(,{"name": "p7")"));
  text += "]}]}";
  // The list still holds the error of the first read.
  errors.clear();
  const auto model = filehost::ReadModel(text, "model.json", errors);
  ASSERT_TRUE(model) << RenderAll(errors);
  const auto& e = model->objects[static_cast<std::size_t>(model->Find("E"))];
  // Only "F" states the connection, yet "E" must show it too: resolving a connection fills in both
  // ends. The port on the other side is the first one of "F", so its position is 0.
  EXPECT_EQ(e.ports[1998].connected_object, model->Find("F"));
  EXPECT_EQ(e.ports[1998].connected_port, 0);
}

// End ports taken from a route whose ends are too far apart to measure
// would point nowhere (NaN); such a route gives none.
TEST(ModelLoad, RouteTooLongToMeasureGivesNoNaNPorts) {
  // The ends are 2e308 apart, more than the largest double of about 1.8e308, so the difference
  // becomes infinite, and dividing infinity by infinity gives NaN.
  LoadErrors errors;
  const auto model = filehost::ReadModel(
      R"({"pipelines": [{"id": "P", "parts": [{"id": "A", "type": "ORNPipe", )"
      R"("route": {"points": [[-1e308, 0, 0], [1e308, 0, 0]]}}]}]})",
      "model.json", errors);
  ASSERT_TRUE(model) << RenderAll(errors);
  // With no ports the loop has nothing to check and the test passes; it fails only when a port is
  // there with a direction that is not finite.
  for (const auto& port : model->objects[static_cast<std::size_t>(model->Find("A"))].ports)
    EXPECT_TRUE(std::isfinite(port.direction.x()) && std::isfinite(port.direction.y()) &&
                std::isfinite(port.direction.z()))
        << port.name;
}

// A cross reference is resolved as it would be once every object is known,
// whether its target is written before it or after: the same object, or
// the same message (both ways of reading give it).
struct ReferenceCase {
  // Also the name of the test, so it must be unique and usable as part of an identifier.
  const char* name;
  const char* parts;  // the pipeline's parts, after a spool "S" and an equipment "E" with port "N"
  const char* message;  // "": none
};

// Hands one ReferenceCase to each run of the test below.
class ModelReferences : public testing::TestWithParam<ReferenceCase> {};

TEST_P(ModelReferences, ResolveAsWithEveryObjectKnown) {
  const ReferenceCase& c = GetParam();
  const std::string text =
      std::string("{\"spools\": [{\"id\": \"S\"}],\n\"equipment\": [{\"id\": \"E\", \"type\": \"ORNEquipment\", ") +
      "\"ports\": [{\"name\": \"N\", \"position\": [0, 0, 0], \"direction\": [1, 0, 0]}]}],\n" +
      "\"pipelines\": [{\"id\": \"P\", \"parts\": [\n" + c.parts + "]}]}\n";
  LoadErrors errors;
  const auto model = filehost::ReadModel(text, "model.json", errors);
  // An empty message marks a case that must load, and it must do so with both readers. The other
  // cases need exactly one error and no model.
  if (*c.message == '\0') {
    ASSERT_TRUE(model) << RenderAll(errors);
    // The fast reader gets the same text with kPadding spaces behind it. They are counted in the
    // size, which does no harm because JSON allows white space after the document. It is given no
    // error list, so only whether it returns a model is checked.
    const std::string padded = text + std::string(filehost::json::kPadding, ' ');
    EXPECT_NE(filehost::ReadModelFast(padded, padded.size(), "model.json"), nullptr);
    return;
  }
  EXPECT_FALSE(model);
  ASSERT_EQ(errors.size(), 1u) << RenderAll(errors);
  EXPECT_NE(errors[0].Render().find(c.message), std::string::npos) << errors[0].Render();
}

// The two "spool_is_a_part" cases hold the same parts in opposite order and must give the same
// message, apart from the index of the part in the path. In "connection_before_and_after" A points
// back to E and ahead to B, while B names "A:2" in return: stating a connection from both sides is
// not taken for a port already in use. When a third port asks for "E:N", as in
// "connection_taken_before", the error falls on the later one and names the earlier holder as
// "A:1".
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelReferences,
    testing::Values(
        ReferenceCase{"spool_written_before", "{\"id\": \"A\", \"type\": \"T\", \"spool\": \"S\"}", ""},
        ReferenceCase{"spool_is_a_part_before",
                      "{\"id\": \"A\", \"type\": \"T\"}, {\"id\": \"B\", \"type\": \"T\", \"spool\": \"A\"}",
                      ":4: /pipelines/0/parts/1/spool: \"A\" is a part, not spool"},
        ReferenceCase{"spool_is_a_part_after",
                      "{\"id\": \"B\", \"type\": \"T\", \"spool\": \"A\"}, {\"id\": \"A\", \"type\": \"T\"}",
                      ":4: /pipelines/0/parts/0/spool: \"A\" is a part, not spool"},
        ReferenceCase{"reference_is_a_spool", "{\"id\": \"A\", \"type\": \"T\", \"reference\": \"S\"}",
                      "/pipelines/0/parts/0/reference: \"S\" is a spool, not reference"},
        ReferenceCase{"support_without_the_kind",
                      "{\"id\": \"A\", \"type\": \"T\"}, {\"id\": \"B\", \"type\": \"T\", \"route\": {\"points\": "
                      "[[0, 0, 0], [1, 0, 0]], \"supports\": [{\"support\": \"A\", \"point\": 1}]}}",
                      "/route/supports/0/support: \"A\" is not a support"},
        ReferenceCase{"connection_before_and_after",
                      "{\"id\": \"A\", \"type\": \"T\", \"ports\": [{\"position\": [0, 0, 0], \"direction\": "
                      "[-1, 0, 0], \"connected\": \"E:N\"}, {\"position\": [1, 0, 0], \"direction\": [1, 0, 0], "
                      "\"connected\": \"B:1\"}]}, {\"id\": \"B\", \"type\": \"T\", \"ports\": [{\"position\": [1, 0, "
                      "0], \"direction\": [-1, 0, 0], \"connected\": \"A:2\"}]}",
                      ""},
        ReferenceCase{"connection_to_a_port_not_there",
                      "{\"id\": \"A\", \"type\": \"T\", \"ports\": [{\"position\": [0, 0, 0], \"direction\": "
                      "[-1, 0, 0], \"connected\": \"E:M\"}]}",
                      "\"E:M\" does not exist: \"E\" has no port \"M\""},
        ReferenceCase{"connection_to_itself",
                      "{\"id\": \"A\", \"type\": \"T\", \"ports\": [{\"position\": [0, 0, 0], \"direction\": "
                      "[-1, 0, 0], \"connected\": \"A:1\"}]}",
                      "a port cannot be connected to itself"},
        ReferenceCase{"connection_taken_before",
                      "{\"id\": \"A\", \"type\": \"T\", \"ports\": [{\"position\": [0, 0, 0], \"direction\": "
                      "[-1, 0, 0], \"connected\": \"E:N\"}]}, {\"id\": \"B\", \"type\": \"T\", \"ports\": "
                      "[{\"position\": [0, 0, 0], \"direction\": [-1, 0, 0], \"connected\": \"E:N\"}]}",
                      "/pipelines/0/parts/1/ports/0/connected: \"E:N\" is already connected to \"A:1\""}),
    [](const testing::TestParamInfo<ReferenceCase>& param) { return std::string(param.param.name); });

// The order of an object's groups is fixed: its pipeline, its spool, then the groups that list it.
// Members come in the order of the text, and a spool can itself be a member of a group, as S is of
// G.
TEST(ModelReferences, PartsAreInTheirPipelineThenTheirSpool) {
  const std::string text =
      "{\"spools\": [{\"id\": \"S\"}], \"pipelines\": [{\"id\": \"P\", \"parts\": [{\"id\": \"A\", \"type\": "
      "\"T\", \"spool\": \"S\"}, {\"id\": \"B\", \"type\": \"T\", \"spool\": \"S\"}]}], \"groups\": [{\"id\": "
      "\"G\", \"members\": [\"B\", \"S\"]}]}";
  LoadErrors errors;
  const auto model = filehost::ReadModel(text, "model.json", errors);
  ASSERT_TRUE(model) << RenderAll(errors);
  const auto& m = *model;
  const auto id = [&](filehost::ObjectIndex i) { return m.objects[static_cast<std::size_t>(i)].id; };
  // Joins the ids with a space after each, the last included, so one comparison covers both
  // content and order; the expected texts end in a space for that reason.
  const auto ids = [&](const std::vector<filehost::ObjectIndex>& list) {
    std::string out;
    for (const auto i : list) out += id(i) + " ";
    return out;
  };
  EXPECT_EQ(ids(m.objects[static_cast<std::size_t>(m.Find("B"))].groups), "P S G ");
  EXPECT_EQ(ids(m.objects[static_cast<std::size_t>(m.Find("S"))].members), "A B ");
  EXPECT_EQ(ids(m.objects[static_cast<std::size_t>(m.Find("S"))].groups), "G ");
  EXPECT_EQ(ids(m.objects[static_cast<std::size_t>(m.Find("G"))].members), "B S ");
}

// A field an object's kind does not take is reported, and still read as far
// as it is read for any object (its own problems reported too).
TEST(ModelBadInput, AFieldTheKindDoesNotTakeIsReportedAndStillRead) {
  const std::string text =
      R"({"references": [{"id": "R", "type": "T", "reference": "Q"}], )"
      R"("pipelines": [{"id": "P", "ports": [{"id": "X"}], "parts": []}]})";
  LoadErrors errors;
  EXPECT_FALSE(filehost::ReadModel(text, "model.json", errors));
  // Compares the complete output, so the order matters too. The missing reference "Q" comes last
  // although it is written first, because it is looked up after the pipelines have been read. The
  // port with the unknown "id" is still checked for its position and direction.
  EXPECT_EQ(RenderAll(errors),
            "model.json:1: /references/0/reference: unknown field \"reference\" in a reference (it takes: id, type, "
            "name, late_type, attributes, discipline, part_number, reference_axis, comment)\n"
            "model.json:1: /pipelines/0/ports: unknown field \"ports\" in a pipeline (it takes: id, type, name, "
            "late_type, kinds, attributes, reference, discipline, parts, specification, comment)\n"
            "model.json:1: /pipelines/0/ports/0/id: unknown field \"id\" in a port (it takes: name, position, "
            "direction, alignment, orientation, connected, attributes, comment)\n"
            "model.json:1: /pipelines/0/ports/0: missing field \"position\" (a port needs one)\n"
            "model.json:1: /pipelines/0/ports/0: missing field \"direction\" (a port needs one)\n"
            "model.json:1: /references/0/reference: no reference has the id \"Q\"\n");
}

// Ports that give the same attributes in the same order hold one list; a
// port still reads its own in the order it wrote them.
TEST(ModelPorts, SameAttributesAreOneList) {
  // Stops right before the value of "attributes". What is added to it below closes two braces, the
  // one of the attributes and the one of the port.
  const std::string port = "{\"position\": [0, 0, 0], \"direction\": [1, 0, 0], \"attributes\": ";
  const std::string text = "{\"equipment\": [{\"id\": \"E\", \"type\": \"T\", \"ports\": [" + port +
                           "{\"V_EndStyle\": \"BW\", \"V_NominalSize\": \"DN100\"}}, " + port +
                           "{\"V_NominalSize\": \"DN100\", \"V_EndStyle\": \"BW\"}}, " + port +
                           "{\"V_EndStyle\": \"BW\", \"V_NominalSize\": \"DN100\"}}, " + port +
                           "{\"V_EndStyle\": \"BW\", \"V_NominalSize\": \"DN80\"}}, " + port + "{}}]}]}";
  LoadErrors errors;
  const auto model = filehost::ReadModel(text, "model.json", errors);
  ASSERT_TRUE(model) << RenderAll(errors);
  // Five ports need three lists: the first and third share one, the second has the same pairs in
  // another order, the fourth has DN80 in place of DN100, and the empty one adds none.
  EXPECT_EQ(model->port_attributes.size(), 3u);
  const auto& ports = model->objects[static_cast<std::size_t>(model->Find("E"))].ports;
  ASSERT_EQ(ports.size(), 5u);
  // Writes the pairs in the order the list gives them, so that a change of order shows up as a
  // different text.
  const auto written = [](const filehost::SharedAttributes& list) {
    std::string out;
    for (const auto& [name, value] : list) out += name.Text() + "=" + value + " ";
    return out;
  };
  EXPECT_EQ(written(ports[0].attributes), "V_EndStyle=BW V_NominalSize=DN100 ");
  EXPECT_EQ(written(ports[1].attributes), "V_NominalSize=DN100 V_EndStyle=BW ");
  EXPECT_EQ(written(ports[2].attributes), "V_EndStyle=BW V_NominalSize=DN100 ");
  EXPECT_EQ(written(ports[3].attributes), "V_EndStyle=BW V_NominalSize=DN80 ");
  EXPECT_TRUE(ports[4].attributes.empty());
  // Compares the addresses of the first elements. Equal contents were shown above; this proves
  // that both ports read the same storage and not two equal copies.
  EXPECT_EQ(&*ports[0].attributes.begin(), &*ports[2].attributes.begin());
}

// The id index grows past what it was sized for, keeps the first object of
// an id given twice, and finds ids that differ in one byte or only in length.
TEST(ModelIds, IndexGrowsAndKeepsTheFirstOfAnId) {
  filehost::ModelData m;
  // The object is appended first, as the index entry refers to it by position. Insert returns
  // kNoObject for a new id, or else the position of the object that already has it. Either way the
  // object stays in the vector.
  const auto add = [&](std::string id) {
    filehost::ObjectData o;
    o.id = std::move(id);
    m.objects.push_back(std::move(o));
    return m.by_id.Insert(static_cast<filehost::ObjectIndex>(m.objects.size() - 1), m.objects);
  };
  // Looking up an id before anything has been reserved or inserted must work and find nothing.
  EXPECT_EQ(m.Find("A"), filehost::kNoObject);
  // Room for 2 ids, followed by 1001 of them, makes the index grow while it is in use.
  m.by_id.Reserve(2);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(add("PART-" + std::to_string(i)), filehost::kNoObject);
  // The new object is at position 1000, but the answer is 7, the position of the first "PART-7",
  // and later lookups keep giving that one.
  EXPECT_EQ(add("PART-7"), 7);
  // An empty id is stored like another id. Its object gets position 1001, since the rejected
  // duplicate still takes up position 1000.
  EXPECT_EQ(add(""), filehost::kNoObject);
  // 1000 part ids and the empty one; the second "PART-7" is not counted.
  EXPECT_EQ(m.by_id.size(), 1001u);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(m.Find("PART-" + std::to_string(i)), i);
  EXPECT_EQ(m.Find(""), 1001);
  // Near misses: a bare prefix, the number after the last one, an extra zero, other letter case
  // and a trailing space. A lookup that trusted a hash or compared only part of the id could take
  // one of them for a match.
  for (const char* absent : {"PART-", "PART-1000", "PART-07", "part-7", "PART-7 "})
    EXPECT_EQ(m.Find(absent), filehost::kNoObject) << absent;
}

// A project without the file loads without an error, so callers must be ready for a model that has
// no objects and whose Root() is empty.
TEST(ModelLoad, MissingFileIsAnEmptyModel) {
  LoadErrors errors;
  auto model = filehost::LoadModel(PCFGEN_FIXTURES "/minimal", errors);
  ASSERT_TRUE(model) << RenderAll(errors);
  EXPECT_EQ(model->ObjectCount(), 0u);
  EXPECT_FALSE(model->Root());
}

// A session on a small model; the probe extension answers for "ModelTestLate".
class ModelObjects : public testing::Test {
 protected:
  // A failed assert here keeps the test body from running, which matters because M() and F()
  // dereference the session without checking it.
  void SetUp() override {
    LoadErrors errors;
    session_ = filehost::Session::Open(Fixture("services"), errors);
    ASSERT_TRUE(session_) << RenderAll(errors);
  }
  // Runs after the test body has returned, so the object pointers held there as locals are
  // released before the session goes away.
  void TearDown() override { session_.reset(); }
  filehost::Model& M() { return session_->GetModel(); }
  filehost::Faults& F() { return session_->GetFaults(); }
  std::unique_ptr<filehost::Session> session_;
};

// A failed call becomes the text "<failed>", so it shows as a mismatch in the comparison of the
// calling test instead of needing a check of its own.
std::string Id(ORNBaseUnknown* o) {
  ORNUnicodeString id;
  if (FAILED(ORNEnsPLMServices::GetPLMID(o, id))) return "<failed>";
  return id.Utf8();
}

// Reads an attribute the long way: from the object to its type name, from there to the attribute
// interface for that type, then to the parameter and its text. Every step that can fail returns
// its own marker, so a failed comparison tells how far the chain got.
std::string AttrChain(ORNBaseUnknown* o, const char* name) {
  auto ens = Query<ORNIEnsObject>(o);
  if (!ens) return "<no object>";
  ORNUnicodeString type;
  if (FAILED(ens->GetTypeName(&type))) return "<no type>";
  ORNPtr<ORNIEnsAttribute> attrs;
  if (FAILED(ens->GetTypeInterface(type, ORNIEnsAttribute::IID, attrs.PutVoid()))) return "<no attributes>";
  ORNPtr<ORNICkeParm> parm;
  // Success without a parameter counts as absent too, so the pointer is checked as well as the
  // result code.
  if (FAILED(attrs->GetAttributeParm(name, parm.Put())) || !parm) return "<absent>";
  return parm->GetValueText().Utf8();
}

// The inner block holds all the pointers, so they are released before the live objects are
// counted. A count of 0 then shows that the model keeps no design object alive by itself.
TEST_F(ModelObjects, SameObjectWhileHeldAndNoneAliveAfter) {
  {
    auto a = M().FindObject("PIPE-1");
    auto b = M().FindObject("PIPE-1");
    ASSERT_TRUE(a);
    // Two lookups give the same object while one is held, and so does the part list below.
    // Comparing pointers to see whether two objects are the same relies on this.
    EXPECT_EQ(a, b);
    auto parts = M().ListPipelineParts("P-1");
    ASSERT_EQ(parts.Size(), 3);
    EXPECT_EQ(parts.At1(1), a);
    EXPECT_EQ(Query<ORNBaseUnknown>(a), a);
  }
  EXPECT_EQ(orn::LiveObjectCount(), 0u);
  EXPECT_FALSE(M().FindObject("NO-SUCH"));
}

// One row for each kind of object, with the interfaces it must answer and those it must refuse.
// The object and attribute interfaces are expected from all of them, even from the reference,
// which answers none of the others.
TEST_F(ModelObjects, KindsAnswerAsInterfaces) {
  struct Row {
    const char* id;
    bool route, support, physical, spool, insulation, occurrence, logical_line;
  };
  const Row rows[] = {
      {"PIPE-1", true, false, true, false, false, true, false},
      {"FL-1", false, false, true, false, false, true, false},
      {"SHOE-1", false, true, true, false, false, true, false},
      {"SP-1", false, false, false, true, false, true, false},
      {"INS-1", false, false, false, false, true, true, false},
      {"P-1", false, false, false, false, false, true, true},
      {"REF-PIPE", false, false, false, false, false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    auto o = M().FindObject(r.id);
    ASSERT_TRUE(o);
    EXPECT_TRUE(Query<ORNIEnsObject>(o));
    EXPECT_TRUE(Query<ORNIEnsAttribute>(o));
    EXPECT_EQ(bool(Query<ORNIEnsRoute>(o)), r.route);
    EXPECT_EQ(bool(Query<ORNIFluRouteOcc>(o)), r.route);
    EXPECT_EQ(bool(Query<ORNISptSupportDefinitionOcc>(o)), r.support);
    EXPECT_EQ(bool(Query<ORNIEnsPhysical>(o)), r.physical);
    EXPECT_EQ(bool(Query<ORNIEnsSpool>(o)), r.spool);
    EXPECT_EQ(bool(Query<ORNIEnsInsulation>(o)), r.insulation);
    EXPECT_EQ(bool(Query<ORNIPLMNavOccurrence>(o)), r.occurrence);
    EXPECT_EQ(bool(Query<ORNIEnsLogicalLine>(o)), r.logical_line);
  }
  // Starts as false so that the true checked below can only come from the call.
  bool route_only = false;
  ASSERT_EQ(Query<ORNIFluRouteOcc>(M().FindObject("PIPE-1"))->IsRouteOnly(&route_only), S_OK);
  EXPECT_TRUE(route_only);
}

// The instance's own value wins over that of the reference: "V_Description" is "instance text"
// here, while the reference holds "Pipe DN50", as the next test shows.
TEST_F(ModelObjects, AttributeChainFallsBackToTheReference) {
  auto pipe = M().FindObject("PIPE-1");
  EXPECT_EQ(AttrChain(pipe.Get(), "V_Length"), "1000");
  EXPECT_EQ(AttrChain(pipe.Get(), "V_Description"), "instance text");
  EXPECT_EQ(AttrChain(pipe.Get(), "V_NominalSize"), "DN50");
  EXPECT_EQ(AttrChain(pipe.Get(), "V_Nothing"), "<absent>");
  ORNUnicodeString type;
  ASSERT_EQ(Query<ORNIEnsObject>(pipe)->GetTypeName(&type), S_OK);
  EXPECT_EQ(type.Utf8(), "ORNPipe");
}

TEST_F(ModelObjects, ServicesAnswerFromTheModel) {
  auto pipe = M().FindObject("PIPE-1");
  ORNUnicodeString text;
  EXPECT_EQ(Id(pipe.Get()), "PIPE-1");
  // The last argument chooses the source: with true the text is that of the instance, with false
  // that of its reference.
  ASSERT_EQ(ORNEnsPLMServices::GetAttribute(pipe.Get(), "V_Description", text, true), S_OK);
  EXPECT_EQ(text.Utf8(), "instance text");
  ASSERT_EQ(ORNEnsPLMServices::GetAttribute(pipe.Get(), "V_Description", text, false), S_OK);
  EXPECT_EQ(text.Utf8(), "Pipe DN50");
  // An attribute that does not exist is no failure: the call succeeds and must clear the text,
  // which still holds "Pipe DN50" from the call before.
  ASSERT_EQ(ORNEnsPLMServices::GetAttribute(pipe.Get(), "V_Missing", text, true), S_OK);
  EXPECT_TRUE(text.IsEmpty());
  ASSERT_EQ(ORNEnsPLMServices::GetInstanceName(pipe.Get(), text), S_OK);
  EXPECT_EQ(text.Utf8(), "Pipe one");

  ORNPtr<ORNBaseUnknown> ref;
  ASSERT_EQ(ORNEnsPLMServices::GetReference(pipe.Get(), ref), S_OK);
  EXPECT_EQ(Id(ref.Get()), "REF-PIPE");
  ORNPtr<ORNBaseUnknown> ref2;
  ASSERT_EQ(ORNEnsPLMObjServices::GetObjReference(pipe.Get(), ref2), S_OK);
  EXPECT_EQ(ref2, ref);
  ORNPtr<ORNBaseUnknown> none;
  // A reference has no reference of its own, and this is reported as a failure, not as success
  // with an empty pointer.
  EXPECT_EQ(ORNEnsPLMServices::GetReference(ref.Get(), none), E_FAIL);

  // An inline reference without an id is named like its part.
  auto flange = M().FindObject("FL-1");
  ASSERT_EQ(ORNEnsPLMServices::GetReference(flange.Get(), ref), S_OK);
  EXPECT_EQ(Id(ref.Get()), "FL-1");
  ASSERT_EQ(ORNEnsPLMServices::GetAttribute(flange.Get(), "V_Description", text, false), S_OK);
  EXPECT_EQ(text.Utf8(), "Flange DN50");

  ORNPtr<ORNBaseUnknown> root;
  ASSERT_EQ(ORNEnsPLMServices::GetRootFatherNew(flange.Get(), root), S_OK);
  EXPECT_EQ(Id(root.Get()), "PLANT");
  // The root found by way of the flange is the same object as the model's, not just one with the
  // same id.
  EXPECT_EQ(root, M().Root());

  auto shoe = M().FindObject("SHOE-1");
  ASSERT_EQ(ORNEnsPLMObjServices::GetObjReference(shoe.Get(), ref), S_OK);
  ASSERT_EQ(ORNEnsPLMServices::GetDiscipline(ref.Get(), text), S_OK);
  EXPECT_EQ(text.Utf8(), "Support");

  auto spool = M().FindObject("SP-1");
  ASSERT_EQ(ORNEnsProdServices::GetPartNumber(spool.Get(), text, 1), S_OK);
  EXPECT_EQ(text.Utf8(), "SPOOL-0001");
  ASSERT_EQ(ORNEnsProdServices::GetPartNumber(pipe.Get(), text, 1), S_OK);
  EXPECT_EQ(text.Utf8(), "PN-PIPE");

  // The two failures differ: a null object is an invalid argument, while a valid object that does
  // not come from the model has no id to give.
  EXPECT_EQ(ORNEnsPLMServices::GetPLMID(nullptr, text), E_INVALIDARG);
  auto transient = MakeObject<ORNObject>(ORN_PIPING_LATE_TYPE);
  EXPECT_EQ(ORNEnsPLMServices::GetPLMID(transient.Get(), text), E_FAIL);
}

// Checks the same relations from both ends and through several interfaces, then looks at the model
// data behind them.
TEST_F(ModelObjects, TreeGroupsAndSpools) {
  auto pipe = M().FindObject("PIPE-1");
  ORNPtr<ORNBaseUnknown> spool;
  ASSERT_EQ(Query<ORNIEnsPhysical>(pipe)->GetParentSpool(spool.Put()), S_OK);
  EXPECT_EQ(Id(spool.Get()), "SP-1");
  ORNPtr<ORNBaseUnknown> no_spool;
  // A part outside any spool gives success and an empty pointer, so callers must test the pointer
  // and not only the result code.
  ASSERT_EQ(Query<ORNIEnsPhysical>(M().FindObject("FL-1"))->GetParentSpool(no_spool.Put()), S_OK);
  EXPECT_FALSE(no_spool);

  ORNListValORNBaseUnknown_var list;
  ASSERT_EQ(Query<ORNIEnsGroupable>(pipe)->ListGroups(&list), S_OK);
  ASSERT_EQ(list.Size(), 3);
  EXPECT_EQ(Id(list.At1(1).Get()), "P-1");
  EXPECT_EQ(Id(list.At1(2).Get()), "SP-1");
  EXPECT_EQ(Id(list.At1(3).Get()), "G-1");
  // The list still holds the pipe's three groups; a size of 1 afterwards shows that the call
  // replaces the contents and does not add to them.
  ASSERT_EQ(Query<ORNIEnsGroupable>(spool)->ListMembers(&list), S_OK);
  ASSERT_EQ(list.Size(), 1);
  EXPECT_EQ(list.At1(1), pipe);

  auto occ = Query<ORNIPLMNavOccurrence>(pipe);
  ORNPtr<ORNBaseUnknown> parent, line, reference;
  ASSERT_EQ(occ->GetParent(parent.Put()), S_OK);
  EXPECT_EQ(Id(parent.Get()), "P-1");
  ASSERT_EQ(occ->GetLineObject(line.Put()), S_OK);
  // For a part directly in a pipeline, the parent and the line are one and the same object.
  EXPECT_EQ(line, parent);
  ASSERT_EQ(occ->GetReference(reference.Put()), S_OK);
  EXPECT_EQ(Id(reference.Get()), "REF-PIPE");
  ASSERT_EQ(occ->ListChildren(&list), S_OK);
  ASSERT_EQ(list.Size(), 1);
  EXPECT_EQ(Id(list.At1(1).Get()), "INS-1");
  ASSERT_EQ(Query<ORNIEnsLogicalLine>(line)->ListLineMembers(2, &list), S_OK);
  EXPECT_EQ(list.Size(), 3);

  const auto* data = M().Find("PIPE-1");
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->route);
  ASSERT_EQ(data->route->supports.size(), 1u);
  EXPECT_EQ(M().Data().objects[static_cast<std::size_t>(data->route->supports[0].support)].id, "SHOE-1");
  // The connection written on the flange only is seen from the pipe too.
  EXPECT_EQ(M().Data().objects[static_cast<std::size_t>(data->ports[1].connected_object)].id, "FL-1");
}

// Faults are set by name and take effect on the calls made after that, on objects already in use
// as well. They add up during the test until Clear removes them.
TEST_F(ModelObjects, InjectedFaultsFailServicesAndRefuseInterfaces) {
  auto pipe = M().FindObject("PIPE-1");
  // A value to recognize later: the failing services must leave the caller's text as it was.
  ORNUnicodeString text = "kept";
  const char* operations[] = {"ORNEnsPLMServices::GetPLMID", "ORNEnsPLMServices::GetAttribute",
                              "ORNEnsPLMServices::GetInstanceName", "ORNEnsPLMServices::GetDiscipline",
                              "ORNEnsProdServices::GetPartNumber"};
  for (const char* op : operations) F().FailOperation(op);
  EXPECT_EQ(ORNEnsPLMServices::GetPLMID(pipe.Get(), text), E_FAIL);
  EXPECT_EQ(ORNEnsPLMServices::GetAttribute(pipe.Get(), "V_Name", text, true), E_FAIL);
  EXPECT_EQ(ORNEnsPLMServices::GetInstanceName(pipe.Get(), text), E_FAIL);
  EXPECT_EQ(ORNEnsPLMServices::GetDiscipline(pipe.Get(), text), E_FAIL);
  EXPECT_EQ(ORNEnsProdServices::GetPartNumber(pipe.Get(), text, 1), E_FAIL);
  EXPECT_EQ(text.Utf8(), "kept");

  ORNPtr<ORNBaseUnknown> out;
  F().FailOperation("ORNEnsPLMServices::GetReference", 1);  // the second call fails
  EXPECT_EQ(ORNEnsPLMServices::GetReference(pipe.Get(), out), S_OK);
  EXPECT_EQ(ORNEnsPLMServices::GetReference(pipe.Get(), out), E_FAIL);
  F().FailOperation("ORNEnsPLMObjServices::GetObjReference");
  EXPECT_EQ(ORNEnsPLMObjServices::GetObjReference(pipe.Get(), out), E_FAIL);
  F().FailOperation("ORNEnsPLMServices::GetRootFatherNew");
  EXPECT_EQ(ORNEnsPLMServices::GetRootFatherNew(pipe.Get(), out), E_FAIL);

  // Refusing an interface by name alone applies to the pipe at once. With a late type as second
  // argument it is limited to objects of that type, so FL-1 loses its attribute interface and
  // PIPE-1 keeps it. ORNIFluRouteOcc still answers, although the same route stands behind both
  // interfaces.
  F().RefuseInterface("ORNIEnsRoute");
  F().RefuseInterface("ORNIEnsAttribute", "ModelTestLate");
  EXPECT_FALSE(Query<ORNIEnsRoute>(pipe));
  EXPECT_TRUE(Query<ORNIFluRouteOcc>(pipe));
  EXPECT_TRUE(Query<ORNIEnsAttribute>(pipe));
  EXPECT_FALSE(Query<ORNIEnsAttribute>(M().FindObject("FL-1")));
  // After clearing, the same pointer answers again: a refusal is not remembered in the object.
  F().Clear();
  EXPECT_TRUE(Query<ORNIEnsRoute>(pipe));
}

// A module class registered for the object's late type answers what the object itself does not.
class ModelTestProbe : public ORNBaseUnknown {
 public:
  // Gives the interface the IID that the queries and the registration below refer to.
  ORN_DECLARE_IID(ModelTestProbe);
  virtual int Answer() = 0;
};

// The reference count comes from the base class and the query for the interface from the macro, so
// only Answer is left to write.
class ModelTestProbeImpl final : public orn::RefCounted, public ModelTestProbe {
 public:
  ORN_IMPLEMENT_UNKNOWN(ModelTestProbe)
  int Answer() override { return 42; }
};

// Builds the meta object of the probe once and returns the same pointer afterwards; the
// initialization of a local static is safe across threads. It ties the implementation to the late
// type "ModelTestLate" as an extension.
const ORNMetaClass* ProbeMeta() {
  static const ORNMetaClass* meta = [] {
    // Fetched before om_guard() is locked; the lock is held only for fct_RetrieveMetaObject.
    const ORNMetaClass* iface = ORNInterfaceMeta(ModelTestProbe::IID);
    std::lock_guard lock(om_guard());
    return internal::fct_RetrieveMetaObject("ModelTestProbeImpl", ORN_KIND_EXTENSION, iface, "ModelTestLate",
                                            "ModelTest", sizeof(ModelTestProbeImpl));
  }();
  return meta;
}

// The creation function entered in the dictionary. It leaves the work to ToCreateBOA and supplies
// the lambda that makes the implementation.
HRESULT CreateProbe(ORNBaseUnknown* extended, ORNBaseUnknown* outer, ORNBaseUnknown** out) {
  return ToCreateBOA(extended, outer, ProbeMeta(), ModelTestProbe::IID,
                     [] { return static_cast<ORNBaseUnknown*>(new ModelTestProbeImpl); }, out);
}

TEST_F(ModelObjects, UnknownInterfacesGoToTheLateTypesExtensions) {
  // Static, so the registration runs once per process even when the test is repeated, and its
  // result is kept for the assert below.
  static const HRESULT registered =
      ORNFillDictionary::Register(ProbeMeta(), ORNInterfaceMeta(ModelTestProbe::IID), &CreateProbe, nullptr, 1);
  ASSERT_EQ(registered, S_OK);
  auto flange = M().FindObject("FL-1");
  auto probe = Query<ModelTestProbe>(flange);
  // The flange does not implement the probe itself; the answer comes from the class registered for
  // its late type. The pipe, which has another late type, gets none.
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->Answer(), 42);
  EXPECT_FALSE(Query<ModelTestProbe>(M().FindObject("PIPE-1")));  // "WPXOccurrence" has no probe
  // Refusal covers interfaces answered by an extension too, and it takes effect even though the
  // same query succeeded before and its result is still held.
  F().RefuseInterface("ModelTestProbe");
  EXPECT_FALSE(Query<ModelTestProbe>(flange));
}

}  // namespace
