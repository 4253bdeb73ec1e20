// The tool's run: the main window's fields and events, the settings file and the conversion of
// points and point markers into circles. The window itself is reached only through TForm1View, so
// a Win32 window, a Qt window, the headless converter or a test's fake view can stand behind it.
#pragma once

#include "exchange/JwwGaibu.h"

#include <memory>
#include <string>
#include <vector>

namespace k802 {

// Folder of the running executable with its trailing separator; set by the start sequence.
extern std::u16string ExeDir;

// The application's title and the main window's caption.
inline constexpr char16_t kAppTitle[] = u"k802－点→円変換";
// The one message the user ever sees.
inline constexpr char16_t kNothingChosen[] = u"対象図形が指示されていません";

// What the form asks of its window. Shaped after what the form needs, not after a toolkit.
class TForm1View {
public:
    virtual ~TForm1View() = default;

    // LabelM: set its text and repaint it at once (the conversion runs without a message loop).
    virtual void SetStatusText(const std::u16string& text) = 0;

    // ComboBox1: its entries and the selected index.
    virtual void SetLineTypeItems(const std::vector<std::u16string>& items) = 0;
    virtual void SetLineTypeIndex(int index) = 0;
    virtual int LineTypeIndex() const = 0;

    // CheckBox1 (points) and CheckBox2 (point markers).
    virtual void SetPointsChecked(bool checked) = 0;
    virtual bool PointsChecked() const = 0;
    virtual void SetMarkersChecked(bool checked) = 0;
    virtual bool MarkersChecked() const = 0;

    // Edit1: the radius text.
    virtual void SetRadiusText(const std::u16string& text) = 0;
    virtual std::u16string RadiusText() const = 0;

    // A modal message box with the application's title and one OK button; returns when dismissed.
    virtual void ShowMessage(const std::u16string& text) = 0;
    // Moves the keyboard focus to CheckBox1.
    virtual void FocusPoints() = 0;

    // The window's outer left and top edge in screen coordinates.
    virtual void MoveWindow(int left, int top) = 0;
    virtual int WindowLeft() const = 0;
    virtual int WindowTop() const = 0;

    // Closes the window; the front end then calls FormClose exactly once.
    virtual void CloseWindow() = 0;
};

class TForm1 {
public:
    // exePath: the executable's full path, from which ExeDir and DatFile are derived; empty means
    // the running executable's own (tests and the headless converter pass another).
    // tempDir: the folder of JWC_TEMP.TXT with its trailing separator; empty means ExeDir, as the
    // host expects. The headless converter passes the folder it was given.
    explicit TForm1(TForm1View& view, std::u16string exePath = {}, std::u16string tempDir = {});
    ~TForm1();

    std::u16string DatFile;      // the settings file: the executable's path with ".dat"
    bool OKflag = false;         // the user confirmed with OK
    int Fmx = 50, Fmy = 50;      // window position
    bool ch1 = true;             // convert points
    bool ch2 = true;             // convert point markers
    int ltp = 0;                 // line-type list index 0..50
    int wid = -1;                // -1: the host's current width
    double e_r = 0.2;            // circle radius 0.000001..100000000
    std::unique_ptr<TJGdata> JG; // the store of this run, from FormShow to FormClose

    void FormShow(); // the start sequence
    // The close sequence, whatever closed the window; once. Call it while the window still
    // exists: after OK it reads the window's position for the settings file.
    void FormClose();
    // The conversion and the command file; true when the file was written. Needs FormShow first.
    bool RunGaibuProc();
    void OpenDatFile();
    void SaveDatFile();
    void Button1Click(); // OK
    void Button2Click(); // Cancel

    // The exchange file: read by FormShow, rewritten after OK.
    std::u16string TempFile() const;

private:
    TForm1View& view_;
    std::u16string exePath_;
    std::u16string tempDir_;
};

// The 51 entries of the line-type list, in index order.
std::vector<std::u16string> LineTypeItems();

// The 19 lines of Memo1.
const std::vector<std::u16string>& MemoLines();

} // namespace k802
