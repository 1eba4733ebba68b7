// The hash of the host's name indexes (tables, cell texts, switches): the
// texts are short and a lookup hashes one on every call, so eight bytes a
// step, and inline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace filehost {

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const;
};

namespace text_hash_detail {

inline std::uint64_t Load8(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

inline std::uint64_t Load4(const char* p) {
  std::uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

inline std::uint64_t Mix(std::uint64_t h, std::uint64_t w) {
  h = (h ^ w) * 0xff51afd7ed558ccdULL;
  return h ^ (h >> 32);
}

}  // namespace text_hash_detail

// The last bytes are read as one word that may overlap the one before.
inline std::size_t TextHash::operator()(std::string_view text) const {
  const char* p = text.data();
  const std::size_t n = text.size();
  std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ n;
  if (n >= 8) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) h = text_hash_detail::Mix(h, text_hash_detail::Load8(p + i));
    if (i < n) h = text_hash_detail::Mix(h, text_hash_detail::Load8(p + n - 8));
  } else if (n >= 4) {
    h = text_hash_detail::Mix(h, text_hash_detail::Load4(p) | (text_hash_detail::Load4(p + n - 4) << 32));
  } else if (n > 0) {
    h = text_hash_detail::Mix(h, std::uint64_t{static_cast<unsigned char>(p[0])} |
                                     std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 |
                                     std::uint64_t{static_cast<unsigned char>(p[n - 1])} << 16);
  }
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return static_cast<std::size_t>(h);
}

}  // namespace filehost
