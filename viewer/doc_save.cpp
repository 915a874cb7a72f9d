// Saving a document's image. A document never changes, so where the target's
// format is the one its file was in, the file's own bytes are written: saving
// an unchanged JPEG keeps it as it was instead of compressing it again.
// Otherwise the kit encodes the image in the format the extension names,
// losslessly except for JPEG, which is written only after the user agrees.
// Both ways write beside the target and rename over it only once the new
// file is complete, so a failed save never leaves an empty or broken file in
// place of a good one. A document without a path (one made by a command, or
// by Ctrl+N) is asked for one first.
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QSaveFile>
#include <optional>

#include "message_box.h"
#include "tavik_doc.h"
#include "wait_cursor.h"

namespace orvalo::viewer {
namespace {

constexpr const char* kSaveFilters[] = {
    "TIFF (*.tif *.tiff)",
    "Portable Network Graphics PNG (*.png)",
    "Windows Bitmap (*.bmp)",
    "Portable anymap (*.pbm *.pgm *.ppm *.pnm)",
    "JPEG - JFIF Compliant (*.jpg *.jpeg)",
};
constexpr int kTiffFilter = 0;  // the default for 1-bit pages (Group 4 compressed)
constexpr int kPngFilter = 1;   // the default for every other image

QString LossyFormatQuestion() {
  return QStringLiteral(
      "JPEG compression loses some of the image's detail.\nSave the image as JPEG anyway?");
}

// The path the user chooses, or empty on cancel. A name typed without an
// extension gets the default one of the image's kind.
QString AskSavePath(const QString& suggestion, bool mono) {
  QFileDialog dialog(nullptr, QStringLiteral("Save As"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  QStringList filters;
  for (const char* filter : kSaveFilters) {
    filters.append(QString::fromLatin1(filter));
  }
  dialog.setNameFilters(filters);
  dialog.selectNameFilter(filters[mono ? kTiffFilter : kPngFilter]);
  dialog.setDefaultSuffix(mono ? QStringLiteral("tif") : QStringLiteral("png"));
  dialog.selectFile(suggestion);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  return dialog.selectedFiles().front();
}

}  // namespace

void CTavikDoc::OnFileSave() {
  DoSave(m_strPathName);
}

void CTavikDoc::OnFileSaveAs() {
  DoSave(QString());
}

void CTavikDoc::OnUpdateFileSave(QAction* action) const {
  action->setEnabled(m_pImage && m_pImage->IsValid());
}

bool CTavikDoc::DoSave(QString path) {
  if (!m_pImage || !m_pImage->IsValid()) {
    return false;
  }
  if (path.isEmpty()) {
    const QString suggestion = m_strPathName.isEmpty() ? m_strTitle : m_strPathName;
    path = AskSavePath(suggestion, m_pImage->GetBpp() == 1);
    if (path.isEmpty()) {
      return false;
    }
  }
  if (!OnSaveDocument(path)) {
    return false;
  }
  SetPathName(path);
  return true;
}

bool CTavikDoc::OnSaveDocument(const QString& path) {
  if (!m_pImage || !m_pImage->IsValid()) {
    return false;
  }
  return HoldsFileFor(path) ? WriteFileBytes(path) : EncodeImage(path);
}

bool CTavikDoc::HoldsFileFor(const QString& path) const {
  return !m_fileBytes.isEmpty() && m_nFileFormat != 0 &&
         FormatFromExtension(GetFileExtension(path).toLower()) == m_nFileFormat;
}

// A file that already holds these bytes is left untouched.
bool CTavikDoc::WriteFileBytes(const QString& path) {
  if (QFile existing(path); existing.open(QIODevice::ReadOnly) && existing.readAll() == m_fileBytes) {
    return true;
  }
  std::optional<CWaitCursor> wait(std::in_place);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(m_fileBytes) != m_fileBytes.size() ||
      !file.commit()) {
    wait.reset();
    AfxMessageBox(QStringLiteral("Cannot save %1.\n%2").arg(path, file.errorString()));
    return false;
  }
  return true;
}

bool CTavikDoc::EncodeImage(const QString& path) {
  const std::string target = QFile::encodeName(path).toStdString();
  if (!m_pImage->CanSave(target)) {
    AfxMessageBox(QString::fromUtf8(m_pImage->GetLastError()));
    return false;
  }
  const uint32_t format = FormatFromExtension(GetFileExtension(path).toLower());
  if (format == static_cast<uint32_t>(orvalo::imaging::ImageFormat::kJpeg) &&
      AfxMessageBox(LossyFormatQuestion(), MB_YESNO) != IDYES) {
    return false;
  }
  std::optional<CWaitCursor> wait(std::in_place);
  if (!m_pImage->Save(target)) {
    wait.reset();
    AfxMessageBox(QString::fromUtf8(m_pImage->GetLastError()));
    return false;
  }
  // The new file is now the document's file.
  QFile written(path);
  m_fileBytes = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
  m_nFileFormat = format;
  return true;
}

}  // namespace orvalo::viewer
