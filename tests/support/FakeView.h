// A view without a window for tests of TForm1: it holds the controls' values like the real
// window and records everything the form asks of it, in order.
#pragma once

#include "app/Form1.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace k802::test {

struct FakeView : TForm1View {
    // Every text given to LabelM, in order; each was repainted at once.
    std::vector<std::u16string> statusTexts;
    // Called as each status text is set, e.g. to look at the files at that moment.
    std::function<void(const std::u16string&)> onStatus;
    std::vector<std::u16string> items; // ComboBox1's entries
    int lineType = -1;                 // ComboBox1's selection
    bool points = false, markers = false;
    std::u16string radius;
    std::vector<std::u16string> messages;
    std::vector<TMessageIcon> icons;        // the icon of each message
    std::vector<std::pair<int, int>> moves; // every MoveWindow
    int left = 0, top = 0;                  // where the window stands (the user may move it)
    int closeRequests = 0;
    std::vector<std::string> events; // "message", "focus", "close", in order

    void SetStatusText(const std::u16string& text) override {
        statusTexts.push_back(text);
        if (onStatus) onStatus(text);
    }
    void SetLineTypeItems(const std::vector<std::u16string>& list) override { items = list; }
    void SetLineTypeIndex(int index) override { lineType = index; }
    int LineTypeIndex() const override { return lineType; }
    void SetPointsChecked(bool checked) override { points = checked; }
    bool PointsChecked() const override { return points; }
    void SetMarkersChecked(bool checked) override { markers = checked; }
    bool MarkersChecked() const override { return markers; }
    void SetRadiusText(const std::u16string& text) override { radius = text; }
    std::u16string RadiusText() const override { return radius; }
    void ShowMessage(std::u16string_view text, TMessageIcon icon) override {
        messages.emplace_back(text);
        icons.push_back(icon);
        events.push_back("message");
    }
    void FocusPoints() override { events.push_back("focus"); }
    void FocusRadius() override { events.push_back("focus radius"); }
    void MoveWindow(int x, int y) override {
        moves.emplace_back(x, y);
        left = x;
        top = y;
    }
    int WindowLeft() const override { return left; }
    int WindowTop() const override { return top; }
    void CloseWindow() override {
        ++closeRequests;
        events.push_back("close");
    }
};

} // namespace k802::test
