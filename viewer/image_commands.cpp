// The document's two working commands. "Decrease Color Depth" reduces a copy
// of a colour or grey image to 1 bit per pixel; "Landscape correction" hands a
// 1-bit page to the engine and takes back the page it returns, upright. Each
// opens its result as a new document and leaves the source alone.
#include <QAction>
#include <memory>

#include "Orvalo.h"
#include "doc_template.h"
#include "resources/resource.h"
#include "tavik_doc.h"
#include "wait_cursor.h"

namespace orvalo::viewer {
namespace {

struct EngineDone {
  void operator()(EngineInstance* instance) const { Orvalo_Done(instance); }
};
struct PortretImageFree {
  void operator()(void* block) const { Orvalo_DestroyPortretImage(block); }
};
struct InputBlockFree {
  void operator()(void* block) const { GlobalFree(block); }
};

// The engine's page carries no resolution; it has the source page's, each
// axis's own when the page was kept and the two swapped when it was turned
// (a turned page is one pixel taller than the source was wide).
void TakeResolution(const CxImage& source, CxImage& corrected) {
  const bool turned =
      corrected.GetWidth() != source.GetWidth() || corrected.GetHeight() != source.GetHeight();
  corrected.SetXDPI(turned ? source.GetYDPI() : source.GetXDPI());
  corrected.SetYDPI(turned ? source.GetXDPI() : source.GetYDPI());
}

// Runs the engine on the page and gives the page it returns; an empty image
// when the engine returned none, null when no engine instance could be made.
// The engine's blocks and the instance are freed on every way out: the
// returned block first, then the instance, then the input block.
std::unique_ptr<CxImage> CorrectOrientation(const CxImage& page) {
  std::unique_ptr<void, InputBlockFree> input;
  std::unique_ptr<EngineInstance, EngineDone> instance(Orvalo_Init());
  if (!instance) {
    return nullptr;
  }
  input.reset(page.CopyToHandle());
  Orvalo_Run(instance.get(), input.get());
  std::unique_ptr<void, PortretImageFree> result(Orvalo_GetPortretImage(instance.get()));
  auto corrected = std::make_unique<CxImage>(0);
  if (corrected->CreateFromHANDLE(result.get())) {
    TakeResolution(page, *corrected);
  }
  return corrected;
}

}  // namespace

void CTavikDoc::OnDecreaseColorDepth() {
  if (!m_pImage) {
    return;
  }
  CWaitCursor wait;
  auto mono = std::make_unique<CxImage>(0);
  mono->Copy(*m_pImage, true, true, true);
  mono->DecreaseBpp(1, false, nullptr, 0);
  OpenAsNewDocument(std::move(mono), QStringLiteral("Mono Image"));
}

void CTavikDoc::OnUpdateDecreaseColorDepth(QAction* action) const {
  action->setEnabled(m_pImage && m_pImage->GetBpp() != 1);
}

void CTavikDoc::OnLandscapeCorrection() {
  if (!m_pImage) {
    return;
  }
  CWaitCursor wait;
  if (std::unique_ptr<CxImage> corrected = CorrectOrientation(*m_pImage)) {
    OpenAsNewDocument(std::move(corrected), QStringLiteral("Portret Image"));
  }
}

void CTavikDoc::OnUpdateLandscapeCorrection(QAction* action) const {
  action->setEnabled(m_pImage && m_pImage->GetBpp() == 1);
}

// A new untitled document, shown in a new active window, receives the image
// and the title; the image goes if no document could be made.
void CTavikDoc::OpenAsNewDocument(std::unique_ptr<CxImage> image, const QString& title) {
  CTavikDoc* document = m_pDocTemplate->OpenDocumentFile(QString());
  if (!document) {
    return;
  }
  document->AttachImage(std::move(image));
  document->SetTitle(title);
  document->UpdateAllViews(nullptr, HINT_NEW_IMAGE);
}

}  // namespace orvalo::viewer
