// The floor the scale benchmark holds `pcfgen pcf` against, measured inside
// one process so neither start-up nor the page cache counts:
//   scale_probe parse FILE RUNS   read FILE into one buffer and parse it with simdjson
//   scale_probe write FILE RUNS   write the bytes of FILE (held in memory) with one buffered write
// Prints the median of RUNS runs in seconds.
#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

bool ReadAll(const char* path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return static_cast<bool>(in) || in.eof();
}

double Parse(const char* path) {
  const auto start = Clock::now();
  simdjson::padded_string text;
  if (simdjson::padded_string::load(path).get(text) != simdjson::SUCCESS) {
    std::fprintf(stderr, "scale_probe: cannot read %s\n", path);
    std::exit(1);
  }
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (parser.parse(text).get(root) != simdjson::SUCCESS) {
    std::fprintf(stderr, "scale_probe: %s is not JSON\n", path);
    std::exit(1);
  }
  return Seconds(start);
}

double Write(const std::string& bytes, const std::string& out) {
  const auto start = Clock::now();
  std::FILE* f = std::fopen(out.c_str(), "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "scale_probe: cannot write %s\n", out.c_str());
    std::exit(1);
  }
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: scale_probe parse|write FILE RUNS\n");
    return 2;
  }
  const std::string what = argv[1];
  const int runs = std::max(1, std::atoi(argv[3]));
  std::vector<double> times;
  if (what == "parse") {
    for (int i = 0; i < runs; ++i) times.push_back(Parse(argv[2]));
  } else if (what == "write") {
    std::string bytes;
    if (!ReadAll(argv[2], bytes)) {
      std::fprintf(stderr, "scale_probe: cannot read %s\n", argv[2]);
      return 1;
    }
    const std::string out = std::string(argv[2]) + ".probe";
    for (int i = 0; i < runs; ++i) times.push_back(Write(bytes, out));
    std::remove(out.c_str());
  } else {
    std::fprintf(stderr, "usage: scale_probe parse|write FILE RUNS\n");
    return 2;
  }
  std::sort(times.begin(), times.end());
  std::printf("%.4f\n", times[times.size() / 2]);
  return 0;
}
