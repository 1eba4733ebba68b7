// The PIPE writer: straight and routed pipes, their bends, insulation
// symbols, split points and the supports placed on them.
#include "pcf/pipe_record.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "attributes/attribute_block.h"
#include "geometry/geometry_client.h"
#include "geometry/pipe_pieces.h"
#include "geometry/route_points.h"
#include "host/design.h"
#include "host/geometry.h"
#include "host/isogen.h"
#include "host/runtime.h"
#include "mapping/attribute_values.h"
#include "mapping/classification.h"
#include "mapping/end_style_code.h"
#include "mapping/kept_geometry.h"
#include "pcf/branch_record.h"
#include "output/error_log.h"
#include "pcf/joint_weld.h"
#include "output/line_writer.h"
#include "output/pcf_output.h"
#include "output/pcf_text.h"
#include "output/point_lines.h"
#include "pcf/record_lines.h"
#include "pcf/record_tail.h"
#include "pcf/support_record.h"

namespace pcf {
namespace {

// Turns one pipe component into PCF records. WritePipeRecord builds a PipeWriter, whose Write
// reads switches, end points and route points into members that the record methods then share. Two
// route points or fewer give one straight PIPE; more are cut into pieces, each a PIPE that a BEND
// may follow. Insulation symbols, branches, split points and supports come after, in that order.
// Refusals over the route, the end styles or a missing options row are settled before the first
// line goes out, so a new check of that kind belongs there too.
constexpr const char* kPipe = "PIPE";
constexpr const char* kRouteErrorKey = "PipeRouteError";
constexpr const char* kNoEndText = "";
constexpr double kNoLength = 1e-6;

// A co-ordinate distance in PCF length units.
double ToLength(const RunUnits& units, double distance) {
  // The distance is divided by the co-ordinate scale and multiplied by the length scale: 2500 with
  // scales 1 and 0.001 becomes 2.5. Equal scales return it untouched by rounding, and a zero
  // co-ordinate scale is caught because it would be the divisor.
  const double coords = units.CoOrdsScale(), length = units.LengthScale();
  return coords == length || coords == 0.0 ? distance : distance * length / coords;
}

void WriteLengthMessage(const char* label, double length, const PcfSink& sink) {
  // Tangent points of two bends that touch meet only up to rounding: that
  // is no length, and "%g" would show it as 5.68434e-14.
  if (std::fabs(length) < kNoLength) length = 0.0;
  LineWriter out(sink);
  out.Attribute("MESSAGE").End("\n");
  // Label and number are joined into one TEXT value, so the label has to bring its own separator,
  // as "Straight Length=" does.
  std::string text(label);
  text += FormatPcfGeneral(length).Utf8();
  out.Attribute("TEXT").Value(text).End("\n");
}

// Which ISO type a pipe bend classified as becomes in its type keyword.
const char* BendTypeKeyword(const ORNUnicodeString& iso_type, const char* keyword) {
  // Two ISO types share BEND-TEED. A type not listed here keeps the keyword the caller had already
  // worked out.
  const std::string_view t = iso_type.View();
  if (t == "ANGLE_BEND") return "BEND-ANGLE";
  if (t == "RETURN_BEND") return "BEND-RETURN";
  if (t == "FABRICATED_BEND" || t == "FLANGED_BEND") return "BEND-TEED";
  return keyword;
}

// Serves a single call. It keeps references to the call and to the units of its sink, so both must
// outlive it, and Write has to fill the members before a record method reads them.
class PipeWriter {
 public:
  explicit PipeWriter(const mapping::RecordCall& call) : c_(call), units_(call.sink->Units()), out_(*call.sink) {}

  HRESULT Write() {
    if (c_.component == nullptr || c_.mapping == nullptr || FAILED(out_.Check())) return E_INVALIDARG;
    generation_ = orn::sw::DomainSwitchOn(orn::sw::kPCFGeneration);
    message_ = orn::sw::DomainSwitchOn(orn::sw::kPCFMessage);
    no_length_ = orn::sw::DomainSwitchOn(orn::sw::kPCFNoStraightlength);
    extra3_ = orn::sw::DomainSwitchOn(orn::sw::kPCFExtraStep3);

    route_ = Query<ORNIL3dRoute>(c_.component);
    const auto geometry = geometry::ComponentGeometry::Of(c_.component);
    if (!geometry) return RouteFailed(geometry.Error().reason);
    // Tested once here; Supports later calls through route_ without testing it again.
    if (!route_) return RouteFailed("it is not a route");
    const auto ends = mapping::KeptEndPositionsAndSizes(c_.component, *geometry);
    if (!ends) return RouteFailed(ends.Error().reason);
    ends_ = *ends;
    std::string why;
    // The co-ordinate scale is handed in so that positions and radii are ready for the PCF:
    // BendRecord writes the positions as they are and converts only lengths.
    if (FAILED(geometry::CollectRouteBendPoints(c_.component, units_.CoOrdsScale(), bends_, &why, c_.input_objects)))
      return RouteFailed(why);

    // The list includes both ends of the route, so two entries mean no bend. With four, entries 1
    // and 2 are the candidates, each with a neighbour on either side.
    if (bends_.size() > 2) {
      const auto pieces = geometry::CutRoutedPipe(bends_, ends_.points[0]);
      if (!pieces) return RouteFailed(pieces.Error().reason);
      // Asked before RoutedRecords starts, so that a refusal leaves no line behind.
      if (!Query<ORNIL3dISOGenCreate>(c_.component)) return RouteFailed("it has no isometric generator for its bends");
      if (FAILED(RoutedRecords(*pieces))) return E_FAIL;
      // The pieces and bends are written with joint_welds off, so the weld is added here once,
      // after the last of them. StraightRecord sees to its own joints.
      if (FAILED(WriteJointWeld(c_.component, *c_.sink))) return E_FAIL;
    } else if (FAILED(StraightRecord())) {
      return E_FAIL;
    }
    if (FAILED(InsulationRecords())) return E_FAIL;
    // The set-ons and stubs of its ends set onto a header; they never fail the pipe.
    (void)WriteRouteBranches(c_);
    // Both the pointer and the flag behind it must be set. WriteSplitPoints then applies its own
    // switch and selection checks.
    if (c_.split_points != nullptr && *c_.split_points &&
        FAILED(WriteSplitPoints(c_.component, *c_.sink, c_.selection_kind)))
      return E_FAIL;
    return Supports();
  }

 private:
  // Reports the reason in two places, the catalog error log and the shared output state, and
  // returns E_FAIL so that Write can pass it straight on. It is called only while no line of the
  // pipe has been written.
  HRESULT RouteFailed(const std::string& reason) {
    (void)LogCatalogError(ORNUnicodeString(LogIdOf(c_.component).Utf8() + ": " + reason), kRouteErrorKey);
    ThePcfOutput().NoteFailureReason("its route cannot be read: " + reason);
    return E_FAIL;
  }

  // Length messages need both switches off; PipeTail hands message_ on to the record tail as well.
  bool Lengths() const { return !no_length_ && !message_; }

  // Common starting values for a straight pipe, a piece and a bend. Callers override what differs
  // before the tail is written; fields set neither here nor there keep the defaults of RecordTail.
  RecordTail PipeTail() const {
    RecordTail tail;
    tail.component = c_.component;
    tail.mapping = c_.mapping;
    tail.sink = c_.sink;
    tail.type_keyword = kPipe;
    tail.skey = kPipe;
    tail.extra_step3 = extra3_;
    tail.message = message_;
    return tail;
  }

  HRESULT StraightRecord() {
    // Each buffer holds a code of two characters and its terminator. GetISOEndStyleCode is told no
    // size, so that is the limit for a code.
    char text1[3] = {}, text2[3] = {};
    const auto why = [](std::string reason) {
      ThePcfOutput().NoteFailureReason(std::move(reason));
      return E_FAIL;
    };
    // A missing code is reported with the port concerned, then turned into E_FAIL through the
    // helper above.
    const auto style_of = [&](char* code, ORNBaseUnknown* port) {
      return FAILED(mapping::GetISOEndStyleCode(c_.component, code, port))
                 ? why("the end styles of its END-POINT lines: " + mapping::MissingEndStyleCode(c_.component, port))
                 : S_OK;
    };
    // With generation on, each end takes its style from its own port, extremity 1 for the first
    // end and 2 for the second. Otherwise both calls pass no port and are identical, so they do
    // not tell the ends apart.
    if (generation_) {
      auto route = Query<ORNIEnsRoute>(c_.component);
      if (!route) return E_FAIL;
      ORNListValORNBaseUnknown_var extremities;
      if (FAILED(route->GetRouteExtremities(&extremities)) || extremities.Size() < 2)
        return why("its route has no end ports to take its end styles from (the pipe's first and last \"ports\")");
      ORNBaseUnknown* port1 = extremities.At1(1).Get();
      ORNBaseUnknown* port2 = extremities.At1(2).Get();
      if (port1 == nullptr || port2 == nullptr) return E_FAIL;
      if (FAILED(style_of(text1, port1)) || FAILED(style_of(text2, port2))) return E_FAIL;
    } else if (FAILED(style_of(text1, nullptr)) || FAILED(style_of(text2, nullptr))) {
      return E_FAIL;
    }
    // The last check that can refuse a straight pipe before its keyword line; the end styles are
    // already in hand.
    if (!OptionsFor(kPipe)) return E_FAIL;
    const ORNMathPoint& end1 = ends_.points[0];
    const ORNMathPoint& end2 = ends_.points[1];
    (void)WriteKeywordLine("PIPE\n", *c_.sink);
    (void)WriteEndPoint(end1.Data(), ends_.sizes[0], text1, *c_.sink);
    (void)WriteEndPoint(end2.Data(), SecondEndSize(units_, ends_.sizes[0], ends_.sizes[1]), text2, *c_.sink);
    RecordTail tail = PipeTail();
    if (FAILED(WriteRecordAttributes(tail))) return E_FAIL;
    // The length is a line of the PIPE record: after the welds it would be read as theirs.
    if (Lengths()) WriteLengthMessage("Straight Length=", ToLength(units_, end1.DistanceTo(end2)), *c_.sink);
    return FAILED(WriteRecordJoints(tail)) ? E_FAIL : S_OK;
  }

  // The pieces an insulation covers, in the writer's numbering (1 to n - 1).
  std::set<int> InsulatedPieces() const {
    std::set<int> pieces;
    if (orn::sw::DomainSwitchOn(orn::sw::kPCFCreationWithoutInsulation)) return pieces;
    auto insulated = Query<ORNIEnsInsulatedPart>(c_.component);
    ORNListValORNBaseUnknown_var insulations;
    // A failed listing only leaves the pieces unmarked here. InsulationRecords lists the
    // insulations again later and fails the pipe if that goes wrong.
    if (!insulated || FAILED(insulated->ListInsulations(0, &insulations))) return pieces;
    for (const auto& insulation : insulations) {
      auto route = Query<ORNIL3dInsulationRoute>(insulation);
      int start = 0, end = 0;
      if (!route || FAILED(route->GetInsulationSegmentRange(&start, &end))) continue;
      // The end of the range is exclusive: 2 to 4 covers pieces 2 and 3, and equal values cover
      // nothing. Overlapping ranges of several insulations merge in the set.
      for (int k = start; k < end; ++k) pieces.insert(k);
    }
    return pieces;
  }

  // What a bend's record is, worked out before the pipe's first line.
  struct BendKind {
    // Decides the record keyword and the BRANCH1-POINT line in BendRecord. A different
    // type_keyword does not change either.
    bool teed = false;
    // This keyword and the skey below stand for a plain bend when extra step 3 is off or
    // classification gives nothing usable.
    const char* type_keyword = "BEND-ANGLE";
    std::string skey = "PBBW";
  };

  BendKind ResolveBend(const geometry::RouteBendPoint& at) const {
    BendKind kind;
    // A branch listed at the bend counts only with extra step 3 on; without it the bend is written
    // as a plain one with the defaults.
    kind.teed = extra3_ && at.BranchListed;
    if (kind.teed) kind.type_keyword = "BEND-TEED";
    if (!extra3_) return kind;
    int code = 0;
    ORNUnicodeString iso_type;
    mapping::Skey classified;
    const char* type_name = kind.teed ? "PIPE_BEND_TEED" : "PIPE_BEND";
    // The classification is used only if the call succeeds with a non-zero code and an ISO type.
    // Otherwise the skey keeps its default, and a teed bend keeps BEND-TEED.
    if (SUCCEEDED(mapping::ClassifyComponent(c_.component, ORNUnicodeString(type_name), nullptr, code, iso_type,
                                             classified)) &&
        code != 0 && !iso_type.IsEmpty()) {
      kind.skey = classified.c_str();
      // A two-character skey is completed with the end style of the component: "TE" and "BW" give
      // "TEBW". The "PB" of a plain bend is left as it is, and without a style code the skey stays
      // at two characters.
      if (kind.skey.size() == 2 && (kind.skey != "PB" || kind.teed)) {
        char suffix[3] = {};
        if (SUCCEEDED(mapping::GetISOEndStyleCode(c_.component, suffix, nullptr))) kind.skey += suffix;
      }
      kind.type_keyword = BendTypeKeyword(iso_type, kind.type_keyword);
    }
    return kind;
  }

  // A record's options row: without one its attribute lines cannot be
  // written, so the pipe is refused before its first line, the row named.
  bool OptionsFor(const char* identifier) const {
    if (mapping::HasComponentOptions(identifier)) return true;
    const std::string reason = std::string("ISOComponentOptions has no row for ") + identifier;
    ORNUnicodeString id;
    // The log entry needs something to stand before the reason, so an underscore takes the place
    // of an identifier that cannot be read.
    if (FAILED(ORNEnsPLMServices::GetPLMID(c_.component, id)) || id.IsEmpty()) id = ORNUnicodeString("_");
    (void)LogCatalogError(id.Append(" (" + reason + ")"), mapping::kOptionMappingErrorKey);
    ThePcfOutput().NoteFailureReason(reason);
    return false;
  }

  // Every piece and bend is resolved before the first is written: a pipe is
  // written whole or not at all.
  HRESULT RoutedRecords(const std::vector<geometry::PipePiece>& pieces) {
    // One entry for each piece that ends in a bend, in piece order. The writing loop consumes them
    // in that same order, so both loops must pass over the same pieces.
    std::vector<BendKind> kinds;
    if (!OptionsFor(kPipe)) return E_FAIL;
    for (const auto& piece : pieces) {
      if (!piece.bend) continue;
      kinds.push_back(ResolveBend(bends_[static_cast<std::size_t>(piece.bend->point)]));
      // The row asked for is that of the resolved keyword, because BendRecord gives that keyword,
      // not "BEND", to its tail.
      if (!OptionsFor(kinds.back().type_keyword)) return E_FAIL;
    }
    const std::set<int> insulated = InsulatedPieces();
    auto kind = kinds.begin();
    for (const auto& piece : pieces) {
      const bool covered = insulated.count(piece.number) != 0;
      (void)WriteKeywordLine("PIPE\n", *c_.sink);
      (void)WriteEndPoint(piece.from.Data(), ends_.sizes[0], kNoEndText, *c_.sink);
      (void)WriteEndPoint(piece.to.Data(), SecondEndSize(units_, ends_.sizes[0], ends_.sizes[1]), kNoEndText, *c_.sink);
      RecordTail tail = PipeTail();
      tail.insulated = covered;
      // Only piece 1 carries the joint messages, so they appear once for the whole pipe. With
      // welds and bolts off as well, the length message below still falls inside the PIPE record.
      tail.joint_messages = piece.number == 1;
      tail.joint_welds = false;
      tail.bolts = false;
      if (FAILED(WriteRecordTail(tail))) return E_FAIL;
      if (Lengths())
        WriteLengthMessage("Straight Length=", ToLength(units_, piece.from.DistanceTo(piece.to)), *c_.sink);
      // The iterator advances only for a piece with a bend, because && skips the call otherwise.
      // The bend shares the insulation mark of the piece it follows.
      if (piece.bend && FAILED(BendRecord(*piece.bend, *kind++, covered))) return E_FAIL;
    }
    return S_OK;
  }

  HRESULT BendRecord(const geometry::PipeBend& bend, const BendKind& kind, bool insulated) {
    const auto& at = bends_[static_cast<std::size_t>(bend.point)];
    (void)WriteKeywordLine(kind.teed ? "BEND-TEED\n" : "BEND\n", *c_.sink);
    (void)WriteEndPoint(bend.tangent1.Data(), ends_.sizes[0], kNoEndText, *c_.sink);
    const double size2 = SecondEndSize(units_, ends_.sizes[0], ends_.sizes[1]);
    (void)WriteEndPoint(bend.tangent2.Data(), size2, kNoEndText, *c_.sink);
    (void)WriteCentrePoint(at.Position.Data(), *c_.sink);
    if (kind.teed && FAILED(WriteBranch1Point(at.BranchPoint.Data(), at.BranchSize, kNoEndText, *c_.sink)))
      return E_FAIL;
    (void)WriteSkeyLine(kind.skey.c_str(), *c_.sink);

    RecordTail tail = PipeTail();
    tail.type_keyword = kind.type_keyword;
    tail.skey = kind.skey;
    tail.insulated = insulated;
    tail.joint_messages = false;
    tail.joint_welds = false;
    tail.bolts = false;
    if (FAILED(WriteRecordTail(tail))) return E_FAIL;

    // The angle is formed from the neighbouring route points, not the tangent points, so
    // bend.point must be neither the first nor the last index of bends_. If no angle results, its
    // line is left out and the record goes on.
    const auto& before = bends_[static_cast<std::size_t>(bend.point - 1)].Position;
    const auto& after = bends_[static_cast<std::size_t>(bend.point + 1)].Position;
    if (const auto angle = geometry::BendAngleHundredths(before, at.Position, after))
      (void)WriteAngleLine(*angle, *c_.sink);
    out_.Attribute("BEND-RADIUS").Real(ToLength(units_, at.BendRadius), 4).End("\n");
    if (Lengths())
      WriteLengthMessage("Arc Length=",
                         ToLength(units_, geometry::BendArcLength(at.BendRadius, bend.tangent1, bend.tangent2)),
                         *c_.sink);
    return S_OK;
  }

  HRESULT InsulationRecords() {
    if (orn::sw::DomainSwitchOn(orn::sw::kPCFCreationWithoutInsulation)) return S_OK;
    auto insulated = Query<ORNIEnsInsulatedPart>(c_.component);
    // A component without the insulation interface counts as success, whereas a listing that fails
    // stops the pipe.
    if (!insulated) return S_OK;
    ORNListValORNBaseUnknown_var insulations;
    if (FAILED(insulated->ListInsulations(0, &insulations))) return E_FAIL;
    // The size of the whole list, null and skipped entries included: with three insulations, each
    // record written says QUANTITY 3.
    const int quantity = insulations.Size();
    for (const auto& insulation : insulations)
      if (insulation && !InsulationRecord(insulation.Get(), quantity)) break;
    return S_OK;
  }

  // False when the symbol's CO-ORDS line could not be written: that ends the insulation records.
  bool InsulationRecord(ORNBaseUnknown* insulation, int quantity) {
    ORNUnicodeString id;
    // True means going on to the next insulation. One without an identifier, two extremities or a
    // position is passed over before its first line.
    if (FAILED(ORNEnsPLMServices::GetPLMID(insulation, id)) || id.IsEmpty()) return true;
    // The result is ignored because an item code that is missing or empty gives way to the name
    // built below.
    std::optional<std::string> item_code;
    (void)mapping::ResolveAttributeValue(insulation, c_.mapping, "Component", "ITEM-CODE", {}, &item_code);
    const std::string name = "INSULATION-" + id.Utf8();

    auto route = Query<ORNIL3dInsulationRoute>(insulation);
    ORNListValORNBaseUnknown_var extremities;
    if (!route || FAILED(route->GetInsulationExtremities(&extremities)) || extremities.Size() < 2) return true;
    auto first = Query<ORNISpecObject>(extremities.At1(1));
    ORNMathPoint at;
    if (!first || FAILED(ORNL3dGeometryServices::GetMathPoint(first.Get(), insulation, at))) return true;
    // This point comes straight from the host, so it is scaled here, unlike the members Write
    // prepared.
    at = at.Scaled(units_.CoOrdsScale());

    out_.Keyword("INSULATION-SYMBOL").End("\n");
    if (FAILED(WriteCoOrds(at.Data(), *c_.sink))) return false;
    (void)WriteSkeyLine("INPP", *c_.sink);

    ORNUnicodeString size, data;
    if (FAILED(route->GetInsulationSizeText(&size))) size = ORNUnicodeString();
    double metres = 0.0;
    const bool has_length = SUCCEEDED(route->GetInsulationLength(&metres));
    if (FAILED(route->GetInsulationData(&data))) return true;
    // Metres become millimetres, then co-ordinate units: 2.5 at scale 1 gives 2500. If no length
    // could be read the text is empty, and the LENGTH line is left out.
    const ORNUnicodeString length =
        has_length ? FormatPcfGeneral(metres * 1000.0 * units_.CoOrdsScale()) : ORNUnicodeString();

    out_.Attribute("ADDITIONAL-ITEM").End("\n");
    const std::string code = item_code && !item_code->empty() ? *item_code : name;
    out_.Attribute("ITEM-CODE").Value(code).End("\n");
    if (!size.IsEmpty()) out_.Attribute("SIZE").Value(size).End("\n");
    if (!length.IsEmpty()) out_.Attribute("LENGTH").Value(length).End("\n");
    out_.Attribute("QUANTITY").Value(FormatPcfGeneral(quantity)).End("\n");
    return true;
  }

  HRESULT Supports() {
    ORNListValORNBaseUnknown_var supports;
    ORNListValInt points;
    if (FAILED(route_->ListRouteSupports(&supports, &points))) return E_FAIL;
    if (supports.Size() == 0) return S_OK;
    // Entry k of points belongs to support k. Lists of different size cannot be paired, so the
    // pipe fails before a support is written.
    if (supports.Size() != points.Size()) return E_FAIL;
    for (int k = 1; k <= supports.Size(); ++k) {
      ORNBaseUnknown* support = supports.At1(k).Get();
      if (support == nullptr) continue;
      ORNUnicodeString item_code;
      if (FAILED(WritePipeSupportRecord(support, route_.Get(), c_.component, c_.mapping, points.At1(k), item_code,
                                        *c_.sink)))
        return E_FAIL;
      if (c_.written_supports != nullptr) {
        ORNUnicodeString own;
        // An identifier that cannot be read is recorded as empty text instead of being skipped,
        // which keeps the three lists below at equal length with entry k of each describing the
        // same support.
        if (FAILED(ORNEnsPLMServices::GetPLMID(support, own))) own = ORNUnicodeString();
        c_.written_supports->parts.Append(supports.At1(k));
        c_.written_supports->item_codes.Append(item_code);
        c_.written_supports->ids.Append(own);
      }
    }
    return S_OK;
  }

  const mapping::RecordCall& c_;
  const RunUnits& units_;
  LineWriter out_;
  // Read once at the start of Write, so these four switches stay the same for the whole pipe.
  bool generation_ = false, message_ = false, no_length_ = false, extra3_ = false;
  ORNPtr<ORNIL3dRoute> route_;
  // Index 0 is the first end and index 1 the second, for points and sizes alike.
  geometry::PortPoints ends_;
  std::vector<geometry::RouteBendPoint> bends_;
};

}  // namespace

HRESULT WritePipeRecord(const mapping::RecordCall& call) {
  // Tested before construction, because the constructor already dereferences the sink.
  if (call.sink == nullptr) return E_INVALIDARG;
  return PipeWriter(call).Write();
}

HRESULT WriteSplitPoints(ORNBaseUnknown* pipe, const PcfSink& sink, int selection_kind) {
  LineWriter out(sink);
  // Only a null pipe or a sink that fails its check is an error. A switch that is off, a component
  // that is no route or points that cannot be read end in S_OK with nothing written.
  if (pipe == nullptr || FAILED(out.Check())) return E_INVALIDARG;
  if (!orn::sw::DomainSwitchOn(orn::sw::kPCFSplitPoint)) return S_OK;
  // A single object or a spool is drawn whole.
  if (selection_kind == ORN_SELECTION_OBJECT || selection_kind == ORN_SELECTION_SPOOL) return S_OK;
  if (!Query<ORNIL3dRoute>(pipe)) return S_OK;
  auto split = Query<ORNIEnsManagePCFSplitPoint>(pipe);
  ORNListValORNMathPoint points;
  if (!split || FAILED(split->GetSplitPoints(&points))) return S_OK;
  // Host points are millimetres, like every other point the PCF is written from.
  const double scale = sink.Units().CoOrdsScale();
  for (const ORNMathPoint& point : points) {
    out.Keyword("ISO-SPLIT-POINT").End("\n");
    (void)WriteCoOrds(point.Scaled(scale).Data(), sink);
  }
  return S_OK;
}

}  // namespace pcf
