// Saving: what is written reads back identical through the kit, a save that
// fails leaves the old file as it was, and a document without a path asks
// for one.
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include "main_frame.h"
#include "resources/resource.h"
#include "tavik_app.h"
#include "tavik_doc.h"
#include "viewer_fixture.h"

namespace orvalo::viewer::testing {
namespace {

using SaveTest = ViewerTest;

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ExpectSamePixels(const CxImage& a, const CxImage& b) {
  ASSERT_EQ(a.GetWidth(), b.GetWidth());
  ASSERT_EQ(a.GetHeight(), b.GetHeight());
  EXPECT_EQ(a.GetBpp(), b.GetBpp());
  for (uint32_t y = 0; y < a.GetHeight(); ++y) {
    for (uint32_t x = 0; x < a.GetWidth(); ++x) {
      ASSERT_EQ(a.GetPixelColor(x, y), b.GetPixelColor(x, y)) << x << "," << y;
    }
  }
}

TEST_F(SaveTest, SavedFileReadsBackIdentical) {
  const auto ink = [](int x, int y) { return (x * 3 + y) % 7 < 3; };
  for (int bpp : {1, 24}) {
    const QString path =
        WriteImage(QStringLiteral("page%1.bmp").arg(bpp), MakeImage(37, 21, bpp, ink));
    CTavikDoc* document = App()->OpenDocumentFile(path);
    ASSERT_NE(document, nullptr);
    for (const char* extension : {"bmp", "png", "tif", "pnm"}) {
      const QString copy = PathOf(QStringLiteral("copy%1.%2").arg(bpp).arg(extension));
      ASSERT_TRUE(document->OnSaveDocument(copy)) << extension << ": " << m_messages.join(' ').toStdString();
      CxImage back(QFile::encodeName(copy).toStdString(), 0);
      ASSERT_TRUE(back.IsValid()) << extension << ": " << back.GetLastError();
      ExpectSamePixels(*document->GetImage(), back);
    }
  }
}

TEST_F(SaveTest, FailedSaveKeepsTheOldFile) {
  const QString path = WriteImage("mono.bmp", MakeImage(16, 16, 1, [](int x, int) { return x < 4; }));
  CTavikDoc* document = App()->OpenDocumentFile(path);
  ASSERT_NE(document, nullptr);
  const QString old = WriteBytes("old.jpg", QByteArray("precious bytes"));
  // JPEG holds colour and grey only, so a 1-bit page cannot be written as one.
  EXPECT_FALSE(document->OnSaveDocument(old));
  EXPECT_EQ(ReadAll(old), QByteArray("precious bytes"));
  EXPECT_EQ(m_messages.size(), 1);
  EXPECT_EQ(document->GetPathName(), QFileInfo(path).absoluteFilePath());
}

TEST_F(SaveTest, DocumentWithoutPathAsksForOne) {
  const QString path = WriteImage("colour.bmp", MakeImage(30, 20, 24, [](int x, int) { return x < 9; }));
  ASSERT_NE(App()->OpenDocumentFile(path), nullptr);
  Trigger(ID_COLOR_DECREASE_DEPTH);
  CTavikDoc* mono = ActiveDocument();
  ASSERT_EQ(mono->GetTitle(), QStringLiteral("Mono Image"));
  ASSERT_TRUE(IsEnabled(ID_FILE_SAVE));

  const QString target = PathOf("straightened");
  AnswerNextDialog([&](QDialog* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(files->defaultSuffix(), QStringLiteral("tif"));
    // selectFile() leaves the name field alone once it has the focus, which
    // the shown dialog gets at a moment of its own: type into the field.
    auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(target);
    dialog->accept();
  });
  Trigger(ID_FILE_SAVE);
  EXPECT_EQ(mono->GetPathName(), target + QStringLiteral(".tif"));
  EXPECT_EQ(mono->GetTitle(), QStringLiteral("straightened.tif"));
  CxImage back(QFile::encodeName(target + QStringLiteral(".tif")).toStdString(), 0);
  ASSERT_TRUE(back.IsValid()) << back.GetLastError();
  ExpectSamePixels(*mono->GetImage(), back);
  EXPECT_EQ(MainFrame()->GetRecentFileList().Paths().front(), target + QStringLiteral(".tif"));
}

// A JPEG opened and saved unchanged stays byte for byte what it was, in
// place (Ctrl+S) and under another name of the same format; a lossless format
// gets the same pixels.
TEST_F(SaveTest, UnchangedFileSavesAsItsOwnBytes) {
  const QString path = WriteImage(
      "photo.jpg", MakeImage(64, 48, 24, [](int x, int y) { return (x * y) % 11 < 4; }));
  const QByteArray original = ReadAll(path);
  ASSERT_FALSE(original.isEmpty());
  CTavikDoc* document = App()->OpenDocumentFile(path);
  ASSERT_NE(document, nullptr);
  Trigger(ID_FILE_SAVE);
  EXPECT_EQ(ReadAll(path), original);
  for (const char* name : {"again.jpg", "again.JPEG"}) {
    const QString copy = PathOf(QString::fromLatin1(name));
    ASSERT_TRUE(document->OnSaveDocument(copy)) << name;
    EXPECT_EQ(ReadAll(copy), original) << name;
  }
  EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(' ').toStdString();
  const QString png = PathOf("photo.png");
  ASSERT_TRUE(document->OnSaveDocument(png));
  ExpectSamePixels(*document->GetImage(), CxImage(QFile::encodeName(png).toStdString(), 0));
}

TEST_F(SaveTest, LossyFormatIsWrittenOnlyWhenTheUserAgrees) {
  const QString path =
      WriteImage("drawing.png", MakeImage(40, 30, 24, [](int x, int) { return x < 20; }));
  CTavikDoc* document = App()->OpenDocumentFile(path);
  ASSERT_NE(document, nullptr);
  const QString jpeg = PathOf("drawing.jpg");
  m_answer = IDNO;
  EXPECT_FALSE(document->OnSaveDocument(jpeg));
  EXPECT_FALSE(QFile::exists(jpeg));
  ASSERT_EQ(m_messages.size(), 1);
  EXPECT_TRUE(m_messages.front().contains(QStringLiteral("JPEG")));
  m_answer = IDYES;
  EXPECT_TRUE(document->OnSaveDocument(jpeg));
  EXPECT_TRUE(CxImage(QFile::encodeName(jpeg).toStdString(), 0).IsValid());
  EXPECT_EQ(m_messages.size(), 2);
}

}  // namespace
}  // namespace orvalo::viewer::testing
