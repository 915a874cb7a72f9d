// orvalo --json: every line is one JSON object, one per page in input order,
// and its numbers are those of the page and of the engine: the block list is
// checked against the engine's own segmentation of the same page.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <sstream>

#include "base/allocation.h"
#include "cli_fixture.h"
#include "core/exchange_format.h"
#include "core/page_decision.h"
#include "layout/page_blocks.h"

namespace orvalo::cli_testing {
namespace {

// The file is spelled as on the command line, since the "file" value must match it exactly, odd
// characters included.
struct ExpectedPage {
  std::string file;
  uint32_t page;  // from 1
  bool landscape;
};

// The engine's block list of the page, with rows counted from the top as
// displayed, and the index of the deciding block (-1: none).
QJsonArray EngineBlocks(const std::filesystem::path& path, uint32_t page, int* deciding) {
  // LoadPage counts pages from 0, so page 1 of the output is index 0 here.
  CxImage image = LoadPage(path, page - 1);
  // The mono bitmap below is made from a 1-bit image, and the third page of multi.tif is 8-bit
  // grey.
  image.DecreaseBpp(1, false, nullptr, 0);
  HGLOBAL block = image.CopyToHandle();
  MonoBitmap* bitmap = DibToMonoBitmap(block);
  PageBlockList blocks{};
  EXPECT_EQ(SegmentPage(bitmap, nullptr, 0, &blocks), 0);
  int32_t decider = -1;
  VotePageOrientation(bitmap, &blocks, &decider);
  *deciding = decider;
  QJsonArray list;
  for (int32_t k = 0; k < blocks.count; ++k) {
    const PageBlock& b = blocks.items[k];
    // Rows are flipped as height - 1 - row, which also swaps the edges: with height 100, a block
    // with top 10 and bottom 30 is listed with top 69 and bottom 89.
    list.append(QJsonObject{{"kind", b.kind == BLOCK_KIND_TEXT ? "text" : "other"},
                            {"left", b.left},
                            {"top", bitmap->height - 1 - b.bottom},
                            {"right", b.right},
                            {"bottom", bitmap->height - 1 - b.top}});
  }
  // Released only after the loop, which still reads the blocks and the bitmap's height; the
  // bitmap's own memory goes after ReleaseMonoBitmap has used it.
  ReleasePageBlocks(&blocks);
  ReleaseMonoBitmap(bitmap);
  ReleaseMemory(bitmap);
  GlobalFree(block);
  return list;
}

void CheckPage(const QJsonObject& object, const ExpectedPage& expected,
               const std::filesystem::path& folder) {
  SCOPED_TRACE(expected.file + " page " + std::to_string(expected.page));
  const std::filesystem::path path = folder / expected.file;
  const CxImage input = LoadPage(path, expected.page - 1);
  const CxImage output = CorrectWithExports(path, expected.page - 1);
  EXPECT_EQ(object["file"].toString().toStdString(), expected.file);
  EXPECT_EQ(object["page"].toInt(), static_cast<int>(expected.page));
  EXPECT_EQ(object["width"].toInt(), static_cast<int>(input.GetWidth()));
  EXPECT_EQ(object["height"].toInt(), static_cast<int>(input.GetHeight()));
  EXPECT_EQ(object["bits_per_pixel"].toInt(), static_cast<int>(input.GetBpp()));
  // toBool() gives false for a missing or mistyped value, which would pass for an upright page
  // without this check.
  EXPECT_TRUE(object["landscape"].isBool());
  EXPECT_EQ(object["landscape"].toBool(), expected.landscape);
  EXPECT_EQ(object["output_width"].toInt(), static_cast<int>(output.GetWidth()));
  EXPECT_EQ(object["output_height"].toInt(), static_cast<int>(output.GetHeight()));
  int deciding = -1;
  const QJsonArray blocks = EngineBlocks(path, expected.page, &deciding);
  // A missing "blocks" key reads as an empty array, so two empty lists would compare equal.
  EXPECT_FALSE(blocks.isEmpty());
  EXPECT_EQ(object["blocks"].toArray(), blocks);
  if (deciding < 0) {
    // A missing key reads as undefined, not null, so the key has to be present with an explicit
    // null.
    EXPECT_TRUE(object["deciding_block"].isNull());
  } else {
    // The default of -1 can't equal an index from 0 up; toInt()'s usual 0 would let a missing
    // value pass for block 0.
    EXPECT_EQ(object["deciding_block"].toInt(-1), deciding);
  }
  EXPECT_TRUE(object["engine_ms"].isDouble());
  EXPECT_GE(object["engine_ms"].toDouble(-1), 0.0);
}

TEST_F(Cli, JsonGivesOneObjectPerPageWithTheEnginesBlocks) {
  // The quotes, the backslash and the tab must all be escaped in a JSON string.
  const std::string odd_name = "odd \"name\" \\ \t.tif";
  std::filesystem::copy_file(*this / "upright.tif", *this / odd_name);
  const ToolRun run = Run(
      {"--json", "--blocks", "--engine-page", "sideways.tif", "multi.tif", "-j", "2", odd_name});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // Five pages in all: one, three and one; the three turned are those marked landscape below.
  EXPECT_EQ(run.err, "orvalo: 3 files: 3 pages turned, 2 kept, 0 failed\n");

  const std::vector<ExpectedPage> expected{{"sideways.tif", 1, true},
                                           {"multi.tif", 1, true},
                                           {"multi.tif", 2, false},
                                           {"multi.tif", 3, true},
                                           {odd_name, 1, false}};
  std::istringstream lines(run.out);
  std::string line;
  size_t count = 0;
  while (std::getline(lines, line)) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError)
        << error.errorString().toStdString() << " in: " << line;
    ASSERT_TRUE(document.isObject()) << line;
    // Stops before the index below can run past the expected pages; too few lines are caught after
    // the loop.
    ASSERT_LT(count, expected.size()) << "more lines than pages";
    CheckPage(document.object(), expected[count++], folder_.Path(""));
  }
  EXPECT_EQ(count, expected.size());
}

}  // namespace
}  // namespace orvalo::cli_testing
