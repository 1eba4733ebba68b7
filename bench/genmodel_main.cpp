// pcfgen-genmodel N OUT_DIR [DEMO_DIR]: writes a project of at least N
// components made of copies of the demo plant (its tables, settings and
// rules beside the model), all of whose parts classify.
// pcfgen-genmodel --synthetic N OUT_DIR: only a model.json of exactly N
// synthetic components, as the loading benchmarks read.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model_gen.h"

namespace {
bool Count(const char* text, unsigned long long& n) {
  char* end = nullptr;
  n = std::strtoull(text, &end, 10);
  return end != text && *end == '\0' && text[0] != '-';
}
}  // namespace

int main(int argc, char** argv) {
  const bool synthetic = argc > 1 && std::string(argv[1]) == "--synthetic";
  const int first = synthetic ? 2 : 1;
  const int left = argc - first;
  if (left < 2 || left > (synthetic ? 2 : 3)) {
    std::fprintf(stderr, "usage: pcfgen-genmodel N OUT_DIR [DEMO_DIR]\n       pcfgen-genmodel --synthetic N OUT_DIR\n");
    return 2;
  }
  unsigned long long n = 0;
  if (!Count(argv[first], n)) {
    std::fprintf(stderr, "pcfgen-genmodel: N must be a whole number, not '%s'\n", argv[first]);
    return 2;
  }
  const std::string out = argv[first + 1];
  std::string error;
  if (synthetic) {
    if (!pcfgen::bench::WriteModel(out, static_cast<std::size_t>(n), &error)) {
      std::fprintf(stderr, "pcfgen-genmodel: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s/model.json: %llu components\n", out.c_str(), n);
    return 0;
  }
  const std::string demo = left == 3 ? argv[first + 2] : PCFGEN_DEMO_DIR;
  std::size_t parts = 0;
  if (!pcfgen::bench::WritePlant(demo, out, static_cast<std::size_t>(n), &parts, &error)) {
    std::fprintf(stderr, "pcfgen-genmodel: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s: %zu components\n", out.c_str(), parts);
  return 0;
}
