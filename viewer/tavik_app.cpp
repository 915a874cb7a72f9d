// Start-up: the settings' home, the document template, the main window, then
// the command line. Without arguments the viewer starts with no document; a
// file argument opens it, and a file that cannot be opened ends the program
// with status 1; a print request prints the file without showing the main
// window and ends the program (status 0 once printed).
#include "tavik_app.h"

#include <QMdiArea>

#include "about_dlg.h"
#include "doc_template.h"
#include "main_frame.h"
#include "resources/icons.h"
#include "resources/resource.h"
#include "resources/strings.h"
#include "settings_names.h"
#include "tavik_doc.h"
#include "tavik_view.h"

// Resources compiled into a static library must be registered by hand.
static void InitViewerResources() {
  Q_INIT_RESOURCE(viewer);
}

namespace orvalo::viewer {
namespace {

constexpr int kExitFailure = 1;

}  // namespace

CTavikApp::CTavikApp(int& argc, char** argv) : QApplication(argc, argv) {
  InitViewerResources();
  setOrganizationName(kRegistryKey);
  setApplicationName(LoadResString(IDS_APP_TITLE));
  setWindowIcon(LoadIcon(IDR_MAINFRAME));
}

CTavikApp::~CTavikApp() {
  ExitInstance();
}

CTavikApp* CTavikApp::Get() {
  return static_cast<CTavikApp*>(QCoreApplication::instance());
}

bool CTavikApp::InitInstance(const QStringList& arguments) {
  m_exitCode = 0;
  m_pImageTemplate = new CMultiDocTemplate(this);
  m_pMainFrame = new CMainFrame();

  CCommandLineInfo info;
  if (arguments.isEmpty()) {
    info.m_nShellCommand = CCommandLineInfo::FileNothing;
  }
  ParseCommandLine(arguments, info);
  if (!ProcessShellCommand(info)) {
    return false;
  }
  m_pMainFrame->show();
  m_pMainFrame->UpdateCommandUI();
  return true;
}

bool CTavikApp::ProcessShellCommand(const CCommandLineInfo& info) {
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      OnFileNew();
      return true;
    case CCommandLineInfo::FileOpen:
      if (!OpenDocumentFile(info.m_strFileName)) {
        m_exitCode = kExitFailure;
        return false;
      }
      return true;
    case CCommandLineInfo::FilePrint:
      m_exitCode = PrintFile(info.m_strFileName) ? 0 : kExitFailure;
      return false;
    case CCommandLineInfo::FileNothing:
      break;
  }
  return true;
}

bool CTavikApp::PrintFile(const QString& path) {
  CTavikDoc* document = OpenDocumentFile(path);
  return document && document->GetViews().front()->OnFilePrintDirect();
}

void CTavikApp::ExitInstance() {
  if (m_pMainFrame) {
    m_pMainFrame->GetMDIClient()->closeAllSubWindows();
    delete m_pMainFrame;
    m_pMainFrame = nullptr;
  }
  delete m_pImageTemplate;
  m_pImageTemplate = nullptr;
  sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

CTavikDoc* CTavikApp::OpenDocumentFile(const QString& path) {
  return m_pImageTemplate->OpenDocumentFile(path);
}

void CTavikApp::OnFileNew() {
  m_pImageTemplate->OpenDocumentFile(QString());
}

void CTavikApp::OnAppAbout() {
  CAboutDlg dialog(m_pMainFrame);
  dialog.exec();
}

void CTavikApp::OnOpenRecentFile(int index) {
  CRecentFileList& list = m_pMainFrame->GetRecentFileList();
  if (index < 0 || index >= list.Paths().size()) {
    return;
  }
  if (!OpenDocumentFile(list.Paths()[index])) {
    m_pMainFrame->RemoveFromRecentFileList(index);
  }
}

}  // namespace orvalo::viewer
