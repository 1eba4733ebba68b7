// Two PCFs compared record by record: keywords (with the header's and the
// materials' values), points, bores, end styles and item codes, in order.
// Dates, file names and other attribute lines are not compared.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace import_test {

testing::AssertionResult SameRecords(const std::string& actual, const std::string& expected);

// Where the records differ, each record as the facts compared of it ("PIPE |
// END-POINT 0 0 0 100 [BW] | ..."): "- " one only `expected` has, "+ " one
// only `actual` has, in order, fewest first; empty when SameRecords holds.
// Both are read whole: what the reader passes over is not compared.
std::vector<std::string> RecordDiff(const std::string& actual, const std::string& expected);

}  // namespace import_test
