/* Straightens one page with the engine: builds a packed 1-bit bitmap in a
 * global memory block, runs the engine and reads the corrected page back.
 *
 *   cc example.c $(pkg-config --cflags --libs orvalo) -o example
 */
#include <Orvalo.h>

#include <stdio.h>
#include <string.h>

enum { WIDTH = 120, HEIGHT = 80, STRIDE = ((WIDTH + 31) / 32) * 4, PIXELS = 48 };

static void write32(unsigned char* at, int32_t value) { memcpy(at, &value, 4); }

int main(void) {
  /* Four short vertical strokes, as a line of text looks when its page lies
   * on its side. Bit value 1 is ink: palette entry 0 is white. */
  HGLOBAL page = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, PIXELS + STRIDE * HEIGHT);
  unsigned char* bytes = GlobalLock(page);
  write32(bytes, 40);
  write32(bytes + 4, WIDTH);
  write32(bytes + 8, HEIGHT);
  bytes[12] = 1;               /* planes */
  bytes[14] = 1;               /* bits per pixel */
  memset(bytes + 40, 255, 3);  /* entry 0 white, entry 1 black */
  for (int y = 10; y < 70; ++y) {
    for (int x = 20; x < 100; x += 8) bytes[PIXELS + y * STRIDE + x / 8] |= 0x80 >> (x % 8);
  }
  GlobalUnlock(page);

  EngineInstance* engine = Orvalo_Init();
  int32_t status = Orvalo_Run(engine, page);
  HGLOBAL result = Orvalo_GetPortretImage(engine);
  if (status != ORVALO_STATUS_OK || result == NULL) {
    printf("engine status %d\n", (int)status);
    Orvalo_Done(engine);
    GlobalFree(page);
    return 1;
  }
  const unsigned char* out = GlobalLock(result);
  int32_t width, height;
  memcpy(&width, out + 4, 4);
  memcpy(&height, out + 8, 4);
  printf("in %dx%d, out %dx%d: %s\n", WIDTH, HEIGHT, (int)width, (int)height,
         width == WIDTH ? "kept" : "turned");
  GlobalUnlock(result);

  Orvalo_DestroyPortretImage(result);
  Orvalo_Done(engine);
  GlobalFree(page);
  return 0;
}
