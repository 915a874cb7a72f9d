/* What the drivers that time Orvalo beside the peer share: clocks, medians,
 * the folder's PBM pages, and a page's bits in the forms our libraries take.
 * Built by bench/compare.sh and bench/accuracy.sh with the system's Leptonica. */
#ifndef ORVALO_BENCH_PEER_PAGES_H
#define ORVALO_BENCH_PEER_PAGES_H

#include <stdint.h>

#include <leptonica/allheaders.h>

#include "Orvalo.h"

enum { MAX_PAGES = 4096, DIB_HEADER_BYTES = 48 };

/* Wall and processor time in milliseconds. */
struct Clocks {
  double wall;
  double cpu;
};

struct Clocks Now(void);
struct Clocks Since(struct Clocks start);

/* Sorts the values. */
double Median(double* values, int count);

/* The sorted .pbm names of the folder (strdup'ed); their count, or -1 when
 * it cannot be read. */
int ListPages(const char* folder, char** names);

/* Reads "PAGE_FOLDER [REPETITIONS]" from argv[1] and argv[2] and lists the
 * folder's pages into names; their count, or 0 after telling stderr what is
 * wrong. */
int PagesFromArguments(int argc, char** argv, int default_repetitions, char** names, int* repetitions);

/* Calls visit for every listed page of the folder in its four clockwise
 * quarter turns (quads 0 to 3), with the page's name without ".pbm"; a visit
 * that gives non-zero, or a page that cannot be read or turned, is reported
 * on stderr and left out. Frees the names. Returns the visits that gave 0. */
typedef int (*PageTurnVisitor)(const char* page, int quads, PIX* turned, void* context);
int ForEachPageTurn(const char* folder, char** names, int count, PageTurnVisitor visit, void* context);

/* A packed bitmap block holding the picture's bits: palette entry 1 black,
 * so bit value 1 is ink as in the picture; bottom row first. */
HGLOBAL PixToDib(PIX* pix);

/* The picture's rows top first, (width + 7) / 8 bytes each, most significant
 * bit leftmost, bit 1 ink; malloc'ed, null when memory runs short. */
uint8_t* PixToRows(PIX* pix);

#endif
