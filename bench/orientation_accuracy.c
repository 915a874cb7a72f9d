/* Accuracy and speed of the four-way orientation decision beside the
 * engine's on-side rule and the peer's detector (pixOrientDetect of the
 * system's Leptonica), on every binary PBM page of a folder in its four
 * clockwise quarter turns. The pages are taken to be upright as stored.
 *
 *   orientation_accuracy PAGE_FOLDER [REPETITIONS]   accuracy, then timing
 *   orientation_accuracy --once PAGE.pbm             one decision (for peak memory)
 *
 * The engine answers only "on its side or not" and turns by 270 degrees, so
 * it is right four-way on pages that show 0 or 90. The peer is forced to
 * decide by the larger of its two confidences; its own decision with its
 * default thresholds gives its share decided. The decision and the peer are
 * timed alternately on the same decoded page, REPETITIONS calls each. Built
 * and run by bench/accuracy.sh. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "orvalo_orientation.h"
#include "peer_pages.h"

enum { DEFAULT_REPETITIONS = 5, TURNS = 4, SIDES = 3 };
enum { ENGINE = 0, DECISION = 1, PEER = 2 };
static const char* const kSideNames[SIDES] = {"engine on-side rule", "four-way decision", "peer forced"};

/* One page turn: what each side found (turn shown, 0..3), and whether it decided. */
struct Case {
  int truth;
  int found[SIDES];
  int decided[SIDES];
  double confidence;
  double ms[2]; /* median wall time: decision, peer */
};

static int DecisionOn(PIX* pix, OrvaloOrientationResult* result) {
  uint8_t* rows = PixToRows(pix);
  if (rows == NULL) return 1;
  const int32_t status = orvalo_orientation_detect(rows, pixGetWidth(pix), pixGetHeight(pix),
                                                   (pixGetWidth(pix) + 7) / 8, 1, -1.0, result);
  free(rows);
  return status != ORVALO_ORIENTATION_OK;
}

/* The peer's larger confidence decides; text "up to the left" shows 270. */
static int PeerForced(l_float32 up, l_float32 left) {
  if (fabsf(up) >= fabsf(left)) return up >= 0 ? 0 : 2;
  return left > 0 ? 3 : 1;
}

static int32_t Little32(const uint8_t* at) {
  return (int32_t)((uint32_t)at[0] | (uint32_t)at[1] << 8 | (uint32_t)at[2] << 16 | (uint32_t)at[3] << 24);
}

/* Whether the engine turned the page: its result has the sides swapped, or,
 * for a square page, other bits. */
static int EngineTurned(EngineInstance* engine, PIX* pix, int* turned) {
  HGLOBAL dib = PixToDib(pix);
  if (dib == NULL || Orvalo_Run(engine, dib) != ORVALO_STATUS_OK) return 1;
  HGLOBAL out = Orvalo_GetPortretImage(engine);
  if (out == NULL) return 1;
  const uint8_t* a = GlobalLock(dib);
  const uint8_t* b = GlobalLock(out);
  const size_t size = GlobalSize(dib);
  *turned = Little32(a + 4) != Little32(b + 4) || Little32(a + 8) != Little32(b + 8) ||
            (Little32(a + 4) == Little32(a + 8) &&
             (GlobalSize(out) != size || memcmp(a + DIB_HEADER_BYTES, b + DIB_HEADER_BYTES, size - DIB_HEADER_BYTES) != 0));
  GlobalUnlock(out);
  GlobalUnlock(dib);
  Orvalo_DestroyPortretImage(out);
  GlobalFree(dib);
  return 0;
}

static int TimeSides(PIX* pix, int repetitions, struct Case* c) {
  double* samples = calloc((size_t)repetitions * 2, sizeof(double));
  uint8_t* rows = PixToRows(pix);
  int failed = samples == NULL || rows == NULL;
  OrvaloOrientationResult result;
  l_float32 up = 0, left = 0;
  for (int r = 0; r < repetitions && !failed; ++r) {
    struct Clocks start = Now();
    failed = orvalo_orientation_detect(rows, pixGetWidth(pix), pixGetHeight(pix), (pixGetWidth(pix) + 7) / 8, 1,
                                       -1.0, &result) != ORVALO_ORIENTATION_OK;
    samples[r] = Since(start).wall;
    start = Now();
    failed = failed || pixOrientDetect(pix, &up, &left, 0, 0) != 0;
    samples[repetitions + r] = Since(start).wall;
  }
  if (!failed) {
    c->ms[0] = Median(samples, repetitions);
    c->ms[1] = Median(samples + repetitions, repetitions);
  }
  free(rows);
  free(samples);
  return failed;
}

static int RunCase(EngineInstance* engine, PIX* pix, int truth, int repetitions, struct Case* c) {
  memset(c, 0, sizeof *c);
  c->truth = truth;
  int turned = 0;
  OrvaloOrientationResult result;
  l_float32 up = 0, left = 0;
  l_int32 orient = 0;
  if (EngineTurned(engine, pix, &turned) != 0 || DecisionOn(pix, &result) != 0 ||
      pixOrientDetect(pix, &up, &left, 0, 0) != 0 || makeOrientDecision(up, left, 0, 0, &orient, 0) != 0)
    return 1;
  c->found[ENGINE] = turned ? 1 : 0;
  c->decided[ENGINE] = 1;
  c->found[DECISION] = result.turn_shown / 90;
  c->decided[DECISION] = result.decided;
  c->confidence = result.confidence;
  c->found[PEER] = PeerForced(up, left);
  c->decided[PEER] = orient != L_TEXT_ORIENT_UNKNOWN;
  return TimeSides(pix, repetitions, c);
}

static void PrintAccuracy(const struct Case* cases, int count) {
  printf("%-20s %9s %9s %9s %13s\n", "side", "four-way", "on-side", "decided", "right/decided");
  for (int s = 0; s < SIDES; ++s) {
    int right = 0, side_right = 0, decided = 0, decided_right = 0;
    for (int i = 0; i < count; ++i) {
      const struct Case* c = &cases[i];
      right += c->found[s] == c->truth;
      side_right += c->found[s] % 2 == c->truth % 2;
      decided += c->decided[s];
      decided_right += c->decided[s] && c->found[s] == c->truth;
    }
    printf("%-20s %8.1f%% %8.1f%% %8.1f%% %12.1f%%\n", kSideNames[s], 100.0 * right / count,
           100.0 * side_right / count, 100.0 * decided / count, decided ? 100.0 * decided_right / decided : 0.0);
  }
  for (int s = DECISION; s <= PEER; ++s) {
    printf("\nconfusion, %s (rows: turn shown; columns: turn found)\n%8s", kSideNames[s], "");
    for (int f = 0; f < TURNS; ++f) printf(" %6d", 90 * f);
    printf("\n");
    for (int t = 0; t < TURNS; ++t) {
      printf("%8d", 90 * t);
      for (int f = 0; f < TURNS; ++f) {
        int n = 0;
        for (int i = 0; i < count; ++i) n += cases[i].truth == t && cases[i].found[s] == f;
        printf(" %6d", n);
      }
      printf("\n");
    }
  }
}

static void PrintTiming(const struct Case* cases, int count, int repetitions) {
  double* decision = malloc(sizeof(double) * (size_t)count);
  double* peer = malloc(sizeof(double) * (size_t)count);
  double* ratio = malloc(sizeof(double) * (size_t)count);
  if (decision == NULL || peer == NULL || ratio == NULL) return;
  for (int i = 0; i < count; ++i) {
    decision[i] = cases[i].ms[0];
    peer[i] = cases[i].ms[1];
    ratio[i] = cases[i].ms[0] / cases[i].ms[1];
  }
  const double d = Median(decision, count), p = Median(peer, count);
  printf("\ntiming, wall clock, %d alternate calls each per page turn:\n", repetitions);
  printf("  median per page turn: decision %.2f ms, peer %.2f ms, ratio %.3f;"
         " median of the paired ratios %.3f\n", d, p, d / p, Median(ratio, count));
  free(decision);
  free(peer);
  free(ratio);
}

static int Once(const char* path) {
  PIX* pix = pixRead(path);
  OrvaloOrientationResult result;
  if (pix == NULL || DecisionOn(pix, &result) != 0) return 1;
  printf("%s: shows %d, turn %d to upright, confidence %.3f, %s, %d patches\n", path, result.turn_shown,
         result.turn_to_upright, result.confidence, result.decided ? "decided" : "undecided", result.patch_count);
  pixDestroy(&pix);
  return 0;
}

struct Run {
  EngineInstance* engine;
  int repetitions;
  struct Case* cases;
  int count;
};

static int VisitPageTurn(const char* page, int quads, PIX* turned, void* context) {
  struct Run* run = context;
  struct Case* c = &run->cases[run->count];
  if (RunCase(run->engine, turned, quads, run->repetitions, c) != 0) return 1;
  if (c->found[DECISION] != quads || !c->decided[DECISION] || c->found[PEER] != quads)
    printf("  %-22s %4d  %4d%s %4d  %.3f\n", page, 90 * quads, 90 * c->found[DECISION],
           c->decided[DECISION] ? " " : "?", 90 * c->found[PEER], c->confidence);
  ++run->count;
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "--once") == 0) return Once(argv[2]);
  int repetitions = 0;
  static char* names[MAX_PAGES];
  const int page_count = PagesFromArguments(argc, argv, DEFAULT_REPETITIONS, names, &repetitions);
  if (page_count == 0) return 2;
  setLeptDebugOK(0);
  struct Run run = {Orvalo_Init(), repetitions, calloc((size_t)page_count * TURNS, sizeof(struct Case)), 0};
  if (run.engine == NULL || run.cases == NULL) return 1;
  printf("threshold %.4f; failing cases (page, turn shown, found by decision/peer, confidence):\n",
         orvalo_orientation_default_threshold());
  ForEachPageTurn(argv[1], names, page_count, VisitPageTurn, &run);
  printf("(? = undecided)\n\n%d page turns\n", run.count);
  if (run.count > 0) {
    PrintAccuracy(run.cases, run.count);
    PrintTiming(run.cases, run.count, repetitions);
  }
  free(run.cases);
  Orvalo_Done(run.engine);
  return run.count > 0 ? 0 : 1;
}
