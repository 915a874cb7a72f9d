// The image document: choosing the reader by extension, opening files and
// failing to, the enable rules of the two commands, and the two commands
// themselves, down to the page the engine returns.
#include <QFile>
#include <QMdiArea>

#include "Orvalo.h"
#include "doc_template.h"
#include "main_frame.h"
#include "page_fixture.h"
#include "resources/resource.h"
#include "tavik_app.h"
#include "tavik_doc.h"
#include "viewer_fixture.h"

namespace orvalo::viewer::testing {
namespace {

using DocumentTest = ViewerTest;

// The extension is whatever follows the last dot, with its case kept. Directory separators get no
// special treatment, which is why "my.dir/file" gives "dir/file". Format 0 is expected for an
// empty extension and for ones that select no format, such as "pbm".
TEST(FileExtensionTest, ExtensionsChooseTheFormat) {
  const struct {
    const char* path;
    const char* extension;
    uint32_t format;
  } cases[] = {
      {"scan.TIF", "TIF", 6},        {"scan.tif", "tif", 6},      {"a.jpeg", "jpeg", 3},
      {"a.emf", "emf", 10},          {"a.j2c", "j2c", 12},        {"a.ppm", "ppm", 14},
      {"a.pcd", "pcd", 0},           {"a.pbm", "pbm", 0},         {"a.bmp", "bmp", 1},
      {"noextension", "", 0},        {"endsindot.", "", 0},       {"my.dir/file", "dir/file", 0},
      {"archive.tar.ras", "ras", 15},
  };
  for (const auto& c : cases) {
    const QString extension = CTavikDoc::GetFileExtension(QString::fromLatin1(c.path));
    EXPECT_EQ(extension, QString::fromLatin1(c.extension)) << c.path;
    // The lookup is given lower case here, so this table pins nothing about how it treats
    // upper-case input.
    EXPECT_EQ(CTavikDoc::FormatFromExtension(extension.toLower()), c.format) << c.path;
  }
}

TEST_F(DocumentTest, OpensAnImageIntoAFittedWindow) {
  const QString path = WriteImage("page.bmp", MakeImage(100, 50, 24, [](int x, int) { return x < 10; }));
  CTavikDoc* document = App()->OpenDocumentFile(path);
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->GetTitle(), QStringLiteral("page.bmp"));
  EXPECT_EQ(MainFrame()->windowTitle(), QStringLiteral("Orvalo DEMO - page.bmp"));
  EXPECT_EQ(document->GetImage()->GetWidth(), 100u);
  EXPECT_TRUE(m_messages.isEmpty());
  // The same file again brings its window forward instead of a second document.
  EXPECT_EQ(App()->OpenDocumentFile(path), document);
  // The equal pointer above shows that the document was reused; only this count shows that no
  // second window was added to it.
  EXPECT_EQ(MainFrame()->GetMDIClient()->subWindowList().size(), 1);
}

// An unreadable fixture gives an empty array rather than a failure here, so it shows up in the
// test that opens the written copy.
QByteArray ReadFixture(const char* name) {
  QFile file(QString::fromStdString(orvalo::testing::TestDataPath(std::string("imaging/") + name)));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(DocumentTest, OpensAnEnhancedMetafile) {
  // Drawn through the kit's SVG path, which the viewer gives a renderer.
  const QString path = WriteBytes("picture.emf", ReadFixture("red-rectangle.emf"));
  CTavikDoc* document = App()->OpenDocumentFile(path);
  ASSERT_NE(document, nullptr) << m_messages.join("\n").toStdString();
  ASSERT_EQ(document->GetImage()->GetWidth(), 100u);
  // Red alone would also be 255 on a white background, so blue is checked as well; it also catches
  // swapped channels.
  const CxImage::ImageColour inside = document->GetImage()->GetPixelColor(35, 25);
  EXPECT_EQ(inside.red, 255);
  EXPECT_EQ(inside.blue, 0);
}

TEST_F(DocumentTest, UnreadableFilesLeaveNoDocument) {
  const QString corrupt = WriteBytes("corrupt.png", QByteArray(64, 'x'));
  // Loads the same file directly to obtain the library's own error text, so the test does not
  // depend on its wording. The assertion below makes sure that there is an error to compare.
  CxImage reference(QFile::encodeName(corrupt).toStdString(), 4);
  ASSERT_FALSE(reference.IsValid());

  EXPECT_EQ(App()->OpenDocumentFile(corrupt), nullptr);
  EXPECT_EQ(m_messages, QStringList({QString::fromUtf8(reference.GetLastError())}));
  EXPECT_EQ(m_captions, QStringList({"Marnet DEMO"}));

  // No extension: refused without a word.
  m_messages.clear();
  // Written as a valid image and then renamed, so the lack of an extension is the only reason left
  // for refusing it.
  const QString bare = WriteImage("bare.bmp", MakeImage(8, 8, 24, [](int, int) { return false; }));
  ASSERT_TRUE(QFile::rename(bare, PathOf("bare")));
  EXPECT_EQ(App()->OpenDocumentFile(PathOf("bare")), nullptr);
  EXPECT_TRUE(m_messages.isEmpty());

  // A missing file is reported before the kit sees it.
  EXPECT_EQ(App()->OpenDocumentFile(PathOf("missing.bmp")), nullptr);
  // The list was cleared before the file without an extension was tried, so the one message
  // belongs to the missing file.
  EXPECT_EQ(m_messages.size(), 1);

  Pump();
  // Checked after all three failed attempts, so a window or document left behind by any of them is
  // caught here.
  EXPECT_TRUE(MainFrame()->GetMDIClient()->subWindowList().isEmpty());
  EXPECT_TRUE(App()->m_pImageTemplate->GetDocuments().isEmpty());
  EXPECT_EQ(MainFrame()->GetMenuId(), IDR_MAINFRAME);
}

// Exactly one of the two commands is enabled at each depth: depth reduction for 8 and 24 bits,
// landscape correction for 1 bit. Earlier documents stay open during the loop, so the state has to
// follow the newest one.
TEST_F(DocumentTest, CommandsAreEnabledByTheImageDepth) {
  const auto ink = [](int x, int y) { return (x + y) % 3 == 0; };
  const struct {
    const char* name;
    int bpp;
    bool decrease;
    bool landscape;
  } cases[] = {
      {"mono.bmp", 1, false, true},
      {"grey.bmp", 8, true, false},
      {"colour.bmp", 24, true, false},
  };
  for (const auto& c : cases) {
    ASSERT_NE(App()->OpenDocumentFile(WriteImage(c.name, MakeImage(20, 10, c.bpp, ink))), nullptr);
    EXPECT_EQ(IsEnabled(ID_COLOR_DECREASE_DEPTH), c.decrease) << c.name;
    EXPECT_EQ(IsEnabled(ID_LANDSCAPE_CORRECTION), c.landscape) << c.name;
  }
  // Three images are still open at this point, so the disabled commands show that the state
  // depends on the active document and not on there being some image.
  Trigger(ID_FILE_NEW);
  EXPECT_FALSE(IsEnabled(ID_COLOR_DECREASE_DEPTH));
  EXPECT_FALSE(IsEnabled(ID_LANDSCAPE_CORRECTION));
  EXPECT_FALSE(IsEnabled(ID_FILE_SAVE));
}

// A real page turned on its side, in colour, goes through both commands; the
// result is exactly the page the engine gives for the same black-and-white
// page.
TEST_F(DocumentTest, DecreaseThenLandscapeGivesTheEnginesPage) {
  using orvalo::testing::PageImage;
  const PageImage upright =
      orvalo::testing::LoadTiffPage(orvalo::testing::TestDataPath("pages/lept_feyn.tif"));
  // The loader reports an unreadable file as width 0; without this stop the test would go on with
  // an empty page.
  ASSERT_GT(upright.width, 0);
  const PageImage sideways = orvalo::testing::TurnClockwise(upright, 90);
  // Saved at 24 bits because depth reduction is disabled for a 1-bit image.
  const QString path = WriteImage(
      "sideways.bmp", MakeImage(sideways.width, sideways.height, 24,
                                [&](int x, int y) { return sideways.Black(x, y); }));
  CTavikDoc* source = App()->OpenDocumentFile(path);
  ASSERT_NE(source, nullptr);

  Trigger(ID_COLOR_DECREASE_DEPTH);
  CTavikDoc* mono = ActiveDocument();
  // The command must open a new document and leave the source as it was, which the 24-bit check
  // below confirms.
  ASSERT_NE(mono, source);
  EXPECT_EQ(mono->GetTitle(), QStringLiteral("Mono Image"));
  // The result comes from no file, so it has a title but no path.
  EXPECT_TRUE(mono->GetPathName().isEmpty());
  EXPECT_EQ(mono->GetImage()->GetBpp(), 1u);
  EXPECT_EQ(source->GetImage()->GetBpp(), 24u);
  EXPECT_TRUE(IsEnabled(ID_LANDSCAPE_CORRECTION));

  Trigger(ID_LANDSCAPE_CORRECTION);
  CTavikDoc* portret = ActiveDocument();
  ASSERT_NE(portret, mono);
  EXPECT_EQ(portret->GetTitle(), QStringLiteral("Portret Image"));
  EXPECT_EQ(MainFrame()->windowTitle(), QStringLiteral("Orvalo DEMO - Portret Image"));

  // Runs the engine directly on the same page to get the expected result, without the viewer's own
  // conversions.
  HGLOBAL input = orvalo::testing::PageToDib(sideways);
  EngineInstance* engine = Orvalo_Init();
  Orvalo_Run(engine, input);
  HGLOBAL result = Orvalo_GetPortretImage(engine);
  // Copies the pixels out, so the engine's block can be destroyed before the comparison.
  const PageImage expected = orvalo::testing::DibToPage(result);
  Orvalo_DestroyPortretImage(result);
  Orvalo_Done(engine);
  GlobalFree(input);

  const CxImage& got = *portret->GetImage();
  // The sizes are asserted first because the loops below index both images by the expected
  // dimensions.
  ASSERT_EQ(static_cast<int>(got.GetWidth()), expected.width);
  ASSERT_EQ(static_cast<int>(got.GetHeight()), expected.height);
  // Counting mismatches gives one failure with a total instead of one for each differing pixel.
  int differences = 0;
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      differences += IsBlack(got, x, y) != expected.Black(x, y);
    }
  }
  EXPECT_EQ(differences, 0);

  // Running it again opens a second document of the same title.
  MainFrame()->GetMDIClient()->setActiveSubWindow(
      MainFrame()->GetMDIClient()->subWindowList()[1]);
  // Index 1 in Qt's default creation order is the 1-bit document, opened after the source. It is
  // made active first because the command acts on the active document, which was the earlier
  // result.
  Trigger(ID_LANDSCAPE_CORRECTION);
  EXPECT_EQ(ActiveDocument()->GetTitle(), QStringLiteral("Portret Image"));
  // The source, the 1-bit copy and the two results.
  EXPECT_EQ(App()->m_pImageTemplate->GetDocuments().size(), 4);
}

// The engine's page carries no resolution: the result takes the source's,
// the two axes swapped when the page was turned. The 1-bit copy keeps it.
TEST_F(DocumentTest, ResultDocumentsKeepTheSourceResolution) {
  using orvalo::testing::PageImage;
  const PageImage upright =
      orvalo::testing::LoadTiffPage(orvalo::testing::TestDataPath("pages/lept_lucasta.tif"));
  ASSERT_GT(upright.width, 0);
  // Three quarter turns give TurnClockwise 270 degrees.
  const struct {
    const char* name;
    int quarterTurns;
    bool turned;
  } cases[] = {
      {"upright.tif", 0, false},
      {"sideways.tif", 3, true},
  };
  for (const auto& c : cases) {
    const PageImage page = orvalo::testing::TurnClockwise(upright, 90 * c.quarterTurns);
    CxImage image = MakeImage(page.width, page.height, 24,
                              [&](int x, int y) { return page.Black(x, y); });
    // The two axes differ so that a swap is visible; equal values would pass whether or not it
    // happened.
    image.SetXDPI(300);
    image.SetYDPI(200);
    CTavikDoc* source = App()->OpenDocumentFile(WriteImage(c.name, image));
    ASSERT_NE(source, nullptr);
    // Confirms that the resolution survived writing and reading the file, so a later mismatch can
    // be put down to the commands.
    ASSERT_EQ(source->GetImage()->GetXDPI(), 300) << c.name;
    ASSERT_EQ(source->GetImage()->GetYDPI(), 200) << c.name;
    Trigger(ID_COLOR_DECREASE_DEPTH);
    // Bound before the next command makes another document active; the width comparison below
    // still needs this image.
    const CxImage& mono = *ActiveDocument()->GetImage();
    EXPECT_EQ(mono.GetXDPI(), 300) << c.name;
    EXPECT_EQ(mono.GetYDPI(), 200) << c.name;
    Trigger(ID_LANDSCAPE_CORRECTION);
    ASSERT_EQ(ActiveDocument()->GetTitle(), QStringLiteral("Portret Image"));
    const CxImage& result = *ActiveDocument()->GetImage();
    // A quarter turn of a page that is not square changes its width, so this tells whether the
    // page was really turned before the swapped resolution is expected.
    EXPECT_EQ(result.GetWidth() != mono.GetWidth(), c.turned) << c.name;
    EXPECT_EQ(result.GetXDPI(), c.turned ? 200 : 300) << c.name;
    EXPECT_EQ(result.GetYDPI(), c.turned ? 300 : 200) << c.name;
  }
}

}  // namespace
}  // namespace orvalo::viewer::testing
