// CAboutDlg: the About box, laid out in dialog units like the classic
// resource it stands for, so it keeps its proportions with any font.
#pragma once

#include <QDialog>

namespace orvalo::viewer {

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace orvalo::viewer
