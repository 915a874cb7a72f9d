/* Clocks, medians, page listing and page conversions for the peer drivers. */
#include "peer_pages.h"

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Gives a timing driver its pages and its clock. PagesFromArguments fills the list of names
   through ListPages; ForEachPageTurn then loads the pages, hands their quarter turns to a callback
   and frees the names, so a list serves for one pass. A callback can convert a picture with
   PixToDib or PixToRows, which both take their bytes from WordByte, and measure a stretch of work
   by giving an earlier Now to Since. */
static double Milliseconds(clockid_t clock) {
  struct timespec t;
  clock_gettime(clock, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec * 1e-6;
}

struct Clocks Now(void) {
  const struct Clocks now = {Milliseconds(CLOCK_MONOTONIC), Milliseconds(CLOCK_THREAD_CPUTIME_ID)};
  return now;
}

struct Clocks Since(struct Clocks start) {
  const struct Clocks now = Now();
  const struct Clocks elapsed = {now.wall - start.wall, now.cpu - start.cpu};
  return elapsed;
}

/* Comparing instead of subtracting keeps small differences: 0.3 cut to an int would be 0 and pass
   for equal. */
static int CompareDoubles(const void* a, const void* b) {
  const double x = *(const double*)a;
  const double y = *(const double*)b;
  return (x > y) - (x < y);
}

/* Needs at least one value. For {4, 1, 3, 2} the sorted middle pair is values[1] and values[2],
   which gives 2.5. */
double Median(double* values, int count) {
  qsort(values, (size_t)count, sizeof(double), CompareDoubles);
  return count % 2 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2.0;
}

static void PutLittle32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = (uint8_t)(value >> (8 * i));
}

/* Shifting the word's value, not reading its memory, makes the result independent of the machine's
   byte order. Byte 5 is in word 1, shifted right by 16. */
static uint8_t WordByte(const l_uint32* line, int32_t k) {
  return (uint8_t)(line[k / 4] >> (24 - 8 * (k % 4)));
}

/* Expects one bit per pixel and does not check it. The caller owns the returned block. */
HGLOBAL PixToDib(PIX* pix) {
  const int32_t width = pixGetWidth(pix);
  const int32_t height = pixGetHeight(pix);
  /* Rows are padded to whole 32-bit words: 2480 pixels need 310 bytes and take 312. */
  const int32_t stride = 4 * ((width + 31) / 32);
  const size_t bytes = DIB_HEADER_BYTES + (size_t)height * (size_t)stride;
  /* GHND asks for zeroed memory, so only the header fields that are not zero are set below, and
     palette entry 1 is black already. */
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
    /* The positive height in the header means bottom row first, so picture row 0 goes to the last
       row of the block. */
    uint8_t* row = dib + DIB_HEADER_BYTES + (size_t)(height - 1 - y) * (size_t)stride;
    for (int32_t k = 0; k < stride; ++k) row[k] = WordByte(line, k);
  }
  GlobalUnlock(block);
  return block;
}

uint8_t* PixToRows(PIX* pix) {
  const int32_t height = pixGetHeight(pix);
  const int32_t row_bytes = (pixGetWidth(pix) + 7) / 8;
  /* The extra byte keeps the size above zero, so that null means only a failed allocation, even
     for an empty picture. */
  uint8_t* rows = malloc((size_t)row_bytes * (size_t)height + 1);
  if (rows == NULL) return NULL;
  const l_uint32* data = pixGetData(pix);
  const int32_t wpl = pixGetWpl(pix);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t k = 0; k < row_bytes; ++k)
      rows[(size_t)y * (size_t)row_bytes + (size_t)k] = WordByte(data + (size_t)y * (size_t)wpl, k);
  return rows;
}

/* At least one character must stand before the extension, since ForEachPageTurn cuts the last four
   off. The match is case-sensitive. */
static int IsPbmName(const char* name) {
  const size_t length = strlen(name);
  return length > 4 && strcmp(name + length - 4, ".pbm") == 0;
}

static int CompareNames(const void* a, const void* b) {
  return strcmp(*(char* const*)a, *(char* const*)b);
}

/* The array needs room for MAX_PAGES names; reading stops once that many are found, before the
   sort. */
int ListPages(const char* folder, char** names) {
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


int ForEachPageTurn(const char* folder, char** names, int count, PageTurnVisitor visit, void* context) {
  int visited = 0;
  for (int p = 0; p < count; ++p) {
    char path[4096];
    snprintf(path, sizeof path, "%s/%s", folder, names[p]);
    /* Cut only after the path is built, because the name is shortened in place. */
    names[p][strlen(names[p]) - 4] = '\0';
    PIX* page = pixRead(path);
    for (int quads = 0; quads < 4 && page != NULL; ++quads) {
      PIX* turned = pixRotateOrth(page, quads);
      /* A failed turn skips the visit through the short circuit. The visitor only borrows the
         picture, which is destroyed below. */
      if (turned == NULL || visit(names[p], quads, turned, context) != 0)
        fprintf(stderr, "%s turned %d: a side failed; left out.\n", names[p], 90 * quads);
      else
        ++visited;
      pixDestroy(&turned);
    }
    if (page == NULL) fprintf(stderr, "%s: not readable; left out.\n", names[p]);
    pixDestroy(&page);
    free(names[p]);
  }
  return visited;
}

int PagesFromArguments(int argc, char** argv, int default_repetitions, char** names, int* repetitions) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s PAGE_FOLDER [REPETITIONS]\n", argv[0]);
    return 0;
  }
  *repetitions = argc > 2 ? atoi(argv[2]) : default_repetitions;
  const int count = ListPages(argv[1], names);
  /* An unreadable folder (-1) and one without pages (0) end alike, so callers have just 0 to test
     for. */
  if (count <= 0 || *repetitions <= 0) {
    fprintf(stderr, "No PBM pages in %s, or no repetitions.\n", argv[1]);
    return 0;
  }
  return count;
}
