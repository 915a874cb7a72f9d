// The fixture of the viewer tests: a freshly started viewer for every test,
// message boxes recorded instead of shown, image files written through the
// imaging kit into a temporary folder, and modal dialogs answered by code.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

#include <ostream>

#include "cx_image.h"
#include "message_box.h"

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace orvalo::viewer {

class CMainFrame;
class CTavikApp;
class CTavikDoc;
class CTavikView;

namespace testing {

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  CTavikApp* App() const;
  CMainFrame* MainFrame() const;
  CTavikDoc* ActiveDocument() const;
  CTavikView* ActiveView() const;
  // Runs the command as its menu item, key or button would.
  void Trigger(int commandId) const;
  bool IsEnabled(int commandId) const;

  // A path in the test's folder.
  QString PathOf(const QString& name) const;
  // Writes the image through the kit; the path written.
  QString WriteImage(const QString& name, const CxImage& image) const;
  QString WriteBytes(const QString& name, const QByteArray& bytes) const;

  QStringList m_messages;  // texts of the message boxes shown so far
  QStringList m_captions;  // and their captions
  int m_answer = IDYES;  // what questions are answered
  QTemporaryDir m_folder;
};

// Delivers posted events, deferred deletions included.
void Pump();

// An image of the size and depth; pixel (x, y) is black where ink(x, y).
CxImage MakeImage(int width, int height, int bpp, const std::function<bool(int, int)>& ink,
                  int dpi = 96);
// Whether pixel (x, y) of the image is black.
bool IsBlack(const CxImage& image, int x, int y);

// Calls `answer` with the next modal dialog as soon as it shows; the answer
// must close it (accept or reject). Fails the test if no dialog shows.
void AnswerNextDialog(std::function<void(QDialog*)> answer);

}  // namespace testing
}  // namespace orvalo::viewer
