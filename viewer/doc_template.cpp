// The document template: a document, its window and its view are made
// together, the file (if any) is opened into the document before the window
// joins the workspace, and a document that fails to open goes again with its
// window, so a failed open leaves the workspace (and its active window) as
// it was.
#include "doc_template.h"

#include <QFileInfo>
#include <QMdiArea>

#include "child_frame.h"
#include "main_frame.h"
#include "resources/resource.h"
#include "resources/strings.h"
#include "tavik_app.h"
#include "tavik_doc.h"
#include "tavik_view.h"

namespace orvalo::viewer {
namespace {

// Field of the document string that names new documents.
constexpr int kDocNameField = 1;

}  // namespace

CMultiDocTemplate::CMultiDocTemplate(QObject* parent) : QObject(parent) {}

CMultiDocTemplate::~CMultiDocTemplate() = default;

CTavikDoc* CMultiDocTemplate::OpenDocumentFile(const QString& path) {
  if (!path.isEmpty()) {
    if (CTavikDoc* open = FindDocument(path)) {
      CChildFrame* frame = open->GetViews().front()->GetParentFrame();
      CTavikApp::Get()->GetMainFrame()->GetMDIClient()->setActiveSubWindow(frame);
      return open;
    }
  }
  CTavikDoc* document = CreateNewDocument();
  CChildFrame* frame = CreateNewFrame(document);
  const bool opened = path.isEmpty() ? document->OnNewDocument() : document->OnOpenDocument(path);
  if (!opened) {
    delete frame;  // the document goes with its only view
    return nullptr;
  }
  if (path.isEmpty()) {
    SetDefaultTitle(document);
    ++m_nUntitledCount;
  } else {
    document->SetPathName(path);
  }
  InitialUpdateFrame(frame);
  return document;
}

CTavikDoc* CMultiDocTemplate::CreateNewDocument() {
  auto* document = new CTavikDoc(this);
  m_documents.append(document);
  CMainFrame* mainFrame = CTavikApp::Get()->GetMainFrame();
  connect(document, &CTavikDoc::titleChanged, mainFrame, &CMainFrame::OnUpdateFrameTitle);
  return document;
}

CChildFrame* CMultiDocTemplate::CreateNewFrame(CTavikDoc* document) {
  return new CChildFrame(new CTavikView(document));
}

void CMultiDocTemplate::InitialUpdateFrame(CChildFrame* frame) {
  CTavikApp::Get()->GetMainFrame()->AddChildFrame(frame);
  CTavikView* view = frame->GetActiveView();
  view->GetDocument()->UpdateFrameCounts();
  view->OnInitialUpdate();
  QMdiArea* workspace = CTavikApp::Get()->GetMainFrame()->GetMDIClient();
  QMdiSubWindow* active = workspace->currentSubWindow();
  if (active && active != frame && active->isMaximized()) {
    frame->showMaximized();
  } else {
    frame->show();
  }
  workspace->setActiveSubWindow(frame);
}

void CMultiDocTemplate::SetDefaultTitle(CTavikDoc* document) const {
  const QString name = LoadResString(IDR_TAVIKTYPE).section(QLatin1Char('\n'), kDocNameField,
                                                            kDocNameField);
  document->SetTitle(name + QString::number(m_nUntitledCount + 1));
}

CTavikDoc* CMultiDocTemplate::FindDocument(const QString& path) const {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  for (CTavikDoc* document : m_documents) {
    if (!document->GetPathName().isEmpty() && document->GetPathName() == absolute) {
      return document;
    }
  }
  return nullptr;
}

void CMultiDocTemplate::RemoveDocument(CTavikDoc* document) {
  m_documents.removeOne(document);
  document->deleteLater();
}

}  // namespace orvalo::viewer
