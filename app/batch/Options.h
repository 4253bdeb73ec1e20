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
    bool version = false;
};

// What reading the command line gave: the options, why they were refused (empty when they were
// not; the usage line then follows the message when showUsage), and notes on values that were
// brought into range.
struct TBatchParse {
    TBatchOptions options;
    std::u16string error;
    bool showUsage = false;
    std::vector<std::u16string> notes;
};

// Options come as "--radius 2.5" or "--radius=2.5"; "--" ends them; one FOLDER at most. The
// numbers of --line-type and --radius may have blanks around them and any number of leading
// zeros. A line type outside 0..50 and a radius that is not a number above 0 are refused; a
// radius outside 0.000001..100000000 is brought into that range, as the window does, with a note.
TBatchParse ParseBatchArguments(const std::vector<std::u16string>& args);

} // namespace k802
