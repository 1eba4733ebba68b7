// Test helper started by ORNStartProcess: writes its arguments (argv[0]
// included) and the PCFGEN_PROBE variable to the file named by argv[1],
// each followed by a NUL, then exits with the status given in argv[2].
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 3) return 100;
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) return 101;
  for (int i = 0; i < argc; ++i) {
    std::fputs(argv[i], out);
    std::fputc('\0', out);
  }
  const char* probe = std::getenv("PCFGEN_PROBE");
  std::fputs(probe != nullptr ? probe : "(unset)", out);
  std::fputc('\0', out);
  std::fclose(out);
  return std::atoi(argv[2]);
}
