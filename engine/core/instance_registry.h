// The live engine instances. Handles come from callers, so every export
// checks that a handle names a live instance before it touches the record: a
// null, ended or made-up handle fails instead of crashing.
#pragma once

struct EngineInstance;

namespace orvalo {

// False when the registry cannot grow (memory short).
bool RegisterInstance(EngineInstance* instance);
void UnregisterInstance(EngineInstance* instance);
bool IsLiveInstance(EngineInstance* instance);

}  // namespace orvalo
