/* Movable global memory blocks with the Win32 names and signatures.
 *
 * Packed bitmaps cross between the engine and its callers in these blocks.
 * A handle is an opaque tag, never an address: a handle that does not name a
 * live block (null, freed, made up) locks to null, has size 0 and cannot be
 * freed, so a caller's mistake never becomes a wild read. Handles are never
 * reused, so a stale handle cannot reach a newer block. Thread-safe.
 *
 * Callers include this through Orvalo.h beside their platform's own headers,
 * so it declares no type those commonly define (X11's Xmd.h has its own
 * BOOL): GlobalUnlock returns int, which is what BOOL is on Windows. */
#ifndef ORVALO_PLATFORM_GLOBAL_MEMORY_H
#define ORVALO_PLATFORM_GLOBAL_MEMORY_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* HANDLE;
typedef HANDLE HGLOBAL;
typedef void* LPVOID;
typedef unsigned int UINT;
typedef size_t SIZE_T;

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

/* A new block of the given size, or null. Blocks are always zero-filled:
 * GMEM_ZEROINIT is accepted and implied. */
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);

/* The block's first byte, counting one more lock; null for a handle that is
 * not a live block and for a block of 0 bytes. */
LPVOID GlobalLock(HGLOBAL block);

/* Counts one lock off. Non-zero while the block stays locked; zero once it is
 * unlocked, and zero for a handle that is not a live block. */
int GlobalUnlock(HGLOBAL block);

/* Frees the block (locked or not). Null on success; the handle itself when it
 * does not name a live block, which is left as it was. */
HGLOBAL GlobalFree(HGLOBAL block);

/* The block's size in bytes; 0 for a handle that is not a live block. */
SIZE_T GlobalSize(HGLOBAL block);

#ifdef __cplusplus
}
#endif

#endif
