// Fixture helpers. Message boxes go to a list; each test starts the viewer
// as a user would (no arguments) and ends it, so no window or document
// carries over from one test to the next.
#include "viewer_fixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTimer>
#include <cstring>

#include "main_frame.h"
#include "resources/resource.h"
#include "resources/strings.h"
#include "settings_names.h"
#include "message_box.h"
#include "tavik_app.h"

namespace orvalo::viewer::testing {
namespace {

// A dialog that has not shown after this many polls of 10 ms is missing.
constexpr int kDialogPolls = 500;

}  // namespace

// The order matters: the settings are cleared before InitInstance() reads the recent-file list,
// and the hook is set before it so that a box raised during start-up is recorded instead of
// waiting for a click.
void ViewerTest::SetUp() {
  ASSERT_TRUE(m_folder.isValid());
  QSettings(kRegistryKey, LoadResString(IDS_APP_TITLE)).clear();  // no recent files from earlier tests
  SetMessageBoxHook([this](const QString& caption, const QString& text, unsigned type) {
    m_captions.append(caption);
    m_messages.append(text);
    // Only a plain MB_YESNO gets m_answer; any other type value, MB_YESNO combined with further
    // flags included, gets IDOK.
    return type == MB_YESNO ? m_answer : IDOK;
  });
  ASSERT_TRUE(App()->InitInstance({}));
  MainFrame()->resize(1000, 800);
  Pump();
}

void ViewerTest::TearDown() {
  // The hook holds this fixture's address, so it must be gone before the fixture is, but it stays
  // until ExitInstance() returns so that boxes raised on the way out are still recorded.
  App()->ExitInstance();
  SetMessageBoxHook({});
}

CTavikApp* ViewerTest::App() const {
  return CTavikApp::Get();
}

CMainFrame* ViewerTest::MainFrame() const {
  return App()->GetMainFrame();
}

CTavikDoc* ViewerTest::ActiveDocument() const {
  return MainFrame()->GetActiveDocument();
}

CTavikView* ViewerTest::ActiveView() const {
  return MainFrame()->GetActiveView();
}

void ViewerTest::Trigger(int commandId) const {
  QAction* action = MainFrame()->GetCommandAction(commandId);
  // A failed ASSERT here returns from Trigger() only; the calling test goes on.
  ASSERT_NE(action, nullptr) << commandId;
  action->trigger();
  Pump();
}

bool ViewerTest::IsEnabled(int commandId) const {
  MainFrame()->UpdateCommandUI();
  return MainFrame()->GetCommandAction(commandId)->isEnabled();
}

QString ViewerTest::PathOf(const QString& name) const {
  return m_folder.filePath(name);
}

QString ViewerTest::WriteImage(const QString& name, const CxImage& image) const {
  // The caller's image is const, so a copy is saved, and the error text is read from that same
  // copy.
  CxImage copy(image);
  const QString path = PathOf(name);
  EXPECT_TRUE(copy.Save(QFile::encodeName(path).toStdString())) << copy.GetLastError();
  return path;
}

QString ViewerTest::WriteBytes(const QString& name, const QByteArray& bytes) const {
  const QString path = PathOf(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  return path;
}

void Pump() {
  QCoreApplication::processEvents();
  // processEvents() alone may leave deleteLater() requests waiting, so they are sent explicitly;
  // the second pass handles what those deletions post.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

CxImage MakeImage(int width, int height, int bpp, const std::function<bool(int, int)>& ink,
                  int dpi) {
  CxImage image(0);
  EXPECT_TRUE(image.Create(width, height, bpp)) << image.GetLastError();
  image.SetXDPI(dpi);
  image.SetYDPI(dpi);
  const int bytesPerPixel = bpp / 8;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = image.GetPixels() + static_cast<size_t>(y) * image.GetStride();
    for (int x = 0; x < width; ++x) {
      const bool black = ink(x, y);
      if (bpp == 1) {
        // The leftmost pixel is the highest bit: x = 10 is byte 1, bit 0x80 >> 2 = 0x20. Only that
        // bit changes, so the other seven pixels of the byte are kept.
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
        row[x / 8] = black ? row[x / 8] & ~bit : row[x / 8] | bit;  // entry 0 is black
      } else {
        std::memset(row + x * bytesPerPixel, black ? 0 : 255, bytesPerPixel);
      }
    }
  }
  return image;
}

bool IsBlack(const CxImage& image, int x, int y) {
  const CxImage::ImageColour colour = image.GetPixelColor(x, y);
  return colour.red < 128 && colour.green < 128 && colour.blue < 128;
}

// Call this before the step that opens the dialog: a modal dialog blocks its caller, and the timer
// then fires inside the dialog's own event loop. Whatever the answer captures by reference must
// live until then.
void AnswerNextDialog(std::function<void(QDialog*)> answer) {
  auto* timer = new QTimer(qApp);
  auto polls = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, polls, answer] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      timer->deleteLater();
      timer->stop();
      answer(dialog);
    } else if (++*polls > kDialogPolls) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "no dialog showed";
    }
  });
  timer->start(10);
}

}  // namespace orvalo::viewer::testing
