// Geometry values and math services of the host.
#include "host/geometry_math.h"

#include <cmath>

// Builds angle, parallelism, line-meeting and bend-tangent tests on unit directions. GetAngleTo
// and CheckIfVectorsAreParallel normalise both inputs through FromVector first, so length does not
// affect the result and a zero vector gives no angle or false. Intersect and CheckTurnRadius take
// lines whose directions are already unit vectors, so the parameters they work with are lengths.
double ORNMathVector::Length() const { return std::sqrt(SquaredLength()); }

std::optional<double> ORNMathVector::GetAngleTo(const ORNMathVector& other) const {
  const auto a = ORNMathDirection::FromVector(*this);
  const auto b = ORNMathDirection::FromVector(other);
  if (!a || !b) return std::nullopt;
  // atan2 stays exact near 0 and pi, where acos of a rounded cosine loses digits or leaves its domain.
  return std::atan2(a->Vector().Cross(b->Vector()).Length(), a->Vector().Dot(b->Vector()));
}

std::optional<ORNMathDirection> ORNMathDirection::FromVector(const ORNMathVector& v) {
  const double length = v.Length();
  // The negated comparison also turns away NaN, which a plain length <= 0.0 would let through.
  if (!(length > 0.0) || !std::isfinite(length)) return std::nullopt;
  // A vector already of unit length keeps its exact components.
  if (v.SquaredLength() == 1.0) return ORNMathDirection(v);
  return ORNMathDirection((1.0 / length) * v);
}

ORNMathLine::Meeting ORNMathLine::Intersect(const ORNMathLine& other, double low, double high, double tolerance,
                                            double& t_this, double& t_other) const {
  const ORNMathVector& d1 = direction_.Vector();
  const ORNMathVector& d2 = other.direction_.Vector();
  const ORNMathVector w = origin_ - other.origin_;
  const double b = d1.Dot(d2);
  const double denominator = 1.0 - b * b;
  // For unit directions the denominator is the squared sine of the angle between the lines, so the
  // tolerance is squared too: 0.01 compares against 0.0001. Many comes back without a look at low
  // and high, and leaves t_this and t_other unset.
  if (denominator <= tolerance * tolerance) {
    // Parallel: they meet everywhere or nowhere.
    const ORNMathVector off = w - w.Dot(d2) * d2;
    return off.Length() <= tolerance ? Meeting::Many : Meeting::None;
  }
  const double d = d1.Dot(w);
  const double e = d2.Dot(w);
  const double s = (b * e - d) / denominator;
  const double t = (e - b * d) / denominator;
  if (s < low || s > high || t < low || t > high) return Meeting::None;
  // Skew lines also have closest points at s and t; only the gap between those points tells
  // whether the lines meet.
  if (EvalPoint(s).DistanceTo(other.EvalPoint(t)) > tolerance) return Meeting::None;
  t_this = s;
  t_other = t;
  return Meeting::One;
}

bool ORNL3dMathServices::CheckIfVectorsAreParallel(const ORNMathVector& a, const ORNMathVector& b, double tolerance) {
  const auto da = ORNMathDirection::FromVector(a);
  const auto db = ORNMathDirection::FromVector(b);
  if (!da || !db) return false;
  return da->Vector().Cross(db->Vector()).Length() <= tolerance;
}

bool ORNL3dMathServices::CheckIfPointsAreSame(const ORNMathPoint& a, const ORNMathPoint& b, double tolerance) {
  return a.DistanceTo(b) <= tolerance;
}

bool ORNL3dMathServices::IsEqual(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

bool ORNL3dMathServices::CheckTurnRadius(const ORNMathLine& line1, const ORNMathLine& line2, double radius,
                                         ORNMathPoint& tangent1, ORNMathPoint& tangent2) {
  if (!(radius >= 0.0)) return false;
  const ORNMathVector& in = line1.GetDirection().Vector();
  const ORNMathVector& out = line2.GetDirection().Vector();
  const auto turned = in.GetAngleTo(out);
  // Near a turn of pi, tan(turn / 2) grows without bound.
  if (!turned || ORNPI - *turned < 1e-9) return false;
  const double turn = *turned;
  // A 90 degree turn with radius 100 gives 100 x tan(45 degrees) = 100 along each leg; a straight
  // run gives 0.
  const double along = radius * std::tan(turn / 2.0);
  const ORNMathPoint& corner = line2.GetOrigin();
  tangent1 = corner - along * in;
  tangent2 = corner + along * out;
  return true;
}
