// Two PCFs compared record by record: keywords (with the header's and the
// materials' values), points, bores, end styles and item codes, in order.
// Dates, file names and other attribute lines are not compared.
#pragma once

#include <string>

#include <gtest/gtest.h>

namespace import_test {

testing::AssertionResult SameRecords(const std::string& actual, const std::string& expected);

}  // namespace import_test
