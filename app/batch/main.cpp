// k802-batch: the tool without its window, for scripts and one-click variants with fixed options.
// It drives TForm1 through a view that has no window, so that what it writes is by construction
// what the window writes after OK with the same choices.

#include "app/Form1.h"
#include "app/batch/Options.h"
#include "util/MyFunc.h"
#include "util/Platform.h"
#include "util/TextFile.h"

#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace k802 {
namespace {

constexpr char16_t kUsage[] = u"usage: k802-batch [--points | --no-points] [--markers | "
                              u"--no-markers] [--line-type N] [--radius R] [FOLDER]";

constexpr char16_t kHelp[] =
    u"Turns the points and point markers in FOLDER/JWC_TEMP.TXT (default: this program's\n"
    u"folder) into circles and rewrites the file as a command file for Jw_cad, exactly as\n"
    u"the k802 window does on OK. The choices start from k802.dat beside this program (the\n"
    u"window's last confirmed choices), else from the window's defaults; the options below\n"
    u"override them. The settings file is never written.\n"
    u"\n"
    u"  --points, --no-points     convert the points, or leave them as they are\n"
    u"  --markers, --no-markers   convert the point markers, or leave them as they are\n"
    u"  --line-type N             entry 0..50 of the window's line-type list\n"
    u"                            (0: the drawing's current line type)\n"
    u"  --radius R                radius of the circles in drawing millimetres, above 0\n"
    u"  --help                    this text\n"
    u"\n"
    u"Exit status: 0 converted, 1 neither kind chosen, 2 bad command line or no\n"
    u"JWC_TEMP.TXT in the folder, 3 the command file could not be written.\n";

#ifdef _WIN32
constexpr char16_t kSeparator = u'\\';
#else
constexpr char16_t kSeparator = u'/';
#endif

void Print(std::FILE* stream, const std::u16string& line) {
    const std::string bytes = TextToUtf8(line + u"\n");
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
}

// Stands in for the window: holds the controls' values and records what the form asks of it.
class THeadlessView final : public TForm1View {
public:
    bool points = false, markers = false;
    int lineType = 0;
    std::u16string radius;
    std::vector<std::u16string> messages;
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
    void ShowMessage(const std::u16string& text) override { messages.push_back(text); }
    void FocusPoints() override {}
    void MoveWindow(int, int) override {}
    int WindowLeft() const override { return 0; }
    int WindowTop() const override { return 0; }
    void CloseWindow() override { closeRequested = true; }
};

std::u16string Plural(int n, const std::u16string& word) {
    return IntToText(n) + u" " + word + (n == 1 ? u"" : u"s");
}

int RunBatch(const std::vector<std::u16string>& args) {
    const TBatchParse parse = ParseBatchArguments(args);
    if (!parse.error.empty()) {
        Print(stderr, u"k802-batch: " + parse.error);
        if (parse.showUsage) Print(stderr, kUsage);
        return 2;
    }
    const TBatchOptions& options = parse.options;
    if (options.help) {
        Print(stdout, kUsage);
        Print(stdout, u"\n" + std::u16string(kHelp));
        return 0;
    }

    std::u16string folder = options.folder ? *options.folder : ExeFolder();
    if (folder.empty()) folder = u".";
    if (folder.back() != u'/' && folder.back() != kSeparator) folder += kSeparator;

    THeadlessView view;
    // The settings are the window's: k802.dat beside this program, whatever its own name.
    TForm1 form(view, ExeFolder() + u"k802", folder);
    const std::u16string tempFile = form.TempFile();
    if (!ExistsFile(tempFile)) {
        Print(stderr, u"k802-batch: no JWC_TEMP.TXT in " + folder);
        return 2;
    }

    form.FormShow();
    if (options.points) view.points = *options.points;
    if (options.markers) view.markers = *options.markers;
    if (options.lineType) view.lineType = *options.lineType;
    if (options.radius) view.radius = *options.radius;
    form.Button1Click();
    if (!view.closeRequested) {
        for (const std::u16string& message : view.messages)
            Print(stderr, u"k802-batch: " + message + u" (neither points nor markers chosen)");
        return 1;
    }

    const int points = form.ch1 ? form.JG->EntPntN : 0;
    const int markers = form.ch2 ? form.JG->EntMarkN : 0;
    // Deliberately not FormClose: that would also save the window's settings.
    if (!form.RunGaibuProc()) {
        Print(stderr, u"k802-batch: could not write " + tempFile);
        return 3;
    }
    Print(stdout, u"k802-batch: " + Plural(points, u"point") + u" and " +
                      Plural(markers, u"point marker") + u" became circles; wrote " + tempFile);
    return 0;
}

} // namespace
} // namespace k802

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
    return k802::RunBatch(args);
}
#else
int main(int argc, char** argv) {
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i) args.push_back(k802::Utf8ToText(argv[i]));
    return k802::RunBatch(args);
}
#endif
