// The engine is reached only through its five exports, so that its verdict
// is the one every other caller of the library gets; it tells whether it
// turned the page by the result's size, which a turn makes (height + 1) by
// (width + 1).
#include "page_decision.h"

#include <cstring>
#include <memory>

#include "Orvalo.h"
#include "core/operations.h"

namespace orvalo::python {
namespace {

struct BlockFree {
  void operator()(void* block) const { GlobalFree(block); }
};
using OwnedBlock = std::unique_ptr<void, BlockFree>;

struct PortretFree {
  void operator()(void* block) const { Orvalo_DestroyPortretImage(block); }
};

struct InstanceDone {
  void operator()(EngineInstance* instance) const { Orvalo_Done(instance); }
};

constexpr size_t kHeaderWidthOffset = 4;
constexpr size_t kHeaderHeightOffset = 8;

std::string EngineStatusText(int32_t status) {
  switch (status) {
    case ORVALO_STATUS_NO_MEMORY:
      return "engine status 1: memory ran short";
    case ORVALO_STATUS_BAD_INPUT:
      return "engine status 2: the block is not a usable 1-bit packed bitmap";
    default:
      return "engine status " + std::to_string(status);
  }
}

int32_t HeaderField(const std::vector<uint8_t>& dib, size_t offset) {
  int32_t value = 0;
  if (dib.size() >= offset + sizeof value) std::memcpy(&value, dib.data() + offset, sizeof value);
  return value;
}

// A kept page keeps its size, and no page of W x H is both W x H and
// (H + 1) x (W + 1), so the two sizes together are unambiguous.
bool WasTurned(const std::vector<uint8_t>& dib, const imaging::PixelImage& page) {
  return int64_t{HeaderField(dib, kHeaderWidthOffset)} == int64_t{page.height} + 1 &&
         int64_t{HeaderField(dib, kHeaderHeightOffset)} == int64_t{page.width} + 1;
}

}  // namespace

bool RunEngineExports(const imaging::PixelImage& mono, std::vector<uint8_t>& result,
                      std::string& error) {
  result.clear();
  const OwnedBlock input(imaging::PixelsToDibBlock(mono));
  const std::unique_ptr<EngineInstance, InstanceDone> engine(Orvalo_Init());
  if (!input || !engine) {
    error = EngineStatusText(ORVALO_STATUS_NO_MEMORY);
    return false;
  }
  const int32_t status = Orvalo_Run(engine.get(), input.get());
  if (status != ORVALO_STATUS_OK) {
    error = EngineStatusText(status);
    return false;
  }
  const std::unique_ptr<void, PortretFree> page(Orvalo_GetPortretImage(engine.get()));
  const auto* bytes = page ? static_cast<const uint8_t*>(GlobalLock(page.get())) : nullptr;
  if (bytes == nullptr) {
    error = "the engine gave no result page";
    return false;
  }
  result.assign(bytes, bytes + GlobalSize(page.get()));
  GlobalUnlock(page.get());
  return true;
}

bool DecidePage(const imaging::PixelImage& mono, double min_confidence, PageDecision& decision,
                std::string& error) {
  const int32_t status = orvalo_orientation_detect(
      mono.pixels.data(), static_cast<int32_t>(mono.width), static_cast<int32_t>(mono.height),
      static_cast<int32_t>(mono.stride), 0, min_confidence, &decision.orientation);
  if (status != ORVALO_ORIENTATION_OK) {
    error = orvalo_orientation_status_text(status);
    return false;
  }
  std::vector<uint8_t> engine_page;
  if (!RunEngineExports(mono, engine_page, error)) return false;
  decision.on_side = WasTurned(engine_page, mono);
  return true;
}

}  // namespace orvalo::python
