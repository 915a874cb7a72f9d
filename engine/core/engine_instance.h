// The record behind an engine handle.
#pragma once

#include "base/mono_bitmap.h"
#include "win32_api.h"

struct EngineInstance {
  HGLOBAL input_dib;                    // borrowed: the caller's block
  orvalo::MonoBitmap* input_bitmap;     // owned, or null
  orvalo::MonoBitmap* result_bitmap;    // owned, or null
};
