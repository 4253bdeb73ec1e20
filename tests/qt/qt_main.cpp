// The window tests need one QApplication for the whole run, made before any test starts.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Offscreen whatever the environment: the tests need no display, and they expect the Escape
    // key to have no X server behind it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Each test closes its window; the run must go on after the last one closes.
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
