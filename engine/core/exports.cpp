// The engine's five exports. Only Orvalo_Run takes the engine lock; an
// instance is used by one thread at a time.
#include "Orvalo.h"

#include "base/allocation.h"
#include "engine_instance.h"
#include "engine_lock.h"
#include "exchange_format.h"
#include "instance_registry.h"
#include "page_decision.h"

namespace {

// Sets the caller's field to null, so that a repeated release does nothing and
// Orvalo_GetPortretImage finds no result.
void ReleaseBitmapRecord(orvalo::MonoBitmap** record) {
  if (*record == nullptr) return;
  orvalo::ReleaseMonoBitmap(*record);
  orvalo::ReleaseMemory(*record);
  *record = nullptr;
}

}  // namespace

extern "C" {

ORVALO_API EngineInstance* ORVALO_CALL Orvalo_Init(void) {
  // The bitmap fields must start out null, because the first Run or Done hands both to
  // ReleaseBitmapRecord.
  EngineInstance* instance = orvalo::AllocateArray<EngineInstance>(1);
  if (instance != nullptr && !orvalo::RegisterInstance(instance)) {
    // Orvalo_Done would refuse an unregistered record, so it is freed here.
    orvalo::ReleaseMemory(instance);
    return nullptr;
  }
  return instance;
}

ORVALO_API void ORVALO_CALL Orvalo_Done(EngineInstance* instance) {
  if (!orvalo::IsLiveInstance(instance)) return;
  // Leaves the registry before the memory goes, so the handle is no longer live once its record is
  // freed.
  orvalo::UnregisterInstance(instance);
  ReleaseBitmapRecord(&instance->input_bitmap);
  ReleaseBitmapRecord(&instance->result_bitmap);
  orvalo::ReleaseMemory(instance);
}

ORVALO_API int32_t ORVALO_CALL Orvalo_Run(EngineInstance* instance, HGLOBAL input) {
  if (!orvalo::IsLiveInstance(instance)) return ORVALO_STATUS_BAD_INPUT;
  const orvalo::EngineLockGuard lock;
  // The previous page and result go before the new input is converted, so a Run that fails early
  // cannot leave an older result to be fetched.
  ReleaseBitmapRecord(&instance->input_bitmap);
  ReleaseBitmapRecord(&instance->result_bitmap);
  instance->input_dib = input;
  instance->input_bitmap = orvalo::DibToMonoBitmap(input);
  if (instance->input_bitmap == nullptr) return ORVALO_STATUS_BAD_INPUT;
  instance->result_bitmap = orvalo::AllocateArray<orvalo::MonoBitmap>(1);
  if (instance->result_bitmap == nullptr) return ORVALO_STATUS_NO_MEMORY;
  const int32_t status =
      orvalo::CorrectPageOrientation(instance->input_bitmap, instance->result_bitmap, nullptr);
  // A failed Run has no result: no empty page for Orvalo_GetPortretImage.
  if (status != ORVALO_STATUS_OK) ReleaseBitmapRecord(&instance->result_bitmap);
  return status;
}

ORVALO_API HGLOBAL ORVALO_CALL Orvalo_GetPortretImage(EngineInstance* instance) {
  if (!orvalo::IsLiveInstance(instance) || instance->result_bitmap == nullptr) return nullptr;
  // Each call builds a new block, which the caller gives back through Orvalo_DestroyPortretImage.
  return orvalo::MonoBitmapToDib(instance->result_bitmap);
}

ORVALO_API void ORVALO_CALL Orvalo_DestroyPortretImage(HGLOBAL image) { GlobalFree(image); }

}  // extern "C"
