// CMultiDocTemplate: makes image documents together with their windows. Every
// document window is a CChildFrame holding one CTavikView; the template keeps
// the open documents, names new untitled ones ("OrvaloDEMO1", "OrvaloDEMO2",
// ...) and finds the document that already shows a file.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace orvalo::viewer {

class CChildFrame;
class CTavikDoc;

class CMultiDocTemplate : public QObject {
  Q_OBJECT

 public:
  explicit CMultiDocTemplate(QObject* parent);
  ~CMultiDocTemplate() override;

  // With a path: a new document with the file opened into it, or null (the
  // failure has been reported and nothing remains). Without a path: a new
  // untitled document without an image. The new window is shown and
  // activated. A file that is already open is not opened again: its
  // document's window is activated and the document returned.
  CTavikDoc* OpenDocumentFile(const QString& path);

  // A new window with its own view of the document, not yet in the workspace.
  CChildFrame* CreateNewFrame(CTavikDoc* document);
  // Puts the frame into the workspace, gives its view the initial update,
  // shows the frame (maximised when the active window is) and activates it.
  void InitialUpdateFrame(CChildFrame* frame);

  // The open document whose file is at the path, or null.
  CTavikDoc* FindDocument(const QString& path) const;
  const QList<CTavikDoc*>& GetDocuments() const { return m_documents; }

  // Takes the document out of the list and deletes it; a document calls this
  // when its last view goes.
  void RemoveDocument(CTavikDoc* document);

 private:
  CTavikDoc* CreateNewDocument();
  void SetDefaultTitle(CTavikDoc* document) const;

  QList<CTavikDoc*> m_documents;
  int m_nUntitledCount = 0;
};

}  // namespace orvalo::viewer
