// The host's geometry values and math services: points, vectors, unit
// directions, lines and the tolerance tests the geometry code relies on.
#pragma once

#include <optional>

inline constexpr double ORNPI = 3.14159265358979323846;

class ORNMathVector {
 public:
  constexpr ORNMathVector() = default;
  constexpr ORNMathVector(double x, double y, double z) : c_{x, y, z} {}

  constexpr double x() const { return c_[0]; }
  constexpr double y() const { return c_[1]; }
  constexpr double z() const { return c_[2]; }
  const double* Data() const { return c_; }

  double Dot(const ORNMathVector& o) const { return x() * o.x() + y() * o.y() + z() * o.z(); }
  ORNMathVector Cross(const ORNMathVector& o) const {
    return {y() * o.z() - z() * o.y(), z() * o.x() - x() * o.z(), x() * o.y() - y() * o.x()};
  }
  double SquaredLength() const { return Dot(*this); }
  double Length() const;
  // Angle in radians, 0 to pi; empty when either vector is zero, where no angle exists.
  std::optional<double> GetAngleTo(const ORNMathVector& other) const;

  friend ORNMathVector operator+(const ORNMathVector& a, const ORNMathVector& b) {
    return {a.x() + b.x(), a.y() + b.y(), a.z() + b.z()};
  }
  friend ORNMathVector operator-(const ORNMathVector& a, const ORNMathVector& b) {
    return {a.x() - b.x(), a.y() - b.y(), a.z() - b.z()};
  }
  friend ORNMathVector operator*(double k, const ORNMathVector& v) { return {k * v.x(), k * v.y(), k * v.z()}; }

 private:
  double c_[3] = {0, 0, 0};
};

class ORNMathPoint {
 public:
  constexpr ORNMathPoint() = default;
  constexpr ORNMathPoint(double x, double y, double z) : c_{x, y, z} {}

  constexpr double x() const { return c_[0]; }
  constexpr double y() const { return c_[1]; }
  constexpr double z() const { return c_[2]; }
  // The three co-ordinates, as the PCF point writers take them.
  const double* Data() const { return c_; }

  // Every co-ordinate times `k`: host millimetres to PCF units.
  ORNMathPoint Scaled(double k) const { return {k * x(), k * y(), k * z()}; }
  double DistanceTo(const ORNMathPoint& o) const { return (*this - o).Length(); }
  static ORNMathPoint MidPoint(const ORNMathPoint& a, const ORNMathPoint& b) {
    return {(a.x() + b.x()) * 0.5, (a.y() + b.y()) * 0.5, (a.z() + b.z()) * 0.5};
  }

  friend ORNMathVector operator-(const ORNMathPoint& a, const ORNMathPoint& b) {
    return {a.x() - b.x(), a.y() - b.y(), a.z() - b.z()};
  }
  friend ORNMathPoint operator+(const ORNMathPoint& p, const ORNMathVector& v) {
    return {p.x() + v.x(), p.y() + v.y(), p.z() + v.z()};
  }
  friend ORNMathPoint operator-(const ORNMathPoint& p, const ORNMathVector& v) {
    return {p.x() - v.x(), p.y() - v.y(), p.z() - v.z()};
  }
  friend bool operator==(const ORNMathPoint& a, const ORNMathPoint& b) {
    return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
  }

 private:
  double c_[3] = {0, 0, 0};
};

// A direction: always unit length. Made from a vector by FromVector, which
// has no answer for a zero vector; the default is the x axis.
class ORNMathDirection {
 public:
  constexpr ORNMathDirection() = default;
  static std::optional<ORNMathDirection> FromVector(const ORNMathVector& v);
  static std::optional<ORNMathDirection> FromVector(double x, double y, double z) {
    return FromVector(ORNMathVector(x, y, z));
  }

  constexpr double x() const { return v_.x(); }
  constexpr double y() const { return v_.y(); }
  constexpr double z() const { return v_.z(); }
  const double* Data() const { return v_.Data(); }
  const ORNMathVector& Vector() const { return v_; }
  ORNMathDirection Reversed() const { return ORNMathDirection(-1.0 * v_); }

  friend bool operator==(const ORNMathDirection& a, const ORNMathDirection& b) {
    return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
  }

 private:
  explicit constexpr ORNMathDirection(const ORNMathVector& unit) : v_(unit) {}
  ORNMathVector v_{1, 0, 0};
};

// The infinite line through an origin along a direction; parameters are lengths along it.
class ORNMathLine {
 public:
  ORNMathLine() = default;
  ORNMathLine(const ORNMathPoint& origin, const ORNMathDirection& direction) : origin_(origin), direction_(direction) {}
  void Set(const ORNMathPoint& origin, const ORNMathDirection& direction) {
    origin_ = origin;
    direction_ = direction;
  }
  const ORNMathPoint& GetOrigin() const { return origin_; }
  const ORNMathDirection& GetDirection() const { return direction_; }

  ORNMathPoint EvalPoint(double t) const { return origin_ + t * direction_.Vector(); }
  // The foot of the perpendicular from `p`.
  ORNMathPoint Project(const ORNMathPoint& p) const { return EvalPoint((p - origin_).Dot(direction_.Vector())); }

  // What Intersect found.
  enum class Meeting { None, One, Many };
  // Where this line and `other` meet within `tolerance`, with parameters
  // inside [low, high] on both: One gives the parameters of the meeting point
  // on each line; Many means the lines coincide; otherwise None.
  Meeting Intersect(const ORNMathLine& other, double low, double high, double tolerance, double& t_this,
                    double& t_other) const;

 private:
  ORNMathPoint origin_;
  ORNMathDirection direction_;
};

class ORNL3dMathServices {
 public:
  // Parallel or anti-parallel: the sine of the angle between them at most `tolerance`.
  // Zero vectors are parallel to nothing.
  static bool CheckIfVectorsAreParallel(const ORNMathVector& a, const ORNMathVector& b, double tolerance);
  static bool CheckIfPointsAreSame(const ORNMathPoint& a, const ORNMathPoint& b, double tolerance);
  static bool IsEqual(double a, double b, double tolerance);
  // Where a bend of `radius` meets the two straights of a corner: `line1`
  // runs into the corner, `line2` leaves it from the corner (its origin).
  // The tangent points lie `radius` x tan(turn / 2) before and after the
  // corner; a radius of 0 puts both on the corner. False, and nothing set,
  // for a negative radius or a route folding straight back.
  static bool CheckTurnRadius(const ORNMathLine& line1, const ORNMathLine& line2, double radius,
                              ORNMathPoint& tangent1, ORNMathPoint& tangent2);
};
