// The golden results of five real pages in four orientations: what an
// independent reading of the engine gives at every stage, the block list, the
// decision and the result page. Read from tests/data/golden/.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "bitmap_fixture.h"
#include "page_fixture.h"

namespace orvalo::testing {

struct GoldenCase {
  std::string page;
  int degrees;  // the stored upright page turned clockwise by this much
};

void PrintTo(const GoldenCase& golden, std::ostream* out);
std::vector<GoldenCase> AllGoldenCases();
// A test-name suffix: "lept_feyn_rot90".
std::string GoldenCaseName(const GoldenCase& golden);

// A box as the golden files give it: left, right (exclusive), top, bottom
// (inclusive), in engine rows.
struct GoldenBox {
  int64_t left, right, top, bottom;
  bool operator==(const GoldenBox&) const = default;
};
void PrintTo(const GoldenBox& box, std::ostream* out);

struct GoldenBlock {
  int64_t kind = 0;
  GoldenBox box{};
  std::vector<int64_t> rules;  // the classification rules that held
  // Text blocks only:
  double row_roughness = 0;
  double column_roughness = 0;
  double ratio = 0;
  int64_t verdict = -1;
  int64_t area = 0;
};

class GoldenFile {
 public:
  explicit GoldenFile(const GoldenCase& golden);
  bool Loaded() const { return !text_.empty(); }

  // A top-level number (-1 when absent); "landscape" reads as 1 or 0.
  int64_t Number(const std::string& key) const;
  std::string Text(const std::string& key) const;
  std::vector<GoldenBox> Boxes(const std::string& key) const;
  std::vector<GoldenBlock> Blocks() const;

 private:
  std::string text_;
};

// The page as the golden results were made from it: the stored page turned,
// as a packed page and as the engine's input bitmap.
PageImage GoldenPage(const GoldenCase& golden);
OwnedBitmap GoldenInput(const GoldenCase& golden);

}  // namespace orvalo::testing
