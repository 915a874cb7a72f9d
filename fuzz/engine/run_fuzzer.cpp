// The fuzzer's bytes are the input block, exactly: its header may claim any
// size, bit count and palette, and the block may be shorter or longer than
// the rows it claims. Every Run must end with a status, and a result the
// caller can read back whole.
#include <cstdint>
#include <cstring>

#include "Orvalo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HGLOBAL input = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (input == nullptr) return 0;
  if (size > 0) {
    std::memcpy(GlobalLock(input), data, size);
    GlobalUnlock(input);
  }
  EngineInstance* engine = Orvalo_Init();
  const int32_t status = Orvalo_Run(engine, input);
  if (status < 0 || status > 2) __builtin_trap();
  HGLOBAL result = Orvalo_GetPortretImage(engine);
  if (result != nullptr) {
    // Read every byte of the result, so a short or wrong block shows.
    const auto* bytes = static_cast<const volatile uint8_t*>(GlobalLock(result));
    uint8_t sum = 0;
    for (SIZE_T i = 0; i < GlobalSize(result); ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
    (void)sum;
    GlobalUnlock(result);
  } else if (status == ORVALO_STATUS_OK) {
    __builtin_trap();  // a successful Run always has a result
  }
  Orvalo_DestroyPortretImage(result);
  Orvalo_Done(engine);
  GlobalFree(input);
  return 0;
}
