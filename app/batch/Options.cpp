#include "app/batch/Options.h"

#include "util/MyFunc.h"

namespace k802 {

namespace {

// The options as given, the values not yet checked.
struct TGivenOptions {
    std::optional<bool> points, markers;
    std::optional<std::u16string> lineType, radius;
    std::optional<std::u16string> folder;
    bool help = false;
};

// Why the command line was refused; the usage line follows the message when asked.
struct TUsageError {
    std::u16string message;
    bool showUsage = false;
};

std::optional<TUsageError> ParseArguments(const std::vector<std::u16string>& args,
                                          TGivenOptions& options) {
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

} // namespace

TBatchParse ParseBatchArguments(const std::vector<std::u16string>& args) {
    TBatchParse parse;
    TGivenOptions given;
    if (const auto error = ParseArguments(args, given)) {
        parse.error = error->message;
        parse.showUsage = error->showUsage;
        return parse;
    }
    TBatchOptions& options = parse.options;
    options.points = given.points;
    options.markers = given.markers;
    options.radius = given.radius;
    options.folder = given.folder;
    options.help = given.help;
    // The help is given whatever the values say.
    if (options.help) return parse;
    if (given.lineType) {
        options.lineType = ParseLineType(*given.lineType);
        if (!options.lineType) {
            parse.error =
                u"--line-type " + *given.lineType + u" is not a line-type entry from 0 to 50";
            return parse;
        }
    }
    // The radius goes into the window's radius entry as given; OK then reads and limits it.
    // TextToFloat gives 0 for anything that is not a number, so one test covers both refusals.
    if (given.radius && !(TextToFloat(*given.radius) > 0))
        parse.error = u"--radius " + *given.radius + u" is not a number above 0";
    return parse;
}

} // namespace k802
