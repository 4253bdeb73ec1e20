#include "MainWindow.h"

#include "Resource.h"
#include "app/Placement.h"

#include <commctrl.h>
#include <imm.h>

#include <string>
#include <tuple>
#include <vector>

// Controls are children of the window itself, placed at their parent's origin plus their own
// position: group boxes do not pass WM_COMMAND or WM_CTLCOLOR* on to the window, and with one
// level of children IsDialogMessageW sees the whole tab order. The two panels are therefore no
// windows at all; the window paints their raised edges.
//
// The manifest declares the program aware of each monitor's DPI, so Windows leaves the scaling to
// it rather than stretching a 96-dpi bitmap: the layout's pixels, the fonts and the icons are
// scaled to the DPI of the monitor the window stands on, and again when it moves to another one.

namespace k802 {

namespace {

constexpr wchar_t kClassName[] = L"k802MainWindow";
// No WS_CLIPCHILDREN: the window's background shows through the group boxes, which paint only
// their frame and caption.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr int kDropDownCount = 8;   // entries the open line-type list shows before it scrolls
constexpr int kListItemHeight = 18; // an entry of the open list at 96 dpi, for its window's height

constexpr COLORREF ColorOf(const TRgb& rgb) {
    return RGB(rgb.red, rgb.green, rgb.blue);
}

// The button that Enter presses.
constexpr TControlId DefaultButton() {
    for (const TLayoutRow& row : kLayout)
        if (row.flags & kDefaultButton) return row.id;
    return IDC_NONE;
}

// The DPI functions of Windows 10 (version 1607 on), looked up when first needed: linked by name,
// they would keep the program from starting on the older Windows the manifest names, where one
// DPI holds for the whole desktop and the older functions answer for it.
struct TDpiFunctions {
    decltype(&GetDpiForWindow) getDpiForWindow = nullptr;
    decltype(&AdjustWindowRectExForDpi) adjustWindowRectExForDpi = nullptr;
    decltype(&GetSystemMetricsForDpi) getSystemMetricsForDpi = nullptr;
    decltype(&EnableNonClientDpiScaling) enableNonClientDpiScaling = nullptr;
};

template <typename F>
void FindFunction(HMODULE module, const char* name, F& function) {
    // By way of void (*)(), the one function type the compiler lets a cast pass through quietly.
    function = reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

const TDpiFunctions& DpiFunctions() {
    static const TDpiFunctions functions = [] {
        TDpiFunctions f;
        if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
            FindFunction(user32, "GetDpiForWindow", f.getDpiForWindow);
            FindFunction(user32, "AdjustWindowRectExForDpi", f.adjustWindowRectExForDpi);
            FindFunction(user32, "GetSystemMetricsForDpi", f.getSystemMetricsForDpi);
            FindFunction(user32, "EnableNonClientDpiScaling", f.enableNonClientDpiScaling);
        }
        return f;
    }();
    return functions;
}

// The DPI of the whole desktop, which is all Windows 7 and 8 know, and all 8.1 tells a window
// before it hears of its own monitor's (WM_DPICHANGED).
UINT SystemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : UINT{kLayoutDpi};
}

// The DPI of the monitor the window stands on; where Windows cannot say, the one last known.
UINT WindowDpi(HWND hwnd, UINT known) {
    const UINT dpi =
        DpiFunctions().getDpiForWindow != nullptr ? DpiFunctions().getDpiForWindow(hwnd) : 0;
    return dpi > 0 ? dpi : known;
}

int MetricForDpi(int index, UINT dpi) {
    return DpiFunctions().getSystemMetricsForDpi != nullptr
               ? DpiFunctions().getSystemMetricsForDpi(index, dpi)
               : GetSystemMetrics(index);
}

int Scaled(int pixels, UINT dpi) {
    return ScaleToDpi(pixels, static_cast<int>(dpi));
}

// The window's outer size for the client area of the layout at the given DPI; the frame's own
// thickness and title bar differ from one DPI to the next too.
SIZE FrameSize(UINT dpi) {
    const TClientRect client = ClientRect(IDC_NONE, static_cast<int>(dpi));
    RECT frame{0, 0, client.right, client.bottom};
    if (DpiFunctions().adjustWindowRectExForDpi != nullptr)
        DpiFunctions().adjustWindowRectExForDpi(&frame, kWindowStyle, FALSE, 0, dpi);
    else
        AdjustWindowRectEx(&frame, kWindowStyle, FALSE, 0);
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

struct TWin32Control {
    const wchar_t* className;
    DWORD style;
    DWORD exStyle;
};

TWin32Control Win32Control(const TLayoutRow& row) {
    switch (row.kind) {
    case TControlKind::Panel: return {nullptr, 0, 0};
    case TControlKind::Label: {
        DWORD style = SS_LEFTNOWORDWRAP; // a caption too wide is cut, not wrapped
        if (row.align == TAlign::TopCentre) style = SS_CENTER;
        if (row.align == TAlign::Centre) style = SS_CENTER | SS_CENTERIMAGE;
        if (row.flags & kLiteralText) style |= SS_NOPREFIX;
        return {WC_STATICW, style, 0};
    }
    case TControlKind::Memo:
        // ES_AUTOHSCROLL without WS_HSCROLL: no word wrap and no horizontal bar; no
        // ES_WANTRETURN, so Enter stays with the dialog keyboard.
        return {WC_EDITW,
                WS_GROUP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL |
                    ES_AUTOHSCROLL,
                WS_EX_CLIENTEDGE};
    case TControlKind::GroupBox: return {WC_BUTTONW, WS_GROUP | BS_GROUPBOX, 0};
    case TControlKind::CheckBox: return {WC_BUTTONW, WS_TABSTOP | BS_AUTOCHECKBOX, 0};
    case TControlKind::ComboBox:
        return {WC_COMBOBOXW, WS_GROUP | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0};
    case TControlKind::Edit:
        return {WC_EDITW, WS_GROUP | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case TControlKind::Button:
        return {WC_BUTTONW,
                WS_TABSTOP | ((row.flags & kDefaultButton) != 0 ? DWORD{WS_GROUP | BS_DEFPUSHBUTTON}
                                                                : DWORD{BS_PUSHBUTTON}),
                0};
    }
    return {nullptr, 0, 0};
}

HFONT MakeFont(const TFontDef& def, UINT dpi) {
    LOGFONTW lf{};
    lf.lfHeight = -Scaled(def.pixels, dpi); // negative: the character height, without leading
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = def.shiftJis ? SHIFTJIS_CHARSET : DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    lstrcpynW(lf.lfFaceName, Wide(def.face), LF_FACESIZE);
    return CreateFontIndirectW(&lf);
}

std::u16string WindowText(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    if (length <= 0) return {};
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    const int got = GetWindowTextW(hwnd, reinterpret_cast<wchar_t*>(text.data()), length + 1);
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return text;
}

} // namespace

TMainWindow::TMainWindow(HINSTANCE instance) : instance_(instance), form_(*this) {}

TMainWindow::~TMainWindow() {
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
    for (const auto& font : fonts_) DeleteObject(font.second);
    for (const auto& brush : brushes_) DeleteObject(brush.second);
    for (HICON icon : {bigIcon_, smallIcon_})
        if (icon != nullptr) DestroyIcon(icon);
}

HFONT TMainWindow::FontOf(const TFontDef& def) {
    for (const auto& font : fonts_)
        if (font.first == &def) return font.second;
    HFONT font = MakeFont(def, dpi_);
    if (font != nullptr) fonts_.emplace_back(&def, font);
    return font;
}

HBRUSH TMainWindow::BrushOf(const TRgb& rgb) {
    for (const auto& brush : brushes_)
        if (brush.first == &rgb) return brush.second;
    HBRUSH brush = CreateSolidBrush(ColorOf(rgb));
    if (brush != nullptr) brushes_.emplace_back(&rgb, brush);
    return brush;
}

LRESULT TMainWindow::OnCtlColor(UINT msg, WPARAM wParam, LPARAM lParam) {
    const TLayoutRow* row =
        FindRow(static_cast<TControlId>(GetDlgCtrlID(reinterpret_cast<HWND>(lParam))));
    const TRgb* fill = row != nullptr ? row->fill : nullptr;
    // An entry without a colour of its own keeps the system's; labels, check boxes and group
    // boxes show the window's green behind them.
    if (fill == nullptr && msg == WM_CTLCOLOREDIT)
        return DefWindowProcW(hwnd_, msg, wParam, lParam);
    if (fill == nullptr) fill = &kFormColour;
    HDC dc = reinterpret_cast<HDC>(wParam);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, ColorOf(*fill));
    return reinterpret_cast<LRESULT>(BrushOf(*fill));
}

bool TMainWindow::Create(int showCommand) {
    formBrush_ = BrushOf(kFormColour);

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance_;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hIcon = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_K802), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXICON),
                                             GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_K802), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    wc.lpszClassName = kClassName;
    if (RegisterClassExW(&wc) == 0) return false;

    // Created at its design position (0, 0); the start sequence moves it where it stood last.
    // The size is a first guess until the window knows its monitor's DPI.
    const SIZE guess = FrameSize(SystemDpi());
    if (CreateWindowExW(0, kClassName, Wide(kAppTitle), kWindowStyle, 0, 0, guess.cx, guess.cy,
                        nullptr, nullptr, instance_, this) == nullptr)
        return false;
    FitFrame();

    form_.FormShow();
    // A start that could not use the exchange file has said why and closed the window already.
    if (hwnd_ == nullptr) return true;
    ShowWindow(hwnd_, showCommand);
    UpdateWindow(hwnd_);
    return true;
}

LRESULT CALLBACK TMainWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* self =
            static_cast<TMainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        // Windows 10 1607 scales the title bar of a window aware of its monitor's DPI only when
        // asked; later versions do it anyway.
        if (DpiFunctions().enableNonClientDpiScaling != nullptr)
            DpiFunctions().enableNonClientDpiScaling(hwnd);
    }
    auto* self = reinterpret_cast<TMainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(hwnd, msg, wParam, lParam);
    // No exception may unwind through the system code that called this procedure.
    try {
        return self->OnMessage(msg, wParam, lParam);
    } catch (...) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

LRESULT TMainWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: return CreateControls() ? 0 : -1;
    case WM_DPICHANGED: { // moved onto a monitor of another DPI, or the user changed its scale
        ApplyDpi(LOWORD(wParam));
        // Where Windows suggests, which keeps the window under the mouse while it is dragged;
        // the size is the layout's own, from which the suggestion may differ by rounding.
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        const SIZE size = FrameSize(dpi_);
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, size.cx, size.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_COMMAND: // Enter and Escape arrive from IsDialogMessageW as IDOK / IDCANCEL
        if (HIWORD(wParam) == BN_CLICKED &&
            (LOWORD(wParam) == IDC_BUTTON1 || LOWORD(wParam) == IDOK))
            form_.Button1Click();
        else if (HIWORD(wParam) == BN_CLICKED &&
                 (LOWORD(wParam) == IDC_BUTTON2 || LOWORD(wParam) == IDCANCEL))
            form_.Button2Click();
        return 0;
    case DM_GETDEFID: // asked by IsDialogMessageW on Enter: the table names the default button
        return MAKELRESULT(DefaultButton(), DC_HASDEFID);
    case WM_NEXTDLGCTL: { // sent by the dialog keyboard for an accelerator on a group box
        HWND next = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                   : GetNextDlgTabItem(hwnd_, GetFocus(), wParam != 0);
        if (next != nullptr) SetFocus(next);
        return 0;
    }
    case WM_ACTIVATE: // keep the focused control across deactivation (a message box, another
                      // window)
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus != nullptr && IsChild(hwnd_, focus)) savedFocus_ = focus;
        } else if (!IsIconic(hwnd_)) {
            SetFocus(savedFocus_ != nullptr ? savedFocus_ : Control(IDC_CHECKBOX1));
        }
        return 0;
    case WM_SETFOCUS: { // the window itself never keeps the focus: back to a control
        HWND lost = reinterpret_cast<HWND>(wParam);
        if (lost != nullptr && IsChild(hwnd_, lost)) savedFocus_ = lost;
        if (!IsIconic(hwnd_))
            SetFocus(savedFocus_ != nullptr ? savedFocus_ : Control(IDC_CHECKBOX1));
        return 0;
    }
    case WM_CTLCOLORSTATIC: // labels, check boxes, group boxes and the read-only memo
    case WM_CTLCOLOREDIT: return OnCtlColor(msg, wParam, lParam);
    case WM_CTLCOLORBTN: return reinterpret_cast<LRESULT>(formBrush_);
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(hwnd_, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, formBrush_);
        return 1;
    }
    case WM_PAINT: PaintPanels(); return 0;
    case WM_CLOSE: // the close button, the system menu, Alt+F4, OK and Cancel all end here
        OnClose();
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_NCDESTROY: {
        HWND hwnd = hwnd_;
        hwnd_ = nullptr;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    default: return DefWindowProcW(hwnd_, msg, wParam, lParam);
    }
}

bool TMainWindow::CreateControls() {
    HWND first = nullptr; // the first tab stop, which has the focus at the start
    for (const TLayoutRow& row : kLayout) {
        const TWin32Control c = Win32Control(row);
        if (c.className == nullptr) continue;
        // Placed, sized and given their fonts by ApplyDpi below.
        HWND child = CreateWindowExW(
            c.exStyle, c.className, Wide(row.text), WS_CHILD | WS_VISIBLE | c.style, 0, 0, 0, 0,
            hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)), instance_, nullptr);
        if (child == nullptr) return false;
        if (row.fill != nullptr) BrushOf(*row.fill);
        if (first == nullptr && (c.style & WS_TABSTOP) != 0) first = child;

        switch (row.kind) {
        case TControlKind::Memo: {
            const std::vector<std::u16string>& lines = MemoLines();
            std::u16string memo;
            for (size_t i = 0; i < lines.size(); ++i) memo += (i == 0 ? u"" : u"\r\n") + lines[i];
            SetWindowTextW(child, Wide(memo.c_str()));
            break;
        }
        case TControlKind::ComboBox:
            SendMessageW(child, CB_SETMINVISIBLE, kDropDownCount, 0);
            break;
        case TControlKind::Edit:
            if (row.maxLength > 0)
                SendMessageW(child, EM_SETLIMITTEXT, static_cast<WPARAM>(row.maxLength), 0);
            break;
        default: break;
        }
        if (row.flags & kNoInputMethod) ImmAssociateContext(child, nullptr);
    }

    savedFocus_ = first;
    ApplyDpi(WindowDpi(hwnd_, SystemDpi()));
    return true;
}

void TMainWindow::ApplyDpi(UINT dpi) {
    dpi_ = dpi;
    // The controls take their new fonts before the old ones are deleted: a control must never
    // hold a font that is gone.
    const std::vector<std::pair<const TFontDef*, HFONT>> oldFonts = std::move(fonts_);
    fonts_.clear();
    for (const TLayoutRow& row : kLayout) {
        HWND child = Control(row.id);
        if (child == nullptr) continue; // a panel, which is no window
        const TClientRect r = ClientRect(row.id, static_cast<int>(dpi));
        const int height = r.bottom - r.top;
        // A drop-down list's window is as high as its open list.
        const int windowHeight = row.kind == TControlKind::ComboBox
                                     ? height + kDropDownCount * Scaled(kListItemHeight, dpi)
                                     : height;
        SetWindowPos(child, nullptr, r.left, r.top, r.right - r.left, windowHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(*row.font)), TRUE);
        if (row.kind == TControlKind::ComboBox) {
            // The closed list is as high as the table says, whatever the font makes of it.
            RECT closed;
            GetWindowRect(child, &closed);
            const LRESULT field = SendMessageW(child, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
            if (field > 0) {
                const LRESULT wanted = field + height - (closed.bottom - closed.top);
                if (wanted > 0)
                    SendMessageW(child, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), wanted);
            }
        }
    }
    for (const auto& font : oldFonts) DeleteObject(font.second);

    // The icons at the sizes the title bar and the task bar show at this DPI, each made from the
    // nearest of the icon's images; the class's icons are the desktop's sizes.
    const auto load = [this, dpi](int width, int height) {
        return static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_K802), IMAGE_ICON,
                                             MetricForDpi(width, dpi), MetricForDpi(height, dpi),
                                             LR_DEFAULTCOLOR));
    };
    for (auto [which, icon, width, height] :
         {std::tuple{ICON_BIG, &bigIcon_, SM_CXICON, SM_CYICON},
          std::tuple{ICON_SMALL, &smallIcon_, SM_CXSMICON, SM_CYSMICON}}) {
        if (HICON made = load(width, height)) {
            SendMessageW(hwnd_, WM_SETICON, which, reinterpret_cast<LPARAM>(made));
            if (*icon != nullptr) DestroyIcon(*icon);
            *icon = made;
        }
    }
    InvalidateRect(hwnd_, nullptr, TRUE); // the panels' edges have moved
}

void TMainWindow::FitFrame() {
    const SIZE size = FrameSize(dpi_);
    SetWindowPos(hwnd_, nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TMainWindow::PaintPanels() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    for (const TLayoutRow& row : kLayout) {
        if (row.kind != TControlKind::Panel) continue;
        const TClientRect c = ClientRect(row.id, static_cast<int>(dpi_));
        RECT r{c.left, c.top, c.right, c.bottom};
        DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT); // a raised border one pixel wide
    }
    EndPaint(hwnd_, &ps);
}

void TMainWindow::OnClose() {
    // The close sequence runs while the window still stands: the conversion shows its progress
    // in LabelM and reads the window's position.
    form_.FormClose();
    DestroyWindow(hwnd_);
}

void TMainWindow::SetStatusText(const std::u16string& text) {
    HWND label = Control(IDC_LABELM);
    SetWindowTextW(label, Wide(text.c_str()));
    // The conversion runs without a message loop, so the label is painted here and now.
    RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void TMainWindow::SetLineTypeItems(const std::vector<std::u16string>& items) {
    HWND combo = Control(IDC_COMBOBOX1);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const std::u16string& item : items)
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

void TMainWindow::SetLineTypeIndex(int index) {
    SendMessageW(Control(IDC_COMBOBOX1), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int TMainWindow::LineTypeIndex() const {
    return static_cast<int>(SendMessageW(Control(IDC_COMBOBOX1), CB_GETCURSEL, 0, 0));
}

void TMainWindow::SetPointsChecked(bool checked) {
    SendMessageW(Control(IDC_CHECKBOX1), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool TMainWindow::PointsChecked() const {
    return SendMessageW(Control(IDC_CHECKBOX1), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TMainWindow::SetMarkersChecked(bool checked) {
    SendMessageW(Control(IDC_CHECKBOX2), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool TMainWindow::MarkersChecked() const {
    return SendMessageW(Control(IDC_CHECKBOX2), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TMainWindow::SetRadiusText(const std::u16string& text) {
    SetWindowTextW(Control(IDC_EDIT1), Wide(text.c_str()));
}

std::u16string TMainWindow::RadiusText() const {
    return WindowText(Control(IDC_EDIT1));
}

void TMainWindow::ShowMessage(std::u16string_view text, TMessageIcon icon) {
    const UINT kind = icon == TMessageIcon::Error     ? MB_ICONERROR
                      : icon == TMessageIcon::Warning ? MB_ICONWARNING
                                                      : MB_ICONINFORMATION;
    MessageBoxW(hwnd_, Wide(std::u16string(text).c_str()), Wide(kAppTitle), MB_OK | kind);
}

void TMainWindow::FocusPoints() {
    SetFocus(Control(IDC_CHECKBOX1));
}

void TMainWindow::FocusRadius() {
    HWND edit = Control(IDC_EDIT1);
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
}

namespace {

// The work area (the screen less the task bar) of every monitor, for the placement rule to
// choose among.
std::vector<TScreenRect> WorkAreas() {
    std::vector<TScreenRect> areas;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
            MONITORINFO info{};
            info.cbSize = sizeof info;
            if (GetMonitorInfoW(monitor, &info)) {
                const RECT& w = info.rcWork;
                reinterpret_cast<std::vector<TScreenRect>*>(data)->push_back(
                    {w.left, w.top, w.right, w.bottom});
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&areas));
    return areas;
}

} // namespace

void TMainWindow::MoveWindow(int left, int top) {
    // The position in k802.dat is the frame's top left corner in screen pixels as this program
    // sees them, aware of each monitor's DPI: the one coordinate system all monitors share,
    // whatever their scale, so it is taken and saved as it is. (A 96-dpi unit would need a
    // monitor's scale to convert with, and the monitor is what the position decides.)
    //
    // A position saved on a monitor since removed, or typed into k802.dat, would open the window
    // where nobody can reach it while the host waits for it. Unless some work area shows part
    // of it, it goes onto the nearest one (the placement rule, as on Linux). A window that lands on
    // a monitor of another DPI takes that DPI's size there, and is placed once more at that size.
    for (int pass = 0; pass < 2; ++pass) {
        RECT r{};
        GetWindowRect(hwnd_, &r);
        const SIZE before{r.right - r.left, r.bottom - r.top};
        const TScreenRect saved{left, top, left + before.cx, top + before.cy};
        const TScreenRect placed = PlaceWindow(saved, WorkAreas());
        SetWindowPos(hwnd_, nullptr, placed.left, placed.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // A hidden window may not be told of its new DPI (WM_DPICHANGED), so it asks.
        if (const UINT dpi = WindowDpi(hwnd_, dpi_); dpi != dpi_) {
            ApplyDpi(dpi);
            FitFrame();
        }
        GetWindowRect(hwnd_, &r);
        if (r.right - r.left == before.cx && r.bottom - r.top == before.cy) break;
    }
}

int TMainWindow::WindowLeft() const {
    RECT r{};
    GetWindowRect(hwnd_, &r);
    return r.left;
}

int TMainWindow::WindowTop() const {
    RECT r{};
    GetWindowRect(hwnd_, &r);
    return r.top;
}

void TMainWindow::CloseWindow() {
    // Synchronous, as the form expects: FormClose has run when this returns.
    SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

} // namespace k802
