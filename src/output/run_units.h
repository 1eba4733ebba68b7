// The units a run writes its PCF in: filled once by the run's unit set-up
// and handed to every writer with its sink.
#pragma once

#include "host/text.h"

namespace pcf {

// Host lengths are millimetres; a unit's factor says how many of it make a metre.
inline constexpr double kMetresPerMillimetre = 0.001;

// One host millimetre in the unit of which `per_metre` make a metre: the one
// conversion of a unit factor.
constexpr double PerMillimetre(double per_metre) { return per_metre * kMetresPerMillimetre; }

struct RunUnits {
  // The PCF's unit texts ("MM", "CM", "M", "INCH"; "KG", "LBS", "POUND"),
  // empty while no set-up recognised the mapping's unit.
  ORNUnicodeString bore_text, co_ords_text, length_text, weight_text, bolt_dia_text, bolt_length_text;
  // How many of the unit make a metre; 0 while none is known.
  double bore_factor = 0.0, co_ords_factor = 0.0, length_factor = 0.0;
  // The bore unit is metric: co-ordinates get 2 decimals and a size is a
  // whole number; otherwise both get 4.
  bool metric = false;
  // The standard the unit rows were chosen by (step 2), empty for none.
  ORNUnicodeString project_standard;

  double BoreScale() const { return PerMillimetre(bore_factor); }
  double CoOrdsScale() const { return PerMillimetre(co_ords_factor); }
  double LengthScale() const { return PerMillimetre(length_factor); }
};

// True for a bore unit of "mm", "cm" or "m", letter case ignored.
bool IsMetricBoreUnit(const ORNUnicodeString& unit);

// The units the latest set-up gave. They outlive the run: the next set-up
// starts from them (a unit it does not recognise keeps its earlier text), and
// the component geometry service answers in them, as its host interface
// carries no units. Writers never read them here: the run hands them its own.
RunUnits& LatestRunUnits();

}  // namespace pcf
