// The engine's page is the exports' page (RunEngineExports); its verdict and
// blocks come from the entry the exports themselves call, which counts rows
// from the page's bottom row as displayed: the rows are turned over on the
// way in and the blocks on the way out.
#include "page_verdicts.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "Orvalo.h"
#include "operations/operations.h"
#include "core/page_decision.h"
#include "base/status.h"
#include "layout/page_blocks.h"

namespace orvalo::python {
namespace {

struct BlockFree {
  void operator()(void* block) const { GlobalFree(block); }
};
using OwnedBlock = std::unique_ptr<void, BlockFree>;

// The result page goes back through the engine's own export, unlike the input block, which is
// freed with GlobalFree.
struct PortretFree {
  void operator()(void* block) const { Orvalo_DestroyPortretImage(block); }
};

struct InstanceDone {
  void operator()(EngineInstance* instance) const { Orvalo_Done(instance); }
};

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

// The kit's rows (top first, bit 0 ink) as the engine's record, bottom first.
int32_t EngineBitmap(const imaging::PixelImage& mono, MonoBitmap* bitmap) {
  const int64_t bytes = static_cast<int64_t>(mono.stride) * mono.height;
  // The product is taken in 64 bits so that the test itself cannot wrap: a stride of 50,000 over
  // 50,000 rows is 2,500,000,000 bytes, above INT32_MAX, and is refused although each factor fits.
  if (mono.width > INT32_MAX || mono.height > INT32_MAX || bytes > INT32_MAX) {
    return ORVALO_STATUS_BAD_INPUT;
  }
  const auto height = static_cast<int32_t>(mono.height);
  const int32_t status = CreateMonoBitmap(height, static_cast<int32_t>(mono.width),
                                          static_cast<int32_t>(mono.stride), 1, bitmap);
  if (status != STATUS_OK) return status;
  for (int32_t y = 0; y < height; ++y) {
    // With three rows, engine row 0 receives page row 2 and engine row 2 page row 0. The offset is
    // computed in 64 bits.
    std::memcpy(bitmap->row0 + int64_t{y} * bitmap->stride,
                mono.Row(static_cast<uint32_t>(height - 1 - y)), mono.stride);
  }
  return STATUS_OK;
}

void TakeBlocks(const PageBlockList& blocks, int32_t height, std::vector<EngineBlock>& taken) {
  taken.reserve(static_cast<size_t>(blocks.count));
  for (int32_t k = 0; k < blocks.count; ++k) {
    const PageBlock& block = blocks.items[k];
    // Turning the rows over swaps the roles of the two edges. On a page 100 high, engine rows 10
    // to 29 become displayed rows 70 to 89, so the new top comes from the old bottom. The order of
    // the blocks is kept, which keeps deciding_block valid as an index.
    taken.push_back({block.kind == BLOCK_KIND_TEXT, block.left, height - 1 - block.bottom,
                     block.right, height - 1 - block.top});
  }
}

int32_t RunEngineEntry(const imaging::PixelImage& mono, bool with_blocks,
                       PageDecision& decision) {
  OwnedMonoBitmap page;
  int32_t status = EngineBitmap(mono, page.get());
  if (status != STATUS_OK) return status;
  OwnedMonoBitmap result;
  PageRunDetails details{};
  status = CorrectPageOrientation(page.get(), result.get(), &details);
  if (status != STATUS_OK) return status;
  if (with_blocks) {
    // The height is that of the page passed in, not of `result`, whose sides may have been
    // exchanged by a turn.
    TakeBlocks(details.blocks, page.get()->height, decision.blocks);
    decision.deciding_block = details.deciding_block;
  }
  // This runs whether or not the blocks were wanted, and only after TakeBlocks has copied them.
  ReleasePageBlocks(&details.blocks);
  decision.on_side = details.landscape;
  return STATUS_OK;
}

}  // namespace

bool RunEngineExports(const imaging::PixelImage& mono, std::vector<uint8_t>& result,
                      std::string& error) {
  result.clear();
  const OwnedBlock input(imaging::PixelsToDibBlock(mono));
  const std::unique_ptr<EngineInstance, InstanceDone> engine(Orvalo_Init());
  // A null from either call is reported as a shortage of memory; there is no status to read at
  // this point.
  if (!input || !engine) {
    error = EngineStatusText(ORVALO_STATUS_NO_MEMORY);
    return false;
  }
  const int32_t status = Orvalo_Run(engine.get(), input.get());
  if (status != ORVALO_STATUS_OK) {
    error = EngineStatusText(status);
    return false;
  }
  // Declared after `engine`, so the result page is destroyed before Orvalo_Done ends the instance
  // it came from.
  const std::unique_ptr<void, PortretFree> page(Orvalo_GetPortretImage(engine.get()));
  const auto* bytes = page ? static_cast<const uint8_t*>(GlobalLock(page.get())) : nullptr;
  if (bytes == nullptr) {
    error = "the engine gave no result page";
    return false;
  }
  // The bytes are copied while the block is still locked; the pointer must not be used after
  // GlobalUnlock.
  result.assign(bytes, bytes + GlobalSize(page.get()));
  GlobalUnlock(page.get());
  return true;
}

bool DecidePage(const imaging::PixelImage& mono, double min_confidence, bool with_blocks,
                PageDecision& decision, std::string& error) {
  const int32_t status = orvalo_orientation_detect(
      mono.pixels.data(), static_cast<int32_t>(mono.width), static_cast<int32_t>(mono.height),
      static_cast<int32_t>(mono.stride), 0, min_confidence, &decision.orientation);
  if (status != ORVALO_ORIENTATION_OK) {
    error = orvalo_orientation_status_text(status);
    return false;
  }
  // The orientation is already stored in `decision` by now. If the engine fails, the function
  // still returns false, so callers must not use a half-filled decision.
  const int32_t engine_status = RunEngineEntry(mono, with_blocks, decision);
  if (engine_status != STATUS_OK) {
    error = EngineStatusText(engine_status);
    return false;
  }
  return true;
}

}  // namespace orvalo::python
