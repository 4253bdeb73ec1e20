// The main window's controls, one row each, read by both window front ends. Pixels at 96 dpi,
// never scaled; positions are relative to the parent's client area.
#pragma once

namespace k802 {

enum class TControlKind { Panel, Button, Label, Memo, GroupBox, CheckBox, ComboBox, Edit };

// Control identifiers; the values double as Win32 control ids.
enum TControlId : int {
    IDC_NONE = 0, // the window itself, as a parent
    IDC_PANEL2 = 100,
    IDC_BUTTON1 = 101, // OK; the same value as IDOK would confuse the dialog manager, so not 1
    IDC_BUTTON2 = 102, // Cancel
    IDC_PANEL1 = 103,
    IDC_LABELM = 104,
    IDC_LABEL1 = 105,
    IDC_MEMO1 = 106,
    IDC_GROUPBOX1 = 107,
    IDC_CHECKBOX1 = 108,
    IDC_CHECKBOX2 = 109,
    IDC_GROUPBOX2 = 110,
    IDC_LABEL4 = 111,
    IDC_COMBOBOX1 = 112,
    IDC_LABEL3 = 113,
    IDC_EDIT1 = 114,
    IDC_LABEL2 = 115,
};

struct TLayoutRow {
    TControlId id;
    TControlId parent;
    TControlKind kind;
    int x, y, w, h;
    const char16_t* text; // caption; "&" marks the accelerator
};

inline constexpr int kClientWidth = 455;
inline constexpr int kClientHeight = 238;
// Window background, RGB (192, 220, 192); Memo1 background, RGB (187, 235, 244).
inline constexpr int kFormRed = 192, kFormGreen = 220, kFormBlue = 192;
inline constexpr int kMemoRed = 187, kMemoGreen = 235, kMemoBlue = 244;
inline constexpr int kFontHeight = 13;   // Tahoma, pixels
inline constexpr int kLabel1Height = 19; // "ＭＳ ゴシック", Shift-JIS character set, pixels
inline constexpr int kEditMaxLength = 16;

// Parents come before their children; within a parent, rows are in tab order.
inline constexpr TLayoutRow kLayout[] = {
    {IDC_PANEL1, IDC_NONE, TControlKind::Panel, 0, 0, 455, 197, u""},
    {IDC_LABEL1, IDC_PANEL1, TControlKind::Label, 1, 1, 453, 33, u"◆点／点マーカを円に変換します◆"},
    {IDC_MEMO1, IDC_PANEL1, TControlKind::Memo, 272, 40, 177, 137, u""},
    {IDC_GROUPBOX1, IDC_PANEL1, TControlKind::GroupBox, 8, 40, 249, 49, u"対象図形(&E)"},
    {IDC_CHECKBOX1, IDC_GROUPBOX1, TControlKind::CheckBox, 24, 20, 57, 17, u"点"},
    {IDC_CHECKBOX2, IDC_GROUPBOX1, TControlKind::CheckBox, 128, 20, 97, 17, u"点マーカ"},
    {IDC_GROUPBOX2, IDC_PANEL1, TControlKind::GroupBox, 8, 96, 249, 81, u"作図タイプ(&S)"},
    {IDC_LABEL4, IDC_GROUPBOX2, TControlKind::Label, 8, 24, 30, 16, u"線種"},
    {IDC_COMBOBOX1, IDC_GROUPBOX2, TControlKind::ComboBox, 56, 24, 129, 24, u""},
    {IDC_LABEL3, IDC_GROUPBOX2, TControlKind::Label, 8, 52, 38, 16, u"半径："},
    {IDC_EDIT1, IDC_GROUPBOX2, TControlKind::Edit, 56, 49, 129, 24, u""},
    {IDC_LABEL2, IDC_GROUPBOX2, TControlKind::Label, 188, 53, 52, 16, u"図寸mm"},
    {IDC_LABELM, IDC_PANEL1, TControlKind::Label, 1, 180, 453, 16, u"LabelM"},
    {IDC_PANEL2, IDC_NONE, TControlKind::Panel, 0, 197, 455, 41, u""},
    {IDC_BUTTON1, IDC_PANEL2, TControlKind::Button, 4, 4, 85, 35, u"ＯＫ (&Y)"},
    {IDC_BUTTON2, IDC_PANEL2, TControlKind::Button, 100, 4, 130, 35, u"キャンセル (&N)"},
};

} // namespace k802
