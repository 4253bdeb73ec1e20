// The tool's settings file: seven lines beside the executable that carry the window's position
// and the user's last confirmed choices from one run to the next.
#pragma once

#include "exchange/EntityRules.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace k802 {

// The limits of the choices, named once for the settings file, the window, k802-batch's options
// and every message that states them.
// The line-type list's entries are 0..kMaxLineType.
inline constexpr int kMaxLineType = 50;
// The width of the circles: -1 the host's current width, else 0..kMaxWidth.
inline constexpr int kMinWidth = -1;
inline constexpr int kMaxWidth = kMaxLineWidth;
// The radius range of the circles, and the bounds as a user writes them (not in the 1E-6 form of
// the settings file).
inline constexpr double kMinRadius = 0.000001;
inline constexpr double kMaxRadius = 100000000;
inline constexpr char16_t kMinRadiusText[] = u"0.000001";
inline constexpr char16_t kMaxRadiusText[] = u"100000000";
double LimitRadius(double r);

// The radius as a user types it, in the window or after --radius: blanks (ideographic spaces
// too) around it, and full-width digits, point, signs and exponent letter taken as their ASCII
// forms, since a Japanese user may type or paste them; then a number in full, as TextToFloat
// reads it, above 0. The value as written, not yet brought into range (LimitRadius); nothing
// for any other text ("abc", "0", "-5", "", "2.5mm", "0,5").
std::optional<double> RadiusFromText(std::u16string_view text);
// A line-type list entry as a user types it: blanks around it, then decimal digits (full-width
// ones too, and leading zeros) for 0..kMaxLineType; nothing for any other text.
std::optional<int> LineTypeFromText(std::u16string_view text);

// How much of the settings file is read: far more than its seven lines ever take, so that a file
// grown by anything else costs no more to read than this.
inline constexpr std::size_t kSettingsFileBytes = 4096;

// The seven settings, with the defaults that stand where the file has no line.
struct TSettings {
    int Fmx = 50, Fmy = 50; // window position
    bool ch1 = true;        // convert points
    bool ch2 = true;        // convert point markers
    int ltp = 0;            // line-type list index 0..kMaxLineType
    int wid = -1;           // -1: the host's current width; kMinWidth..kMaxWidth
    double e_r = 0.2;       // circle radius kMinRadius..kMaxRadius
};

// Settings lines 1 to 7, by what they hold.
enum TSettingsLine {
    kLineLeft = 1,
    kLineTop,
    kLinePoints,
    kLineMarkers,
    kLineType,
    kLineWidth,
    kLineRadius
};
inline constexpr int kSettingsLines = kLineRadius;

// Something of the file that was not as the window writes it, so that a value stands in the
// settings that the user may never have chosen: the window shows it, but k802-batch says so.
struct TSettingsNote {
    enum class TKind {
        Unreadable, // the file exists but could not be read: every setting is the default
        Missing,    // the file has no such line: the default stands
        NotAValue,  // the line holds no number (or no true or false word): read as 0 or false
        OutOfRange, // the line's number was brought into its range
    };
    TKind kind = TKind::OutOfRange;
    int line = 0;        // 1..kSettingsLines; 0 for Unreadable
    std::u16string text; // the line as read
    std::u16string used; // the value used instead, as the file would hold it
};

// The settings from the lines of a settings file: line 1 to 7 set the fields in order, further
// lines are ignored, missing ones leave the default; a line that is not a number reads as 0 (or
// false) and the line type, width and radius are brought into their ranges. Each line that was
// not as the window writes it is noted in notes, when given.
TSettings ParseSettings(const std::vector<std::u16string>& lines,
                        std::vector<TSettingsNote>* notes = nullptr);

// The seven lines that ParseSettings reads back as the same settings.
std::vector<std::u16string> SettingsLines(const TSettings& settings);

} // namespace k802
