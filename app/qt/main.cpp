// The Linux program entry: one window, no arguments read, exit code 0.
#include "app/qt/EscapeKey.h"
#include "app/qt/Form1Window.h"

#include <QApplication>

#include <csignal>

int main() {
    // A file-size limit (ulimit -f) would kill the run with SIGXFSZ half way through the command
    // file, with no word; ignored, the write fails and the run says it could not write.
    std::signal(SIGXFSZ, SIG_IGN);
    // Qt wants an argument vector; the tool reads no arguments, so it gets only a program name.
    int argc = 1;
    char name[] = "k802";
    char* argv[] = {name, nullptr};
    // The layout is in pixels at 96 dpi and is not scaled to the screen, as on Windows; Qt 6
    // would otherwise scale it by the screen's pixel ratio.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    QApplication::setApplicationName(k802::ToQString(k802::kAppTitle));
    QApplication::setApplicationDisplayName(k802::ToQString(k802::kAppTitle));

    k802::TEscapeKeySource escapeKey;
    k802::TForm1Window window;
    QObject::connect(&window, &QDialog::finished, &app, &QApplication::quit, Qt::QueuedConnection);
    // A start that cannot answer the host has said why; there is no window to show then.
    if (!window.Start()) return 0;
    window.show();
    app.exec();
    return 0;
}
