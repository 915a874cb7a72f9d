/* Orvalo: the page-orientation engine.
 *
 * A caller hands the engine one black-and-white page and gets it back upright:
 * a page that lies on its side (its text running down the columns) is turned
 * by 270 degrees, any other page is copied unchanged.
 *
 * Calling order: Orvalo_Init; any number of Orvalo_Run, each followed by any
 * number of Orvalo_GetPortretImage; every block returned is freed with
 * Orvalo_DestroyPortretImage once its picture has been taken out (blocks may
 * outlive the instance); finally Orvalo_Done. An instance is used by one
 * thread at a time; Runs of different instances are serialised inside the
 * engine.
 *
 * Exchange format, both directions: one movable global memory block holding a
 * packed 1-bit device-independent bitmap, integers little-endian:
 *
 *   offset  size  field            written by the engine   read by the engine
 *   0       4     biSize           40                      -
 *   4       4     biWidth          width                   |value| is the width
 *   8       4     biHeight         height (positive)       |value| is the height
 *   12      2     biPlanes         1                       -
 *   14      2     biBitCount       1                       must be 1
 *   16      4     biCompression    0                       -
 *   20      4     biSizeImage      height * stride         -
 *   24..39        other fields     0 / 0 / 2 / 2           -
 *   40      4     palette entry 0  blue, green, red, 0     blue, green, red
 *   44      4     palette entry 1  blue, green, red, 0     -
 *   48            pixel rows       height * stride bytes   height * stride bytes
 *
 * stride = 4 * ((width + 31) / 32): every row fills whole 32-bit words. Pixel x
 * of a row is bit 7 - (x % 8) of byte x / 8 (the most significant bit is the
 * leftmost pixel). Rows follow each other without gaps in the order they lie
 * in the block; for the usual positive biHeight the first row is the bottom
 * row as displayed.
 *
 * Palette: when entry 0 is pure black (blue, green and red all 0), bit value 0
 * is ink and 1 is paper; otherwise bit value 1 is ink. The result's palette
 * says the same with exactly black and white entries.
 *
 * A page that is kept comes back byte for byte, padding bits included. A
 * turned page is (height + 1) pixels wide and (width + 1) rows high, with
 * paper in its padding bits.
 *
 * An input block shorter than 48 + height * stride bytes, or whose size does
 * not fit 32-bit arithmetic, is refused like any other unusable input. */
#ifndef ORVALO_H
#define ORVALO_H

#include <stdint.h>

#ifdef _WIN32
#include <windows.h>
#define ORVALO_CALL WINAPI
#ifdef ORVALO_BUILDING_LIBRARY
#define ORVALO_API /* Orvalo.def names the exports and their ordinals */
#else
#define ORVALO_API __declspec(dllimport)
#endif
#else
#include "global_memory.h"
#define ORVALO_CALL
#define ORVALO_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Statuses of Orvalo_Run. */
#define ORVALO_STATUS_OK 0        /* the page was processed; the result is ready */
#define ORVALO_STATUS_NO_MEMORY 1 /* memory ran short, or the page is beyond the
                                     engine's bounds (a side over 2^20 pixels,
                                     more than 2^25 ink runs); no result page */
#define ORVALO_STATUS_BAD_INPUT 2 /* the block is not a usable 1-bit packed bitmap */

/* The record behind an instance handle; opaque to callers. */
typedef struct EngineInstance EngineInstance;

/* Ordinal 1: a new, empty instance, or null when memory is short. */
ORVALO_API EngineInstance* ORVALO_CALL Orvalo_Init(void);

/* Ordinal 2: ends an instance and frees what it holds. Null does nothing. */
ORVALO_API void ORVALO_CALL Orvalo_Done(EngineInstance* instance);

/* Ordinal 3: corrects the page in the input block, which stays the caller's.
 * Returns an ORVALO_STATUS_ value; a null instance gives
 * ORVALO_STATUS_BAD_INPUT. */
ORVALO_API int32_t ORVALO_CALL Orvalo_Run(EngineInstance* instance, HGLOBAL input);

/* Ordinal 4: the corrected page of the last Run as a new block owned by the
 * caller, or null when that Run produced no result. */
ORVALO_API HGLOBAL ORVALO_CALL Orvalo_GetPortretImage(EngineInstance* instance);

/* Ordinal 5: frees a block returned by Orvalo_GetPortretImage. */
ORVALO_API void ORVALO_CALL Orvalo_DestroyPortretImage(HGLOBAL image);

#ifdef __cplusplus
}
#endif

#endif
