// Framing of the worker messages.
#include "cli/worker_messages.h"

#include <unistd.h>

#include <cerrno>

namespace pcfgen::cli {

std::string EncodeMessage(const Message& fields) {
  std::string out;
  for (const auto& field : fields) out += std::to_string(field.size()) + ':' + field;
  out += '\n';
  return out;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool MessageReader::Fill() {
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // What was taken is dropped only now, so a long run does not keep every message.
    buffer_.erase(0, start_);
    start_ = 0;
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
}

std::optional<Message> MessageReader::Next() {
  // A field longer than this is no field of ours: the other side is broken.
  constexpr std::size_t kLongestField = std::size_t{1} << 30;
  Message fields;
  std::size_t at = start_;
  while (at < buffer_.size()) {
    if (buffer_[at] == '\n') {
      start_ = at + 1;
      return fields;
    }
    std::size_t size = 0, digits = 0;
    while (at < buffer_.size() && buffer_[at] >= '0' && buffer_[at] <= '9' && size <= kLongestField) {
      size = size * 10 + static_cast<std::size_t>(buffer_[at] - '0');
      ++at;
      ++digits;
    }
    if (at == buffer_.size()) return std::nullopt;
    if (digits == 0 || buffer_[at] != ':' || size > kLongestField) {
      broken_ = true;
      return std::nullopt;
    }
    ++at;
    if (buffer_.size() - at < size) return std::nullopt;
    fields.push_back(buffer_.substr(at, size));
    at += size;
  }
  return std::nullopt;
}

std::optional<Message> MessageReader::Wait() {
  for (;;) {
    if (auto message = Next()) return message;
    if (broken_ || !Fill()) return std::nullopt;
  }
}

}  // namespace pcfgen::cli
