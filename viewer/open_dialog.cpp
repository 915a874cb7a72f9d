// The Open dialog. Its file-type labels carry their patterns the Windows way,
// several joined by ";" ("*.tif;*.tiff"), while Qt's dialog splits a label's
// patterns at blanks only; so the labels are shown as they stand and the
// patterns of the chosen label are handed to the dialog's file list by hand.
#include "open_dialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <array>

namespace orvalo::viewer {
namespace {

struct FileFilter {
  const char* label;
  const char* patterns;  // separated by ";"
};

constexpr std::array kFilters{
    FileFilter{"All Files (*.*)", "*.*"},
    FileFilter{"Windows Bitmap (*.bmp)", "*.bmp"},
    FileFilter{"JPEG - JFIF Compliant (*.jpg)", "*.jpg"},
    FileFilter{"Tagged Image Format TIFF (*.tif;*.tiff)", "*.tif;*.tiff"},
    FileFilter{"Portable Network Graphics PNG (*.png)", "*.png"},
    FileFilter{"Truevision TARGA TGA (*.tga)", "*.tga"},
    FileFilter{"ZSoft Paintbrush (*.pcx)", "*.pcx"},
    FileFilter{"Kodak Photo CD (*.pcd)", "*.pcd"},
    FileFilter{"Portable Bitmap (*.pbm)", "*.pbm"},
    FileFilter{"Portable Graymap (*.pgm)", "*.pgm"},
    FileFilter{"Portable PixelMap (*.ppm)", "*.ppm"},
};

void ApplyPatterns(QFileDialog& dialog, const QString& label) {
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (!model) {
    return;
  }
  for (const FileFilter& filter : kFilters) {
    if (label == QLatin1String(filter.label)) {
      model->setNameFilters(QString::fromLatin1(filter.patterns).split(QLatin1Char(';')));
    }
  }
}

}  // namespace

QStringList ImageFileFilters() {
  QStringList labels;
  for (const FileFilter& filter : kFilters) {
    labels.append(QString::fromLatin1(filter.label));
  }
  return labels;
}

QString PromptForImageFile() {
  QFileDialog dialog(nullptr, QStringLiteral("Open image file"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(ImageFileFilters());
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog](const QString& label) { ApplyPatterns(dialog, label); });
  ApplyPatterns(dialog, ImageFileFilters().front());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  return dialog.selectedFiles().front();
}

}  // namespace orvalo::viewer
