// CTavikDoc: one image per document. It opens image files through the
// imaging kit, saves them back, and offers the viewer's two working commands,
// "Decrease Color Depth" and "Landscape correction"; each leaves the source
// document alone and opens its result as a new document. The document's
// views (CTavikView) draw the image; the document tells them when it changes.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

#include "cx_image.h"

class QAction;

namespace orvalo::viewer {

class CMultiDocTemplate;
class CTavikView;

class CTavikDoc : public QObject {
  Q_OBJECT

 public:
  explicit CTavikDoc(CMultiDocTemplate* docTemplate);
  ~CTavikDoc() override;

  // Title and file.
  const QString& GetTitle() const { return m_strTitle; }
  void SetTitle(const QString& title);
  const QString& GetPathName() const { return m_strPathName; }
  // Remembers the path, makes its file name the title and puts the path on
  // the recent-file list.
  void SetPathName(const QString& path);

  // Views.
  const QList<CTavikView*>& GetViews() const { return m_views; }
  void AddView(CTavikView* view);
  // The document goes with its last view.
  void RemoveView(CTavikView* view);
  // Tells every view but the sender that the document changed.
  void UpdateAllViews(CTavikView* sender, int hint);
  // Numbers the document's windows in their captions when it has several.
  void UpdateFrameCounts();

  bool OnNewDocument();
  bool OnOpenDocument(const QString& path);
  bool OnSaveDocument(const QString& path);

  // The image, once the document has one; it never changes afterwards.
  const CxImage* GetImage() const { return m_pImage.get(); }
  // Gives the document its image if it has none yet; false otherwise.
  bool AttachImage(std::unique_ptr<CxImage> image);
  // The image as the screen draws it, made once when the image arrives.
  const QImage& GetDisplayImage() const { return m_displayImage; }

  // Decodes the file's bytes (read from the path) into the document's image.
  bool LoadImageFile(const QString& path, const QByteArray& bytes);
  static QString GetFileExtension(const QString& path);
  static uint32_t FormatFromExtension(const QString& extension);

  // Command handlers, and the enabling handlers of the two commands.
  void OnFileOpenImage();
  void OnFileClose();
  void OnFileSave();
  void OnFileSaveAs();
  void OnUpdateFileSave(QAction* action) const;
  void OnDecreaseColorDepth();
  void OnUpdateDecreaseColorDepth(QAction* action) const;
  void OnLandscapeCorrection();
  void OnUpdateLandscapeCorrection(QAction* action) const;

 signals:
  void titleChanged();

 private:
  bool DoSave(QString path);
  // Whether a file at the path would hold the document's file's own bytes:
  // the document came from a file (or was saved to one) of the format the
  // path's extension names.
  bool HoldsFileFor(const QString& path) const;
  bool WriteFileBytes(const QString& path);
  bool EncodeImage(const QString& path);
  void OpenAsNewDocument(std::unique_ptr<CxImage> image, const QString& title);

  CMultiDocTemplate* m_pDocTemplate;
  std::unique_ptr<CxImage> m_pImage;
  QImage m_displayImage;
  // The bytes of the document's file as read or last written, and their
  // format code (0 when they cannot stand for any extension).
  QByteArray m_fileBytes;
  uint32_t m_nFileFormat = 0;
  QList<CTavikView*> m_views;
  QString m_strTitle;
  QString m_strPathName;
};

}  // namespace orvalo::viewer
