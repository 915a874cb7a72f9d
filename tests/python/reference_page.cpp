// The Python tests' reference: a page file read and reduced by the imaging
// kit, as the command-line tool does it, then given to the orientation library
// and to the engine's exports by plain C calls. Prints the orientation result
// as one JSON object and writes the block the exports returned to OUT.
//
//   orvalo_python_reference PAGE OUT
#include <cstdio>
#include <fstream>
#include <memory>

#include "Orvalo.h"
#include "cx_image.h"
#include "orvalo_orientation.h"

namespace {

int Fail(const char* what, const char* why) {
  std::fprintf(stderr, "orvalo_python_reference: %s: %s\n", what, why);
  return 1;
}

bool WriteBlock(HGLOBAL block, const char* path) {
  const auto* bytes = static_cast<const char*>(GlobalLock(block));
  if (bytes == nullptr) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(bytes, static_cast<std::streamsize>(GlobalSize(block)));
  GlobalUnlock(block);
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage", "orvalo_python_reference PAGE OUT");
  CxImage page;
  if (!page.Load(argv[1], 0, 0) || !page.DecreaseBpp(1, false)) {
    return Fail(argv[1], page.GetLastError());
  }
  const orvalo::imaging::PixelImage& mono = page.Pixels();
  const orvalo::imaging::ImageColour first = mono.palette[0];
  const int32_t ink_bit = first.red == 0 && first.green == 0 && first.blue == 0 ? 0 : 1;
  OrvaloOrientationResult found{};
  if (orvalo_orientation_detect(mono.pixels.data(), static_cast<int32_t>(mono.width),
                                static_cast<int32_t>(mono.height),
                                static_cast<int32_t>(mono.stride), ink_bit, -1.0,
                                &found) != ORVALO_ORIENTATION_OK) {
    return Fail(argv[1], "the orientation library refused the page");
  }
  const std::unique_ptr<void, decltype(&GlobalFree)> input(page.CopyToHandle(), GlobalFree);
  const std::unique_ptr<EngineInstance, decltype(&Orvalo_Done)> engine(Orvalo_Init(), Orvalo_Done);
  if (!input || !engine || Orvalo_Run(engine.get(), input.get()) != ORVALO_STATUS_OK) {
    return Fail(argv[1], "the engine refused the page");
  }
  const std::unique_ptr<void, decltype(&Orvalo_DestroyPortretImage)> result(
      Orvalo_GetPortretImage(engine.get()), Orvalo_DestroyPortretImage);
  if (!result || !WriteBlock(result.get(), argv[2])) return Fail(argv[2], "cannot write the page");
  std::printf("{\"turn\": %d, \"decided\": %s, \"confidence\": %.17g, \"patch_count\": %d}\n",
              found.turn_to_upright, found.decided ? "true" : "false", found.confidence,
              found.patch_count);
  return 0;
}
