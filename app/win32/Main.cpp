// The program entry of k802.exe: one window and its message loop. No argument is read; the host
// passes none and the tool needs none.
#include "MainWindow.h"

#include <commctrl.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    k802::TMainWindow window(instance);
    if (!window.Create(showCommand)) return 1;

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // The dialog keyboard on a plain window: Tab, Enter (OK), Escape (Cancel), accelerators.
        if (window.Handle() != nullptr && IsDialogMessageW(window.Handle(), &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
