// CTavikApp: the application object. It starts the viewer (settings, the
// document template, the main window, the command line), opens documents for
// every path that leads to one (File Open, the recent-file list, the command
// line) and shows the About box.
#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>

#include "command_line.h"

namespace orvalo::viewer {

class CMainFrame;
class CMultiDocTemplate;
class CTavikDoc;

class CTavikApp : public QApplication {
  Q_OBJECT

 public:
  CTavikApp(int& argc, char** argv);
  ~CTavikApp() override;

  // The one application object.
  static CTavikApp* Get();

  // Starts the viewer with the command-line arguments (program name left
  // out). False when the program should end at once; ExitCode() then says
  // with which status.
  bool InitInstance(const QStringList& arguments);
  // Closes every document and the main window; InitInstance may run again.
  void ExitInstance();
  int ExitCode() const { return m_exitCode; }

  CMainFrame* GetMainFrame() const { return m_pMainFrame; }

  // Opens the file as a new document (or activates the document that already
  // shows it). Null when it cannot be opened; the failure has been reported.
  CTavikDoc* OpenDocumentFile(const QString& path);
  // A new document without an image in a new, active window.
  void OnFileNew();
  void OnAppAbout();
  // Opens entry `index` of the recent-file list, dropping it if it fails.
  void OnOpenRecentFile(int index);

  // The document template made at start-up; owned by the application.
  CMultiDocTemplate* m_pImageTemplate = nullptr;

 private:
  bool ProcessShellCommand(const CCommandLineInfo& info);
  bool PrintFile(const QString& path);

  CMainFrame* m_pMainFrame = nullptr;
  int m_exitCode = 0;
};

}  // namespace orvalo::viewer
