// The two ways model.json is read: the fast parse must give the model the
// line-tracking parse gives, and leave every file with a problem to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "filehost/model/json_document.h"
#include "filehost/model/model_data.h"
#include "filehost/model/model_reader.h"

namespace {

namespace fs = std::filesystem;
using filehost::LoadErrors;
using filehost::ModelData;

// Reads the same text by the fast parse, the line-tracking parse and ReadModel, and compares the
// outcome. Models are compared as text written by Dump, errors as their rendered messages; a null
// from the fast parse means the text is left to the tracked one. The texts are the project's model
// files, small written cases and generated pipelines large enough to be read in slices. The last
// tests look at the Outline beneath this, which empties top-level arrays while keeping their line
// breaks and records where the items stood.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Numbers take the precision of the stream, which Dump sets once before its first call.
void Put(std::ostringstream& out, const ORNMathPoint& p) {
  out << '[' << p.x() << ',' << p.y() << ',' << p.z() << ']';
}
void Put(std::ostringstream& out, const ORNMathVector& v) {
  out << '[' << v.x() << ',' << v.y() << ',' << v.z() << ']';
}

template <class T>
void PutList(std::ostringstream& out, const char* name, const std::vector<T>& items) {
  // A semicolon ends each item, so lists of different length or split give different text even
  // when the items run together alike.
  out << ' ' << name << '=';
  for (const T& i : items) out << i << ';';
}

// Everything the loader puts into the model, one line per object, doubles
// to the last bit.
std::string Dump(const ModelData& m) {
  std::ostringstream out;
  // 17 significant digits are enough to tell any two different doubles apart.
  out.precision(17);
  out << "root=" << m.root << " objects=" << m.objects.size() << " ids=" << m.by_id.size() << '\n';
  PutList(out, "pipelines", m.pipelines);
  PutList(out, "spools", m.spools);
  PutList(out, "equipment", m.equipment);
  PutList(out, "groups", m.groups);
  out << '\n';
  for (const filehost::ObjectData& o : m.objects) {
    // A new member of ObjectData has to be written here too, or a difference between the two
    // parses in that member goes unnoticed.
    out << o.id << " plm=" << o.plm_id << " role=" << static_cast<int>(o.role) << " type=" << o.type_name
        << " late=" << o.late_type << " kinds=" << o.kinds << " name=" << o.name << " disc=" << o.discipline
        << " pn=" << o.part_number << " ref=" << o.reference << " parent=" << o.parent << " pl=" << o.pipeline
        << " spool=" << o.spool << " line=" << o.line << " seg=" << o.segment_from << '-' << o.segment_to;
    PutList(out, "children", o.children);
    PutList(out, "members", o.members);
    PutList(out, "groups", o.groups);
    PutList(out, "insulations", o.insulations);
    out << " attrs=";
    for (const auto& [k, v] : o.attributes) out << k << ':' << v << ';';
    for (const auto& p : o.ports) {
      out << "\n  port " << p.name << " line=" << p.line << ' ';
      Put(out, p.position);
      Put(out, p.direction);
      // Optional fields are written when present, so a field set by one parse and left out by the
      // other changes the text.
      if (p.alignment) Put(out, *p.alignment);
      if (p.orientation) Put(out, *p.orientation);
      out << " to=" << p.connected_object << ':' << p.connected_port << " attrs=";
      for (const auto& [k, v] : p.attributes) out << k << ':' << v << ';';
    }
    if (o.route) {
      out << "\n  route only=" << o.route->route_only << " points=";
      for (const auto& p : o.route->points) Put(out, p);
      PutList(out, "ends", o.route->end_styles);
      for (const auto& s : o.route->supports) out << " support=" << s.support << '@' << s.point;
      for (const auto& b : o.route->branches) {
        out << " branch=" << b.part << ':' << b.port;
        Put(out, b.point);
      }
      out << " splits=";
      for (const auto& p : o.route->split_points) Put(out, p);
      if (o.route->bend_radius) out << " radius=" << *o.route->bend_radius;
      out << " radii=";
      // An entry may be null, meaning the point has no radius of its own. It is spelled out so
      // that the entries after it keep their place.
      for (const auto& r : o.route->bend_radii) out << (r ? std::to_string(*r) : "null") << ';';
    }
    if (o.frame) {
      out << "\n  frame ";
      Put(out, o.frame->origin);
      Put(out, o.frame->x);
      Put(out, o.frame->y);
      Put(out, o.frame->z);
    }
    out << " ext=";
    for (const auto& p : o.extremities) Put(out, p);
    if (o.tapping) {
      out << " tapping=" << o.tapping->at_key_point << ' ';
      for (auto p : o.tapping->ports) out << p << ';';
    }
    if (o.specification) out << " spec=" << *o.specification;
    if (o.reference_axis) {
      out << " axis=";
      Put(out, o.reference_axis->x);
      Put(out, o.reference_axis->y);
    }
    out << '\n';
  }
  return out.str();
}

std::string Rendered(const LoadErrors& errors) {
  std::string out;
  for (const auto& e : errors) out += e.Render() + "\n";
  return out;
}

std::shared_ptr<ModelData> Fast(const std::string& text) {
  std::string padded;
  // The parser wants room behind the text. It is reserved before the text is assigned, and the
  // capacity is passed along with the text so that the reader knows how much there is.
  padded.reserve(text.size() + filehost::json::kPadding);
  padded = text;
  return filehost::ReadModelFast(padded, padded.capacity(), "model.json");
}

// Every model.json the project ships.
std::vector<fs::path> ModelFiles() {
  std::vector<fs::path> files;
  for (const char* root : {PCFGEN_SOURCE_DIR "/examples", PCFGEN_FIXTURES})
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.path().filename() == "model.json") files.push_back(entry.path());
  // Directory iteration has no fixed order; sorting makes runs and their output comparable.
  std::sort(files.begin(), files.end());
  return files;
}

TEST(ModelPaths, EveryShippedModelReadsTheSameBothWays) {
  int good = 0, bad = 0;
  for (const fs::path& file : ModelFiles()) {
    SCOPED_TRACE(file.string());
    const std::string text = ReadFile(file);
    LoadErrors tracked_errors;
    const auto tracked = filehost::ReadModelTracked(text, file.string(), tracked_errors);
    const auto fast = Fast(text);
    if (tracked) {
      ++good;
      // Falling back would still give the right model, only by the slower way, so it would go
      // unseen without this check.
      ASSERT_TRUE(fast) << "the fast parse left a good file to the slow one";
      EXPECT_EQ(Dump(*fast), Dump(*tracked));
    } else {
      ++bad;
      // The fast parse reports nothing itself. It must decline a bad file, and ReadModel then has
      // to give the tracked parse's messages.
      EXPECT_FALSE(fast) << Rendered(tracked_errors);
      LoadErrors errors;
      EXPECT_FALSE(filehost::ReadModel(text, file.string(), errors));
      EXPECT_EQ(Rendered(errors), Rendered(tracked_errors));
    }
  }
  // Lower bounds on the files found: without them a wrong directory would leave the loop empty and
  // the test green.
  EXPECT_GE(good, 3);
  EXPECT_GE(bad, 17);
}

// Every fixture of a bad model gets today's messages through ReadModel.
TEST(ModelPaths, ErrorFixturesKeepTheirMessages) {
  for (const auto& entry : fs::directory_iterator(PCFGEN_FIXTURES "/model")) {
    const fs::path file = entry.path() / "model.json";
    // Directories that hold no model.json of their own directly inside them are passed over.
    if (!fs::exists(file)) continue;
    SCOPED_TRACE(file.string());
    const std::string text = ReadFile(file);
    LoadErrors tracked, loaded;
    // Both reads get the same short name for the file, since the name may appear in the messages
    // that are compared.
    const bool ok = filehost::ReadModelTracked(text, "model.json", tracked) != nullptr;
    EXPECT_EQ(filehost::ReadModel(text, "model.json", loaded) != nullptr, ok);
    EXPECT_EQ(Rendered(loaded), Rendered(tracked));
    if (!ok) {
      // A refused model has to say why; a null without a message is a failure.
      EXPECT_FALSE(tracked.empty());
    }
  }
}

// One text and the path it is expected to take. `fast` false does not by itself mean an invalid
// model; what the tracked parse makes of it is found out by the test.
struct Text {
  const char* name;
  std::string json;
  bool fast;  // read on the fast path; false: left to the tracked one
};

// Puts an attributes object into the smallest model used here, one pipeline with one part, so that
// a case shows just the attributes it is about.
std::string Wrap(const std::string& attributes) {
  return "{\"pipelines\": [{\"id\": \"P\", \"parts\": [{\"id\": \"A\", \"type\": \"T\", \"attributes\": " + attributes +
         "}]}]}";
}

class ModelPathsText : public testing::TestWithParam<Text> {};

// Whatever the fast path takes, the tracked one takes too and reads the same;
// what it leaves gets the tracked path's messages.
TEST_P(ModelPathsText, AgreeWithTheTrackedRead) {
  const Text& t = GetParam();
  LoadErrors tracked_errors;
  const auto tracked = filehost::ReadModelTracked(t.json, "model.json", tracked_errors);
  const auto fast = Fast(t.json);
  // Checked in both directions: a good text declined is a failure, and so is a doubtful one
  // accepted.
  EXPECT_EQ(fast != nullptr, t.fast) << Rendered(tracked_errors);
  if (fast) {
    ASSERT_TRUE(tracked) << Rendered(tracked_errors);
    EXPECT_EQ(Dump(*fast), Dump(*tracked));
  }
  LoadErrors errors;
  const auto model = filehost::ReadModel(t.json, "model.json", errors);
  // Whether ReadModel succeeds is decided by the tracked parse, also for texts the fast one
  // declined.
  EXPECT_EQ(model != nullptr, tracked != nullptr);
  EXPECT_EQ(Rendered(errors), Rendered(tracked_errors));
  if (model && tracked) {
    EXPECT_EQ(Dump(*model), Dump(*tracked));
  }
}

// The name of a case becomes part of the test's name, so it may hold letters, digits and
// underscores and must be unique. In the last two cases the root object, the array and the item
// take three levels: 253 brackets reach the limit of 256 and 254 pass it. The repeated b7 is the
// 18th name of its object and a5 the 6th, one on each side of sixteen. The text with a NUL is
// built with its length, as the literal would otherwise end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelPathsText,
    testing::Values(
        // Numbers keep their written text as attribute values.
        Text{"numbers_as_written", Wrap(R"({"a": 1.50, "b": 1e3, "c": -0.0, "d": 7, "e": -12, "f": 18446744073709551615,
          "g": true, "h": false, "i": "x"})"),
             true},
        Text{"names_with_quotes_and_braces",
             Wrap(R"({"a\"{b": "}{", "c\\": "\\", "d": "\"{\"", "e": 2.25, "\u00e9{": 0.125})"), true},
        Text{"lines_of_objects", "{\n\"spools\": [\n{\"id\": \"S\"},\n\n  {\"id\": \"T\", \"comment\": \"{\\n\"}]}",
             true},
        // Lines are counted once over the text, however many objects share one.
        Text{"objects_sharing_lines",
             "{\"spools\": [{\"id\": \"S\"}, {\"id\": \"T\", \"reference\": {\"id\": \"R\", \"type\": \"X\"}},"
             " {\"id\": \"U\"}],\n\"equipment\": [{\"id\": \"E\", \"type\": \"T\"}, {\"id\": \"F\", \"type\": "
             "\"T\"},\n\n{\"id\": \"G\", \"type\": \"T\"}]}",
             true},
        Text{"byte_order_mark", "\xEF\xBB\xBF{\"spools\": [{\"id\": \"S\"}]}", false},
        Text{"empty_inline_reference", R"({"spools": [{"id": "S", "reference": {}}]})", false},
        Text{"number_beyond_a_double", Wrap(R"({"a": 1e400})"), false},
        Text{"negative_beyond_a_double", R"({"equipment": [{"id": "E", "type": "T", "frame": {"origin": [-1e400, 0, 0]}}]})",
             false},
        Text{"whole_number_beyond_64_bits", Wrap(R"({"a": 123456789012345678901234567890})"), false},
        Text{"lone_surrogate", Wrap(R"({"a": "\ud800"})"), false},
        Text{"control_character", Wrap("{\"a\": \"x\ty\"}"), false},
        Text{"nul_after_the_document", std::string("{}\0", 3), false},
        Text{"text_after_the_document", "{} {}", false},
        Text{"duplicate_attribute", Wrap(R"({"a": "1", "b": "2", "a": "3"})"), false},
        Text{"duplicate_in_a_large_object",
             Wrap(R"({"a0":"","a1":"","a2":"","a3":"","a4":"","a5":"","a6":"","a7":"","a8":"","a9":"","b0":"",
                     "b1":"","b2":"","b3":"","b4":"","b5":"","b6":"","b7":"","b8":"","b9":"","a5":""})"),
             false},
        Text{"duplicate_past_the_first_sixteen",
             Wrap(R"({"a0":"","a1":"","a2":"","a3":"","a4":"","a5":"","a6":"","a7":"","a8":"","a9":"","b0":"",
                     "b1":"","b2":"","b3":"","b4":"","b5":"","b6":"","b7":"","b8":"","b7":""})"),
             false},
        Text{"large_object_without_a_duplicate",
             Wrap(R"({"a0":"","a1":"","a2":"","a3":"","a4":"","a5":"","a6":"","a7":"","a8":"","a9":"","b0":"",
                     "b1":"","b2":"","b3":"","b4":"","b5":"","b6":"","b7":"","b8":"","b9":"","c0":"a0"})"),
             true},
        Text{"duplicate_under_an_unknown_field", R"({"spools": [{"id": "S", "x": {"k": 1, "k": 2}}]})", false},
        Text{"nested_too_deep", "{\"groups\": " + std::string(300, '[') + std::string(300, ']') + "}", false},
        Text{"invalid_utf8", Wrap("{\"a\": \"\xC3\x28\"}"), false},
        Text{"unknown_field", R"({"spools": [{"id": "S", "colour": "red"}]})", false},
        Text{"dangling_reference", R"({"spools": [{"id": "S", "reference": "R"}]})", false},
        // A file is read an item of its top-level arrays at a time: what
        // stands between the items, and the lines after them, must come out
        // as from the whole file.
        Text{"every_top_level_array",
             "{\"format\": 1,\n\"references\": [{\"id\": \"R\", \"type\": \"T\"}],\n\"spools\": [\n  {\"id\": "
             "\"S\"},\n  {\"id\": \"S2\", \"comment\": \"],[{\\\"\"}\n],\n\"equipment\": [{\"id\": \"E\", \"type\": "
             "\"T\"}],\n\"pipelines\": [{\"id\": \"P\", \"parts\": [\n{\"id\": \"A\", \"type\": \"T\", \"reference\": "
             "\"R\", \"spool\": \"S\", \"attributes\": {\"w\": 2.50}}]},\n{\"id\": \"Q\"}],\n\"groups\": [],\n"
             "\"root\": {\"id\": \"ROOT\",\n \"attributes\": {\"n\": 1.0}}}\n",
             true},
        Text{"blanks_around_items", "{ \"spools\" :\r\n[ \t{\"id\": \"S\"} ,\n\t{\"id\": \"T\"}\n ] }  \n", true},
        Text{"no_root_after_arrays", "{\"spools\": [\n{\"id\": \"S\"}\n]\n}", true},
        Text{"text_between_items", R"({"spools": [{"id": "S"} x {"id": "T"}]})", false},
        Text{"items_without_a_comma", R"({"spools": [{"id": "S"} {"id": "T"}]})", false},
        Text{"comma_after_the_last_item", R"({"spools": [{"id": "S"},]})", false},
        Text{"comma_before_the_first_item", R"({"spools": [,{"id": "S"}]})", false},
        Text{"array_not_closed", R"({"spools": [{"id": "S"})", false},
        Text{"item_not_closed", R"({"spools": [{"id": "S"], "groups": []})", false},
        Text{"top_level_name_twice", R"({"spools": [{"id": "S"}], "spools": [{"id": "T"}]})", false},
        Text{"top_level_array", R"([{"spools": [{"id": "S"}]}])", false},
        Text{"number_as_an_item", R"({"groups": [1.5]})", false},
        Text{"deep_in_an_item_at_the_limit",
             "{\"spools\": [{\"id\": \"S\", \"comment\": " + std::string(253, '[') + std::string(253, ']') + "}]}", false},
        Text{"deep_in_an_item_past_the_limit",
             "{\"spools\": [{\"id\": \"S\", \"comment\": " + std::string(254, '[') + std::string(254, ']') + "}]}", false}),
    [](const testing::TestParamInfo<Text>& param) { return std::string(param.param.name); });

// A pipeline past Outline::kSlicedFrom is read with its parts in slices: the
// model and the messages must be those of the whole file. `part(i)` writes
// part i; the pipeline has members before and after its parts.
std::string BigPipeline(std::size_t parts, const std::function<std::string(std::size_t)>& part,
                        const std::string& after_parts = "") {
  // Five lines come before the one that opens the parts, so the line numbers of the parts do not
  // start at 1 and an offset lost in slicing shows up.
  std::string text =
      "{\"format\": 1,\n\"spools\": [{\"id\": \"S\"}],\n\"pipelines\": [\n {\"id\": \"P\", \"name\": \"line\",\n"
      "  \"attributes\": {\"w\": 1.50},\n  \"parts\": [\n";
  for (std::size_t i = 0; i < parts; ++i) {
    if (i != 0) text += ",\n";
    text += part(i);
  }
  // `after_parts` goes into P itself, behind its last regular member, and so must start with a
  // comma. Q makes a second, small item in the same array.
  text += "\n  ],\n  \"reference\": {\"id\": \"PR\", \"attributes\": {\"n\": 2.0}}" + after_parts + "},\n {\"id\": \"Q\"}]}\n";
  return text;
}

// Writes part i over three lines, with ports at x = i and x = i + 1. Part 5, for example, is A5
// with ports at 5 and 6, its first one connected to "A4:2". The written ".50" shows whether number
// texts survive, and the 120 letters make the pipeline large.
std::string Part(std::size_t i) {
  const std::string id = "A" + std::to_string(i);
  std::string p = "   {\"id\": \"" + id + "\", \"type\": \"T\", \"spool\": \"S\",\n    \"attributes\": {\"w\": " +
                  std::to_string(i) + ".50, \"t\": \"" + std::string(120, 'x') + "\"},\n    \"ports\": [{\"name\": \"1\", "
                  "\"position\": [" + std::to_string(i) + ", 0, 0], \"direction\": [1, 0, 0]";
  // Each part after the first refers to the one before it, so the links cross from one slice into
  // another and cannot be resolved within a slice.
  if (i != 0) p += ", \"connected\": \"A" + std::to_string(i - 1) + ":2\"";
  p += "}, {\"name\": \"2\", \"position\": [" + std::to_string(i + 1) + ", 0, 0], \"direction\": [-1, 0, 0]}]}";
  return p;
}

// Has to keep the generated text above Outline::kSlicedFrom, or the big cases would quietly take
// the unsliced way. The cases also replace parts up to number 3999; with fewer parts that
// replacement would not be written at all.
constexpr std::size_t kBigParts = 4000;

std::string OneLine(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
  return text;
}

std::vector<Text> BigPipelines() {
  // Gives a part writer that puts `what` in place of part `at`. Both are captured by value,
  // because the writer is used after this call has returned.
  const auto with = [](std::size_t at, std::string what) {
    return [at, what](std::size_t i) { return i == at ? what : Part(i); };
  };
  // In the deep case the root, the array, the pipeline, its parts and the part take five levels,
  // and 252 brackets make 257, one too many. Read as a text of its own, a slice would count just 1
  // + 1 + 252 = 254, so the levels around it have to be added. The part given twice repeats A17 at
  // place 3000, far from the first one, so the duplicate has to be found across slices.
  return {
      Text{"big_pipeline", BigPipeline(kBigParts, Part), true},
      Text{"big_pipeline_on_one_line", OneLine(BigPipeline(kBigParts, Part)), true},
      Text{"big_pipeline_part_with_an_unknown_field",
           BigPipeline(kBigParts, with(2500, "{\"id\": \"X\", \"type\": \"T\", \"colour\": 1}")), false},
      Text{"big_pipeline_part_not_an_object", BigPipeline(kBigParts, with(3999, "7")), false},
      Text{"big_pipeline_part_given_twice", BigPipeline(kBigParts, with(3000, Part(17))), false},
      Text{"big_pipeline_name_twice_in_a_part",
           BigPipeline(kBigParts, with(1234, "{\"id\": \"X\", \"type\": \"T\", \"type\": \"U\"}")), false},
      Text{"big_pipeline_deep_in_a_part",
           BigPipeline(kBigParts, with(100, "{\"id\": \"X\", \"type\": \"T\", \"comment\": " + std::string(252, '[') +
                                                std::string(252, ']') + "}")),
           false},
      Text{"big_pipeline_empty_items", BigPipeline(kBigParts, [](std::size_t i) { return Part(i) + ",\n"; }), false},
      Text{"big_pipeline_comma_after_the_last_part",
           BigPipeline(kBigParts, [](std::size_t i) { return i + 1 == kBigParts ? Part(i) + "," : Part(i); }), false},
      Text{"big_pipeline_member_twice_after_its_parts", BigPipeline(kBigParts, Part, ", \"name\": \"again\""), false},
      Text{"big_pipeline_unknown_member_after_its_parts", BigPipeline(kBigParts, Part, ", \"colour\": 1"), false},
  };
}

// Runs the same comparison as the small cases, under a prefix of its own.
INSTANTIATE_TEST_SUITE_P(BigPipelines, ModelPathsText, testing::ValuesIn(BigPipelines()),
                         [](const testing::TestParamInfo<Text>& param) { return std::string(param.param.name); });

// The outline of a file read in pieces: its arrays emptied with their line
// breaks kept, and each item's place and line in the file.
struct OutlineCase {
  const char* name;
  std::string text;
  // False when no outline is made, either because the text is malformed or because no top-level
  // array has items. The two fields below are then not compared.
  bool made;
  std::string outline;
  std::vector<std::string> pieces;  // "member:line:text"
};

class OutlineOf : public testing::TestWithParam<OutlineCase> {};

TEST_P(OutlineOf, EmptiesTheTopLevelArrays) {
  const OutlineCase& c = GetParam();
  filehost::json::Outline outline;
  ASSERT_EQ(outline.Make(c.text), c.made);
  if (!c.made) return;
  EXPECT_EQ(outline.Text(), c.outline);
  // The outline is parsed too, so it needs the same room behind its text as a whole file.
  EXPECT_GE(outline.Readable(), outline.Text().size() + filehost::json::kPadding);
  std::vector<std::string> pieces;
  // Eight is more than the members of any case here. Find gives null for a member that was not
  // split, so numbers past the last one add nothing.
  for (std::size_t m = 0; m < 8; ++m)
    if (const auto* split = outline.Find(m))
      for (const auto& p : split->pieces)
        pieces.push_back(std::to_string(m) + ":" + std::to_string(p.line) + ":" + c.text.substr(p.offset, p.size));
  // Offsets refer to the original text and not to the outline, which is why the pieces are cut
  // from c.text.
  EXPECT_EQ(pieces, c.pieces);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutlineOf,
    testing::Values(
        OutlineCase{"items_and_lines",
                    "{\"a\": 1,\n \"b\": [{\"x\": \"],\\\"\"},\n  [1, [2]] , \"s\",\n 3.5],\"c\":{\"d\":[1]}, \"e\": [\n]}\n",
                    true, "{\"a\": 1,\n \"b\": [\n\n],\"c\":{\"d\":[1]}, \"e\": [\n]}\n",
                    {"1:2:{\"x\": \"],\\\"\"}", "1:3:[1, [2]]", "1:3:\"s\"", "1:4:3.5"}},
        OutlineCase{"no_array", R"({"a": {"b": [1]}})", false, "", {}},
        OutlineCase{"only_empty_arrays", R"({"a": [], "b": [ ]})", false, "", {}},
        OutlineCase{"empty_object", "{}", false, "", {}},
        OutlineCase{"not_an_object", "[1, 2]", false, "", {}},
        OutlineCase{"text_after_the_object", R"({"a": [1]} x)", false, "", {}},
        OutlineCase{"comma_after_the_last_item", R"({"a": [1,]})", false, "", {}},
        OutlineCase{"no_comma_between_items", R"({"a": [1 2]})", false, "", {}},
        OutlineCase{"no_colon", R"({"a" [1]})", false, "", {}},
        OutlineCase{"string_not_closed", R"({"a": ["x])", false, "", {}},
        OutlineCase{"object_not_closed", R"({"a": [1])", false, "", {}}),
    [](const testing::TestParamInfo<OutlineCase>& param) { return std::string(param.param.name); });

// Each piece counts the items of its object's first array of the name asked
// (the loader sizes its lists by a pipeline's parts without parsing it).
TEST(OutlineOf, CountsTheItemsOfTheNamedArrayInEachPiece) {
  const std::string text =
      "{\"a\": 1, \"p\": [{\"parts\": [1, {\"a\": [2, 3]}, [4, 5], \"6,7\"], \"x\": 1},\n"
      " {\"x\": {\"parts\": [1]}}, {\"parts\": []}, {\"q\": \"parts\", \"parts\": [[], []]},\n"
      " {\"parts\": 5}, {\"p\\u0061rts\": [1]}, {\"parts\": [1], \"parts\": [1, 2]}, 5, [{\"parts\": [1]}]],\n"
      " \"q\": [{\"parts\": [1, 2, 3]}]}";
  filehost::json::Outline outline;
  ASSERT_TRUE(outline.Make(text, 0, "parts"));
  EXPECT_EQ(outline.Counted(), "parts");
  std::vector<std::uint32_t> items;
  for (std::size_t m = 0; m < 3; ++m)
    if (const auto* split = outline.Find(m))
      for (const auto& p : split->pieces) items.push_back(p.items);
  // The first piece has 4 items: nested ones are not added, and "6,7" is one string. Then 0 for
  // parts one level down, 0 for an empty array, 2 for two empty arrays, 0 for a number, 0 for a
  // name written with an escape, 1 for the first of two arrays of that name, 0 for a number and
  // for an array as items, and 3 in "q".
  EXPECT_EQ(items, (std::vector<std::uint32_t>{4, 0, 0, 2, 0, 0, 1, 0, 0, 3}));
}

// A large piece: its counted array emptied with its line breaks kept, and
// its items cut into slices that cover them in order, each on the line its
// text starts on in the file.
TEST(OutlineOf, CutsALargePieceIntoSlices) {
  const std::string text = BigPipeline(kBigParts, Part);
  // The premise of the test: a smaller text would not be sliced, and FindSliced would have nothing
  // to give.
  ASSERT_GT(text.size(), filehost::json::Outline::kSlicedFrom);
  filehost::json::Outline outline;
  ASSERT_TRUE(outline.Make(text, 0, "parts"));
  // Members count from 0: format, spools, pipelines.
  const auto* split = outline.Find(2);
  ASSERT_NE(split, nullptr);
  ASSERT_EQ(split->pieces.size(), 2u);
  // Q is far below the size that is sliced, so it has no entry.
  EXPECT_EQ(outline.FindSliced(*split, 1), nullptr);
  const auto* sliced = outline.FindSliced(*split, 0);
  ASSERT_NE(sliced, nullptr);
  // Within P the parts come after id, name and attributes.
  EXPECT_EQ(sliced->member, 3u);
  const auto& piece = split->pieces[0];
  EXPECT_EQ(piece.items, kBigParts);

  std::string emptied;
  std::vector<filehost::json::Outline::Slice> slices;
  outline.Cut(text, piece, *sliced, emptied, slices);
  const std::string whole = text.substr(piece.offset, piece.size);
  // `open` is just behind the opening bracket, 10 characters on from the quote before the name;
  // `close` is at the closing bracket, behind a line break and two spaces. `parts` is therefore
  // exactly what stands between the brackets.
  const std::size_t open = whole.find("\"parts\": [") + 10, close = whole.find("\n  ],") + 3;
  const std::string parts = whole.substr(open, close - open);
  // The members after the parts keep their lines, because every line break taken out with the
  // parts is put back.
  EXPECT_EQ(emptied, whole.substr(0, open) + std::string(std::count(parts.begin(), parts.end(), '\n'), '\n') +
                         whole.substr(close));
  EXPECT_GE(emptied.capacity(), emptied.size() + filehost::json::kPadding);

  ASSERT_GT(slices.size(), 2u);
  std::uint32_t next = 0;
  std::string joined, buffer;
  for (const auto& s : slices) {
    // Slices follow each other without gap or overlap: each starts at the number the one before
    // stopped at.
    EXPECT_EQ(s.first, next);
    ASSERT_GT(s.count, 0u);
    next += s.count;
    // Copied into a string of its own, since the buffer is used again for the next slice.
    const std::string slice(outline.SliceText(text, *sliced, s, buffer));
    EXPECT_GE(buffer.capacity(), slice.size() + filehost::json::kPadding);
    ASSERT_EQ(slice.front(), '[');
    ASSERT_EQ(slice.back(), ']');
    // An item is not divided, so a slice with a single one may exceed the limit. The 2 is for the
    // brackets put around the items.
    if (s.count > 1) {
      EXPECT_LE(slice.size(), filehost::json::Outline::kSliceBytes + 2);
    }
    const std::string items = slice.substr(1, slice.size() - 2);
    const std::size_t at = text.find(items);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(s.line, 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    if (!joined.empty()) joined += ',';
    joined += items;
  }
  EXPECT_EQ(next, kBigParts);
  // The commas at the cuts are all that slicing takes away; with them put back the text matches to
  // the byte, blanks and line breaks included.
  EXPECT_EQ(joined, parts);
}

}  // namespace
