// The one translation unit that sees IFC++: the scanned file's piping
// instances parsed by its STEP reader, and what import-ifc needs of them
// copied into IfcModelData. IFC++'s headers are heavy; keep them here.
#include "ifcimport/ifc_read.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include <ifcpp/IFC4/EntityFactory.h>
#include <ifcpp/IFC4/include/IfcAxis2Placement2D.h>
#include <ifcpp/IFC4/include/IfcAxis2Placement3D.h>
#include <ifcpp/IFC4/include/IfcCartesianPoint.h>
#include <ifcpp/IFC4/include/IfcConversionBasedUnit.h>
#include <ifcpp/IFC4/include/IfcDirection.h>
#include <ifcpp/IFC4/include/IfcDistributionElement.h>
#include <ifcpp/IFC4/include/IfcDistributionPort.h>
#include <ifcpp/IFC4/include/IfcDistributionPortTypeEnum.h>
#include <ifcpp/IFC4/include/IfcDistributionSystemEnum.h>
#include <ifcpp/IFC4/include/IfcDistributionSystem.h>
#include <ifcpp/IFC4/include/IfcElement.h>
#include <ifcpp/IFC4/include/IfcElementType.h>
#include <ifcpp/IFC4/include/IfcFlowDirectionEnum.h>
#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcGridPlacement.h>
#include <ifcpp/IFC4/include/IfcIdentifier.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcLocalPlacement.h>
#include <ifcpp/IFC4/include/IfcMeasureWithUnit.h>
#include <ifcpp/IFC4/include/IfcNamedUnit.h>
#include <ifcpp/IFC4/include/IfcProduct.h>
#include <ifcpp/IFC4/include/IfcProject.h>
#include <ifcpp/IFC4/include/IfcPropertyEnumeratedValue.h>
#include <ifcpp/IFC4/include/IfcPropertyListValue.h>
#include <ifcpp/IFC4/include/IfcPropertySet.h>
#include <ifcpp/IFC4/include/IfcPropertySingleValue.h>
#include <ifcpp/IFC4/include/IfcReal.h>
#include <ifcpp/IFC4/include/IfcRelAssignsToGroup.h>
#include <ifcpp/IFC4/include/IfcRelConnectsPortToElement.h>
#include <ifcpp/IFC4/include/IfcRelConnectsPorts.h>
#include <ifcpp/IFC4/include/IfcRelDefinesByProperties.h>
#include <ifcpp/IFC4/include/IfcRelDefinesByType.h>
#include <ifcpp/IFC4/include/IfcRelNests.h>
#include <ifcpp/IFC4/include/IfcPort.h>
#include <ifcpp/IFC4/include/IfcSIPrefix.h>
#include <ifcpp/IFC4/include/IfcSIUnit.h>
#include <ifcpp/IFC4/include/IfcSIUnitName.h>
#include <ifcpp/IFC4/include/IfcUnitEnum.h>
#include <ifcpp/IFC4/include/IfcSystem.h>
#include <ifcpp/IFC4/include/IfcText.h>
#include <ifcpp/IFC4/include/IfcTypeObject.h>
#include <ifcpp/IFC4/include/IfcTypeProduct.h>
#include <ifcpp/IFC4/include/IfcUnitAssignment.h>
#include <ifcpp/IFC4/include/IfcValue.h>
#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/reader/ReaderSTEP.h>

#include "ifcimport/step_scan.h"

namespace ifcimport {
namespace {

// The piping elements, their ports and type objects, the systems and the
// project: the roots of what is handed to the IFC reader.
const std::set<std::string>& RootTypes() {
  // STEP names in upper case, matched against the scanner's type table. An element entity has to
  // stand here and, by its class name, in ElementClasses(): missing here it never reaches the IFC
  // reader, missing there it is parsed but not copied into the result.
  static const std::set<std::string> kTypes = {"IFCPROJECT",
                                               "IFCPIPESEGMENT",
                                               "IFCPIPEFITTING",
                                               "IFCVALVE",
                                               "IFCFLOWMETER",
                                               "IFCFLOWINSTRUMENT",
                                               "IFCFLOWSTORAGEDEVICE",
                                               "IFCTANK",
                                               "IFCFLOWSEGMENT",
                                               "IFCFLOWFITTING",
                                               "IFCFLOWCONTROLLER",
                                               "IFCDISTRIBUTIONCONTROLELEMENT",
                                               "IFCDISTRIBUTIONPORT",
                                               "IFCPIPESEGMENTTYPE",
                                               "IFCPIPEFITTINGTYPE",
                                               "IFCVALVETYPE",
                                               "IFCFLOWMETERTYPE",
                                               "IFCFLOWINSTRUMENTTYPE",
                                               "IFCTANKTYPE",
                                               "IFCSYSTEM",
                                               "IFCDISTRIBUTIONSYSTEM",
                                               "IFCDISTRIBUTIONCIRCUIT"};
  return kTypes;
}

// Relationships, kept when they name a root.
const std::set<std::string>& RelationshipTypes() {
  // Each of these has a pass of its own further down: nesting and port attachment in Ports(), port
  // pairs in Connections(), types and property sets in TypesAndProperties(), groups in Systems().
  // A new relationship needs both the entry here and code that reads it.
  static const std::set<std::string> kTypes = {
      "IFCRELNESTS",         "IFCRELCONNECTSPORTTOELEMENT", "IFCRELCONNECTSPORTS",
      "IFCRELDEFINESBYTYPE", "IFCRELDEFINESBYPROPERTIES",   "IFCRELASSIGNSTOGROUP"};
  return kTypes;
}

// What the kept instances may refer to and the import reads: placements,
// units and properties. Geometry, styles and owner histories are left out.
const std::set<std::string>& ResourceTypes() {
  // Keep() follows references from kept instances into these types alone, so the list also decides
  // how far the walk goes. Without IFCMEASUREWITHUNIT, for example, a foot would lose its
  // conversion factor and UnitMm() could give no length for it.
  static const std::set<std::string> kTypes = {"IFCLOCALPLACEMENT",
                                               "IFCGRIDPLACEMENT",
                                               "IFCAXIS2PLACEMENT3D",
                                               "IFCAXIS2PLACEMENT2D",
                                               "IFCCARTESIANPOINT",
                                               "IFCDIRECTION",
                                               "IFCUNITASSIGNMENT",
                                               "IFCSIUNIT",
                                               "IFCCONVERSIONBASEDUNIT",
                                               "IFCCONVERSIONBASEDUNITWITHOFFSET",
                                               "IFCMEASUREWITHUNIT",
                                               "IFCDIMENSIONALEXPONENTS",
                                               "IFCPROPERTYSET",
                                               "IFCPROPERTYSINGLEVALUE",
                                               "IFCPROPERTYENUMERATEDVALUE",
                                               "IFCPROPERTYENUMERATION",
                                               "IFCPROPERTYLISTVALUE"};
  return kTypes;
}

// The element entities import-ifc reads, by IFC++'s class name.
const std::set<std::string>& ElementClasses() {
  // Matched against className() exactly, so a subclass of a listed class is not taken unless it is
  // listed too.
  static const std::set<std::string> kClasses = {"IfcPipeSegment",
                                                 "IfcPipeFitting",
                                                 "IfcValve",
                                                 "IfcFlowMeter",
                                                 "IfcFlowInstrument",
                                                 "IfcFlowStorageDevice",
                                                 "IfcTank",
                                                 "IfcFlowSegment",
                                                 "IfcFlowFitting",
                                                 "IfcFlowController",
                                                 "IfcDistributionControlElement"};
  return kClasses;
}

// Encodes each wchar_t by itself as one to four UTF-8 bytes. Zero, surrogate values and anything
// above 0x10FFFF become U+FFFD, so the result holds no embedded NUL and stays valid UTF-8. U+00E9,
// for example, takes the two-byte branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
std::string Utf8(const std::wstring& text) {
  std::string out;
  for (wchar_t wc : text) {
    auto c = static_cast<std::uint32_t>(wc);
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// For IFC++ types that wrap a wide string in m_value, such as labels, texts and identifiers. An
// attribute that is not set gives an empty string, so callers need no null check.
template <typename T>
std::string TextOf(const shared_ptr<T>& value) {
  return value ? Utf8(value->m_value) : std::string();
}

// For enums, measures and select values, which have no common text member: their toString() is
// used instead. Null gives an empty string here as well.
template <typename T>
std::string ObjectText(const shared_ptr<T>& value) {
  return value ? Utf8(value->toString()) : "";
}

// The whole text must be one finite number: "100" gives 100, while "100 mm", "DN100", "inf" and an
// empty string give none. The end pointer tells a text without any number apart from a real 0.
std::optional<double> NumberOf(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

// An attribute by its schema name, for those every element class carries
// under its own type (PredefinedType).
std::string AttributeText(const BuildingEntity& e, const char* name) {
  // getAttributes() hands out name and value pairs, so PredefinedType can be read without a cast
  // to every element class. A name the entity does not have and an attribute that is not set both
  // give an empty string.
  std::vector<std::pair<std::string, shared_ptr<BuildingObject>>> attributes;
  e.getAttributes(attributes);
  for (const auto& [n, value] : attributes)
    if (n == name) return ObjectText(value);
  return {};
}

// Small vector helpers for the placement arithmetic; they carry no unit and do no checks, so a
// caller tests with Finite() where the file's numbers could overflow.
Vec3 Add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Scale(Vec3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
bool Finite(Vec3 a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }

// A coordinate system given by its origin and three axes, written in the coordinates of the frame
// around it. The default is the identity, which World() uses as the frame of the world itself.
// Local() fills the axes with unit vectors at right angles, and the code relies on that: lengths
// are not rescaled afterwards.
struct Frame {
  Vec3 o, x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  // Carries a point out of this frame: with o = (1000, 0, 0) and x = (0, 1, 0), the point (500, 0,
  // 0) becomes (1000, 500, 0).
  Vec3 Point(Vec3 p) const { return Add(o, Add(Scale(x, p.x), Add(Scale(y, p.y), Scale(z, p.z)))); }
  // Same as Point() without the origin, since a direction turns with its frame but does not move
  // with it.
  Vec3 Direction(Vec3 d) const { return Add(Scale(x, d.x), Add(Scale(y, d.y), Scale(z, d.z))); }
};

// Factors from EXA down to ATTO, indexed by the value of IfcSIPrefix's enumerator in UnitMm(). The
// order must follow that enum; a shifted entry would scale every length of the model wrongly
// without any error.
const double kSiPrefix[] = {1e18, 1e15, 1e12, 1e9,  1e6,  1e3,   1e2,   1e1,
                            1e-1, 1e-2, 1e-3, 1e-6, 1e-9, 1e-12, 1e-15, 1e-18};

// Turns one scanned file into an IfcModelData. Run() picks the instances worth parsing, has IFC++
// load that cut-down text, and then fills out_ in passes: later passes find elements and ports
// through the index maps that earlier ones made. These maps are keyed by entity address, so they
// hold good only while model_ keeps its entities. What cannot be used goes to out_.problems and
// the import goes on; an oversized text or an exception while loading ends it with a message
// instead.
class Reader {
 public:
  // Text and scan are held by reference and must outlive the Reader. The schema is copied, and has
  // to be the plain name, since it goes into the header that Run() writes.
  Reader(const std::string& text, const StepFile& file, const std::string& schema) : text_(text), file_(file) {
    out_.schema = schema;
  }

  // Good for one call, as it moves out_ away at the end. The result is either the model or a
  // sentence saying why there is none.
  std::variant<IfcModelData, std::string> Run() {
    std::vector<bool> keep = Keep();
    // A header of our own: the reader stumbles on headers it does not expect,
    // and the schema is known already.
    const std::string header =
        "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('','',(''),(''),'','','');\n"
        "FILE_SCHEMA(('" +
        out_.schema + "'));\nENDSEC;\n";
    // Relationships are copied with all their references, so the kept text can point at instances
    // that were dropped. The reader's complaints about those are filtered out in Message().
    std::string kept = KeptText(text_, file_, keep, header);
    // The limit applies to what is left after the selection, not to the file: a large model with
    // little piping in it still passes. It is tested before IFC++ builds any object from the text.
    if (kept.size() > (kPipingTextLimitMb << 20))
      return "its piping instances take " + std::to_string(kept.size() >> 20) + " MB, more than the " +
             std::to_string(kPipingTextLimitMb) + " MB import-ifc reads; split the model";
    NotRead(keep);

    model_ = std::make_shared<BuildingModel>();
    ReaderSTEP reader;
    // The callback gets this Reader as a plain pointer and writes into out_.problems, so what the
    // load complains about ends up in the same list as the problems found by the passes below.
    reader.setMessageCallBack(this, &Reader::OnMessage);
    model_->setMessageCallBack(this, &Reader::OnMessage);
    // Loading runs on whatever the file contains, so any exception is turned into an error text
    // here. The half-built model is taken apart first, because its entities may already point at
    // each other in a ring.
    try {
      reader.loadModelFromString(kept, model_);
    } catch (const std::exception& e) {
      BreakCycles();
      return std::string("the IFC reader stopped: ") + e.what();
    } catch (...) {
      BreakCycles();
      return std::string("the IFC reader stopped");
    }
    kept.clear();
    reader.unsetMessageCallBack();
    model_->unsetMessageCallBack();
    // The order of these passes matters. Units() sets unit_mm, which placements and diameters are
    // multiplied by. Elements() makes the index that the type, port and system passes look up.
    // TypesAndProperties() sets aside the property sets that Ports() reads, and Connections()
    // needs the port index from Ports().
    Units();
    Elements();
    TypesAndProperties();
    Ports();
    Connections();
    Systems();
    // Has to come after the last pass: it clears the model, and the entity pointers used as map
    // keys are not to be followed from then on. out_ holds its own copies of all text and numbers,
    // so it is not affected.
    BreakCycles();
    return std::move(out_);
  }

 private:
  // Which instances go to the IFC reader: the roots, the relationships that
  // name one, and the resources they reach.
  std::vector<bool> Keep() {
    // Works in three steps: mark all roots, mark the relationships that name at least one root,
    // then walk from everything marked into the resources. The result has one flag per instance,
    // in the order of file_.instances.
    const auto& instances = file_.instances;
    std::vector<bool> keep(instances.size(), false);
    std::vector<std::size_t> stack;
    std::vector<char> kind(file_.types.size(), 0);  // 1 root, 2 relationship, 3 resource
    // Classified once per distinct type rather than per instance, so the loops below compare a
    // small number instead of looking up strings for each instance.
    for (std::size_t t = 0; t < file_.types.size(); ++t)
      kind[t] = RootTypes().count(file_.types[t])           ? 1
                : RelationshipTypes().count(file_.types[t]) ? 2
                : ResourceTypes().count(file_.types[t])     ? 3
                                                            : 0;
    for (std::size_t i = 0; i < instances.size(); ++i)
      if (kind[instances[i].type] == 1) keep[i] = true;
    // One root among the references is enough. A property relationship that names a valve and a
    // wall is kept whole, though the wall is not; one that names walls alone is dropped together
    // with its property sets, unless something kept refers to them.
    for (std::size_t i = 0; i < instances.size(); ++i) {
      if (kind[instances[i].type] != 2) continue;
      ForEachReference(text_, instances[i], [&](long long id) {
        const StepInstance* to = file_.Find(id);
        if (to != nullptr && kind[to->type] == 1) keep[i] = true;
      });
    }
    for (std::size_t i = 0; i < instances.size(); ++i)
      if (keep[i]) stack.push_back(i);
    // An explicit stack instead of recursion, so a long chain of placements cannot exhaust the
    // call stack.
    while (!stack.empty()) {
      const std::size_t i = stack.back();
      stack.pop_back();
      ForEachReference(text_, instances[i], [&](long long id) {
        const StepInstance* to = file_.Find(id);
        // The scan knows every instance of the file, so an id it cannot find is a real gap in the
        // file and is reported against the instance that refers to it.
        if (to == nullptr) {
          out_.problems.push_back({ClassName(file_.TypeOf(instances[i])), instances[i].id,
                                   "refers to #" + std::to_string(id) + ", which the file does not have", true});
          return;
        }
        // Roots are marked already, and a relationship must earn its place by naming a root.
        // Anything else, such as geometry or owner history, ends the walk here.
        if (kind[to->type] != 3) return;
        // Find() gives a pointer into file_.instances, so the distance from its start is the
        // instance's index and its place in `keep`.
        const auto index = static_cast<std::size_t>(to - instances.data());
        // Each instance is pushed at most once, which also ends the walk when placements or units
        // refer to each other in a ring.
        if (!keep[index]) {
          keep[index] = true;
          stack.push_back(index);
        }
      });
    }
    return keep;
  }

  // The products left out, by type; the rest of what is left out is counted.
  void NotRead(const std::vector<bool>& keep) {
    // One answer per type, worked out at its first instance and reused: creating an entity just to
    // learn its class would be costly for each of many thousand instances.
    std::vector<int> product(file_.types.size(), -1);  // -1 unknown yet, 0 no, 1 yes, 2 not of the schema
    for (std::size_t i = 0; i < file_.instances.size(); ++i) {
      if (keep[i]) continue;
      const StepInstance& in = file_.instances[i];
      int& is = product[in.type];
      if (is < 0) {
        const std::string& type = file_.types[in.type];
        // The factory object serves as a probe for the class hierarchy and is deleted below. A
        // type the factory does not know gives null, and so does not belong to the schema. An
        // empty type name marks an instance made of several types, which is not asked about at
        // all.
        BuildingEntity* e = type.empty() ? nullptr : EntityFactory::createEntityObject(type);
        is = e == nullptr ? 2 : dynamic_cast<IfcProduct*>(e) != nullptr ? 1 : 0;
        delete e;
      }
      // A known type that is no product, such as a point or a style, gets an empty name and is
      // passed over two lines further down. Of the rest, types outside the schema are listed under
      // the name the file gives them.
      std::string name = is == 1 ? ClassName(file_.types[in.type]) : is == 2 ? "not of the schema" : "";
      if (is == 2 && !file_.types[in.type].empty()) name = file_.types[in.type] + " (not of the schema)";
      if (is == 2 && file_.types[in.type].empty()) name = "complex instance (several types in one)";
      if (name.empty()) continue;
      auto& entry = out_.not_read[name];
      // The count goes up each time, while the id is stored just for the first: walls #10, #11 and
      // #12 give IfcWall the pair (3, 10).
      if (entry.first++ == 0) entry.second = in.id;
    }
  }

  // From the STEP spelling to the IFC++ one, "IFCVALVE" to "IfcValve", by creating an entity and
  // asking it. A type the factory does not know keeps its upper-case name.
  static std::string ClassName(const std::string& upper) {
    BuildingEntity* e = EntityFactory::createEntityObject(upper);
    std::string name = e == nullptr ? upper : e->className();
    delete e;
    return name;
  }

  // Static because IFC++ takes a plain function and a void pointer; the pointer is the Reader that
  // Run() registered. Progress and other notices are dropped, as they say nothing about the file's
  // content.
  static void OnMessage(void* self, shared_ptr<StatusCallback::Message> m) {
    if (m && (m->m_message_type == StatusCallback::MESSAGE_TYPE_ERROR ||
              m->m_message_type == StatusCallback::MESSAGE_TYPE_WARNING))
      static_cast<Reader*>(self)->Message(Utf8(m->m_message_text));
  }

  // The reader's messages name the instance: "#72=IfcOwnerHistory: what".
  void Message(const std::string& text) {
    // One message may hold several lines, and each is judged as a problem of its own.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (line.empty()) continue;
      long long id = 0;
      std::string entity, why = line;
      if (line[0] == '#') {
        const auto equals = line.find('='), colon = line.find(": ");
        // The equals sign must come before the colon, or the line is not in the "#id=Type: text"
        // form and is kept whole with id 0. For "#72=IfcOwnerHistory: what", atoll stops at the
        // equals sign and gives 72, the entity is "IfcOwnerHistory" and the reason "what".
        if (equals != std::string::npos && colon != std::string::npos && equals < colon) {
          id = std::atoll(line.c_str() + 1);
          entity = line.substr(equals + 1, colon - equals - 1);
          why = line.substr(colon + 2);
        }
      }
      // A reference to an instance left out on purpose is no problem.
      const auto missing = why.find("object with id ");
      if (missing != std::string::npos && why.find(" not found") != std::string::npos) {
        // 15 is the length of "object with id ", so the number is read from right behind it. If
        // the scan knows that id, Keep() dropped the instance and the message is ignored;
        // otherwise the reason is reworded as Keep() words it.
        const long long to = std::atoll(why.c_str() + missing + 15);
        if (file_.Find(to) != nullptr) continue;
        why = "refers to #" + std::to_string(to) + ", which the file does not have";
      }
      // Just the part from "expecting" up to the first full stop followed by a space is taken
      // over; without such a stop, the rest of the line is.
      if (why.rfind("Wrong parameter count", 0) == 0 && why.find("expecting") != std::string::npos) {
        const std::string counts = why.substr(why.find("expecting"));
        why =
            "has the wrong number of attributes for " + out_.schema + " (" + counts.substr(0, counts.find(". ")) + ")";
      }
      // The key joins instance and reason, so the same complaint about one instance is listed
      // once, while the same reason for another instance still gets its own entry.
      if (reported_.insert(std::to_string(id) + why).second) out_.problems.push_back({entity, id, why, true});
    }
  }

  // Finds T and its subclasses by a cast on every entity, so each call costs a pass over the whole
  // model. That is fine once per pass, but not inside a loop over elements. Null entries fail the
  // cast and drop out.
  template <typename T>
  std::vector<shared_ptr<T>> All() const {
    std::vector<shared_ptr<T>> list;
    for (const auto& [id, e] : model_->getMapIfcEntities())
      if (auto t = std::dynamic_pointer_cast<T>(e)) list.push_back(t);
    return list;
  }

  void Problem(const BuildingEntity& e, const std::string& why, bool piping = true) {
    out_.problems.push_back({e.className(), e.m_entity_id, why, piping});
  }

  // Millimetres per unit; none for a unit that is not a length.
  std::optional<double> UnitMm(const shared_ptr<BuildingObject>& unit, int depth = 0) {
    // A conversion-based unit is defined by another unit, and a file can make these refer to each
    // other. The depth limit ends such a ring with "no length".
    if (depth > 8) return std::nullopt;
    if (auto si = std::dynamic_pointer_cast<IfcSIUnit>(unit)) {
      if (ObjectText(si->m_Name) != "METRE") return std::nullopt;
      // The base is the metre, 1000 mm, and the prefix multiplies it: MILLI gives 1000 * 1e-3 = 1,
      // no prefix gives 1000.
      double factor = 1000.0;
      if (si->m_Prefix) {
        const int prefix = static_cast<int>(si->m_Prefix->m_enum);
        if (prefix < 0 || prefix >= static_cast<int>(std::size(kSiPrefix))) return std::nullopt;
        factor *= kSiPrefix[prefix];
      }
      return factor;
    }
    if (auto conversion = std::dynamic_pointer_cast<IfcConversionBasedUnit>(unit)) {
      if (!conversion->m_ConversionFactor) return std::nullopt;
      // The factor counts in the unit it is given in, so that unit is resolved first. A foot
      // written as 0.3048 of a metre gives 0.3048 * 1000 = 304.8; an inch written as 25.4 of a
      // millimetre gives 25.4 * 1. A factor of zero or below is refused.
      const auto value = NumberOf(ObjectText(conversion->m_ConversionFactor->m_ValueComponent));
      const auto base = UnitMm(conversion->m_ConversionFactor->m_UnitComponent, depth + 1);
      if (!value || !base || *value <= 0) return std::nullopt;
      return *value * *base;
    }
    return std::nullopt;
  }

  void Units() {
    // The fallback for every early return below: unit_mm stays at 1 and unit_given at false, so
    // lengths count as millimetres and the caller can tell that this was assumed.
    out_.unit = "millimetre";
    const auto projects = All<IfcProject>();
    if (projects.empty()) return;
    const auto& project = projects.front();
    out_.project_name = TextOf(project->m_Name);
    if (!project->m_UnitsInContext) return;
    // The first length unit decides, readable or not. Area, angle and other units of the
    // assignment are skipped by their UnitType.
    for (const auto& unit : project->m_UnitsInContext->m_Units) {
      auto named = std::dynamic_pointer_cast<IfcNamedUnit>(unit);
      if (!named || ObjectText(named->m_UnitType) != "LENGTHUNIT") continue;
      const auto mm = UnitMm(unit);
      // The bounds keep absurd factors from turning every coordinate into zero or infinity later
      // on.
      if (!mm || !std::isfinite(*mm) || *mm < 1e-9 || *mm > 1e12) {
        Problem(*named, "a length unit the import cannot read; lengths are read as millimetres");
        return;
      }
      out_.unit_mm = *mm;
      out_.unit_given = true;
      if (auto conversion = std::dynamic_pointer_cast<IfcConversionBasedUnit>(unit)) {
        out_.unit = TextOf(conversion->m_Name);
        if (out_.unit.empty()) out_.unit = "conversion-based unit";
      } else {
        // Not null here: UnitMm() gave a value, which it does for SI and conversion-based units
        // alone, and the latter were handled above. The name is put together from the prefix,
        // MILLI giving "millimetre".
        auto si = std::dynamic_pointer_cast<IfcSIUnit>(unit);
        std::string prefix = si->m_Prefix ? ObjectText(si->m_Prefix) : "";
        for (char& c : prefix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out_.unit = prefix + "metre";
      }
      // Judged by size and not by name, since files spell their units freely. The tolerance takes
      // up the rounding of products such as 0.3048 * 1000.
      out_.imperial = std::fabs(*mm - 304.8) < 1e-6 || std::fabs(*mm - 25.4) < 1e-6;
      return;
    }
  }

  // The placement's frame in world millimetres; empty, with the reason, when
  // its chain cannot be followed.
  // A placement's frame, or why there is none, kept once worked out: many
  // ports share the placements above them.
  struct Placed {
    std::optional<Frame> frame;
    std::string why;
  };

  // Climbs from the placement to the top of its chain, or to one already worked out, and then
  // multiplies the frames back down. Each placement on the way is stored in placed_, so ports of
  // one element share the work for everything above them. On failure `why` names the placement at
  // fault; on success it is left alone.
  std::optional<Frame> World(const shared_ptr<IfcObjectPlacement>& placement, std::string& why) {
    std::vector<shared_ptr<IfcLocalPlacement>> chain;
    std::set<const BuildingEntity*> seen;
    shared_ptr<IfcObjectPlacement> at = placement;
    Frame world;
    while (at) {
      if (const auto known = placed_.find(at.get()); known != placed_.end()) {
        if (!known->second.frame) {
          why = known->second.why;
          // The fault lies further up, so the same reason goes to each placement passed on the way
          // here.
          return Remember(chain, std::nullopt, why);
        }
        world = *known->second.frame;
        break;
      }
      if (auto grid = std::dynamic_pointer_cast<IfcGridPlacement>(at)) {
        why = "its placement #" + std::to_string(grid->m_entity_id) +
              " is an IfcGridPlacement, which import-ifc does not read";
        return Remember(chain, std::nullopt, why);
      }
      auto local = std::dynamic_pointer_cast<IfcLocalPlacement>(at);
      if (!local) {
        why = "its placement #" + std::to_string(at->m_entity_id) + " is no IfcLocalPlacement";
        return Remember(chain, std::nullopt, why);
      }
      // Without this check a placement that is relative to itself, directly or through others,
      // would keep the climb going forever.
      if (!seen.insert(local.get()).second) {
        why = "its placement chain loops at #" + std::to_string(local->m_entity_id);
        return Remember(chain, std::nullopt, why);
      }
      chain.push_back(local);
      at = local->m_PlacementRelTo;
    }
    // The chain was gathered from the bottom up, and a frame can be turned into world coordinates
    // only when its parent's are known, so it is run through backwards.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const auto local = Local(**it, why);
      if (!local) return Remember(chain, std::nullopt, why);
      Frame next;
      // The local origin is a point in the parent's frame, and the axes are directions. If the
      // parent sits at (1000, 0, 0) with x = (0, 1, 0), a child at (500, 0, 0) lands at (1000,
      // 500, 0).
      next.o = world.Point(local->o);
      next.x = world.Direction(local->x);
      next.y = world.Direction(local->y);
      next.z = world.Direction(local->z);
      // Each coordinate was finite by itself, but a sum along the chain can still overflow. The
      // axes need no such test, being products of unit vectors.
      if (!Finite(next.o)) {
        why = "its placement #" + std::to_string((*it)->m_entity_id) + " lies too far out to be read";
        return Remember(chain, std::nullopt, why);
      }
      world = next;
      placed_[it->get()] = {world, ""};
    }
    return world;
  }

  // A chain that cannot be followed is so for every placement below the fault.
  std::optional<Frame> Remember(const std::vector<shared_ptr<IfcLocalPlacement>>& chain, std::optional<Frame> frame,
                                const std::string& why) {
    // emplace leaves existing entries as they are. When the way down fails halfway, placements
    // above the fault keep the good frames already stored, and just the faulty one and those below
    // it get the reason.
    for (const auto& local : chain) placed_.emplace(local.get(), Placed{frame, why});
    return frame;
  }

  std::optional<Vec3> DirectionOf(const shared_ptr<IfcDirection>& d, std::string& why) {
    Vec3 v;
    double* xyz[] = {&v.x, &v.y, &v.z};
    // Ratios that are missing stay 0, so a two-dimensional direction gets z = 0. Ratios beyond the
    // third are ignored.
    for (std::size_t i = 0; i < d->m_DirectionRatios.size() && i < 3; ++i)
      if (d->m_DirectionRatios[i]) *xyz[i] = d->m_DirectionRatios[i]->m_value;
    const double length = std::sqrt(Dot(v, v));
    // Tested before the division: a zero vector would give NaN axes, which would spread to every
    // placement below.
    if (!std::isfinite(length) || length < 1e-12) {
      why = "its direction #" + std::to_string(d->m_entity_id) + " has no length";
      return std::nullopt;
    }
    return Scale(v, 1.0 / length);
  }

  // The placement's frame relative to its parent, with the origin already in millimetres, so
  // Units() must have run. A missing axis means Z and a missing reference direction means X; a
  // given one that cannot be used makes the whole placement fail.
  std::optional<Frame> Local(const IfcLocalPlacement& local, std::string& why) {
    const auto& relative = local.m_RelativePlacement;
    const std::string where = "its placement #" + std::to_string(local.m_entity_id);
    if (!relative) {
      why = where + " has no relative placement";
      return std::nullopt;
    }
    shared_ptr<IfcCartesianPoint> location;
    shared_ptr<IfcDirection> axis, ref;
    if (auto p3 = std::dynamic_pointer_cast<IfcAxis2Placement3D>(relative)) {
      location = p3->m_Location;
      axis = p3->m_Axis;
      ref = p3->m_RefDirection;
    } else if (auto p2 = std::dynamic_pointer_cast<IfcAxis2Placement2D>(relative)) {
      location = p2->m_Location;
      ref = p2->m_RefDirection;
    } else {
      why = where + " is placed by neither an IfcAxis2Placement3D nor 2D";
      return std::nullopt;
    }
    if (!location) {
      why = where + " has no location";
      return std::nullopt;
    }
    Frame f;
    double* xyz[] = {&f.o.x, &f.o.y, &f.o.z};
    for (std::size_t i = 0; i < location->m_Coordinates.size() && i < 3; ++i)
      if (location->m_Coordinates[i]) *xyz[i] = location->m_Coordinates[i]->m_value * out_.unit_mm;
    if (!Finite(f.o)) {
      why = "its point #" + std::to_string(location->m_entity_id) + " is not a finite point";
      return std::nullopt;
    }
    if (axis) {
      const auto z = DirectionOf(axis, why);
      if (!z) return std::nullopt;
      f.z = *z;
    }
    // The reference direction need not be square to the axis. It is flattened into the plane
    // across the axis and brought back to length 1, with the axis itself left as given.
    Vec3 x{1, 0, 0};
    if (ref) {
      const auto r = DirectionOf(ref, why);
      if (!r) return std::nullopt;
      x = *r;
    } else if (std::fabs(f.z.x) > 0.999999) {
      // With the axis along X, the usual default (1, 0, 0) would be flattened to nothing and the
      // placement refused as parallel. For the axis (1, 0, 0) this gives x = (0, 0, -1), and the
      // cross product below gives y = (0, 1, 0).
      x = {0, 0, -f.z.x};  // the default reference direction along the axis: any square one
    }
    // Takes away the part of x that runs along z. With z = (0, 0, 1) and x = (0.707, 0, 0.707),
    // the dot product is 0.707 and (0.707, 0, 0) remains, which is scaled to (1, 0, 0) below.
    x = Add(x, Scale(f.z, -Dot(x, f.z)));
    const double length = std::sqrt(Dot(x, x));
    if (length < 1e-9) {
      why = where + "'s axis and reference direction are parallel";
      return std::nullopt;
    }
    f.x = Scale(x, 1.0 / length);
    // Z cross X, in this order, makes the frame right-handed. Both are unit vectors and square to
    // each other, so the result needs no scaling.
    f.y = Cross(f.z, f.x);
    return f;
  }

  void Elements() {
    for (const auto& [id, e] : model_->getMapIfcEntities()) {
      if (!e || !ElementClasses().count(e->className())) continue;
      auto element = std::dynamic_pointer_cast<IfcElement>(e);
      if (!element) continue;
      IfcElementData data;
      data.id = id;
      data.entity = e->className();
      data.name = TextOf(element->m_Name);
      data.tag = TextOf(element->m_Tag);
      data.description = TextOf(element->m_Description);
      data.global_id = TextOf(element->m_GlobalId);
      data.object_type = TextOf(element->m_ObjectType);
      data.predefined = AttributeText(*e, "PredefinedType");
      // Taken before the push_back, so the size is the index the element is about to get. Indices
      // are used rather than pointers because the vector moves its elements as it grows.
      element_index_[e.get()] = static_cast<int>(out_.elements.size());
      out_.elements.push_back(data);
    }
  }

  std::string ValueText(const shared_ptr<IfcProperty>& p) {
    // A property with several values gives them joined, as in "PN10, PN16"; NumberOf() refuses
    // such a text, so it cannot pass for a diameter. Kinds of property not handled here give an
    // empty text.
    if (auto single = std::dynamic_pointer_cast<IfcPropertySingleValue>(p)) return ObjectText(single->m_NominalValue);
    std::vector<shared_ptr<IfcValue>> values;
    if (auto listed = std::dynamic_pointer_cast<IfcPropertyEnumeratedValue>(p)) values = listed->m_EnumerationValues;
    if (auto listed = std::dynamic_pointer_cast<IfcPropertyListValue>(p)) values = listed->m_ListValues;
    std::string text;
    for (const auto& v : values) {
      if (!v) continue;
      if (!text.empty()) text += ", ";
      text += ObjectText(v);
    }
    return text;
  }

  // A property set's values into `properties`, and a nominal diameter in mm
  // from one of `diameter_sets`.
  void ReadSet(const IfcPropertySet& set, Properties& properties, std::optional<double>* diameter,
               const std::set<std::string>& diameter_sets) {
    const std::string set_name = TextOf(set.m_Name);
    for (const auto& p : set.m_HasProperties) {
      if (!p) continue;
      const std::string name = TextOf(p->m_Name);
      const std::string value = ValueText(p);
      if (name.empty()) continue;
      // Stored even when the value is empty or no number, so the report can show what the file
      // says. A later property with the same set and name replaces the earlier one.
      properties[set_name + "." + name] = value;
      if (diameter == nullptr || !diameter_sets.count(set_name) || name != "NominalDiameter") continue;
      const auto number = NumberOf(value);
      if (!number) continue;
      // A unit on the property itself goes before the model's length unit, and one that is not a
      // readable length is ignored. In a model in inches, a NominalDiameter of 4 without its own
      // unit becomes 4 * 25.4 = 101.6 mm.
      double unit = out_.unit_mm;
      if (auto single = std::dynamic_pointer_cast<IfcPropertySingleValue>(p); single && single->m_Unit)
        if (const auto own = UnitMm(single->m_Unit)) unit = *own;
      if (*number > 0 && std::isfinite(*number * unit)) *diameter = *number * unit;
    }
  }

  std::vector<shared_ptr<IfcPropertySet>> SetsOf(const shared_ptr<BuildingObject>& definition) {
    std::vector<shared_ptr<IfcPropertySet>> sets;
    // A property definition can be something other than a property set; such a definition gives an
    // empty list, and callers simply have nothing to loop over.
    if (auto set = std::dynamic_pointer_cast<IfcPropertySet>(definition)) sets.push_back(set);
    return sets;
  }

  void TypesAndProperties() {
    static const std::set<std::string> kElementSets = {"Pset_PipeSegmentTypeCommon", "Pset_PipeFittingTypeCommon",
                                                       "Pset_ValveTypeCommon"};
    static const std::set<std::string> kPortSets = {"Pset_DistributionPortTypePipe", "Pset_DistributionPortPipe"};
    // Types come before the occurrences' own property sets, so a value given on the element can
    // replace the one from its type further down.
    for (const auto& rel : All<IfcRelDefinesByType>()) {
      const auto& type = rel->m_RelatingType;
      if (!type) continue;
      for (const auto& object : rel->m_RelatedObjects) {
        const auto it = object ? element_index_.find(object.get()) : element_index_.end();
        if (it == element_index_.end()) continue;
        IfcElementData& e = out_.elements[static_cast<std::size_t>(it->second)];
        // The first type found for an element stays; a type_id of 0 is the sign that it has none
        // yet.
        if (e.type_id != 0) continue;
        e.type_id = type->m_entity_id;
        e.type_entity = type->className();
        e.type_name = TextOf(type->m_Name);
        e.type_description = TextOf(type->m_Description);
        // NOTDEFINED on the occurrence says nothing, so the type object is asked too. If that has
        // no value either, the occurrence's text is left as it was.
        if (e.predefined.empty() || e.predefined == "NOTDEFINED") {
          const std::string predefined = AttributeText(*type, "PredefinedType");
          if (!predefined.empty()) e.predefined = predefined;
        }
        if (auto element_type = std::dynamic_pointer_cast<IfcElementType>(type); element_type && e.object_type.empty())
          e.object_type = TextOf(element_type->m_ElementType);
        std::optional<double> diameter;
        for (const auto& definition : type->m_HasPropertySets)
          for (const auto& set : SetsOf(definition)) ReadSet(*set, e.type_properties, &diameter, kElementSets);
        if (diameter && !e.nominal_diameter) e.nominal_diameter = diameter;
      }
    }
    for (const auto& rel : All<IfcRelDefinesByProperties>()) {
      const auto sets = SetsOf(rel->m_RelatingPropertyDefinition);
      if (sets.empty()) continue;
      for (const auto& object : rel->m_RelatedObjects) {
        if (!object) continue;
        if (const auto it = element_index_.find(object.get()); it != element_index_.end()) {
          IfcElementData& e = out_.elements[static_cast<std::size_t>(it->second)];
          std::optional<double> diameter;
          for (const auto& set : sets) ReadSet(*set, e.properties, &diameter, kElementSets);
          if (diameter) e.nominal_diameter = diameter;  // the occurrence's own wins over its type's
        } else if (auto port = std::dynamic_pointer_cast<IfcDistributionPort>(object)) {
          // The ports have no entry in out_ yet, so their sets are put aside under the port's
          // address until Ports() picks them up.
          for (const auto& set : sets) port_sets_[port.get()].push_back(set);
        }
      }
    }
    port_set_names_ = kPortSets;
  }

  // -1 stands for a null pointer as well as for an entity that is no port of the result, so
  // callers test for a negative index alone.
  int PortIndex(const BuildingEntity* port) const {
    const auto it = port_index_.find(port);
    return it == port_index_.end() ? -1 : it->second;
  }

  void Ports() {
    for (const auto& port : All<IfcDistributionPort>()) {
      IfcPortData data;
      data.id = port->m_entity_id;
      data.name = TextOf(port->m_Name);
      data.flow = ObjectText(port->m_FlowDirection);
      data.port_type = ObjectText(port->m_PredefinedType);
      data.system_type = ObjectText(port->m_SystemType);
      // A port without a usable position is still stored, with the reason in place of the
      // coordinates, so that its connections and its element can be worked out all the same.
      if (!port->m_ObjectPlacement) {
        data.placement_problem = "it has no placement";
      } else if (const auto frame = World(port->m_ObjectPlacement, data.placement_problem)) {
        data.placed = true;
        data.at = frame->o;
        data.dir = frame->z;
      }
      for (const auto& set : port_sets_[port.get()]) {
        std::optional<double> diameter;
        ReadSet(*set, data.properties, &diameter, port_set_names_);
        if (diameter) data.nominal_diameter = diameter;
        const std::string set_name = TextOf(set->m_Name);
        if (port_set_names_.count(set_name))
          if (const auto it = data.properties.find(set_name + ".ConnectionType"); it != data.properties.end())
            data.connection_type = it->second;
      }
      port_index_[port.get()] = static_cast<int>(out_.ports.size());
      out_.ports.push_back(data);
    }
    // IFC4 nests its ports on the element, in order; IFC2X3 attaches them.
    const auto attach = [&](const BuildingEntity* element_entity, const BuildingEntity* port_entity,
                            const BuildingEntity& rel) {
      const int p = PortIndex(port_entity);
      const auto e = element_entity ? element_index_.find(element_entity) : element_index_.end();
      if (p < 0 || e == element_index_.end()) return;
      IfcPortData& port = out_.ports[static_cast<std::size_t>(p)];
      // A file may state the same attachment in both ways. Repeating it changes nothing, and
      // returning here keeps the port from being listed twice on its element.
      if (port.element == e->second) return;
      // The first attachment holds, so each port belongs to one element at most and `port.element`
      // agrees with the elements' port lists.
      if (port.element >= 0) {
        Problem(rel, "puts port #" + std::to_string(port.id) + " on a second element; it stays on #" +
                         std::to_string(out_.elements[static_cast<std::size_t>(port.element)].id));
        return;
      }
      port.element = e->second;
      out_.elements[static_cast<std::size_t>(e->second)].ports.push_back(p);
    };
    // Nesting is run first, so its order decides the port order of an element, and it wins where
    // the two kinds of relationship disagree.
    for (const auto& rel : All<IfcRelNests>())
      for (const auto& object : rel->m_RelatedObjects)
        if (object && rel->m_RelatingObject) attach(rel->m_RelatingObject.get(), object.get(), *rel);
    for (const auto& rel : All<IfcRelConnectsPortToElement>())
      if (rel->m_RelatingPort && rel->m_RelatedElement)
        attach(rel->m_RelatedElement.get(), rel->m_RelatingPort.get(), *rel);
  }

  void Connections() {
    for (const auto& rel : All<IfcRelConnectsPorts>()) {
      const int a = rel->m_RelatingPort ? PortIndex(rel->m_RelatingPort.get()) : -1;
      const int b = rel->m_RelatedPort ? PortIndex(rel->m_RelatedPort.get()) : -1;
      // Both ends must be ports that made it into out_.ports, so the indices of a stored
      // connection can be used without a check.
      if (a < 0 || b < 0) {
        Problem(*rel, "connects a port to nothing: it names no two ports of the file");
        continue;
      }
      if (a == b) {
        Problem(*rel, "connects port #" + std::to_string(out_.ports[static_cast<std::size_t>(a)].id) + " to itself");
        continue;
      }
      out_.connections.push_back({rel->m_entity_id, a, b});
    }
  }

  void Systems() {
    // A system may be filled by several relationships. The map leads each of them to the same
    // entry, where the members add up. A system that no relationship assigns anything to does not
    // appear in the result.
    std::map<const BuildingEntity*, int> system_index;
    for (const auto& rel : All<IfcRelAssignsToGroup>()) {
      auto system = std::dynamic_pointer_cast<IfcSystem>(rel->m_RelatingGroup);
      if (!system) continue;
      // emplace offers the next free index and keeps the old one when the system is known, so
      // `added` tells whether the entry still has to be made.
      auto [it, added] = system_index.emplace(system.get(), static_cast<int>(out_.systems.size()));
      if (added) {
        IfcSystemData s;
        s.id = system->m_entity_id;
        s.entity = system->className();
        s.name = TextOf(system->m_Name);
        s.description = TextOf(system->m_Description);
        s.predefined = AttributeText(*system, "PredefinedType");
        out_.systems.push_back(s);
      }
      IfcSystemData& s = out_.systems[static_cast<std::size_t>(it->second)];
      for (const auto& object : rel->m_RelatedObjects)
        if (const auto e = object ? element_index_.find(object.get()) : element_index_.end(); e != element_index_.end())
          s.elements.push_back(e->second);
    }
  }

  // Shared pointers that a file can make into rings; unlinked so the model
  // is freed whatever the file says.
  void BreakCycles() {
    if (!model_) return;
    for (const auto& [id, e] : model_->getMapIfcEntities()) {
      // Placements form rings through their parent, units through the factor and the unit it is
      // measured in. With these links gone, no frame or unit can be worked out from the model any
      // more.
      if (auto p = std::dynamic_pointer_cast<IfcLocalPlacement>(e)) p->m_PlacementRelTo.reset();
      if (auto u = std::dynamic_pointer_cast<IfcConversionBasedUnit>(e)) u->m_ConversionFactor.reset();
      if (auto m = std::dynamic_pointer_cast<IfcMeasureWithUnit>(e)) m->m_UnitComponent.reset();
    }
    model_->clearIfcModel();
  }

  const std::string& text_;
  const StepFile& file_;
  shared_ptr<BuildingModel> model_;
  // Filled throughout the run, partly before the model is loaded: Keep() and NotRead() already
  // write to it.
  IfcModelData out_;
  // From entity address to index in out_.elements and out_.ports. IFC++'s relationships hold
  // pointers to the same objects, so a lookup needs no STEP number.
  std::map<const BuildingEntity*, int> element_index_, port_index_;
  // Holds failures as well as frames, so a broken chain is followed once and not again for each
  // port below it.
  std::map<const BuildingEntity*, Placed> placed_;
  std::map<const BuildingEntity*, std::vector<shared_ptr<IfcPropertySet>>> port_sets_;
  std::set<std::string> port_set_names_;
  std::set<std::string> reported_;
};

}  // namespace

// Gives the model, or one sentence on why the text cannot be read. The scan has to live until
// Run() is done, as the Reader refers to it and to the text.
std::variant<IfcModelData, std::string> ReadIfcText(const std::string& text) {
  auto scanned = ScanStep(text);
  if (const auto* error = std::get_if<StepError>(&scanned)) return error->message;
  const StepFile& file = std::get<StepFile>(scanned);
  if (file.schemas.empty()) return std::string("the header names no schema (FILE_SCHEMA)");
  // Writers name the corrigenda and addenda too: IFC2X3_TC1, IFC4_ADD2.
  const std::string& named = file.schemas.front();
  // Reduced to the plain name that goes into the header for IFC++. IFC4_ADD2 becomes IFC4, while
  // IFC4X3 matches neither form and is refused, as a bare "IFC4" prefix test would not do. Of
  // several schemas in the header, the first one counts.
  const std::string schema = named == "IFC2X3" || named.rfind("IFC2X3_", 0) == 0  ? "IFC2X3"
                             : named == "IFC4" || named.rfind("IFC4_ADD", 0) == 0 ? "IFC4"
                                                                                  : "";
  if (schema.empty()) return "its schema " + named + " is not one import-ifc reads (IFC4, IFC2X3)";
  return Reader(text, file, schema).Run();
}

}  // namespace ifcimport
