#include "app/Settings.h"

#include "util/MyFunc.h"

#include <algorithm>

namespace k802 {

double LimitRadius(double r) {
    return std::clamp(r, kMinRadius, kMaxRadius);
}

TSettings ParseSettings(const std::vector<std::u16string>& lines) {
    TSettings s;
    if (lines.size() > 0) s.Fmx = TextToInt(lines[0]);
    if (lines.size() > 1) s.Fmy = TextToInt(lines[1]);
    if (lines.size() > 2) s.ch1 = TextToBool(lines[2]);
    if (lines.size() > 3) s.ch2 = TextToBool(lines[3]);
    if (lines.size() > 4) s.ltp = TextToInt(lines[4]);
    if (lines.size() > 5) s.wid = TextToInt(lines[5]);
    if (lines.size() > 6) s.e_r = TextToFloat(lines[6]);
    s.ltp = std::clamp(s.ltp, 0, 50);
    s.wid = std::clamp(s.wid, -1, 30000);
    s.e_r = LimitRadius(s.e_r);
    return s;
}

std::vector<std::u16string> SettingsLines(const TSettings& s) {
    return {IntToText(s.Fmx), IntToText(s.Fmy), BoolToText(s.ch1), BoolToText(s.ch2),
            IntToText(s.ltp), IntToText(s.wid), FloatToText(s.e_r)};
}

} // namespace k802
