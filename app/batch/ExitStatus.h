// k802-batch's exit statuses: the table its help text and README.md give, and which outcome of a
// run ends with which.
#pragma once

#include "app/Form1.h"

namespace k802 {

enum class TExitStatus : int {
    Converted = 0,     // the complete command file is in place
    NothingChosen = 1, // neither points nor markers chosen; nothing written
    BadStart = 2,      // a bad command line, no such FOLDER, or no JWC_TEMP.TXT in it
    WriteFailed = 3,   // the command file could not be made or written; the host's file as it was
    ReadFailed = 4,    // JWC_TEMP.TXT could not be read whole, or not as written
    Busy = 5,          // another k802 is converting there, or the folder could not be locked
    NothingToConvert = 6, // no point or point marker of the chosen kinds
    Unencodable = 7,      // a character the command file cannot hold, or bytes that are not UTF-8
    NotRedrawable = 8,    // what the command file cannot draw again exactly was handed over
};

// The status a run that ended with result exits with.
constexpr TExitStatus ExitStatusOf(TRunResult result) {
    switch (result) {
    case TRunResult::None:
    case TRunResult::Written:
    case TRunResult::Stopped: return TExitStatus::Converted;
    case TRunResult::Missing: return TExitStatus::BadStart;
    case TRunResult::OutOfMemory:
    case TRunResult::WriteFailed: return TExitStatus::WriteFailed;
    case TRunResult::ReadFailed:
    case TRunResult::NotAsWritten: return TExitStatus::ReadFailed;
    case TRunResult::Busy:
    case TRunResult::LockFailed: return TExitStatus::Busy;
    case TRunResult::NothingToConvert: return TExitStatus::NothingToConvert;
    case TRunResult::Unencodable:
    case TRunResult::NotUtf8: return TExitStatus::Unencodable;
    case TRunResult::NotRedrawable: return TExitStatus::NotRedrawable;
    }
    return TExitStatus::WriteFailed;
}

} // namespace k802
