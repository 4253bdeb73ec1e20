// The tool's one window on Windows: the controls of kLayout as plain Win32 controls. It forwards
// show, OK, Cancel and close to TForm1 and answers the form's questions; it decides nothing.
#pragma once

#include "app/Form1.h"
#include "app/Layout.h"

#include <windows.h>

#include <utility>
#include <vector>

namespace k802 {

class TMainWindow final : public TForm1View {
public:
    explicit TMainWindow(HINSTANCE instance);
    ~TMainWindow() override;
    TMainWindow(const TMainWindow&) = delete;
    TMainWindow& operator=(const TMainWindow&) = delete;

    // Creates the window and its controls, runs the start sequence and shows the window. False
    // when the window could not be created.
    bool Create(int showCommand);
    // The window while it exists, else nullptr (the message loop hands it to IsDialogMessageW).
    HWND Handle() const { return hwnd_; }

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

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    bool CreateControls();
    // Places and sizes the controls, and makes the fonts and icons, for the given DPI.
    void ApplyDpi(UINT dpi);
    // Sizes the window for the layout at its DPI, leaving its position.
    void FitFrame();
    void PaintPanels();
    void OnClose();
    // WM_CTLCOLORSTATIC and WM_CTLCOLOREDIT: the control's background from its row.
    LRESULT OnCtlColor(UINT msg, WPARAM wParam, LPARAM lParam);
    // The font at the window's DPI.
    HFONT FontOf(const TFontDef& def);
    HBRUSH BrushOf(const TRgb& rgb);
    HWND Control(TControlId id) const { return GetDlgItem(hwnd_, id); }

    HINSTANCE instance_;
    HWND hwnd_ = nullptr;
    // The fonts (at dpi_) and background brushes of the table, each made once.
    std::vector<std::pair<const TFontDef*, HFONT>> fonts_;
    std::vector<std::pair<const TRgb*, HBRUSH>> brushes_;
    HBRUSH formBrush_ = nullptr;
    HICON bigIcon_ = nullptr, smallIcon_ = nullptr; // the window's icons at dpi_
    UINT dpi_ = kLayoutDpi;                         // the DPI of the monitor the window stands on
    HWND savedFocus_ = nullptr; // the control to give the focus back to on reactivation
    TForm1 form_;
};

} // namespace k802
