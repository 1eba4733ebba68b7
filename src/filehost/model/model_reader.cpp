// Reading model.json: field checks with the line and JSON path of each
// problem, then a second pass that resolves ids and connections. The reader
// is one class template (reader.h) built here alone, for both ways of reading.
#include "filehost/model/model_reader.h"

#include "filehost/model/json_document.h"
#include "filehost/model/json_tree.h"
#include "filehost/model/read_objects.h"
#include "filehost/model/read_ports.h"
#include "filehost/model/read_routes.h"
#include "filehost/model/reader.h"

namespace filehost {
namespace {

template <class V>
inline void Reader<V>::Run(const V& top) {
  const P path{};
  // Without an object at the top there is nothing to go on with; every later problem is only
  // recorded, so one run can report many of them.
  if (!ExpectKind(top, Kind::Object, "the model", At{path, ""})) return;
  const Fields<V> fs = CheckFields(top, path, "the model",
              {FieldId::format, FieldId::units, FieldId::description, FieldId::comment, FieldId::root,
               FieldId::references, FieldId::spools, FieldId::equipment, FieldId::pipelines, FieldId::groups});
  if (const auto f = Field(fs, FieldId::format, path, Kind::Number)) {
    // A format that is too new or below 1 is reported, but reading goes on, and the rest of the
    // file is checked as well.
    const auto v = Integer(*f, At{path, "format"}, "format");
    if (v && *v > kModelFormat)
      Error(LoadError::Value(file_, Child(path, "format"),
                             "the file is written in format " + std::to_string(*v) + "; this pcfgen reads format " +
                                 std::to_string(kModelFormat) + " and older",
                             f->line()));
    else if (v && *v < 1)
      Error(LoadError::Value(file_, Child(path, "format"), "the format is a positive whole number", f->line()));
  }
  if (const auto u = Field(fs, FieldId::units, path, Kind::String); u && u->text() != "mm")
    Error(LoadError::Value(file_, Child(path, "units"), "units must be \"mm\" (found \"" + u->text() + "\")",
                           u->line()));
  (void)Field(fs, FieldId::description, path, Kind::String);

  if (const auto r = Field(fs, FieldId::root, path, Kind::Object)) m_.root = ReadObject(*r, Child(path, "root"), Role::Root);
  // Covers both a file without a root and one whose root could not be read, so m_.root is a valid
  // index from here on.
  if (m_.root == kNoObject) {
    m_.root = NewObject(Role::Root, "ROOT", top.ModelLine());
    m_.objects[Idx(m_.root)].type_name = DefaultType(Role::Root);
    m_.objects[Idx(m_.root)].late_type = kOccurrenceLateType;
    m_.objects[Idx(m_.root)].kinds = DefaultKinds(Role::Root);
    (void)m_.by_id.Insert(m_.root, m_.objects);
  }
  Reserve(top);
  // The order of these lists is the order in which ids become known. References and spools come
  // before the pipelines, so a part that names one can mostly be resolved by Pend at once, without
  // keeping the text. References have no list of their own in ModelData, hence the null.
  ForEach(fs, FieldId::references, path, Role::Reference, nullptr);
  ForEach(fs, FieldId::spools, path, Role::Spool, &m_.spools);
  ForEach(fs, FieldId::equipment, path, Role::Equipment, &m_.equipment);
  ForEach(fs, FieldId::pipelines, path, Role::Pipeline, &m_.pipelines);
  ForEach(fs, FieldId::groups, path, Role::Group, &m_.groups);
  // Has to wait for all the lists, since an id may name an object that stands later in the file.
  // It also comes before GiveImplicitReferences, so the references the file writes are already set
  // when that runs.
  Resolve();
  GiveImplicitReferences();
}

// Room for the objects the file names and a reference each, so the list
// of objects never grows by copying itself while a large model is read.
template <class V>
inline void Reader<V>::Reserve(const V& top) {
  std::size_t named = 2;
  // These lists are looked up directly, before their kind has been checked, so one that is not an
  // array is passed over here.
  for (const char* key : {"references", "spools", "equipment", "groups"})
    if (const auto list = top.Find(key); list && list->kind() == Kind::Array) named += list->size();
  if (const auto lines = top.Find("pipelines"); lines && lines->kind() == Kind::Array)
    named += lines->size() + lines->ItemsOfEach("parts");
  // With 3 references, 2 spools and 1 pipeline of 10 parts, `named` is 2 + 3 + 2 + 1 + 10 = 18:
  // room for 36 objects, and an id table of 64 slots.
  m_.objects.reserve(2 * named);
  m_.by_id.Reserve(named);
}

template <class V>
inline void Reader<V>::ForEach(const Fields<V>& fs, FieldId key, const P& path, Role role,
                                std::vector<ObjectIndex>* list) {
  const auto arr = Field(fs, key, path, Kind::Array);
  if (!arr) return;
  const P base = Child(path, FieldName(key));
  // The path uses the item's place in the file, so it stays right after an item that could not be
  // read. Such an item is left out of `list`, whose positions may then differ from the file's.
  arr->ForEachItem([&](std::size_t i, const V& item) {
    const ObjectIndex o = ReadObject(item, Child(base, i), role);
    if (o != kNoObject && list != nullptr) list->push_back(o);
  });
}

// Notes a cross reference for Resolve, and tries to settle it straight away against the objects
// read so far. A miss is no error here, because the target may come later; it is stored with its
// text, and Resolve looks again and reports what is still wrong.
template <class V>
inline void Reader<V>::Pend(typename Pending::What what, ObjectIndex from, std::int32_t slot, const V& target,
                            P path) {
  const std::string_view text = target.str();
  ObjectIndex found = kNoObject;
  std::int32_t port = -1;
  switch (what) {
    case Pending::What::Reference:
    case Pending::What::Spool:
    case Pending::What::Support:
    case Pending::What::Member:
      found = m_.Find(text);
      if (found == kNoObject) break;
      // An object of the wrong role counts as not found, so its text is kept and Resolve can word
      // the error. This also means that a stored `found` has passed the role check and need not be
      // checked again. Members may have any role.
      if ((what == Pending::What::Reference && m_.objects[Idx(found)].role != Role::Reference) ||
          (what == Pending::What::Spool && m_.objects[Idx(found)].role != Role::Spool) ||
          (what == Pending::What::Support && !m_.objects[Idx(found)].Has(ObjectKind::Support)))
        found = kNoObject;
      break;
    case Pending::What::Branch:
    case Pending::What::Connection: {
      // Only an object read to its end has all its ports (not the one whose
      // ports are being read).
      const std::size_t colon = text.rfind(':');
      if (colon == std::string_view::npos) break;
      found = m_.Find(text.substr(0, colon));
      // A target on the object being read is left to Resolve, when all of that object's ports are
      // there.
      if (found == from) found = kNoObject;
      if (found == kNoObject) break;
      port = PortIndex(found, text.substr(colon + 1));
      if (port < 0) found = kNoObject;
      break;
    }
  }
  // The text is copied only for a target that was not found. In a large model most references may
  // need no string, and TargetText builds the wording again when a message wants it.
  Pending p{what, from, slot, found == kNoObject ? std::string(text) : std::string(), std::move(path), target.line()};
  p.found = found;
  p.found_port = port;
  pending_.push_back(std::move(p));
}

// The target as written: one resolved when read kept no text, and is what
// it found (an id, and ":" and a port name for a port).
template <class V>
inline std::string Reader<V>::TargetText(const Pending& p) const {
  if (p.found == kNoObject) return p.target;
  const ObjectData& o = m_.objects[Idx(p.found)];
  // A negative port means that the target was a plain object id. With a port the two are joined
  // again, as in "P1:2" for port "2" of "P1".
  if (p.found_port < 0) return o.id;
  return o.id + ":" + o.ports[static_cast<std::size_t>(p.found_port)].name;
}

// "OBJECT:PORT" -> object and port index, reporting what is wrong.
template <class V>
inline bool Reader<V>::FindPort(const Pending& p, ObjectIndex& object, std::int32_t& port) {
  // Pend has already settled this one, so both indices are taken as they are.
  if (p.found != kNoObject) {
    object = p.found;
    port = p.found_port;
    return true;
  }
  // From here the target is looked up again with all objects known. A missing colon, an unknown id
  // and an unknown port each get a message of their own. When the port is the one missing,
  // `object` has been set already, so callers must go by the result and not by the outputs.
  const std::size_t colon = p.target.rfind(':');
  if (colon == std::string::npos) {
    Error(LoadError::Reference(file_, p.path, "expected \"OBJECT:PORT\" (an object id and a port name), found \"" +
                                                  p.target + "\"",
                               p.line));
    return false;
  }
  const std::string_view target(p.target);
  const std::string_view id = target.substr(0, colon), name = target.substr(colon + 1);
  object = m_.Find(id);
  if (object == kNoObject) {
    Error(LoadError::Reference(file_, p.path, "\"" + p.target + "\" does not exist: no object has the id \"" + std::string(id) + "\"",
                               p.line));
    return false;
  }
  port = PortIndex(object, name);
  if (port < 0) {
    Error(LoadError::Reference(file_, p.path, "\"" + p.target + "\" does not exist: \"" + std::string(id) + "\" has no port \"" +
                                                  std::string(name) + "\"",
                               p.line));
    return false;
  }
  return true;
}

template <class V>
inline ObjectIndex Reader<V>::FindObject(const Pending& p, const char* what, Role role) {
  // Pend stores a reference or spool only after checking its role, so the check below is for
  // targets found late.
  if (p.found != kNoObject) return p.found;
  const ObjectIndex o = m_.Find(p.target);
  if (o == kNoObject) {
    Error(LoadError::Reference(file_, p.path, std::string("no ") + what + " has the id \"" + p.target + "\"", p.line));
    return kNoObject;
  }
  if (m_.objects[Idx(o)].role != role) {
    Error(LoadError::Reference(file_, p.path,
                               "\"" + p.target + "\" is " + RoleName(m_.objects[Idx(o)].role) + ", not " + what,
                               p.line));
    return kNoObject;
  }
  return o;
}

// Goes through the pending references in the order they were read, which is what gives members and
// groups their order. Connections are only collected on the way and joined at the end, because a
// port's own connection must be known before the other side can be compared with it.
template <class V>
inline void Reader<V>::Resolve() {
  struct Link {
    ObjectIndex from;
    std::int32_t port;
    ObjectIndex to;
    std::int32_t to_port;
    // Points into pending_, which therefore must not grow until the links have been worked
    // through.
    const Pending* source;
  };
  std::vector<Link> links;
  for (const Pending& p : pending_) {
    // This reference, and those taken below, lead into m_.objects, so no object may be added
    // during the loop.
    ObjectData& from = m_.objects[Idx(p.from)];
    switch (p.what) {
      case Pending::What::Reference:
        if (ObjectIndex r = FindObject(p, "reference", Role::Reference); r != kNoObject) from.reference = r;
        break;
      case Pending::What::Spool:
        if (ObjectIndex s = FindObject(p, "spool", Role::Spool); s != kNoObject) {
          from.spool = s;
          // A spool is also a group of its parts: besides from.spool, the membership is written on
          // both sides, in the part's groups and in the spool's members.
          from.groups.push_back(s);
          m_.objects[Idx(s)].members.push_back(p.from);
        }
        break;
      case Pending::What::Support: {
        // Supports are known by their kind and not by a role, which is why FindObject is not used
        // here.
        const ObjectIndex s = p.found != kNoObject ? p.found : m_.Find(p.target);
        if (s == kNoObject)
          Error(LoadError::Reference(file_, p.path, "no support has the id \"" + p.target + "\"", p.line));
        else if (!m_.objects[Idx(s)].Has(ObjectKind::Support))
          Error(LoadError::Reference(file_, p.path, "\"" + p.target + "\" is not a support (give it \"kinds\": [\"support\"])",
                                     p.line));
        else
          from.route->supports[static_cast<std::size_t>(p.slot)].support = s;
        break;
      }
      case Pending::What::Branch: {
        ObjectIndex o = kNoObject;
        std::int32_t port = -1;
        if (FindPort(p, o, port)) {
          // `slot` is the branch's position in the route. When the port is not found the branch is
          // left untouched, and the error recorded by FindPort makes the load fail.
          auto& b = from.route->branches[static_cast<std::size_t>(p.slot)];
          b.part = o;
          b.port = port;
        }
        break;
      }
      case Pending::What::Member: {
        const ObjectIndex o = p.found != kNoObject ? p.found : m_.Find(p.target);
        if (o == kNoObject) {
          Error(LoadError::Reference(file_, p.path, "no object has the id \"" + p.target + "\"", p.line));
        } else {
          // Recorded on both sides, like a spool: the group lists the object, and the object lists
          // the group.
          from.members.push_back(o);
          m_.objects[Idx(o)].groups.push_back(p.from);
        }
        break;
      }
      case Pending::What::Connection: {
        ObjectIndex o = kNoObject;
        std::int32_t port = -1;
        if (!FindPort(p, o, port)) break;
        // Only the very same port is refused; two different ports of one object may be connected.
        // For a connection, `slot` is the 0-based index of the port it is written on.
        if (o == p.from && port == p.slot) {
          Error(LoadError::Reference(file_, p.path, "a port cannot be connected to itself", p.line));
          break;
        }
        links.push_back({p.from, p.slot, o, port, &p});
        break;
      }
    }
  }
  // A connection may be written on one side only; both sides, when written, must agree.
  for (const Link& l : links) {
    // First every port gets the connection written on it, whatever the other side says. Doing both
    // sides in one loop would let a filled-in side be overwritten by a later link.
    PortData& a = m_.objects[Idx(l.from)].ports[static_cast<std::size_t>(l.port)];
    a.connected_object = l.to;
    a.connected_port = l.to_port;
  }
  for (const Link& l : links) {
    PortData& b = m_.objects[Idx(l.to)].ports[static_cast<std::size_t>(l.to_port)];
    // Nothing is written on the other port, so it is given the way back. If only A:1 names B:2,
    // B:2 now points to A:1. If C:1 names B:2 as well, its link finds B:2 taken by A:1 and is
    // reported.
    if (b.connected_object == kNoObject) {
      b.connected_object = l.from;
      b.connected_port = l.port;
    } else if (b.connected_object != l.from || b.connected_port != l.port) {
      const ObjectData& other = m_.objects[Idx(b.connected_object)];
      Error(LoadError::Reference(file_, l.source->path,
                                 "\"" + TargetText(*l.source) + "\" is already connected to \"" + other.id + ":" +
                                     other.ports[static_cast<std::size_t>(b.connected_port)].name +
                                     "\"; a port connects to one other port",
                                 l.source->line));
    }
  }
}

}  // namespace

// The line-tracking parse: every problem with its line, column and path.
std::shared_ptr<ModelData> ReadModelTracked(std::string_view text, const std::string& file, LoadErrors& errors) {
  // `errors` may already hold problems from elsewhere, so failure is judged by growth and not by
  // the list being empty. The count is taken before the duplicate keys are added, so a repeated
  // key alone makes the load fail, though the model is still read for further problems.
  const std::size_t before = errors.size();
  json::ParseResult parsed = json::Parse(text);
  for (const json::Problem& p : parsed.problems)
    errors.push_back(LoadError::Duplicate(file, p.path, p.message, p.line));
  if (parsed.fatal) {
    const json::Problem& p = *parsed.fatal;
    LoadError e;
    switch (p.kind) {
      case json::ProblemKind::Encoding: e = LoadError::Encoding(file, p.line, p.message); break;
      case json::ProblemKind::Range: e = LoadError::Value(file, "", p.message, p.line); break;
      case json::ProblemKind::Depth: e = LoadError::Value(file, p.path, p.message, p.line); break;
      case json::ProblemKind::Syntax:
      case json::ProblemKind::DuplicateKey: e = LoadError::Syntax(file, p.line, p.column, p.message); break;
    }
    // Set for every kind of problem, since only the syntax case hands the column over when the
    // error is made.
    e.column = p.column;
    errors.push_back(std::move(e));
    return nullptr;
  }
  auto model = std::make_shared<ModelData>();
  Reader<TreeValue> reader(file, errors, *model);
  reader.Run(TreeValue(parsed.root));
  if (errors.size() != before) return nullptr;
  // One empty slot for each object, made after Run because the number of objects is final only
  // then.
  model->live.assign(model->objects.size(), nullptr);
  return model;
}

// Returns a model only when nothing at all was in doubt. Null says no more than that the text must
// be read again by ReadModelTracked; no reason is passed on.
std::shared_ptr<ModelData> ReadModelFast(std::string_view text, std::size_t readable, const std::string& file) {
  // A file of the usual shape is read in pieces; no tape of the whole of it
  // is held beside the model being read.
  json::Outline outline;
  json::Document doc, piece(true), slice(true);
  bool unsure = false;
  FastContext context{&doc, &unsure, nullptr, {}, 0, nullptr, nullptr, nullptr};
  // When an outline can be made, only its text is parsed into `doc`, and the context gets the file
  // text and two more documents for reading the pieces. Otherwise the whole text is parsed and
  // context.outline stays null.
  if (outline.Make(text, readable, "parts")) {
    if (!doc.Parse(outline.Text(), outline.Readable())) return nullptr;
    context.outline = &outline;
    context.file_text = text;
    context.readable = readable;
    context.piece = &piece;
    context.slice = &slice;
  } else if (!doc.Parse(text, readable)) {
    return nullptr;
  }
  // A list of its own, dropped on return: the tracked reading finds the problems again and reports
  // them, so the caller never sees one twice.
  LoadErrors errors;
  auto model = std::make_shared<ModelData>();
  Reader<FastValue> reader(file, errors, *model);
  reader.Run(FastValue::Root(context));
  if (!errors.empty() || unsure) return nullptr;
  model->live.assign(model->objects.size(), nullptr);
  return model;
}

// Tries the fast reading first and falls back to the tracked one, so a sound file is usually read
// once and a faulty one twice. `readable` counts the bytes that may be read from the start of the
// text, those past its end included.
std::shared_ptr<ModelData> ReadModel(std::string_view text, const std::string& file, LoadErrors& errors,
                                     std::size_t readable) {
  if (readable >= text.size() + json::kPadding) {
    if (auto model = ReadModelFast(text, readable, file)) return model;
  } else {
    std::string padded;
    // Reserving first means that the assignment keeps this buffer, and its capacity still covers
    // the text and the padding.
    padded.reserve(text.size() + json::kPadding);
    padded.assign(text);
    if (auto model = ReadModelFast(padded, padded.capacity(), file)) return model;
  }
  // The only step that adds to `errors`. The fast reading may also give up on a file without
  // problems, and then the model comes from here.
  return ReadModelTracked(text, file, errors);
}

}  // namespace filehost
