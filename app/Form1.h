// The tool's run: the main window's fields and events, the settings file and the conversion of
// points and point markers into circles. The window itself is reached only through TForm1View, so
// a Win32 window, a Qt window, the headless converter or a test's fake view can stand behind it.
#pragma once

#include "app/Conversion.h"
#include "app/Messages.h"
#include "app/Settings.h"
#include "exchange/JwwGaibu.h"
#include "util/FolderLock.h"
#include "util/Platform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace k802 {

// Folder of the running executable with its trailing separator; set by the start sequence.
extern std::u16string ExeDir;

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

    // A modal message box with the application's title, the icon and one OK button; returns
    // when dismissed.
    virtual void ShowMessage(std::u16string_view text, TMessageIcon icon) = 0;
    // Moves the keyboard focus to CheckBox1.
    virtual void FocusPoints() = 0;
    // Moves the keyboard focus to Edit1 and selects its whole text, for the user to type anew.
    virtual void FocusRadius() = 0;

    // The window's outer left and top edge in screen coordinates.
    virtual void MoveWindow(int left, int top) = 0;
    virtual int WindowLeft() const = 0;
    virtual int WindowTop() const = 0;

    // Closes the window; the front end then calls FormClose (a second call does nothing).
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

    std::u16string DatFile; // the settings file: the executable's path with ".dat"
    bool OKflag = false;    // the user confirmed with OK
    // The seven settings (TSettings, whose defaults they start with):
    int Fmx, Fmy;                         // window position
    bool ch1;                             // convert points
    bool ch2;                             // convert point markers
    int ltp;                              // line-type list index 0..kMaxLineType
    int wid;                              // -1: the host's current width
    double e_r;                           // circle radius kMinRadius..kMaxRadius
    std::vector<TSettingsNote> DatNotes;  // what OpenDatFile found not as the window writes it
    std::unique_ptr<TJGdata> JG;          // the store of this run, from FormShow to FormClose
    TRunResult Result = TRunResult::None; // how the run has gone so far
    TUnencodable BadChar;                 // with Result Unencodable: the character and its line
    int BadLine = 0;                      // with NotAsWritten or NotUtf8: the line, from 1
    TNotRedrawable Kept;                  // with NotRedrawable: what was handed over

    // The start sequence. When the exchange file cannot be used (there is none, another run
    // holds the folder, the folder cannot be locked, the file cannot be read whole or as
    // written, it holds what the answer cannot draw again, memory runs out) it says so in a
    // message and closes the window, as Cancel would; Result tells why. The window is not shown
    // then: a front end shows it only when FormShow has not closed it.
    void FormShow();
    // The close sequence, whatever closed the window; only the first call acts, so a front end
    // may call it from each way a window closes. Call it while the window still
    // exists: after OK it reads the window's position for the settings file. A conversion that
    // failed is reported in a message.
    void FormClose();
    // The conversion and the command file, with the outcome also kept in Result. Needs FormShow
    // first. Catches whatever the conversion throws: memory running out writes nothing.
    TRunResult RunGaibuProc();
    // The settings from DatFile, the defaults where it has none; std::bad_alloc when memory ran
    // out, rather than settings the user never chose.
    void OpenDatFile();
    // The seven settings to DatFile, replacing it in one step: a file that cannot be written
    // keeps the settings it holds, without a word (the next run starts from those). Throws
    // std::bad_alloc when memory runs out for the texts, the old file again as it was.
    void SaveDatFile();
    // The seven settings fields as the settings type, and back: the one place they are copied.
    TSettings Settings() const;
    void UseSettings(const TSettings& settings);
    void Button1Click(); // OK
    void Button2Click(); // Cancel

    // The exchange file: read by FormShow, rewritten after OK.
    std::u16string TempFile() const;

private:
    // Ends a start that cannot go on: the message, then the window closes as after Cancel.
    void Refuse(TRunResult why);
    // Shows the result's message, if it has one.
    void Tell(TRunResult result);
    std::u16string TempFolder() const;

    TForm1View& view_;
    std::u16string exePath_;
    std::u16string tempDir_;
    TFolderLock lock_; // the exchange file's folder, from before reading until the run ends
};

// The kMaxLineType + 1 entries of the line-type list, in index order.
std::vector<std::u16string> LineTypeItems();

// The 19 lines of Memo1.
const std::vector<std::u16string>& MemoLines();

} // namespace k802
