// What a run of the tool can end with, and what the window tells the user of it: the fixed texts
// and the messages that name a detail (a character, a line, what was handed over).
#pragma once

#include "app/Conversion.h"

#include <string>
#include <string_view>

namespace k802 {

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

} // namespace k802
