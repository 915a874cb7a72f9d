/* Side-by-side timing of Orvalo_Run and the peer's orientation detector
 * (pixOrientDetect of the system's Leptonica) on the same decoded pages.
 *
 * Every binary PBM page of a folder is read once, turned by 0, 90, 180 and
 * 270 degrees clockwise, and handed to both sides from memory: the peer gets
 * the 1-bit picture, the engine a packed bitmap block of the same bits, so no
 * file decoding is timed. The two are timed alternately, one call each per
 * repetition, so that a change in the machine's load weighs on both. Each
 * call is measured on the wall clock and on the thread's processor-time
 * clock, which a busy machine inflates less. The median of each side is
 * printed per page and turn, then the median of those medians and their sum
 * over all pages. Built and run by bench/compare.sh. */
#include <dirent.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <leptonica/allheaders.h>

#include "Orvalo.h"

enum { DEFAULT_REPETITIONS = 7, MAX_PAGES = 4096, DIB_HEADER_BYTES = 48 };

/* Wall and processor time in milliseconds. */
struct Clocks {
  double wall;
  double cpu;
};

static double Milliseconds(clockid_t clock) {
  struct timespec t;
  clock_gettime(clock, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec * 1e-6;
}

static struct Clocks Now(void) {
  const struct Clocks now = {Milliseconds(CLOCK_MONOTONIC), Milliseconds(CLOCK_THREAD_CPUTIME_ID)};
  return now;
}

static struct Clocks Since(struct Clocks start) {
  const struct Clocks now = Now();
  const struct Clocks elapsed = {now.wall - start.wall, now.cpu - start.cpu};
  return elapsed;
}

static int CompareDoubles(const void* a, const void* b) {
  const double x = *(const double*)a;
  const double y = *(const double*)b;
  return (x > y) - (x < y);
}

static double Median(double* values, int count) {
  qsort(values, (size_t)count, sizeof(double), CompareDoubles);
  return count % 2 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2.0;
}

static void PutLittle32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = (uint8_t)(value >> (8 * i));
}

/* A packed bitmap block holding the picture's bits: palette entry 1 black,
 * so bit value 1 is ink as in the picture; bottom row first. */
static HGLOBAL PixToDib(PIX* pix) {
  const int32_t width = pixGetWidth(pix);
  const int32_t height = pixGetHeight(pix);
  const int32_t stride = 4 * ((width + 31) / 32);
  const size_t bytes = DIB_HEADER_BYTES + (size_t)height * (size_t)stride;
  HGLOBAL block = GlobalAlloc(GHND, bytes);
  uint8_t* dib = block != NULL ? GlobalLock(block) : NULL;
  if (dib == NULL) return NULL;
  PutLittle32(dib, 40);
  PutLittle32(dib + 4, (uint32_t)width);
  PutLittle32(dib + 8, (uint32_t)height);
  dib[12] = 1;
  dib[14] = 1;
  PutLittle32(dib + 20, (uint32_t)(height * stride));
  memset(dib + 40, 0xFF, 3); /* entry 0 white, entry 1 black */
  const l_uint32* data = pixGetData(pix);
  const int32_t wpl = pixGetWpl(pix);
  for (int32_t y = 0; y < height; ++y) {
    const l_uint32* line = data + (size_t)y * (size_t)wpl;
    uint8_t* row = dib + DIB_HEADER_BYTES + (size_t)(height - 1 - y) * (size_t)stride;
    for (int32_t k = 0; k < stride; ++k) row[k] = (uint8_t)(line[k / 4] >> (24 - 8 * (k % 4)));
  }
  GlobalUnlock(block);
  return block;
}

/* Medians in milliseconds: [0] wall, [1] processor time. */
struct Timing {
  double orvalo[2];
  double peer[2];
};

enum { WALL = 0, CPU = 1, KINDS = 2 };

/* Times both sides alternately; 0 when both ran every time. */
static int TimePage(EngineInstance* engine, PIX* pix, int repetitions, struct Timing* timing) {
  HGLOBAL dib = PixToDib(pix);
  if (dib == NULL) return 1;
  double* samples = calloc((size_t)repetitions * 4, sizeof(double));
  int failed = samples == NULL;
  l_float32 up_confidence = 0;
  l_float32 left_confidence = 0;
  /* One untimed call each first: page faults and caches. */
  failed = failed || Orvalo_Run(engine, dib) != ORVALO_STATUS_OK ||
           pixOrientDetect(pix, &up_confidence, &left_confidence, 0, 0) != 0;
  /* samples: orvalo wall, orvalo cpu, peer wall, peer cpu, repetitions each */
  for (int r = 0; r < repetitions && !failed; ++r) {
    struct Clocks start = Now();
    failed = Orvalo_Run(engine, dib) != ORVALO_STATUS_OK;
    struct Clocks spent = Since(start);
    samples[r] = spent.wall;
    samples[repetitions + r] = spent.cpu;
    start = Now();
    failed = failed || pixOrientDetect(pix, &up_confidence, &left_confidence, 0, 0) != 0;
    spent = Since(start);
    samples[2 * repetitions + r] = spent.wall;
    samples[3 * repetitions + r] = spent.cpu;
  }
  if (!failed) {
    for (int kind = 0; kind < KINDS; ++kind) {
      timing->orvalo[kind] = Median(samples + kind * repetitions, repetitions);
      timing->peer[kind] = Median(samples + (2 + kind) * repetitions, repetitions);
    }
  }
  free(samples);
  GlobalFree(dib);
  return failed;
}

static int IsPbmName(const char* name) {
  const size_t length = strlen(name);
  return length > 4 && strcmp(name + length - 4, ".pbm") == 0;
}

static int CompareNames(const void* a, const void* b) {
  return strcmp(*(char* const*)a, *(char* const*)b);
}

/* The sorted .pbm names of the folder; their count, or -1 when it cannot be read. */
static int ListPages(const char* folder, char** names) {
  DIR* directory = opendir(folder);
  if (directory == NULL) return -1;
  int count = 0;
  struct dirent* entry;
  while ((entry = readdir(directory)) != NULL && count < MAX_PAGES) {
    if (IsPbmName(entry->d_name)) names[count++] = strdup(entry->d_name);
  }
  closedir(directory);
  qsort(names, (size_t)count, sizeof(char*), CompareNames);
  return count;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s PAGE_FOLDER [REPETITIONS]\n", argv[0]);
    return 2;
  }
  const int repetitions = argc > 2 ? atoi(argv[2]) : DEFAULT_REPETITIONS;
  static char* names[MAX_PAGES];
  const int page_count = ListPages(argv[1], names);
  if (page_count <= 0 || repetitions <= 0) {
    fprintf(stderr, "No PBM pages in %s.\n", argv[1]);
    return 1;
  }
  setLeptDebugOK(0);
  EngineInstance* engine = Orvalo_Init();
  /* Per page turn and clock kind: orvalo[kind * slots + turn]. */
  const size_t slots = (size_t)page_count * 4;
  double* orvalo = calloc(slots * KINDS, sizeof(double));
  double* peer = calloc(slots * KINDS, sizeof(double));
  if (engine == NULL || orvalo == NULL || peer == NULL) return 1;
  printf("Median times in ms over %d repetitions; wall clock, then processor time.\n", repetitions);
  printf("%-22s %4s %9s %9s %6s   %9s %9s %6s\n", "page", "turn", "orvalo", "peer", "ratio",
         "orvalo", "peer", "ratio");
  double orvalo_sum[KINDS] = {0, 0};
  double peer_sum[KINDS] = {0, 0};
  int timed = 0;
  for (int p = 0; p < page_count; ++p) {
    char path[4096];
    snprintf(path, sizeof path, "%s/%s", argv[1], names[p]);
    PIX* page = pixRead(path);
    for (int quads = 0; quads < 4 && page != NULL; ++quads) {
      PIX* turned = pixRotateOrth(page, quads);
      struct Timing t;
      if (turned == NULL || TimePage(engine, turned, repetitions, &t) != 0) {
        fprintf(stderr, "%s turned %d: a side failed; left out.\n", names[p], 90 * quads);
      } else {
        printf("%-22.*s %4d %9.2f %9.2f %6.3f   %9.2f %9.2f %6.3f\n", (int)strlen(names[p]) - 4,
               names[p], 90 * quads, t.orvalo[WALL], t.peer[WALL], t.orvalo[WALL] / t.peer[WALL],
               t.orvalo[CPU], t.peer[CPU], t.orvalo[CPU] / t.peer[CPU]);
        for (int kind = 0; kind < KINDS; ++kind) {
          orvalo[kind * slots + (size_t)timed] = t.orvalo[kind];
          peer[kind * slots + (size_t)timed] = t.peer[kind];
          orvalo_sum[kind] += t.orvalo[kind];
          peer_sum[kind] += t.peer[kind];
        }
        ++timed;
      }
      pixDestroy(&turned);
    }
    if (page == NULL) fprintf(stderr, "%s: not readable; left out.\n", names[p]);
    pixDestroy(&page);
    free(names[p]);
  }
  if (timed > 0) {
    printf("overall, %d page turns:\n", timed);
    const char* clock_names[KINDS] = {"wall clock", "processor time"};
    for (int kind = 0; kind < KINDS; ++kind) {
      const double orvalo_median = Median(orvalo + kind * slots, timed);
      const double peer_median = Median(peer + kind * slots, timed);
      printf("  %-14s median of medians: orvalo %.2f ms, peer %.2f ms, ratio %.3f;"
             " sum of medians: orvalo %.1f ms, peer %.1f ms, ratio %.3f\n",
             clock_names[kind], orvalo_median, peer_median, orvalo_median / peer_median,
             orvalo_sum[kind], peer_sum[kind], orvalo_sum[kind] / peer_sum[kind]);
    }
  }
  free(orvalo);
  free(peer);
  Orvalo_Done(engine);
  return timed > 0 ? 0 : 1;
}
