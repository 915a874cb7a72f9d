/* Four-way page orientation: which quarter turn a 1-bit page shows, with a
 * confidence, and "undecided" when the evidence is too weak.
 *
 * A plain C interface over a caller's buffer: no global state, no lock, no
 * file read at run time (the model is a table compiled into the library), so
 * any number of threads may call it at once with their own pages.
 *
 * The page: `height` rows of `width` pixels, the top row first, each row
 * packed eight pixels to a byte with the leftmost pixel in the most
 * significant bit; row r starts at rows + r * stride. `ink_bit` says which bit
 * value is ink (1: set bits are ink, as in PBM; 0: clear bits are ink, as in a
 * bitmap whose palette entry 0 is black). Grey and colour pages are reduced to
 * 1 bit by the caller first. */
#ifndef ORVALO_ORIENTATION_H
#define ORVALO_ORIENTATION_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Statuses. An undecided page is a result (decided == 0), not an error. */
enum {
  ORVALO_ORIENTATION_OK = 0,
  ORVALO_ORIENTATION_BAD_ARGUMENT = 1, /* null pointer, negative size, stride too small, ink_bit not 0 or 1 */
  ORVALO_ORIENTATION_OUT_OF_MEMORY = 2
};

/* The four turns, in the order of OrvaloOrientationResult.scores. */
#define ORVALO_ORIENTATION_TURNS 4

typedef struct OrvaloOrientationResult {
  /* Clockwise turn the page shows, in degrees (0, 90, 180, 270): a page
   * shows 90 when upright content was turned a quarter clockwise. */
  int32_t turn_shown;
  /* Clockwise turn, in degrees, that makes the page upright:
   * (360 - turn_shown) % 360. */
  int32_t turn_to_upright;
  /* 1 when confidence >= the threshold in force, else 0. turn_shown and
   * turn_to_upright hold the best guess either way. */
  int32_t decided;
  /* Text patches the decision rests on (0 on a page without text). */
  int32_t patch_count;
  /* (best score - second score) / sqrt(patch_count); 0 without patches. */
  double confidence;
  /* Summed log-probability that the page shows 0, 90, 180, 270 degrees,
   * each patch's bounded below by the model's vote floor. */
  double scores[ORVALO_ORIENTATION_TURNS];
} OrvaloOrientationResult;

/* Finds the turn `page` shows. `min_confidence` is the threshold for
 * "decided"; a negative value or NaN selects the built-in threshold
 * (orvalo_orientation_default_threshold()). A page with no pixels (width or
 * height 0) is valid and undecided; `rows` may then be null.
 * On any status but OK, *result is zeroed (undecided, turn 0). */
int32_t orvalo_orientation_detect(
    const uint8_t* rows, int32_t width, int32_t height, int32_t stride,
    int32_t ink_bit, double min_confidence, OrvaloOrientationResult* result);

/* The built-in threshold: on rendered validation pages, pages decided at
 * this confidence or above were at least 99.5 % right. */
double orvalo_orientation_default_threshold(void);

/* A constant English text for a status; never null (unknown statuses have one too). */
const char* orvalo_orientation_status_text(int32_t status);

#ifdef __cplusplus
}
#endif

#endif
