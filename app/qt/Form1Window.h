// The Linux main window: a fixed Qt dialog that stands behind TForm1's view and holds no rule of
// its own. The controls come from the shared layout table; clicks and closes go to the form.
#pragma once

#include "app/Form1.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace k802 {

class TForm1Window : public QDialog, public TForm1View {
public:
    // exePath: as TForm1 takes it; empty for the running executable (tests pass a scratch path).
    explicit TForm1Window(std::u16string exePath = {});
    ~TForm1Window() override;

    TForm1& Form() { return form_; }
    // The start sequence, before the window is shown: false when the start closed the window
    // (it has said why), which is then never to be shown. Otherwise show() runs it.
    bool Start();

    // TForm1View
    void SetStatusText(const std::u16string& text) override;
    void SetLineTypeItems(const std::vector<std::u16string>& items) override;
    void SetLineTypeIndex(int index) override;
    int LineTypeIndex() const override;
    void SetPointsChecked(bool checked) override;
    bool PointsChecked() const override;
    void SetMarkersChecked(bool checked) override;
    bool MarkersChecked() const override;
    void SetRadiusText(const std::u16string& text) override;
    std::u16string RadiusText() const override;
    void ShowMessage(std::u16string_view text, TMessageIcon icon) override;
    void FocusPoints() override;
    void FocusRadius() override;
    void MoveWindow(int left, int top) override;
    int WindowLeft() const override;
    int WindowTop() const override;
    void CloseWindow() override;

    // Every way of closing ends here: FormClose runs while the window is still shown.
    void done(int result) override;
    // Escape and the title bar's close button act as the Cancel button.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();

    TForm1 form_;
    bool shown_ = false;    // FormShow has run
    bool starting_ = false; // FormShow is running
    bool refused_ = false;  // FormShow closed the window

    QLabel* labelM_ = nullptr;
    QCheckBox* checkBox1_ = nullptr;
    QCheckBox* checkBox2_ = nullptr;
    QComboBox* comboBox1_ = nullptr;
    QLineEdit* edit1_ = nullptr;
    QPushButton* button1_ = nullptr;
    QPushButton* button2_ = nullptr;
};

// The Qt text of a form text, and back; both are UTF-16, so nothing is lost either way.
QString ToQString(std::u16string_view text);
std::u16string FromQString(const QString& text);

} // namespace k802
