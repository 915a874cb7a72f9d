// Packed bitmaps as they arrive in a global memory block (from the engine or
// a caller): arbitrary bytes in a block of exactly their size.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cx_image.h"
#include "fuzz_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvalo::imaging::fuzzing::SetUpOnce();
  HGLOBAL block = GlobalAlloc(GHND, size);
  if (block == nullptr) return 0;
  if (size > 0) {
    void* bytes = GlobalLock(block);
    std::memcpy(bytes, data, size);
    GlobalUnlock(block);
  }
  CxImage image;
  image.CreateFromHANDLE(block);
  GlobalFree(block);
  return 0;
}
