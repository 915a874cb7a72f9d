// Reads and writes that go on after a signal interrupts them and after a
// partial transfer, so a message arrives whole or not at all.
#include "message_channel.h"

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvalo::cli {

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    // send may take fewer bytes than it is offered: after 3 of 8 the span shrinks to the last 5
    // and the loop goes round again.
    const ssize_t written = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<size_t>(written));
  }
  return true;
}

bool ReadExact(int fd, std::span<uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t got = read(fd, bytes.data(), bytes.size());
    if (got < 0 && errno == EINTR) continue;
    // A read of 0 is the end of the input, so a message cut short fails here; the bytes already
    // stored stay in the buffer.
    if (got <= 0) return false;
    bytes = bytes.subspan(static_cast<size_t>(got));
  }
  return true;
}

bool WriteMessage(int fd, std::span<const uint8_t> bytes) {
  // The length travels in the machine's own byte order, as ReadMessage expects: a message of 5
  // bytes is sent as 8 + 5.
  const uint64_t length = bytes.size();
  return WriteAll(fd, {reinterpret_cast<const uint8_t*>(&length), sizeof length}) &&
         WriteAll(fd, bytes);
}

bool ReadMessage(int fd, std::vector<uint8_t>& bytes) {
  uint64_t length = 0;
  // The limit is tested before the resize, so a length above it never turns into an allocation.
  if (!ReadExact(fd, {reinterpret_cast<uint8_t*>(&length), sizeof length}) ||
      length > MAX_MESSAGE_BYTES) {
    return false;
  }
  bytes.resize(static_cast<size_t>(length));
  return ReadExact(fd, bytes);
}

std::string DescribeExit(int wait_status) {
  if (WIFSIGNALED(wait_status)) {
    const int signal = WTERMSIG(wait_status);
    return "ended by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
  }
  if (WIFEXITED(wait_status)) {
    return "exited with status " + std::to_string(WEXITSTATUS(wait_status));
  }
  return "ended";
}

}  // namespace orvalo::cli
