#include "app/batch/Options.h"

#include "app/Settings.h"
#include "util/MyFunc.h"

namespace k802 {

namespace {

std::u16string Trimmed(const std::u16string& text) {
    const auto first = text.find_first_not_of(u" \t");
    if (first == std::u16string::npos) return {};
    return text.substr(first, text.find_last_not_of(u" \t") - first + 1);
}

// A list entry written as decimal digits, 0 to kMaxLineType.
std::optional<int> ParseLineType(const std::u16string& text) {
    if (text.empty()) return std::nullopt;
    int value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > kMaxLineType) return std::nullopt;
    }
    return value;
}

} // namespace

TBatchParse ParseBatchArguments(const std::vector<std::u16string>& args) {
    TBatchParse parse;
    TBatchOptions& options = parse.options;
    const auto refuse = [&parse](std::u16string message, bool showUsage) {
        parse.error = std::move(message);
        parse.showUsage = showUsage;
        return parse;
    };
    bool optionsEnded = false;
    std::u16string radiusNote; // of the last --radius only, the one that counts
    for (size_t i = 0; i < args.size(); ++i) {
        std::u16string arg = args[i];
        if (optionsEnded || arg.empty() || arg[0] != u'-' || arg == u"-") {
            if (options.folder) return refuse(u"more than one folder given", true);
            options.folder = arg;
            continue;
        }
        if (arg == u"--") {
            optionsEnded = true;
            continue;
        }
        std::optional<std::u16string> glued;
        if (const size_t eq = arg.find(u'='); arg.rfind(u"--", 0) == 0 && eq != arg.npos) {
            glued = arg.substr(eq + 1);
            arg.resize(eq);
        }
        const bool takesValue = arg == u"--line-type" || arg == u"--radius";
        if (glued && !takesValue) return refuse(u"unknown option " + args[i], true);
        if (!takesValue) {
            if (arg == u"--points" || arg == u"--no-points") {
                options.points = arg == u"--points";
            } else if (arg == u"--markers" || arg == u"--no-markers") {
                options.markers = arg == u"--markers";
            } else if (arg == u"--help" || arg == u"-h") {
                options.help = true;
            } else if (arg == u"--version") {
                options.version = true;
            } else {
                return refuse(u"unknown option " + arg, true);
            }
            continue;
        }
        if (!glued && i + 1 == args.size()) return refuse(u"missing value after " + arg, true);
        const std::u16string given = glued ? *glued : args[++i];
        const std::u16string value = Trimmed(given);
        if (arg == u"--line-type") {
            options.lineType = ParseLineType(value);
            if (!options.lineType)
                return refuse(u"--line-type " + given + u" is not a line-type entry from 0 to " +
                                  IntToText(kMaxLineType),
                              false);
            continue;
        }
        // TextToFloat gives 0 for anything that is not a number, so one test covers both.
        const double radius = TextToFloat(value);
        if (!(radius > 0)) return refuse(u"--radius " + given + u" is not a number above 0", false);
        radiusNote.clear();
        if (radius < kMinRadius)
            radiusNote = u"radius " + value + u" is below " + kMinRadiusText + u"; " +
                         kMinRadiusText + u" used";
        else if (radius > kMaxRadius)
            radiusNote = u"radius " + value + u" is above " + kMaxRadiusText + u"; " +
                         kMaxRadiusText + u" used";
        options.radius = value;
    }
    if (!radiusNote.empty()) parse.notes.push_back(radiusNote);
    return parse;
}

} // namespace k802
