// The packed data: gzip that zlib reads back, base64 as RFC 4648 writes it.
#include <gtest/gtest.h>
#include <zlib.h>

#include "report/payload.h"

namespace report {
namespace {

TEST(Base64, TheStandardVectors) {
  const std::pair<const char*, const char*> cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                                       {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                                       {"foobar", "Zm9vYmFy"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(Base64(in), out) << in;
  // The length is given because the third byte is a NUL, which would end a plain literal. FF FE 00
  // splits into the six-bit values 63, 63, 56 and 0, which are the digits /, /, 4 and A.
  EXPECT_EQ(Base64(std::string("\xFF\xFE\x00", 3)), "//4A");
}

TEST(Gzip, ReadsBackWhole) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "PIPE\n    END-POINT " + std::to_string(i) + " 0 0 100\n";
  const std::string packed = Gzip(text);
  ASSERT_FALSE(packed.empty());
  EXPECT_LT(packed.size(), text.size() / 5);
  EXPECT_EQ(packed.substr(0, 2), "\x1F\x8B");  // a gzip member, as DecompressionStream("gzip") takes it
  z_stream z{};
  // 15 is zlib's largest window; adding 16 makes it accept a gzip wrapper and nothing else.
  ASSERT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
  // Sixteen spare bytes let a text that came back too long show up in total_out instead of
  // stopping at the buffer's end.
  std::string out(text.size() + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // Z_STREAM_END also means that the checksum and length in the gzip trailer matched.
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  inflateEnd(&z);
  EXPECT_EQ(out, text);
}

}  // namespace
}  // namespace report
