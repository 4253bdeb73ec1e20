// k802-batch: the tool without its window, for scripts and one-click variants with fixed options.
// It drives TForm1 through a view that has no window, so that what it writes is by construction
// what the window writes after OK with the same choices.

#include "BatchText.h"
#include "app/Form1.h"
#include "app/batch/ExitStatus.h"
#include "app/batch/Options.h"
#include "util/Console.h"
#include "util/MyFunc.h"
#include "util/Path.h"
#include "util/Platform.h"
#include "util/TextFile.h"
#include "util/Unicode.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <csignal>
#endif

namespace k802 {
namespace {

void Error(const std::u16string& message) {
    PrintLine(stderr, u"k802-batch: " + message);
}

// Stands in for the window: holds the controls' values and records what the form asks of it.
class THeadlessView final : public TForm1View {
public:
    bool points = false, markers = false;
    int lineType = 0;
    std::u16string radius;
    bool closeRequested = false;

    void SetStatusText(const std::u16string&) override {}
    void SetLineTypeItems(const std::vector<std::u16string>&) override {}
    void SetLineTypeIndex(int index) override { lineType = index; }
    int LineTypeIndex() const override { return lineType; }
    void SetPointsChecked(bool checked) override { points = checked; }
    bool PointsChecked() const override { return points; }
    void SetMarkersChecked(bool checked) override { markers = checked; }
    bool MarkersChecked() const override { return markers; }
    void SetRadiusText(const std::u16string& text) override { radius = text; }
    std::u16string RadiusText() const override { return radius; }
    // What the form would show, k802-batch says in its own words; the last text is kept to tell
    // which it was.
    std::u16string message;
    void ShowMessage(std::u16string_view text, TMessageIcon) override { message = text; }
    void FocusPoints() override {}
    void FocusRadius() override {}
    void MoveWindow(int, int) override {}
    int WindowLeft() const override { return 0; }
    int WindowTop() const override { return 0; }
    void CloseWindow() override { closeRequested = true; }
};

std::u16string Plural(int n, const std::u16string& word) {
    return IntToText(n) + u" " + word + (n == 1 ? u"" : u"s");
}

// The window's message for a text the command file cannot hold, in English.
std::u16string Unencodable(const TUnencodable& bad, const std::u16string& tempFile) {
    if (bad.code == 0)
        return tempFile + u" holds a character that the command file's code page cannot hold; "
                          u"nothing written";
    std::u16string where = bad.line > 0 ? u"line " + IntToText(bad.line) + u" of " : u"";
    return where + tempFile + u" holds the character \"" + CharacterText(bad.code) + u"\" (" +
           CodePointName(bad.code) +
           u"), which the command file's code page cannot hold; nothing written";
}

// The window's message for a hand-over that holds what the command file cannot draw again.
std::u16string NotRedrawable(const TNotRedrawable& kept, const std::u16string& tempFile) {
    std::u16string list;
    const auto add = [&list](int n, const std::u16string& what) {
        if (n == 0) return;
        if (!list.empty()) list += u", ";
        list += Plural(n, what);
    };
    add(kept.blocks, u"block insertion");
    add(kept.curves, u"curve");
    add(kept.dimensions, u"dimension");
    add(kept.solids, u"solid");
    return tempFile + u" holds " + list +
           u", which the command file cannot draw again exactly; the REM #ht10 to #ht40 lines of "
           u"k802.bat keep them out of the selection; nothing written";
}

constexpr int Exit(TExitStatus status) {
    return static_cast<int>(status);
}

// What k802-batch says of a run that did not write the complete command file; the status it
// then exits with is ExitStatusOf(result).
std::u16string FailureMessage(const TForm1& form, TRunResult result, const std::u16string& folder,
                              const std::u16string& tempFile) {
    switch (result) {
    case TRunResult::Busy: return u"another k802 is converting in " + folder + u"; nothing written";
    case TRunResult::LockFailed:
        return u"could not lock " + folder +
               u" (no k802.lock could be made there); nothing written";
    case TRunResult::Missing: return u"no JWC_TEMP.TXT in " + folder;
    case TRunResult::ReadFailed:
        return u"could not read " + tempFile +
               u" whole (no permission, a read error, a NUL before its end, it changed while it "
               u"was read, even at the same length, or a font name of more than 255 characters); "
               u"nothing written";
    case TRunResult::NotAsWritten:
        return u"could not read line " + IntToText(form.BadLine) + u" of " + tempFile +
               u" as written (a number that is not one in full, or a record with a count of "
               u"fields no host writes); nothing written";
    case TRunResult::OutOfMemory: return u"memory ran out; " + tempFile + u" is left as it was";
    case TRunResult::WriteFailed: return u"could not write " + tempFile + u"; it is left as it was";
    case TRunResult::NothingToConvert:
        return u"no point or point marker of the chosen kinds in " + tempFile +
               u"; it is left exactly as the host wrote it";
    case TRunResult::Unencodable: return Unencodable(form.BadChar, tempFile);
    case TRunResult::NotUtf8:
        return u"line " + IntToText(form.BadLine) + u" of " + tempFile +
               u" holds bytes that are not UTF-8; nothing written";
    case TRunResult::NotRedrawable: return NotRedrawable(form.Kept, tempFile);
    default: return u"nothing converted; " + tempFile + u" is left as it was";
    }
}

int Failure(const TForm1& form, TRunResult result, const std::u16string& folder,
            const std::u16string& tempFile) {
    Error(FailureMessage(form, result, folder, tempFile));
    // A result that wrote nothing but maps to success would be a lie; none does.
    const TExitStatus status = ExitStatusOf(result);
    return Exit(status == TExitStatus::Converted ? TExitStatus::WriteFailed : status);
}

// What k802-batch says of a settings line that was not as the window writes it, where the line
// reaches the command file and no option overrides it; empty when there is nothing to say.
std::u16string SettingsNoteText(const TSettingsNote& note, const TBatchOptions& options,
                                const std::u16string& datFile) {
    using TKind = TSettingsNote::TKind;
    if (note.kind == TKind::Unreadable)
        return u"could not read " + datFile +
               u"; the window's defaults are used: points and "
               u"point markers converted, line type 0, radius 0.2";
    const bool bool_ = note.line == kLinePoints || note.line == kLineMarkers;
    std::u16string what;
    switch (note.line) {
    case kLinePoints:
        if (options.points) return {};
        what = note.used == u"1" ? u"points are converted" : u"points are left as they are";
        break;
    case kLineMarkers:
        if (options.markers) return {};
        what = note.used == u"1" ? u"point markers are converted"
                                 : u"point markers are left as they are";
        break;
    case kLineType:
        if (options.lineType) return {};
        what = u"line type " + note.used + u" used";
        break;
    case kLineRadius:
        if (options.radius) return {};
        what = u"radius " + note.used + u" used";
        break;
    default: return {}; // the position does not reach the command file, and OK sets the width
    }
    const std::u16string line = u"k802.dat line " + IntToText(note.line);
    switch (note.kind) {
    case TKind::Missing: return u"k802.dat has no line " + IntToText(note.line) + u"; " + what;
    case TKind::NotAValue:
        return line + u" (\"" + note.text + u"\") is not " + (bool_ ? u"1 or 0" : u"a number") +
               u"; " + what;
    default:
        return line + u" (\"" + note.text + u"\") gives " +
               (note.line == kLineType ? u"a line type outside 0.." + IntToText(kMaxLineType)
                                       : u"a radius outside " + std::u16string(kMinRadiusText) +
                                             u".." + kMaxRadiusText) +
               u"; " + note.used + u" used";
    }
}

// Whether the folder a user named is there: "no such folder" says more than "no JWC_TEMP.TXT".
bool IsFolder(const std::u16string& name) {
    std::error_code error;
#ifdef _WIN32
    const std::filesystem::path path(std::wstring(Wide(name)));
#else
    const std::filesystem::path path(NativePath(name));
#endif
    return std::filesystem::is_directory(path, error);
}

int RunBatch(const std::vector<std::u16string>& args, const std::u16string& programFolder) {
    const TBatchParse parse = ParseBatchArguments(args);
    if (!parse.error.empty()) {
        Error(parse.error);
        if (parse.showUsage) PrintLine(stderr, kUsage);
        // GNU's way: the reason, then where to read how the command line goes.
        PrintLine(stderr, u"Try 'k802-batch --help'.");
        return Exit(TExitStatus::BadStart);
    }
    const TBatchOptions& options = parse.options;
    if (options.help) {
        PrintLine(stdout, kUsage);
        PrintLine(stdout, u"\n" + std::u16string(kHelp));
        return Exit(TExitStatus::Converted);
    }
    if (options.version) {
        PrintLine(stdout, u"k802-batch " + std::u16string(kVersion));
        return Exit(TExitStatus::Converted);
    }
    for (const std::u16string& note : parse.notes) Error(note);

    if (options.folder && !options.folder->empty() && !IsFolder(*options.folder)) {
        Error(*options.folder + u": no such folder");
        return Exit(TExitStatus::BadStart);
    }
    const std::u16string folder = WithSeparator(options.folder ? *options.folder : programFolder);

    // A headless run has no window the user could mean by pressing Escape.
    SetEscapeSource([] { return false; });
    THeadlessView view;
    // The settings are the window's: k802.dat beside this program, whatever its own name.
    TForm1 form(view, programFolder + u"k802", folder);
    const std::u16string tempFile = form.TempFile();
    form.FormShow();
    if (form.Result != TRunResult::None) return Failure(form, form.Result, folder, tempFile);
    for (const TSettingsNote& note : form.DatNotes)
        if (const std::u16string text = SettingsNoteText(note, options, form.DatFile);
            !text.empty())
            Error(text);
    if (options.points) view.points = *options.points;
    if (options.markers) view.markers = *options.markers;
    if (options.lineType) view.lineType = *options.lineType;
    if (options.radius) view.radius = *options.radius;
    form.Button1Click();
    if (!view.closeRequested) {
        // The options' radius was read by the window's own rule, and k802.dat's is one it wrote.
        if (view.message == kBadRadius) {
            Error(u"the radius " + view.radius + u" is not a number above 0; nothing written");
            return Exit(TExitStatus::BadStart);
        }
        // The window's own message names its check boxes; here the choices come from elsewhere.
        Error(u"neither points nor markers chosen (by the options or k802.dat); give --points or "
              u"--markers; nothing written");
        return Exit(TExitStatus::NothingChosen);
    }

    const int points = form.ch1 ? form.JG->EntPntN : 0;
    const int markers = form.ch2 ? form.JG->EntMarkN : 0;
    // Deliberately not FormClose: that would also save the window's settings.
    const TRunResult result = form.RunGaibuProc();
    if (result != TRunResult::Written) return Failure(form, result, folder, tempFile);
    // Only now, with the file in place, is there anything to report.
    PrintLine(stdout, u"k802-batch: " + Plural(points, u"point") + u" and " +
                          Plural(markers, u"point marker") + u" became circles; wrote " + tempFile);
    return Exit(TExitStatus::Converted);
}

} // namespace
} // namespace k802

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
    try {
        return k802::RunBatch(args, k802::StartFolder(nullptr));
    } catch (...) {
        std::fputs("k802-batch: memory ran out; nothing written\n", stderr);
        return 3;
    }
}
#else
int main(int argc, char** argv) {
    // A reader that went away (a closed pipe) must not turn a finished conversion into a
    // failure: what could not be printed is simply lost.
    std::signal(SIGPIPE, SIG_IGN);
    // A file-size limit (ulimit -f) would kill the run with SIGXFSZ half way through the command
    // file, with no word; ignored, the write fails and the run exits 3, saying so.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        std::vector<std::u16string> args;
        for (int i = 1; i < argc; ++i) args.push_back(k802::PathText(argv[i]));
        return k802::RunBatch(args, k802::StartFolder(argc > 0 ? argv[0] : nullptr));
    } catch (...) {
        std::fputs("k802-batch: memory ran out; nothing written\n", stderr);
        return 3;
    }
}
#endif
