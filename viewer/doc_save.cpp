// Saving a document's image. The kit picks the format from the file's
// extension and writes beside the target, renaming over it only once the new
// file is complete, so a failed save never leaves an empty or broken file in
// place of a good one. A document without a path (one made by a command, or
// by Ctrl+N) is asked for one first.
#include <QAction>
#include <QFile>
#include <QFileDialog>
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
  std::optional<CWaitCursor> wait(std::in_place);
  if (!m_pImage->Save(QFile::encodeName(path).toStdString())) {
    wait.reset();
    AfxMessageBox(QString::fromUtf8(m_pImage->GetLastError()));
    return false;
  }
  return true;
}

}  // namespace orvalo::viewer
