#include "app/Settings.h"

#include "util/MyFunc.h"

#include <algorithm>

namespace k802 {

double LimitRadius(double r) {
    return std::clamp(r, kMinRadius, kMaxRadius);
}

TSettings ParseSettings(const std::vector<std::u16string>& lines,
                        std::vector<TSettingsNote>* notes) {
    TSettings s;
    const auto line = [&lines](size_t i) -> const std::u16string* {
        return i < lines.size() ? &lines[i] : nullptr;
    };
    if (const auto* t = line(0)) s.Fmx = TextToInt(*t);
    if (const auto* t = line(1)) s.Fmy = TextToInt(*t);
    if (const auto* t = line(2)) s.ch1 = TextToBool(*t);
    if (const auto* t = line(3)) s.ch2 = TextToBool(*t);
    if (const auto* t = line(4)) s.ltp = TextToInt(*t);
    if (const auto* t = line(5)) s.wid = TextToInt(*t);
    if (const auto* t = line(6)) s.e_r = TextToFloat(*t);

    const int ltp = std::clamp(s.ltp, 0, kMaxLineType);
    const double e_r = LimitRadius(s.e_r);
    if (notes != nullptr) {
        if (ltp != s.ltp) notes->push_back({5, lines[4], IntToText(ltp)});
        if (e_r != s.e_r)
            notes->push_back({7, lines[6], e_r == kMinRadius ? kMinRadiusText : kMaxRadiusText});
    }
    s.ltp = ltp;
    s.wid = std::clamp(s.wid, kMinWidth, kMaxWidth);
    s.e_r = e_r;
    return s;
}

std::vector<std::u16string> SettingsLines(const TSettings& s) {
    return {IntToText(s.Fmx), IntToText(s.Fmy), BoolToText(s.ch1), BoolToText(s.ch2),
            IntToText(s.ltp), IntToText(s.wid), FloatToText(s.e_r)};
}

} // namespace k802
