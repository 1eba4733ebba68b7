// pcfgen-genmodel N OUT_DIR: writes a generated model.json of N components.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model_gen.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pcfgen-genmodel N OUT_DIR\n");
    return 2;
  }
  char* end = nullptr;
  const unsigned long long n = std::strtoull(argv[1], &end, 10);
  if (end == argv[1] || *end != '\0' || argv[1][0] == '-') {
    std::fprintf(stderr, "pcfgen-genmodel: N must be a whole number, not '%s'\n", argv[1]);
    return 2;
  }
  std::string error;
  if (!pcfgen::bench::WriteModel(argv[2], static_cast<std::size_t>(n), &error)) {
    std::fprintf(stderr, "pcfgen-genmodel: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s/model.json: %llu components\n", argv[2], n);
  return 0;
}
