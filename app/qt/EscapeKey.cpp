#include "app/qt/EscapeKey.h"

#include "util/Platform.h"

#include <QGuiApplication>
#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#endif

// Xlib defines macros (None, Bool, KeyPress, ...) that collide with Qt's names: it comes last.
#ifdef K802_HAVE_X11
#include <X11/Xlib.h>
#include <X11/keysym.h>
#endif

namespace k802 {

TEscapeKeySource::TEscapeKeySource() {
#ifdef K802_HAVE_X11
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    Display* display = nullptr;
#if QT_CONFIG(xcb)
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        display = x11->display();
#endif
    if (!display) {
        // Qt built without Xlib on its connection: a connection of our own asks the same server.
        display = XOpenDisplay(nullptr);
        ownDisplay_ = display != nullptr;
    }
    if (!display) return;
    const KeyCode code = XKeysymToKeycode(display, XK_Escape);
    if (code == 0) {
        if (ownDisplay_) XCloseDisplay(display);
        ownDisplay_ = false;
        return;
    }
    display_ = display;
    // The keymap, not the event queue: the conversion runs without processing any events.
    SetEscapeSource([display, code] {
        char keys[32] = {};
        XQueryKeymap(display, keys);
        return (static_cast<unsigned char>(keys[code / 8]) & (1u << (code % 8))) != 0;
    });
#endif
}

TEscapeKeySource::~TEscapeKeySource() {
    if (!display_) return;
    SetEscapeSource({});
#ifdef K802_HAVE_X11
    if (ownDisplay_) XCloseDisplay(static_cast<Display*>(display_));
#endif
}

} // namespace k802
