// The extension table: each extension to its code, in any case, and the
// names the table does not know (.pcd and .pbm among them) to 0.
#include <gtest/gtest.h>

#include "image_formats.h"

namespace orvalo::imaging {
namespace {

TEST(FormatCodeForExtension, MapsEveryTableRowInAnyCase) {
  const std::pair<const char*, uint32_t> rows[] = {
      {"bmp", 1},  {"gif", 2},  {"jpg", 3},  {"jpeg", 3}, {"png", 4},  {"ico", 5},
      {"tiff", 6}, {"tif", 6},  {"tga", 7},  {"pcx", 8},  {"wbmp", 9}, {"wmf", 10},
      {"emf", 10}, {"jp2", 11}, {"j2k", 11}, {"jpc", 12}, {"j2c", 12}, {"pgx", 13},
      {"pnm", 14}, {"pgm", 14}, {"ppm", 14}, {"ras", 15},
  };
  for (const auto& [extension, code] : rows) {
    std::string upper = extension;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(FormatCodeForExtension(extension), code) << extension;
    EXPECT_EQ(FormatCodeForExtension(upper), code) << upper;
  }
}

TEST(FormatCodeForExtension, GivesZeroForNamesOutsideTheTable) {
  for (const char* extension : {"pcd", "pbm", "PBM", "", "txt", ".png", "png ", "tiff2", "pn"}) {
    EXPECT_EQ(FormatCodeForExtension(extension), 0u) << '"' << extension << '"';
  }
}

}  // namespace
}  // namespace orvalo::imaging
