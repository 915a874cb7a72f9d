// The document: its title, path and views, opening an image file into it and
// saving its image. Opening and saving go through the imaging kit, so every
// format has one reader and one error text, shown in a message box.
#include "tavik_doc.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <span>

#include "child_frame.h"
#include "doc_template.h"
#include "image_bridge.h"
#include "main_frame.h"
#include "message_box.h"
#include "resources/resource.h"
#include "tavik_app.h"
#include "tavik_view.h"
#include "wait_cursor.h"

namespace orvalo::viewer {

CTavikDoc::CTavikDoc(CMultiDocTemplate* docTemplate)
    : QObject(docTemplate), m_pDocTemplate(docTemplate) {}

CTavikDoc::~CTavikDoc() = default;

void CTavikDoc::SetTitle(const QString& title) {
  m_strTitle = title;
  UpdateFrameCounts();
  emit titleChanged();
}

void CTavikDoc::SetPathName(const QString& path) {
  const QFileInfo file(path);
  m_strPathName = file.absoluteFilePath();
  SetTitle(file.fileName());
  CTavikApp::Get()->GetMainFrame()->AddToRecentFileList(m_strPathName);
}

void CTavikDoc::AddView(CTavikView* view) {
  m_views.append(view);
}

void CTavikDoc::RemoveView(CTavikView* view) {
  m_views.removeOne(view);
  if (m_views.isEmpty()) {
    m_pDocTemplate->RemoveDocument(this);
  } else {
    UpdateFrameCounts();
  }
}

void CTavikDoc::UpdateAllViews(CTavikView* sender, int hint) {
  for (CTavikView* view : std::as_const(m_views)) {
    if (view != sender) {
      view->OnUpdate(sender, hint);
    }
  }
}

void CTavikDoc::UpdateFrameCounts() {
  int number = 1;
  for (CTavikView* view : std::as_const(m_views)) {
    if (CChildFrame* frame = view->GetParentFrame()) {
      frame->SetWindowNumber(m_views.size() > 1 ? number++ : 0);
    }
  }
}

bool CTavikDoc::OnNewDocument() {
  return true;
}

bool CTavikDoc::AttachImage(std::unique_ptr<CxImage> image) {
  if (m_pImage || !image) {
    return false;
  }
  m_pImage = std::move(image);
  m_displayImage = ToDisplayImage(*m_pImage);
  return true;
}

// The file must be readable before the kit sees it, so that a missing or
// locked file gets its own message rather than a decoding error. Its bytes
// stay with the document, so that saving it unchanged loses nothing.
bool CTavikDoc::OnOpenDocument(const QString& path) {
  QFile file(path);
  QByteArray bytes;
  if (file.open(QIODevice::ReadOnly)) {
    bytes = file.readAll();
  }
  if (file.error() != QFileDevice::NoError) {
    AfxMessageBox(QStringLiteral("Cannot open %1.\n%2").arg(path, file.errorString()));
    return false;
  }
  file.close();
  const bool loaded = LoadImageFile(path, bytes);
  if (loaded) {
    UpdateAllViews(nullptr, 0);
  }
  return loaded;
}

bool CTavikDoc::LoadImageFile(const QString& path, const QByteArray& bytes) {
  std::optional<CWaitCursor> wait(std::in_place);
  const QString extension = GetFileExtension(path).toLower();
  if (extension.isEmpty()) {
    return false;
  }
  auto image = std::make_unique<CxImage>(0);
  image->Decode(std::span(reinterpret_cast<const uint8_t*>(bytes.constData()),
                          static_cast<size_t>(bytes.size())),
                FormatFromExtension(extension));
  if (!image->IsValid()) {
    wait.reset();  // the message box gets the normal pointer
    AfxMessageBox(QString::fromUtf8(image->GetLastError()));
    return false;
  }
  m_fileBytes = bytes;
  m_nFileFormat = image->GetType();
  AttachImage(std::move(image));
  UpdateAllViews(nullptr, HINT_NEW_IMAGE);
  return true;
}

QString CTavikDoc::GetFileExtension(const QString& path) {
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : path.mid(dot + 1);
}

uint32_t CTavikDoc::FormatFromExtension(const QString& extension) {
  return orvalo::imaging::FormatCodeForExtension(extension.toStdString());
}

void CTavikDoc::OnFileOpenImage() {
  CTavikApp::Get()->GetMainFrame()->OnFileOpenImage();
}

void CTavikDoc::OnFileClose() {
  const QList<CTavikView*> views = m_views;
  for (CTavikView* view : views) {
    if (CChildFrame* frame = view->GetParentFrame()) {
      frame->close();
    }
  }
}

}  // namespace orvalo::viewer
