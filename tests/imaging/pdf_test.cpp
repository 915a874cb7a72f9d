// PDF pages: read through the kit page by page at the scanned image's own
// resolution, turned by /Rotate alone (every image stream's bytes unchanged),
// and refused with a clear text, writing nothing, when encrypted or damaged.
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <array>

#include "core/limits.h"
#include "file_pages.h"
#include "file_turns.h"
#include "imaging_test_support.h"

namespace orvalo::imaging::testing {
namespace {

constexpr uint32_t kPdfCode = 17;

struct ScanPage {
  uint32_t width, height, dpi;
  const char* picture;
};

// Grey, colour and bilevel scans at three resolutions, one per page.
constexpr std::array<ScanPage, 3> kPages{{
    {60, 90, 100, "gradient:white-black"},
    {90, 60, 150, "gradient:red-blue"},
    {80, 80, 200, "pattern:checkerboard -monochrome"},
}};

// The three-page file is made once; each test works in its own folder.
class PdfPages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    source_folder_ = new TempFolder;
    std::string images;
    for (size_t i = 0; i < kPages.size(); ++i) {
      const ScanPage& p = kPages[i];
      const std::string image = source_folder_->Path("scan" + std::to_string(i) + ".png");
      if (!Convert("-size " + std::to_string(p.width) + "x" + std::to_string(p.height) + " " +
                   p.picture + " -density " + std::to_string(p.dpi) + " -units PixelsPerInch '" +
                   image + "'")) {
        return;
      }
      images += " '" + image + "'";
    }
    const std::string pdf = source_folder_->Path("scans.pdf");
    if (std::system(("img2pdf" + images + " -o '" + pdf + "'").c_str()) == 0) {
      source_bytes_ = new std::vector<uint8_t>(ReadBytes(pdf));
    }
  }
  static void TearDownTestSuite() {
    delete source_bytes_;
    delete source_folder_;
  }

  void SetUp() override {
    ASSERT_NE(source_bytes_, nullptr) << "img2pdf could not make the test file";
    bytes_ = *source_bytes_;
    WriteBytes(path_, bytes_);
  }

  // "90 0 270 ": each page's rotation as pdfinfo reports it.
  std::string Rotations(const std::string& path) {
    const std::string listing = folder_.Path("rotations.txt");
    const std::string command = "pdfinfo -f 1 -l 9 '" + path +
                                "' | awk '/ rot:/ {printf \"%s \", $4}' >'" + listing + "'";
    if (std::system(command.c_str()) != 0) return "pdfinfo failed";
    const std::vector<uint8_t> text = ReadBytes(listing);
    return std::string(text.begin(), text.end());
  }

  static inline TempFolder* source_folder_ = nullptr;
  static inline std::vector<uint8_t>* source_bytes_ = nullptr;
  TempFolder folder_;
  std::string path_ = folder_.Path("scans.pdf");
  std::vector<uint8_t> bytes_;
};

// Every image stream's raw bytes, page by page.
std::vector<std::string> ImageStreams(const std::vector<uint8_t>& pdf) {
  QPDF document;
  document.processMemoryFile("test", reinterpret_cast<const char*>(pdf.data()), pdf.size());
  std::vector<std::string> streams;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(document).getAllPages()) {
    for (auto& [name, image] : page.getImages()) {
      const std::shared_ptr<Buffer> raw = image.getRawStreamData();
      streams.emplace_back(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize());
    }
  }
  return streams;
}

TEST_F(PdfPages, EachPageIsReadAtItsScanResolution) {
  for (uint32_t page = 0; page < kPages.size(); ++page) {
    SCOPED_TRACE(page);
    CxImage image;
    ASSERT_TRUE(image.Load(path_, 0, page)) << image.GetLastError();
    EXPECT_EQ(image.GetType(), kPdfCode);
    EXPECT_EQ(image.GetNumPages(), 3u);
    EXPECT_EQ(image.GetBpp(), 8u);
    EXPECT_EQ(image.GetWidth(), kPages[page].width);
    EXPECT_EQ(image.GetHeight(), kPages[page].height);
    EXPECT_EQ(image.GetXDPI(), static_cast<int32_t>(kPages[page].dpi));
  }
  CxImage beyond;
  EXPECT_FALSE(beyond.Load(path_, kPdfCode, 3));
  EXPECT_STREQ(beyond.GetLastError(), "PDF: page 4 not in the file (3 pages)");
}

// The file stays open after the first page: later pages, in any order, are
// what a fresh read of each gives.
TEST_F(PdfPages, PagesReadFromOneOpeningInAnyOrderMatchFreshReads) {
  FilePages file(bytes_, 0);
  for (const uint32_t page : {0u, 2u, 1u, 1u, 0u, 2u}) {
    SCOPED_TRACE(page);
    CxImage read;
    CxImage fresh;
    ASSERT_TRUE(read.ReadPage(file, page)) << read.GetLastError();
    ASSERT_TRUE(fresh.Load(path_, 0, page)) << fresh.GetLastError();
    EXPECT_EQ(read.GetNumPages(), 3u);
    EXPECT_EQ(read.GetWidth(), fresh.GetWidth());
    EXPECT_EQ(read.GetXDPI(), fresh.GetXDPI());
    EXPECT_EQ(read.Pixels().pixels, fresh.Pixels().pixels);
  }
  CxImage beyond;
  EXPECT_FALSE(beyond.ReadPage(file, 3));
  EXPECT_STREQ(beyond.GetLastError(), "PDF: page 4 not in the file (3 pages)");
}

TEST_F(PdfPages, TurnsChangeOnlyEachPagesRotate) {
  std::vector<uint8_t> turned;
  std::string error;
  ASSERT_TRUE(TurnPdfPages(bytes_, std::vector<int>{1, 0, 3}, turned, error)) << error;
  const std::string once = folder_.Path("once.pdf");
  WriteBytes(once, turned);
  EXPECT_EQ(Rotations(once), "90 0 270 ");
  EXPECT_EQ(ImageStreams(turned), ImageStreams(bytes_));
  CxImage first;
  ASSERT_TRUE(first.Load(once, 0, 0)) << first.GetLastError();
  EXPECT_EQ(first.GetWidth(), kPages[0].height);
  EXPECT_EQ(first.GetHeight(), kPages[0].width);

  // A page that already has a /Rotate gets the turn added to it.
  std::vector<uint8_t> twice;
  ASSERT_TRUE(TurnPdfPages(turned, std::vector<int>{1, -1, 2}, twice, error)) << error;
  const std::string again = folder_.Path("twice.pdf");
  WriteBytes(again, twice);
  EXPECT_EQ(Rotations(again), "180 270 90 ");
  EXPECT_EQ(ImageStreams(twice), ImageStreams(bytes_));

  EXPECT_FALSE(TurnPdfPages(bytes_, std::vector<int>{1, 0}, turned, error));
  EXPECT_EQ(error, "PDF: 2 turns given for 3 pages");
  EXPECT_TRUE(turned.empty());
}

TEST_F(PdfPages, EncryptedAndDamagedFilesAreRefused) {
  struct Refusal {
    const char* name;
    std::string make;  // shell command from scans.pdf to bad.pdf
    const char* error;
  };
  const std::string in = "'" + path_ + "'";
  const std::string bad_path = folder_.Path("bad.pdf");
  const std::string bad = "'" + bad_path + "'";
  const Refusal refusals[] = {
      {"UserPassword", "qpdf --encrypt user owner 256 -- " + in + " " + bad, "PDF: the file is encrypted"},
      {"OwnerPasswordOnly", "qpdf --encrypt '' owner 256 -- " + in + " " + bad, "PDF: the file is encrypted"},
      {"Truncated", "head -c 2000 " + in + " >" + bad, "PDF: damaged file"},
      {"CrossReferenceOverwritten",
       "sed 's/^xref$/xxxx/' " + in + " >" + bad, "PDF: damaged file"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    ASSERT_EQ(std::system(r.make.c_str()), 0);
    const std::vector<uint8_t> bytes = ReadBytes(bad_path);
    ASSERT_NE(bytes, bytes_);
    CxImage image;
    EXPECT_FALSE(image.Decode(bytes, kPdfCode, 0));
    EXPECT_EQ(std::string(image.GetLastError()).rfind(r.error, 0), 0u) << image.GetLastError();
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(TurnPdfPages(bytes, std::vector<int>{1, 1, 1}, out, error));
    EXPECT_EQ(error.rfind(r.error, 0), 0u) << error;
    EXPECT_TRUE(out.empty());
  }
}

TEST_F(PdfPages, RenderedSizeIsBoundedBeforeRendering) {
  SetMaxImagePixels(60 * 90 - 1);
  CxImage image;
  const bool read = image.Load(path_, kPdfCode, 0);
  SetMaxImagePixels(0);
  EXPECT_FALSE(read);
  EXPECT_EQ(std::string(image.GetLastError()).rfind("Image too large: the page at 100 dpi", 0), 0u)
      << image.GetLastError();
}

}  // namespace
}  // namespace orvalo::imaging::testing
