// Two PCFs compared record by record: the one a project was imported from
// and the one the project's run writes, per keyword what was kept, what
// changed and what was lost or added.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "pcfread/pcf_reader.h"

namespace pcfimport {

// Why the import could not keep a record or a line: by its line in the PCF
// (the negative of a record's line for the SKEY and other lines it has not),
// and for records the run adds, by their keyword.
struct Reasons {
  std::map<int, std::string> at_line;
  std::map<std::string, std::string> added;
  std::map<std::string, std::string> added_lines;  // by label: why the run writes lines the records have not
  // By a record's line and a label: why the run writes that line the record has not.
  std::map<std::pair<int, std::string>, std::string> added_line_at;
};

// One kind of change of one keyword: how many records, the first one's line
// (in the PCF compared, or in the run's PCF for an added record) and what.
struct Difference {
  std::string what;
  int count = 0;
  int first_line = 0;
};

struct KeywordTally {
  std::string keyword;
  int kept = 0;
  std::vector<Difference> changed, lost, added;
};

struct Comparison {
  std::vector<KeywordTally> keywords;  // in order of first appearance, the PCF's before the run's
  // Nothing changed, lost or added.
  bool Whole() const;
};

// Matches the records of `again` to those of `original`: the same keyword,
// points within half the last decimal of either line, the same bores, end
// texts, SKEY and attribute lines (in any order; the header's date and file
// name are the run's own). `reasons` explain what is lost.
Comparison ComparePcfs(const pcfread::PcfDocument& original, const pcfread::PcfDocument& again,
                       const Reasons& reasons);

// "kept: 3 PIPE", "changed: 1 ELBOW (ANGLE 9003 for 9000; first at FILE:40)", ...
std::string RenderComparison(const Comparison& comparison, const std::string& file, const std::string& again_file);

// How far apart two co-ordinates written with `decimals_a` and `decimals_b`
// decimals may be and still stand for the same value: half the last decimal
// of the coarser line, and of the finer where it is finer, as it is rounded too.
double PointTolerance(int decimals_a, int decimals_b);

}  // namespace pcfimport
