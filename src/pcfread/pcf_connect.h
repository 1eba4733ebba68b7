// Disconnected ends: consecutive components of a pipeline whose ends do not
// meet. The rule, as docs/lint.md states it for `pcfgen lint`:
//
// A pipeline is the records from one PIPELINE-REFERENCE to the next (or to
// MATERIALS). Its run components are its component records with at least
// one END-POINT, in file order; the records without END-POINTs (set-ons,
// supports, joint welds at CO-ORDS, bolts, messages, split points,
// insulation and end connections) neither break a run nor continue it.
// Two run components meet when an END-POINT, BRANCH1-POINT or BRANCH2-POINT
// of one lies within the tolerance of one of the other; a teed bend's
// BRANCH1-POINT lies on the bend's axis, so a branch set onto its outside
// meets it within the bend's bore more. A set-on (a record with a
// CENTRE-POINT and a BRANCH1-POINT but no END-POINT) joins the run
// component whose END-POINTs its CENTRE-POINT lies between, within the
// tolerance, and whatever meets its BRANCH1-POINT.
//
// An END-CONNECTION-PIPELINE or END-CONNECTION-EQUIPMENT stands for the
// piping beyond it: every component that meets its CO-ORDS is joined to
// every other that meets one.
//
// Each run component must meet the one before it, or else be joined to a
// component before it through the rest of the pipeline: a branch begun at
// a tee or set-on, a leg begun again from an earlier point, a set-on
// written after its branch, a line that leaves at one end connection and
// comes back at another. A component off on its own is named once.
// A record with a line that could not be read, of an unknown keyword or
// with more or fewer END-POINTs than its kind has ends the run without a
// check on either side.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "pcfread/pcf_reader.h"

namespace pcfread {

// `tolerance` is in the file's co-ordinate units; `unit` names them in the
// messages ("MM"; "co-ordinate units" when the header declares none).
std::vector<PcfError> CheckEndsMeet(const PcfDocument& doc, const std::string& file, double tolerance,
                                    const std::string& unit, const std::set<std::size_t>& damaged = {});

// `value` with at most four decimals and no trailing zeros, whatever the
// locale: "1", "0.0394".
std::string FormatLength(double value);

}  // namespace pcfread
