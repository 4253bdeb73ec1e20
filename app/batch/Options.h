// k802-batch's command line, read into the choices a window would give.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace k802 {

struct TBatchOptions {
    std::optional<bool> points, markers;
    std::optional<int> lineType;          // 0..50
    std::optional<std::u16string> radius; // the text for the window's radius entry
    std::optional<std::u16string> folder;
    bool help = false;
};

// What reading the command line gave: the options, and why they were refused (empty when they
// were not; the usage line then follows the message when showUsage). notes: remarks on values
// taken as given, none so far.
struct TBatchParse {
    TBatchOptions options;
    std::u16string error;
    bool showUsage = false;
    std::vector<std::u16string> notes;
};

// Options come as "--radius 2.5" or "--radius=2.5"; "--" ends them; one FOLDER at most. Unless
// --help is given, a line type that is not one of the entries 0..50 written in at most two
// digits, and a radius that is not a number above 0, are refused.
TBatchParse ParseBatchArguments(const std::vector<std::u16string>& args);

} // namespace k802
