// The DLL's exports: each ordinal and its name give the same function, and it
// is the one this program was bound to by ordinal when it was loaded.
#include <gtest/gtest.h>

#include "Orvalo.h"

namespace {

template <typename Function>
const void* Address(Function* function) {
  return reinterpret_cast<const void*>(function);
}

TEST(OrdinalBinding, EachOrdinalAndItsNameGiveTheBoundFunction) {
  HMODULE module = GetModuleHandleA("Orvalo.dll");
  ASSERT_NE(module, nullptr);
  struct Export {
    const char* name;
    const void* bound;
  };
  const Export exports[] = {
      {"Orvalo_Init", Address(&Orvalo_Init)},
      {"Orvalo_Done", Address(&Orvalo_Done)},
      {"Orvalo_Run", Address(&Orvalo_Run)},
      {"Orvalo_GetPortretImage", Address(&Orvalo_GetPortretImage)},
      {"Orvalo_DestroyPortretImage", Address(&Orvalo_DestroyPortretImage)},
  };
  for (WORD ordinal = 1; ordinal <= 5; ++ordinal) {
    const Export& expected = exports[ordinal - 1];
    const void* by_ordinal = Address(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)));
    EXPECT_NE(by_ordinal, nullptr) << ordinal;
    EXPECT_EQ(by_ordinal, Address(GetProcAddress(module, expected.name))) << expected.name;
    EXPECT_EQ(by_ordinal, expected.bound) << expected.name;
  }
  EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(6)), nullptr);
}

}  // namespace
