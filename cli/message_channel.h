// Whole messages between orvalo and its worker processes over a connected
// socket pair, and the words for how a process ended. A message is a 64-bit
// length and the bytes. Writes never raise SIGPIPE: a worker that is gone is
// an error to report, while a closed standard output still ends orvalo as it
// ends any program in a pipeline.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvalo::cli {

// Largest message accepted: far above a page's packed bitmap at the imaging
// kit's size limit, far below what a corrupted length could ask for.
constexpr uint64_t MAX_MESSAGE_BYTES = uint64_t{1} << 32;

// False when the other end is gone before everything was written.
bool WriteAll(int fd, std::span<const uint8_t> bytes);
// False at the end of the input or on an error before `bytes` is full.
bool ReadExact(int fd, std::span<uint8_t> bytes);

bool WriteMessage(int fd, std::span<const uint8_t> bytes);
bool ReadMessage(int fd, std::vector<uint8_t>& bytes);

// "exited with status 3", "ended by signal 11 (Segmentation fault)".
std::string DescribeExit(int wait_status);

}  // namespace orvalo::cli
