// The golden files are flat JSON: numbers, strings, lists of numbers, and one
// list of block objects. A small scanner over that shape is all they need.
#include "golden_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace orvalo::testing {

namespace {

// Where the value of `key` starts in `text` at or after `from`; npos when the
// key is absent.
size_t ValueAt(const std::string& text, const std::string& key, size_t from = 0) {
  // The quotes belong to the search, so looking for "r" does not stop at "ratio" or "rules".
  const size_t at = text.find("\"" + key + "\"", from);
  if (at == std::string::npos) return at;
  size_t value = text.find(':', at) + 1;
  while (value < text.size() && text[value] == ' ') ++value;
  return value;
}

int64_t IntegerIn(const std::string& text, const std::string& key) {
  const size_t at = ValueAt(text, key);
  if (at == std::string::npos) return -1;
  // The words are tested first because strtoll would read both as 0.
  if (text.compare(at, 4, "true") == 0) return 1;
  if (text.compare(at, 5, "false") == 0) return 0;
  return std::strtoll(text.c_str() + at, nullptr, 10);
}

double DoubleIn(const std::string& text, const std::string& key) {
  const size_t at = ValueAt(text, key);
  // An absent key gives 0.0, which a caller cannot tell from a stored zero.
  return at == std::string::npos ? 0.0 : std::strtod(text.c_str() + at, nullptr);
}

// The integers of the bracketed list starting at `at`, nested lists included.
std::vector<int64_t> IntegersOfList(const std::string& text, size_t at) {
  std::vector<int64_t> values;
  int depth = 0;
  // An absent key arrives as npos; the search then finds nothing and the list comes back empty.
  for (size_t k = text.find('[', at); k < text.size(); ++k) {
    const char c = text[k];
    if (c == '[') ++depth;
    // Only the bracket that closes the outermost list ends the scan, so [[1, 2], [3, 4]] yields 1,
    // 2, 3, 4.
    if (c == ']' && --depth == 0) break;
    if (c == '-' || (c >= '0' && c <= '9')) {
      char* next = nullptr;
      values.push_back(std::strtoll(text.c_str() + k, &next, 10));
      // Steps back one because the loop adds one: a number ending before index 7 leaves k at 6,
      // and the scan resumes at 7.
      k = static_cast<size_t>(next - text.c_str()) - 1;
    }
  }
  return values;
}

// Works on the text of a single object, so a missing key cannot pick up a value from the next
// block. A block without a verdict or area gets -1 for them, while missing roughness values read
// as 0.
GoldenBlock BlockOf(const std::string& object) {
  GoldenBlock block;
  block.kind = IntegerIn(object, "kind");
  block.box = GoldenBox{IntegerIn(object, "left"), IntegerIn(object, "right"),
                        IntegerIn(object, "top"), IntegerIn(object, "bottom")};
  const size_t rules = ValueAt(object, "rules");
  if (rules != std::string::npos) block.rules = IntegersOfList(object, rules);
  block.row_roughness = DoubleIn(object, "r");
  block.column_roughness = DoubleIn(object, "c");
  block.ratio = DoubleIn(object, "ratio");
  block.verdict = IntegerIn(object, "verdict");
  block.area = IntegerIn(object, "area");
  return block;
}

}  // namespace

void PrintTo(const GoldenCase& golden, std::ostream* out) {
  *out << golden.page << " turned " << golden.degrees;
}

void PrintTo(const GoldenBox& box, std::ostream* out) {
  *out << "{" << box.left << ", " << box.right << ", " << box.top << ", " << box.bottom << "}";
}

// Five pages in four orientations give 20 cases.
std::vector<GoldenCase> AllGoldenCases() {
  std::vector<GoldenCase> cases;
  for (const char* page :
       {"lept_feyn", "lept_lucasta", "lept_pageseg1", "ocrd_herold_1830", "omp_epson"}) {
    for (int degrees : {0, 90, 180, 270}) cases.push_back(GoldenCase{page, degrees});
  }
  return cases;
}

std::string GoldenCaseName(const GoldenCase& golden) {
  return golden.page + "_rot" + std::to_string(golden.degrees);
}

// A file that cannot be opened leaves the text empty, which is what Loaded() reports.
GoldenFile::GoldenFile(const GoldenCase& golden) {
  std::ifstream file(
      TestDataPath("golden/" + golden.page + ".rot" + std::to_string(golden.degrees) + ".json"));
  std::stringstream text;
  text << file.rdbuf();
  text_ = text.str();
}

int64_t GoldenFile::Number(const std::string& key) const { return IntegerIn(text_, key); }

std::string GoldenFile::Text(const std::string& key) const {
  const size_t at = ValueAt(text_, key);
  // A value that is not a string gives the same empty result as an absent key.
  if (at == std::string::npos || text_[at] != '"') return "";
  // The text ends at the next quote, with no handling of escapes.
  return text_.substr(at + 1, text_.find('"', at + 1) - at - 1);
}

std::vector<GoldenBox> GoldenFile::Boxes(const std::string& key) const {
  const std::vector<int64_t> values = IntegersOfList(text_, ValueAt(text_, key));
  std::vector<GoldenBox> boxes;
  // Takes the flattened numbers four at a time, in the order left, right, top, bottom. An
  // incomplete last group is dropped: nine numbers make two boxes.
  for (size_t k = 0; k + 3 < values.size(); k += 4) {
    boxes.push_back(GoldenBox{values[k], values[k + 1], values[k + 2], values[k + 3]});
  }
  return boxes;
}

std::vector<GoldenBlock> GoldenFile::Blocks() const {
  std::vector<GoldenBlock> blocks;
  size_t at = text_.find('[', ValueAt(text_, "blocks"));
  while (at != std::string::npos) {
    // Whichever comes first decides: a brace opens another block, a bracket ends the list.
    const size_t open = text_.find_first_of("{]", at);
    if (open == std::string::npos || text_[open] == ']') break;
    // The first closing brace ends the block, so block objects must not contain nested objects.
    const size_t close = text_.find('}', open);
    blocks.push_back(BlockOf(text_.substr(open, close - open + 1)));
    at = close + 1;
  }
  return blocks;
}

PageImage GoldenPage(const GoldenCase& golden) {
  // The file holds the upright page; the turn is made anew on each call.
  return TurnClockwise(LoadTiffPage(TestDataPath("pages/" + golden.page + ".tif")), golden.degrees);
}

OwnedBitmap GoldenInput(const GoldenCase& golden) { return PageToMonoBitmap(GoldenPage(golden)); }

}  // namespace orvalo::testing
