// Live blocks are kept in a table keyed by handle, so every call can tell a
// live handle from anything else before it touches memory.
#include "global_memory.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace {

struct Block {
  void* data;
  SIZE_T size;
  unsigned locks;
};

struct BlockTable {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, Block> blocks;
  std::uintptr_t next_serial = 1;
};

// Never destroyed: blocks may be freed from other libraries' static
// destructors after this one's would have run.
BlockTable& Table() {
  static BlockTable* table = new BlockTable;
  return *table;
}

// Serials step by 16 and keep the low bits set, so a handle is never a valid
// aligned address and never 0.
std::uintptr_t HandleOf(std::uintptr_t serial) { return (serial << 4) | 0x6; }

}  // namespace

extern "C" {

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  (void)flags;
  void* data = nullptr;
  if (bytes > 0) {
    data = std::calloc(1, bytes);
    if (data == nullptr) return nullptr;
  }
  BlockTable& table = Table();
  std::lock_guard<std::mutex> guard(table.mutex);
  const std::uintptr_t handle = HandleOf(table.next_serial++);
  try {
    table.blocks.emplace(handle, Block{data, bytes, 0});
  } catch (...) {
    std::free(data);
    return nullptr;
  }
  return reinterpret_cast<HGLOBAL>(handle);
}

LPVOID GlobalLock(HGLOBAL block) {
  BlockTable& table = Table();
  std::lock_guard<std::mutex> guard(table.mutex);
  auto found = table.blocks.find(reinterpret_cast<std::uintptr_t>(block));
  if (found == table.blocks.end() || found->second.data == nullptr) return nullptr;
  ++found->second.locks;
  return found->second.data;
}

int GlobalUnlock(HGLOBAL block) {
  BlockTable& table = Table();
  std::lock_guard<std::mutex> guard(table.mutex);
  auto found = table.blocks.find(reinterpret_cast<std::uintptr_t>(block));
  if (found == table.blocks.end() || found->second.locks == 0) return 0;
  return --found->second.locks > 0 ? 1 : 0;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  void* data = nullptr;
  {
    BlockTable& table = Table();
    std::lock_guard<std::mutex> guard(table.mutex);
    auto found = table.blocks.find(reinterpret_cast<std::uintptr_t>(block));
    if (found == table.blocks.end()) return block;
    data = found->second.data;
    table.blocks.erase(found);
  }
  std::free(data);
  return nullptr;
}

SIZE_T GlobalSize(HGLOBAL block) {
  BlockTable& table = Table();
  std::lock_guard<std::mutex> guard(table.mutex);
  auto found = table.blocks.find(reinterpret_cast<std::uintptr_t>(block));
  return found == table.blocks.end() ? 0 : found->second.size;
}

}  // extern "C"
