/*
 * Keeps the set of live handles behind one mutex, so that threads can register, check and remove
 * instances at the same time. Handles are compared by address and not dereferenced, so a made-up
 * one can be looked up too.
 */
#include "instance_registry.h"

#include <mutex>
#include <unordered_set>

namespace orvalo {

namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_set<EngineInstance*> live;
};

// Never destroyed: instances may be ended from static destructors of callers.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

bool RegisterInstance(EngineInstance* instance) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.mutex);
  // Growing the set can throw, and the exception must not leave through the extern "C" export that
  // registers the instance.
  try {
    registry.live.insert(instance);
  } catch (...) {
    return false;
  }
  return true;
}

void UnregisterInstance(EngineInstance* instance) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.mutex);
  registry.live.erase(instance);
}

bool IsLiveInstance(EngineInstance* instance) {
  if (instance == nullptr) return false;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.mutex);
  return registry.live.count(instance) != 0;
}

}  // namespace orvalo
