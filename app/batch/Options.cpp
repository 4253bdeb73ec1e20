/*
 * Reads k802-batch's arguments in one pass into TBatchOptions, stopping at the first refusal. A
 * later --points, --markers, --line-type or --radius replaces an earlier one. Values are checked
 * by the window's own text rules from Settings.
 */
#include "app/batch/Options.h"

#include "app/Settings.h"
#include "util/MyFunc.h"

namespace k802 {

TBatchParse ParseBatchArguments(const std::vector<std::u16string>& args) {
    TBatchParse parse;
    TBatchOptions& options = parse.options;
    // Returns a copy of parse as it stands, so each "return refuse(...)" ends the reading with the
    // options gathered so far.
    const auto refuse = [&parse](std::u16string message, bool showUsage) {
        parse.error = std::move(message);
        parse.showUsage = showUsage;
        return parse;
    };
    bool optionsEnded = false;
    std::u16string radiusNote; // of the last --radius only, the one that counts
    for (size_t i = 0; i < args.size(); ++i) {
        std::u16string arg = args[i];
        // A lone "-" or any text not starting with '-' is the FOLDER, and after "--" every
        // argument is. An empty argument also counts as a FOLDER.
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
        // Only "--" options are split at the first '=', so "--radius=2.5" gives "--radius" and
        // "2.5", while "-h=x" stays whole and is refused as unknown.
        if (const size_t eq = arg.find(u'='); arg.rfind(u"--", 0) == 0 && eq != arg.npos) {
            glued = arg.substr(eq + 1);
            arg.resize(eq);
        }
        const bool takesValue = arg == u"--line-type" || arg == u"--radius";
        // Names the argument as given, "=" part included.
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
        // The next argument is taken even if it starts with '-', so "--radius -5" reads "-5" and
        // refuses it.
        const std::u16string given = glued ? *glued : args[++i];
        if (arg == u"--line-type") {
            options.lineType = LineTypeFromText(given);
            if (!options.lineType)
                return refuse(u"--line-type " + given + u" is not a line-type entry from 0 to " +
                                  IntToText(kMaxLineType),
                              false);
            continue;
        }
        // The window's own rule, so that the two take and refuse the same texts.
        const std::optional<double> radius = RadiusFromText(given);
        if (!radius) return refuse(u"--radius " + given + u" is not a number above 0", false);
        radiusNote.clear();
        // The radius is kept as the text given and is not clamped here. For example, "1e-7" is
        // accepted with a note that 0.000001 is used.
        if (*radius < kMinRadius)
            radiusNote = u"radius " + given + u" is below " + kMinRadiusText + u"; " +
                         kMinRadiusText + u" used";
        else if (*radius > kMaxRadius)
            radiusNote = u"radius " + given + u" is above " + kMaxRadiusText + u"; " +
                         kMaxRadiusText + u" used";
        options.radius = given;
    }
    // Each --radius clears radiusNote, so only the last one's note is kept.
    if (!radiusNote.empty()) parse.notes.push_back(radiusNote);
    return parse;
}

} // namespace k802
