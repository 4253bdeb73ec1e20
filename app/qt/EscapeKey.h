// EscapePressed for the Linux window: the Escape key's state as the X server sees it.
#pragma once

namespace k802 {

// While one of these lives, EscapePressed asks the X server's keymap when the application runs
// on X11 (the xcb platform); on any other platform (offscreen, Wayland) the key counts as not
// held. Create it after the QApplication and let it go before.
class TEscapeKeySource {
public:
    TEscapeKeySource();
    ~TEscapeKeySource();
    TEscapeKeySource(const TEscapeKeySource&) = delete;
    TEscapeKeySource& operator=(const TEscapeKeySource&) = delete;

    // True when the key is read from an X server.
    bool FromX11() const { return display_ != nullptr; }

private:
    void* display_ = nullptr; // the X display (Display*), Qt's own or one opened here
    bool ownDisplay_ = false; // opened here, so closed here
};

} // namespace k802
