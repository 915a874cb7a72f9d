// The lock keys' states, asked of the X server's keyboard extension when the
// viewer runs under X11; elsewhere (Wayland, offscreen) there is no one to ask
// and every lock reads as off. Kept apart because the X headers define names
// (KeyPress, None, Bool) that clash with Qt's.
#include <QGuiApplication>

#include "key_indicators.h"

#if defined(ORVALO_VIEWER_X11)
#include <X11/XKBlib.h>
#endif

namespace orvalo::viewer {

bool IsLockOn(const char* name) {
#if defined(ORVALO_VIEWER_X11)
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) {
    return false;
  }
  const Atom atom = XInternAtom(display, name, True);
  Bool on = False;
  if (atom == 0 || !XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) {
    return false;
  }
  return on != False;
#else
  (void)name;
  return false;
#endif
}

}  // namespace orvalo::viewer
