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
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "peer_pages.h"

enum { DEFAULT_REPETITIONS = 7 };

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

/* Per page turn and clock kind: orvalo[kind * slots + turn]. */
struct Run {
  EngineInstance* engine;
  int repetitions;
  size_t slots;
  double* orvalo;
  double* peer;
  double orvalo_sum[KINDS];
  double peer_sum[KINDS];
  int timed;
};

static int VisitPageTurn(const char* page, int quads, PIX* turned, void* context) {
  struct Run* run = context;
  struct Timing t;
  if (TimePage(run->engine, turned, run->repetitions, &t) != 0) return 1;
  printf("%-22s %4d %9.2f %9.2f %6.3f   %9.2f %9.2f %6.3f\n", page, 90 * quads, t.orvalo[WALL],
         t.peer[WALL], t.orvalo[WALL] / t.peer[WALL], t.orvalo[CPU], t.peer[CPU], t.orvalo[CPU] / t.peer[CPU]);
  for (int kind = 0; kind < KINDS; ++kind) {
    run->orvalo[kind * run->slots + (size_t)run->timed] = t.orvalo[kind];
    run->peer[kind * run->slots + (size_t)run->timed] = t.peer[kind];
    run->orvalo_sum[kind] += t.orvalo[kind];
    run->peer_sum[kind] += t.peer[kind];
  }
  ++run->timed;
  return 0;
}

int main(int argc, char** argv) {
  int repetitions = 0;
  static char* names[MAX_PAGES];
  const int page_count = PagesFromArguments(argc, argv, DEFAULT_REPETITIONS, names, &repetitions);
  if (page_count == 0) return 2;
  setLeptDebugOK(0);
  struct Run run = {Orvalo_Init(), repetitions, (size_t)page_count * 4, NULL, NULL, {0, 0}, {0, 0}, 0};
  run.orvalo = calloc(run.slots * KINDS, sizeof(double));
  run.peer = calloc(run.slots * KINDS, sizeof(double));
  if (run.engine == NULL || run.orvalo == NULL || run.peer == NULL) return 1;
  printf("Median times in ms over %d repetitions; wall clock, then processor time.\n", repetitions);
  printf("%-22s %4s %9s %9s %6s   %9s %9s %6s\n", "page", "turn", "orvalo", "peer", "ratio",
         "orvalo", "peer", "ratio");
  const int timed = ForEachPageTurn(argv[1], names, page_count, VisitPageTurn, &run);
  const size_t slots = run.slots;
  if (timed > 0) {
    printf("overall, %d page turns:\n", timed);
    const char* clock_names[KINDS] = {"wall clock", "processor time"};
    for (int kind = 0; kind < KINDS; ++kind) {
      const double orvalo_median = Median(run.orvalo + kind * slots, timed);
      const double peer_median = Median(run.peer + kind * slots, timed);
      printf("  %-14s median of medians: orvalo %.2f ms, peer %.2f ms, ratio %.3f;"
             " sum of medians: orvalo %.1f ms, peer %.1f ms, ratio %.3f\n",
             clock_names[kind], orvalo_median, peer_median, orvalo_median / peer_median,
             run.orvalo_sum[kind], run.peer_sum[kind], run.orvalo_sum[kind] / run.peer_sum[kind]);
    }
  }
  free(run.orvalo);
  free(run.peer);
  Orvalo_Done(run.engine);
  return timed > 0 ? 0 : 1;
}
