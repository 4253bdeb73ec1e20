// The main window's controls, one row each, read by both window front ends: what each control is,
// where it stands and how it shows its text. Pixels at 96 dpi, positions relative to the parent's
// client area. On a display of another DPI the Win32 window scales them (ClientRect, ScaleToDpi);
// Qt scales its logical pixels itself.
#pragma once

#include <iterator>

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

struct TRgb {
    int red, green, blue;
};

// The window's background, and the memo's.
inline constexpr TRgb kFormColour{192, 220, 192};
inline constexpr TRgb kMemoColour{187, 235, 244};

struct TFontDef {
    const char16_t* face;
    int pixels;    // character height, without internal leading
    bool shiftJis; // the Shift-JIS character set, which a Japanese face needs on Windows
};

// The window's font, which every control but the title uses. Tahoma has no Japanese: Windows
// links a Japanese face in, and the Qt window names one as a fallback.
inline constexpr TFontDef kFormFont{u"Tahoma", 13, false};
inline constexpr TFontDef kTitleFont{u"ＭＳ ゴシック", 19, true};

// Where a label puts its text; the other kinds place theirs as they always do.
enum class TAlign {
    Default,   // a label's at the top left, cut rather than wrapped when too wide
    TopCentre, // centred across, at the top
    Centre,    // centred both ways
};

// What a few controls add to their kind's behaviour.
enum TControlFlags : unsigned {
    kPlain = 0,
    kDefaultButton = 1u << 0, // Enter presses it; it begins the buttons' tab group
    kNoInputMethod = 1u << 1, // typed in plain ASCII: no input method
    kLiteralText = 1u << 2,   // text shown as given: "&" marks no accelerator
};

struct TLayoutRow {
    TControlId id;
    TControlId parent;
    TControlKind kind;
    const char* name; // the control's own name, by which tests and style sheets find it
    int x, y, w, h;
    const char16_t* text; // caption; "&" marks the accelerator
    const TFontDef* font;
    TAlign align;
    unsigned flags;   // TControlFlags
    const TRgb* fill; // background filled in this colour; nullptr: the kind's usual background
    int maxLength;    // characters that can be typed into an edit; 0: no limit
};

inline constexpr int kClientWidth = 455;
inline constexpr int kClientHeight = 238;

// Parents come before their children; within a parent, rows are in tab order. Kinds and
// alignments are named without their type, in a namespace of the table's own.
namespace layout {
using enum TControlKind;
using enum TAlign;
// clang-format off
inline constexpr TLayoutRow kLayout[] = {
    // id,        parent,        kind,     name,        x,   y,   w,   h,   text, font, align, flags, fill, maxLength
    {IDC_PANEL1,    IDC_NONE,      Panel,    "Panel1",    0,   0,   455, 197, u"",                               &kFormFont,  Default,   kPlain,         nullptr,      0},
    {IDC_LABEL1,    IDC_PANEL1,    Label,    "Label1",    1,   1,   453, 33,  u"◆点／点マーカを円に変換します◆", &kTitleFont, Centre,    kPlain,         &kFormColour, 0},
    {IDC_MEMO1,     IDC_PANEL1,    Memo,     "Memo1",     272, 40,  177, 137, u"",                               &kFormFont,  Default,   kPlain,         &kMemoColour, 0},
    {IDC_GROUPBOX1, IDC_PANEL1,    GroupBox, "GroupBox1", 8,   40,  249, 49,  u"対象図形(&E)",                   &kFormFont,  Default,   kPlain,         nullptr,      0},
    {IDC_CHECKBOX1, IDC_GROUPBOX1, CheckBox, "CheckBox1", 24,  20,  57,  17,  u"点",                             &kFormFont,  Default,   kPlain,         nullptr,      0},
    {IDC_CHECKBOX2, IDC_GROUPBOX1, CheckBox, "CheckBox2", 128, 20,  97,  17,  u"点マーカ",                       &kFormFont,  Default,   kPlain,         nullptr,      0},
    {IDC_GROUPBOX2, IDC_PANEL1,    GroupBox, "GroupBox2", 8,   96,  249, 81,  u"作図タイプ(&S)",                 &kFormFont,  Default,   kPlain,         nullptr,      0},
    {IDC_LABEL4,    IDC_GROUPBOX2, Label,    "Label4",    8,   24,  30,  16,  u"線種",                           &kFormFont,  Default,   kPlain,         nullptr,      0},
    {IDC_COMBOBOX1, IDC_GROUPBOX2, ComboBox, "ComboBox1", 56,  24,  129, 24,  u"",                               &kFormFont,  Default,   kNoInputMethod, nullptr,      0},
    {IDC_LABEL3,    IDC_GROUPBOX2, Label,    "Label3",    8,   52,  38,  16,  u"半径：",                         &kFormFont,  Default,   kPlain,         nullptr,      0},
    {IDC_EDIT1,     IDC_GROUPBOX2, Edit,     "Edit1",     56,  49,  129, 24,  u"",                               &kFormFont,  Default,   kNoInputMethod, nullptr,      16},
    {IDC_LABEL2,    IDC_GROUPBOX2, Label,    "Label2",    188, 53,  52,  16,  u"図寸mm",                         &kFormFont,  Default,   kPlain,         nullptr,      0},
    {IDC_LABELM,    IDC_PANEL1,    Label,    "LabelM",    1,   180, 453, 16,  u"LabelM",                         &kFormFont,  TopCentre, kLiteralText,   nullptr,      0},
    {IDC_PANEL2,    IDC_NONE,      Panel,    "Panel2",    0,   197, 455, 41,  u"",                               &kFormFont,  Default,   kPlain,         nullptr,      0},
    {IDC_BUTTON1,   IDC_PANEL2,    Button,   "Button1",   4,   4,   85,  35,  u"ＯＫ (&Y)",                      &kFormFont,  Default,   kDefaultButton, nullptr,      0},
    {IDC_BUTTON2,   IDC_PANEL2,    Button,   "Button2",   100, 4,   130, 35,  u"キャンセル (&N)",                &kFormFont,  Default,   kPlain,         nullptr,      0},
};
// clang-format on
} // namespace layout
using layout::kLayout;

// Index of a control's row; -1 for the window itself and for an id the table lacks. Indexes
// rather than pointers, so that the check below stays a constant expression under the sanitizers.
constexpr int RowIndex(TControlId id) {
    for (int i = 0; i < static_cast<int>(std::size(kLayout)); ++i)
        if (kLayout[i].id == id) return i;
    return -1;
}

// The row of a control; nullptr for the window itself and for an id the table lacks.
constexpr const TLayoutRow* FindRow(TControlId id) {
    const int i = RowIndex(id);
    return i < 0 ? nullptr : &kLayout[i];
}

// Both front ends make each control inside a parent made before it.
constexpr bool ParentsComeFirst() {
    for (int i = 0; i < static_cast<int>(std::size(kLayout)); ++i) {
        if (kLayout[i].parent == IDC_NONE) continue;
        const int parent = RowIndex(kLayout[i].parent);
        if (parent < 0 || parent >= i) return false;
    }
    return true;
}
static_assert(ParentsComeFirst(), "a control stands before its parent in kLayout");

// The layout's dots per inch.
inline constexpr int kLayoutDpi = 96;

// Layout pixels (not negative) at a display of the given DPI, to the nearest pixel, a half pixel
// up, as Windows rounds its own scaled metrics.
constexpr int ScaleToDpi(int pixels, int dpi) {
    return (pixels * dpi + kLayoutDpi / 2) / kLayoutDpi;
}

// A rectangle in the window's client area; right and bottom lie just outside it.
struct TClientRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const TClientRect&) const = default;
};

// A control's rectangle in the window's client area at the given DPI; for IDC_NONE, the whole
// client area. Its edges are scaled from where they stand at 96 dpi, not its size from its
// parent's origin: controls that meet or nest at 96 dpi then meet or nest at every DPI, which
// rounding each size on its own would break by a pixel here and there.
constexpr TClientRect ClientRect(TControlId id, int dpi) {
    const TLayoutRow* row = FindRow(id);
    if (row == nullptr)
        return {0, 0, ScaleToDpi(kClientWidth, dpi), ScaleToDpi(kClientHeight, dpi)};
    int x = row->x, y = row->y;
    for (const TLayoutRow* p = FindRow(row->parent); p != nullptr; p = FindRow(p->parent)) {
        x += p->x;
        y += p->y;
    }
    return {ScaleToDpi(x, dpi), ScaleToDpi(y, dpi), ScaleToDpi(x + row->w, dpi),
            ScaleToDpi(y + row->h, dpi)};
}

} // namespace k802
