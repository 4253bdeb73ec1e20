// The tool's run: the main window's fields and events, the settings file and the conversion of
// points and point markers into circles. The window itself is reached only through TForm1View, so
// a Win32 window, a Qt window, the headless converter or a test's fake view can stand behind it.
#pragma once

#include "app/Conversion.h"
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

// The application's title and the main window's caption.
inline constexpr char16_t kAppTitle[] = u"k802－点→円変換";
// OK with neither kind chosen.
inline constexpr char16_t kNothingChosen[] = u"対象図形が指示されていません";
// OK with a radius that is not a number above 0.
inline constexpr char16_t kBadRadius[] = u"半径には 0 より大きい数値を入れてください。";

// How a run has gone: whether the command file was written and, when it was not, why. Every
// outcome but Written and Stopped leaves JWC_TEMP.TXT exactly as the host wrote it.
enum class TRunResult {
    None,             // waiting, or ended by Cancel or a close: nothing written
    Written,          // the complete command file is in place
    Stopped,          // Escape abandoned the commands: the file holds only the closing lines
    Busy,             // another run holds the folder: nothing read or written
    ReadFailed,       // JWC_TEMP.TXT exists but could not be read whole: nothing written
    OutOfMemory,      // memory ran out while reading, converting, composing or saving
    WriteFailed,      // the command file could not be put in place: JWC_TEMP.TXT as it was
    NothingToConvert, // no point or marker of the chosen kinds: nothing written
    Unencodable,      // a text holds a character the command file cannot: nothing written
    Missing,          // there is no JWC_TEMP.TXT: the host did not start the tool
    NotAsWritten,     // a line could not be taken as written (BadLine): nothing written
    NotUtf8,          // a UTF-8 file holds bytes that are not UTF-8 (BadLine): nothing written
    NotRedrawable,    // the hand-over holds what the answer cannot draw again (Kept): nothing
                      // written
    LockFailed,       // the folder could not be locked (no k802.lock could be had): nothing
                      // read or written
};

// A character that the command file's encoding cannot hold, and where the host's file has it.
struct TUnencodable {
    char32_t code = 0; // the character; 0 when there is none
    int line = 0;      // the first line of JWC_TEMP.TXT holding it, from 1; 0 when not found
};

// The icon of a message box: what kind of news it brings.
enum class TMessageIcon {
    Information, // nothing went wrong, and nothing was changed
    Warning,     // a choice to correct
    Error,       // a failure
};

// What the window tells the user about a result; empty for the results that need no word. A
// fixed text, so that saying memory ran out needs no memory. Every failure's text ends by saying
// that the drawing was not changed, as that is what the user needs to know next.
std::u16string_view RunResultMessage(TRunResult result);
TMessageIcon RunResultIcon(TRunResult result);
// The message for Unencodable that names the character and its line.
std::u16string UnencodableMessage(const TUnencodable& bad);
// The messages for NotAsWritten and NotUtf8 that name the line (from 1; 0 when not known).
std::u16string BadLineMessage(TRunResult result, int line);
// The message for NotRedrawable that names what was handed over, and how many.
std::u16string NotRedrawableMessage(const TNotRedrawable& kept);
// One character as a text (a lone surrogate, or a value beyond Unicode, as U+FFFD), and its name
// as U+ and at least four hexadecimal digits, for the messages that name it.
std::u16string CharacterText(char32_t c);
std::u16string CodePointName(char32_t c);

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
