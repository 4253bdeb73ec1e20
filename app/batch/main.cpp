// k802-batch: the tool without its window, for scripts and one-click variants with fixed options.
// It drives TForm1 through a view that has no window, so that what it writes is by construction
// what the window writes after OK with the same choices.

#include "BatchText.h"
#include "app/Form1.h"
#include "util/MyFunc.h"
#include "util/Platform.h"
#include "util/TextFile.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace k802 {
namespace {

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

struct TBatchOptions {
    std::optional<bool> points, markers;
    std::optional<std::u16string> lineType, radius; // as given; checked after parsing
    std::optional<std::u16string> folder;
    bool help = false;
    bool version = false;
};

// Why the command line was refused; the usage line follows the message when asked.
struct TUsageError {
    std::u16string message;
    bool showUsage = false;
};

std::optional<TUsageError> ParseArguments(const std::vector<std::u16string>& args,
                                          TBatchOptions& options) {
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::u16string arg = args[i];
        if (optionsEnded || arg.empty() || arg[0] != u'-' || arg == u"-") {
            if (options.folder) return TUsageError{u"more than one folder given", true};
            options.folder = arg;
            continue;
        }
        if (arg == u"--") {
            optionsEnded = true;
            continue;
        }
        // Values come as "--radius 2.5" or "--radius=2.5".
        std::optional<std::u16string> glued;
        if (const size_t eq = arg.find(u'='); arg.rfind(u"--", 0) == 0 && eq != arg.npos) {
            glued = arg.substr(eq + 1);
            arg.resize(eq);
        }
        const bool takesValue = arg == u"--line-type" || arg == u"--radius";
        if (glued && !takesValue) return TUsageError{u"unknown option " + args[i], true};
        if (takesValue) {
            std::u16string value;
            if (glued) {
                value = *glued;
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return TUsageError{u"missing value after " + arg, true};
            }
            (arg == u"--line-type" ? options.lineType : options.radius) = value;
        } else if (arg == u"--points" || arg == u"--no-points") {
            options.points = arg == u"--points";
        } else if (arg == u"--markers" || arg == u"--no-markers") {
            options.markers = arg == u"--markers";
        } else if (arg == u"--help" || arg == u"-h") {
            options.help = true;
        } else if (arg == u"--version") {
            options.version = true;
        } else {
            return TUsageError{u"unknown option " + arg, true};
        }
    }
    return std::nullopt;
}

// A list entry written as plain decimal digits, 0 to 50.
std::optional<int> ParseLineType(const std::u16string& text) {
    if (text.empty() || text.size() > 2) return std::nullopt;
    int value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    if (value > 50) return std::nullopt;
    return value;
}

std::u16string Plural(int n, const std::u16string& word) {
    return IntToText(n) + u" " + word + (n == 1 ? u"" : u"s");
}

int RunBatch(const std::vector<std::u16string>& args) {
    TBatchOptions options;
    if (const auto error = ParseArguments(args, options)) {
        Print(stderr, u"k802-batch: " + error->message);
        if (error->showUsage) Print(stderr, kUsage);
        return 2;
    }
    if (options.help) {
        Print(stdout, kUsage);
        Print(stdout, u"\n" + std::u16string(kHelp));
        return 0;
    }
    if (options.version) {
        Print(stdout, u"k802-batch " + std::u16string(kVersion));
        return 0;
    }
    std::optional<int> lineType;
    if (options.lineType) {
        lineType = ParseLineType(*options.lineType);
        if (!lineType) {
            Print(stderr, u"k802-batch: --line-type " + *options.lineType +
                              u" is not a line-type entry from 0 to 50");
            return 2;
        }
    }
    // The radius goes into the window's radius entry as given; OK then reads and limits it.
    // TextToFloat gives 0 for anything that is not a number, so one test covers both refusals.
    if (options.radius && !(TextToFloat(*options.radius) > 0)) {
        Print(stderr, u"k802-batch: --radius " + *options.radius + u" is not a number above 0");
        return 2;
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
    if (lineType) view.lineType = *lineType;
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
