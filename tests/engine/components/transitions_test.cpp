/*
 * Checks the lists of positions at which a row or column of pixels changes between paper and ink.
 * A list opens with 0, names each change, and closes with the width or height four times. Paper is
 * assumed before the first pixel, so a line that starts with ink has a second 0. Expected lists
 * come from fixed cases and from a slow reference reader, and the run counter is checked against
 * the length of the same lists.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bitmap_fixture.h"
#include "components/transitions.h"

namespace orvalo {
namespace {

using testing::DrawBitmap;

// The list a row gives, read pixel by pixel: the slow, obvious form.
std::vector<int32_t> ReferenceList(const std::string& row) {
  const int32_t width = static_cast<int32_t>(row.size());
  std::vector<int32_t> list = {0};
  bool ink = false;
  for (int32_t x = 0; x < width; ++x) {
    // Starting from paper, "##." gives a change at 0 and another at 2, so ink runs sit in the list
    // as start and end pairs after the leading 0.
    if ((row[x] == '#') != ink) {
      list.push_back(x);
      ink = !ink;
    }
  }
  if (list.back() != width || list.size() == 1) list.push_back(width);
  for (int i = 0; i < 3; ++i) list.push_back(width);
  return list;
}

std::vector<int32_t> RowList(const std::string& row, int32_t polarity) {
  testing::OwnedBitmap bitmap = DrawBitmap({row}, polarity);
  // The buffer must have its full capacity before the call, which writes through a bare pointer;
  // only then is it cut to the returned length.
  std::vector<int32_t> list(TransitionListCapacity(bitmap->width));
  list.resize(RowTransitions(bitmap->row0, bitmap->width, polarity, list.data()));
  return list;
}

struct RowCase {
  std::string row;
  std::vector<int32_t> list;
};

class RowTransitionsTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(RowTransitionsTest, GivesTheListOfEachRowWhicheverPolarity) {
  const std::vector<RowCase> cases = {
      {"..........", {0, 10, 10, 10, 10}},
      {"..###.....", {0, 2, 5, 10, 10, 10, 10}},
      {".......###", {0, 7, 10, 10, 10, 10}},
      {"################", {0, 0, 16, 16, 16, 16}},
      {"#.#.#.#.#", {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9}},
  };
  for (const RowCase& c : cases) EXPECT_EQ(RowList(c.row, GetParam()), c.list) << c.row;
}

TEST_P(RowTransitionsTest, MatchesPixelByPixelReadingOnRandomRows) {
  // The fixed seed gives the same rows on every execution, so a failure can be repeated.
  std::mt19937 random(7);
  for (int trial = 0; trial < 2000; ++trial) {
    const int width = 1 + static_cast<int>(random() % 70);
    std::string row;
    for (int x = 0; x < width; ++x) row += (random() % 3 == 0) ? '#' : '.';
    ASSERT_EQ(RowList(row, GetParam()), ReferenceList(row)) << row;
    testing::OwnedBitmap bitmap = DrawBitmap({row}, GetParam());
    // Of the entries, 4 are not part of a pair. "..###....." has 7, and (7 - 4) / 2 = 1 run; the
    // odd entry left by a row ending in paper is lost in the division.
    ASSERT_EQ(RowRunCount(bitmap->row0, width, GetParam()),
              (static_cast<int64_t>(ReferenceList(row).size()) - 4) / 2)
        << row;
  }
}

INSTANTIATE_TEST_SUITE_P(BothPolarities, RowTransitionsTest, ::testing::Values(0, 1));

TEST(RowTransitions, ReadsNoByteBeyondAWholeByteRow) {
  // Exactly two bytes on the heap: AddressSanitizer reports any read past them.
  std::vector<uint8_t> row = {0x00, 0x00};
  std::vector<int32_t> list(TransitionListCapacity(16));
  // With polarity 1 cleared bits are ink, so the row is one run: 0, 0, 16, 16, 16, 16.
  EXPECT_EQ(RowTransitions(row.data(), 16, 1, list.data()), 6);
  EXPECT_EQ(list[1], 0);
  EXPECT_EQ(list[2], 16);
}

TEST(RowTransitions, BitsBeyondTheWidthNeverMakeARun) {
  // Polarity 1: the cleared tail bits read as ink but must not count.
  std::vector<uint8_t> row = {0xFF, 0xC0};
  std::vector<int32_t> list(TransitionListCapacity(10));
  // All ten pixels are paper, which leaves 0 and four times 10.
  EXPECT_EQ(RowTransitions(row.data(), 10, 1, list.data()), 5);
}

TEST(RowRunCount, CountsARowWhoseListWouldNotFit32Bits) {
  // 2^31 - 1 pixels, every other one ink: 2^30 runs, 2^31 + 4 list entries.
  const int32_t width = INT32_MAX;
  std::vector<uint8_t> row(static_cast<size_t>(width / 8 + 1), 0x55);
  // 0x55 clears the even pixels. With polarity 1 these are ink, from 0 to 2^31 - 2, both ends
  // included; with polarity 0 the odd pixels between them are ink, one run fewer.
  EXPECT_EQ(RowRunCount(row.data(), width, 1), int64_t{1} << 30);
  EXPECT_EQ(RowRunCount(row.data(), width, 0), (int64_t{1} << 30) - 1);
}

TEST(ColumnTransitions, ListsTheInkOfOneColumn) {
  testing::OwnedBitmap bitmap = DrawBitmap({"...", "...", "...", "..#", "..#"});
  std::vector<int32_t> list(TransitionListCapacity(5));
  const int32_t n = ColumnTransitions(bitmap->row0, list.data(), bitmap->stride, 5, 2, 0);
  list.resize(n);
  EXPECT_EQ(list, (std::vector<int32_t>{0, 3, 5, 5, 5, 5}));
}

TEST(ColumnTransitions, FollowsANegativeStride) {
  MonoBitmap bitmap{};
  ASSERT_EQ(CreateMonoBitmap(3, 8, -4, 1, &bitmap), 0);
  FillRun(bitmap.row0, bitmap.stride, 5, 6, 1, 0);  // ink at (5, 1)
  std::vector<int32_t> list(TransitionListCapacity(3));
  list.resize(ColumnTransitions(bitmap.row0, list.data(), bitmap.stride, 3, 5, 1));
  EXPECT_EQ(list, (std::vector<int32_t>{0, 1, 2, 3, 3, 3, 3}));
  ReleaseMonoBitmap(&bitmap);
}

TEST(ByteTransitions, ListsTheChangesOfEachByte) {
  struct ByteCase {
    int value;
    std::vector<int> positions;
    int flag;
  };
  // Positions count from 1 at the highest bit, and the byte is entered from a cleared bit. 0x80
  // therefore changes at 1 and back at 2. The flag is 0xFF when the lowest bit is set, that is,
  // when the next byte is entered from a set bit.
  const std::vector<ByteCase> cases = {{0x00, {}, 0x00},
                                       {0x01, {8}, 0xFF},
                                       {0x80, {1, 2}, 0x00},
                                       {0xFF, {1}, 0xFF},
                                       {0xAA, {1, 2, 3, 4, 5, 6, 7, 8}, 0x00}};
  for (const ByteCase& c : cases) {
    const ByteTransitionEntry& entry = ByteTransitions[c.value];
    std::vector<int> positions;
    // Position 0 cannot occur, so it ends the list; eight changes and this end fill slots 0 to 8,
    // just before the flag.
    for (int i = 0; entry[i] != 0; ++i) positions.push_back(entry[i]);
    EXPECT_EQ(positions, c.positions) << c.value;
    EXPECT_EQ(entry[9], c.flag) << c.value;
  }
}

}  // namespace
}  // namespace orvalo
