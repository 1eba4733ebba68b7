// The messages between `pcfgen generate --each-pipeline` and its worker
// processes, over pipes: a message is a list of text fields, each written as
// its byte count, ':' and its bytes, and ends with a line end, so a field may
// hold any text (error texts run over several lines).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pcfgen::cli {

using Message = std::vector<std::string>;

std::string EncodeMessage(const Message& fields);

// Writes all of `data`, going on after interruptions; false on any other error.
bool WriteAll(int fd, std::string_view data);

// The messages arriving on a file descriptor.
class MessageReader {
 public:
  explicit MessageReader(int fd) : fd_(fd) {}

  // One read of what has arrived; false at end of file or on an error.
  bool Fill();
  // The next whole message received, if any; a broken one makes Broken() true.
  std::optional<Message> Next();
  // Reads until a whole message is in; empty at end of file, on an error or
  // on a broken message.
  std::optional<Message> Wait();
  bool Broken() const { return broken_; }

 private:
  int fd_;
  std::string buffer_;
  std::size_t start_ = 0;
  bool broken_ = false;
};

}  // namespace pcfgen::cli
