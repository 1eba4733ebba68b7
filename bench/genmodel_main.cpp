// pcfgen-genmodel [--layout L] [--one-pipeline] N OUT_DIR [DEMO_DIR]: writes
// a project of at least N components made of copies of the demo plant (its
// tables, settings and rules beside the model), all of whose parts classify;
// with --one-pipeline all of them in one pipeline.
// pcfgen-genmodel [--layout L] --synthetic N OUT_DIR: only a model.json of
// exactly N synthetic components, as the loading benchmarks read.
// L: as-written (the default), one-line or indented (model_gen.h).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model_gen.h"

namespace {
bool Count(const char* text, unsigned long long& n) {
  char* end = nullptr;
  n = std::strtoull(text, &end, 10);
  return end != text && *end == '\0' && text[0] != '-';
}

bool LayoutOf(const std::string& name, pcfgen::bench::Layout& layout) {
  using pcfgen::bench::Layout;
  if (name == "as-written") layout = Layout::AsWritten;
  else if (name == "one-line") layout = Layout::OneLine;
  else if (name == "indented") layout = Layout::Indented;
  else return false;
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: pcfgen-genmodel [--layout as-written|one-line|indented] [--one-pipeline] N OUT_DIR [DEMO_DIR]\n"
               "       pcfgen-genmodel [--layout as-written|one-line|indented] --synthetic N OUT_DIR\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  pcfgen::bench::Layout layout = pcfgen::bench::Layout::AsWritten;
  bool synthetic = false, one_pipeline = false;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--layout") {
      if (i + 1 == args.size() || !LayoutOf(args[i + 1], layout)) return Usage();
      ++i;
    } else if (args[i] == "--synthetic") {
      synthetic = true;
    } else if (args[i] == "--one-pipeline") {
      one_pipeline = true;
    } else {
      rest.push_back(args[i]);
    }
  }
  if (rest.size() < 2 || rest.size() > (synthetic ? 2u : 3u)) return Usage();
  unsigned long long n = 0;
  if (!Count(rest[0].c_str(), n)) {
    std::fprintf(stderr, "pcfgen-genmodel: N must be a whole number, not '%s'\n", rest[0].c_str());
    return 2;
  }
  const std::string& out = rest[1];
  std::string error;
  if (synthetic) {
    if (!pcfgen::bench::WriteModel(out, static_cast<std::size_t>(n), &error, pcfgen::bench::kPartsPerPipeline,
                                   layout)) {
      std::fprintf(stderr, "pcfgen-genmodel: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s/model.json: %llu components\n", out.c_str(), n);
    return 0;
  }
  const std::string demo = rest.size() == 3 ? rest[2] : PCFGEN_DEMO_DIR;
  std::size_t parts = 0;
  if (!pcfgen::bench::WritePlant(demo, out, static_cast<std::size_t>(n), &parts, &error, layout, one_pipeline)) {
    std::fprintf(stderr, "pcfgen-genmodel: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s: %zu components\n", out.c_str(), parts);
  return 0;
}
