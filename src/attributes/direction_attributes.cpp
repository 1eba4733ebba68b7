// The direction attributes of a component record: which vector describes the
// component (a reducer's small end, a spindle, each port's direction) and its
// row in the direction tables.
#include "attributes/direction_attributes.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "geometry/component_ports.h"
#include "geometry/geometry_client.h"
#include "geometry/port_frames.h"
#include "host/design.h"
#include "host/geometry.h"
#include "host/runtime.h"
#include "mapping/attribute_values.h"
#include "mapping/table_access.h"
#include "attributes/direction_tables.h"

namespace mapping {
namespace {

using direction::Context;
using direction::Reading;
using direction::SkewWords;

const ORNUnicodeString kNominalSize("V_NominalSize");  // asked of two ports a component
constexpr double kZeroWord = 1e-6;

const ORNMathVector kEast{1, 0, 0}, kNorth{0, 1, 0}, kUp{0, 0, 1};

// The order East, West, North, South, Up, Down is a contract with the renderer, which finds a word
// by its distance from SkewEast. Reordering the keys would silently swap directions.
SkewWords ReadSkewWords() {
  static constexpr const char* kKeys[] = {"uStrEast_other_than_0_90_180",  "uStrWest_other_than_0_90_180",
                                          "uStrNorth_other_than_0_90_180", "uStrSouth_other_than_0_90_180",
                                          "uStrUp_other_than_0_90_180",    "uStrDown_other_than_0_90_180"};
  static constexpr const char* kExact[] = {"EAST", "WEST", "NORTH", "SOUTH", "UP", "DOWN"};
  SkewWords words;
  ORNMsgCatalog catalog;
  const bool loaded = SUCCEEDED(catalog.LoadMsgCatalog(ORN_CATALOG_CLO));
  for (std::size_t i = 0; i < words.size(); ++i) {
    // The fallback works word by word: an unloaded catalog gives six empty messages and so six
    // English words, while a single missing key replaces only its own word.
    const ORNMsg message = loaded ? catalog.GetCatalogMsg(kKeys[i]) : ORNMsg();
    words[i] = message.IsEmpty() ? kExact[i] : message.BuildMessage().Utf8();
  }
  return words;
}

// The catalog's words, read once a run (the run keeps them), else at every call.
const mapping::KeptSlot<std::optional<SkewWords>> kSkewWords;

// Shared with the run when it keeps them, else read for this call alone.
std::shared_ptr<const SkewWords> LoadSkewWords() {
  const auto kept = mapping::RunTables::Keep(kSkewWords);
  // Without a kept slot the words are read from the catalog for this call and freed with the last
  // pointer to them.
  if (!kept) return std::make_shared<const SkewWords>(ReadSkewWords());
  if (!*kept) *kept = ReadSkewWords();
  // This pointer aims at the words inside the optional but shares ownership of the whole slot, so
  // the words stay alive as long as a caller holds it.
  return std::shared_ptr<const SkewWords>(kept, &**kept);
}

// The component's placement; the global axes when it has none.
ORNMathAxis Frame(ORNBaseUnknown* component) {
  ORNMathAxis frame;
  auto movable = Query<ORNIFluMovable>(component);
  // A failed read may have left the axis partly filled, so it is put back to the default axes.
  if (movable && FAILED(movable->GetAbsPosition(&frame))) frame = ORNMathAxis{};
  return frame;
}

int Degrees(const ORNMathVector& a, const ORNMathVector& b) { return direction::WholeDegrees(a, b); }
// Treats an axis as a line without a sense: 120 becomes 60 and 180 becomes 0. The sense is not
// lost, because the signs in the Reading carry it.
int Folded(int degrees) { return degrees > 90 ? 180 - degrees : degrees; }

// Snaps rounding noise to an exact 0.0, which the renderer relies on when it compares the y
// component with zero.
double Zeroed(double c) { return std::fabs(c) < kZeroWord ? 0.0 : c; }

// Signs are taken against the global axes, angles against the component's own frame. For a vector
// due east and a frame turned 30 degrees about the vertical, the signs are Pos, Zero, Zero while
// the folded angles are 30, 60 and 90.
Reading Read(const ORNMathVector& v, const ORNMathAxis& frame) {
  return Reading{direction::SignOf(v.Dot(kEast)), direction::SignOf(v.Dot(kNorth)), direction::SignOf(v.Dot(kUp)),
                 Folded(Degrees(v, frame.x)), Folded(Degrees(v, frame.y)), Folded(Degrees(v, frame.z))};
}

// Fills only the angles and words. The flat text, the preset word, y and the ay_blank mark belong
// to single tables and are set by the callers that need them.
Context ContextOf(const Reading& r, const SkewWords& words) {
  Context c;
  c.ax = r.ax;
  c.ay = r.ay;
  c.az = r.az;
  c.skew = words;
  return c;
}

Text NonEmpty(std::string text) {
  if (text.empty()) return std::nullopt;
  return text;
}

// The size as written, good for telling whether two ports differ but not which is larger;
// NominalSizeOf serves for that.
std::optional<ORNUnicodeString> PortSize(ORNBaseUnknown* port) {
  auto attributes = Query<ORNIEnsAttribute>(port);
  ORNUnicodeString value;
  if (!Query<ORNIPLMPort>(port) || !attributes || FAILED(ReadAttributeText(attributes.Get(), kNominalSize, value)) ||
      value.IsEmpty())
    return std::nullopt;
  return value;
}

// A port's nominal size as a number, through the nominal size mapping (a
// size text's digits alone would make 3/4in larger than 1in); empty when it
// cannot be read.
std::optional<double> NominalSizeOf(ORNBaseUnknown* component, ORNBaseUnknown* port) {
  const auto geometry = geometry::ComponentGeometry::Of(component);
  if (!geometry) return std::nullopt;
  const auto size = geometry->NominalSize(port);
  // Both layers must hold a value before the double dereference below.
  if (!size || !size->has_value()) return std::nullopt;
  return **size;
}

// Made for a single computation: the texts gather in out_, and an early return hands back what has
// been found so far. NewMethod must fill the ports, frame and words before it calls Reducer or
// Spindle, which use them unchecked.
class Directions {
 public:
  Directions(ORNBaseUnknown* component, bool extra_step3) : component_(component), extra3_(extra_step3) {}

  DirectionTexts NewMethod() {
    if (FAILED(ports_.ReadConnectionPorts(component_))) {
      out_.failed = true;
      return out_;
    }
    frame_ = Frame(component_);
    words_ = LoadSkewWords();
    // Ports count from 1 and are compared in neighbouring pairs; the first pair with differing
    // sizes decides. Sizes 4, 4, 2 lead to Reducer(2), which looks at ports 2 and 3. When no pair
    // differs, port 1 alone describes the component.
    for (int i = 1; i < ports_.Count(); ++i) {
      const auto a = PortSize(ports_.Port(i)), b = PortSize(ports_.Port(i + 1));
      if (!a || !b || *a == *b) continue;
      Reducer(i);
      return out_;
    }
    if (ports_.Count() >= 1) Spindle();
    return out_;
  }

  // Every port runs through the port table, and a non-empty text replaces that of an earlier port,
  // so the last port that yields one decides.
  DirectionTexts OldMethod() {
    if (FAILED(ports_.Read(component_)) || ports_.Count() == 0) return out_;
    bool changed = false;
    if (!Query<ORNIFluRouteOcc>(component_)) {
      std::optional<ORNUnicodeString> previous;
      for (int i = 1; i <= ports_.Count(); ++i) {
        const auto size = PortSize(ports_.Port(i));
        if (i >= 2 && size && previous && !(*size == *previous)) changed = true;
        // Stored even when the size is missing, so a port without a size breaks the comparison: 4,
        // none, 2 does not count as a change.
        previous = size;
      }
    }
    // Declared outside the loop on purpose of its use there: a port whose direction cannot be read
    // takes over the last one read, or east if there was none.
    ORNMathVector d = kEast;
    bool larger_size_failed = false;
    for (int i = 1; i <= ports_.Count(); ++i) {
      if (ports_.Port(i) == nullptr) continue;
      ORNMathDirection read;
      if (SUCCEEDED(ports_.Direction(i, read))) d = read.Vector();
      const ORNMathAxis frame = Frame(component_);
      // Only its failure counts: the trail then names the spindle direction.
      ORNUnicodeString size_name, size_value;
      larger_size_failed =
          FAILED(ORNFluAttributeServices::GetLargerSizeClassificationAttribute(component_, size_name, size_value));
      const std::shared_ptr<const SkewWords> kept_words = LoadSkewWords();
      const SkewWords& words = *kept_words;
      const Reading r = Read(d, frame);
      const direction::PortRow* row = direction::FindRow(direction::PortTable(), r);
      if (row == nullptr) continue;
      Context c = ContextOf(r, words);
      // When both angles are equal the renderer leaves out the second: at 45 and 45 the phrase
      // states 45 once.
      c.ay_blank = r.ax == r.ay;
      c.y = Zeroed(d.Dot(kNorth));
      const int to_z = Degrees(d, frame.z);
      // Uses the unfolded angle to the frame's z axis, since the folded r.az cannot tell up from
      // down: 0 gives no word, 1 to 90 the up word, and 120 the down word.
      c.preset = to_z == 0 ? std::string() : to_z <= 90 ? words[4] : words[5];
      const std::string t = direction::Render(changed ? row->direction_changed : row->direction, c);
      const std::string s = direction::Render(changed ? row->spindle_changed : row->spindle, c);
      if (!t.empty()) out_.direction = t;
      if (!s.empty()) out_.spindle_direction = s;
      // The flat direction repeats the direction text, and only for a component whose port sizes
      // change and a row that allows it.
      if (changed && row->flat && !t.empty()) out_.flat_direction = t;
    }
    if (larger_size_failed) out_.failed = true;
    return out_;
  }

 private:
  // Ports i and i + 1 become index 0 and 1 of the local arrays; the small and large ends are told
  // apart only later.
  void Reducer(int i) {
    ORNMathPoint p[2];
    ORNMathDirection a[2], o[2];
    for (int k = 0; k < 2; ++k) {
      if (FAILED(geometry::GetPortFrame(component_, ports_.Port(i + k), p[k], a[k], o[k]))) {
        out_.failed = true;
        return;
      }
    }
    // With this switch the reference axis alone gives the texts and the tables are not consulted.
    // If it cannot be read, the failure is noted and the table method still runs, so a result can
    // be marked failed and yet carry texts.
    if (extra3_) {
      ORNMathDirection up;
      if (SUCCEEDED(geometry::GetReferenceUpDirection(ORNPtr<ORNBaseUnknown>(component_), up))) {
        const direction::ReferenceWords words = direction::DescribeReferenceAxis(up.Vector());
        out_.direction = words.direction;
        out_.flat_direction = words.flat_direction;
        return;
      }
      out_.failed = true;
    }
    // Port 1 is the small end unless port 2's size is known to be smaller.
    const auto n1 = NominalSizeOf(component_, ports_.Port(i)), n2 = NominalSizeOf(component_, ports_.Port(i + 1));
    const int small = n1 && n2 && *n2 < *n1 ? 1 : 0;
    double offset[2];
    for (int k = 0; k < 2; ++k) {
      const ORNMathVector from_origin = p[k] - ORNMathPoint();
      const auto angle = from_origin.GetAngleTo(a[k].Vector());
      offset[k] = p[k].DistanceTo(frame_.origin) * std::tan(angle ? *angle : 0.0);
    }
    // The index 1 - small is the other end of the pair. Equal offsets count as flat side up.
    const bool flat_up = offset[1 - small] <= offset[small];
    const ORNMathVector v = o[small].Vector();
    const Reading r = Read(v, frame_);
    const direction::ReducerRow* row = direction::FindRow(direction::ReducerTable(), r);
    if (row == nullptr) return;
    Context c = ContextOf(r, *words_);
    // The flat text must be rendered first, because the direction phrase may contain the Flat
    // word, which is read from c.flat.
    const std::string f = direction::Render(flat_up ? row->flat_up : row->flat_down, c);
    c.flat = f;
    std::string t = direction::Render(row->direction, c);
    if (t == "UPUP 180") t = "UP 180";
    if (!t.empty()) out_.direction = t;
    if (!f.empty()) out_.flat_direction = f;
  }

  // Describes port 1 by its orientation vector. For one halfway between east and north in a global
  // frame, the row gives EAST 45 NORTH as direction and EAST as spindle direction, with the
  // English words.
  void Spindle() {
    ORNMathPoint position;
    ORNMathDirection alignment, orientation;
    if (FAILED(geometry::GetPortFrame(component_, ports_.Port(1), position, alignment, orientation))) {
      out_.failed = true;
      return;
    }
    ORNMathVector v = orientation.Vector();
    bool reference_failed = false;
    if (extra3_) {
      ORNMathDirection up;
      if (SUCCEEDED(geometry::GetReferenceUpDirection(ORNPtr<ORNBaseUnknown>(component_), up)))
        v = up.Vector();
      else
        reference_failed = true;
    }
    const Reading r = Read(v, frame_);
    if (const direction::SpindleRow* row = direction::FindRow(direction::SpindleTable(), r)) {
      const Context c = ContextOf(r, *words_);
      out_.direction = NonEmpty(direction::Render(row->direction, c));
      out_.spindle_direction = NonEmpty(direction::Render(row->spindle, c));
    }
    if (reference_failed) out_.failed = true;
  }

  // Borrowed, not owned: the component must outlive this object.
  ORNBaseUnknown* component_;
  bool extra3_;
  geometry::ComponentPorts ports_;
  ORNMathAxis frame_;
  std::shared_ptr<const SkewWords> words_;
  DirectionTexts out_;
};

}  // namespace

DirectionTexts ComputeDirectionAttributes(ORNBaseUnknown* component, bool spindle_set) {
  const bool step2 = orn::sw::DomainSwitchOn(orn::sw::kPCFGeneStep2);
  const bool extra3 = orn::sw::DomainSwitchOn(orn::sw::kPCFExtraStep3);
  return ComputeDirectionAttributes(component, spindle_set, step2, extra3);
}

DirectionTexts ComputeDirectionAttributes(ORNBaseUnknown* component, bool spindle_set, bool step2, bool extra3) {
  if (component == nullptr) return {};
  Directions directions(component, extra3);
  // Either newer switch selects NewMethod, whatever spindle_set says.
  if (step2 || extra3) return directions.NewMethod();
  // A record that already has its spindle direction is left alone unless the generation variable
  // is on.
  if (!spindle_set || orn::sw::VariableStatusOn(orn::sw::kPCFGeneration)) return directions.OldMethod();
  return {};
}

}  // namespace mapping
