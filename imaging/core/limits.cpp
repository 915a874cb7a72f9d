// The process-wide size limit, kept in an atomic so that a fuzzer or a test
// can lower it while readers run on other threads.
#include "core/limits.h"

#include <atomic>

namespace orvalo::imaging {

namespace {

// Bytes per pixel in the widest layout (blue, green, red, alpha).
constexpr uint64_t kWidestPixelBytes = 4;

std::atomic<uint64_t> g_max_pixels{kDefaultMaxPixels};

}  // namespace

uint64_t MaxImagePixels() { return g_max_pixels.load(std::memory_order_relaxed); }

uint64_t MaxAllocationBytes() { return MaxImagePixels() * kWidestPixelBytes; }

void SetMaxImagePixels(uint64_t pixels) {
  g_max_pixels.store(pixels == 0 ? kDefaultMaxPixels : pixels, std::memory_order_relaxed);
}

bool CheckImageSize(uint64_t width, uint64_t height, std::string& error) {
  if (width == 0 || height == 0) {
    error = "Image has no pixels: " + std::to_string(width) + " x " + std::to_string(height);
    return false;
  }
  const uint64_t limit = MaxImagePixels();
  if (width > limit || height > limit || width * height > limit) {
    error = "Image too large: " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels, over the limit of " + std::to_string(limit) + " pixels";
    return false;
  }
  return true;
}

bool CheckAllocation(uint64_t bytes, std::string& error) {
  const uint64_t limit = MaxAllocationBytes();
  if (bytes > limit) {
    error = "Image data too large: " + std::to_string(bytes) + " bytes, over the limit of " +
            std::to_string(limit) + " bytes";
    return false;
  }
  return true;
}

}  // namespace orvalo::imaging
