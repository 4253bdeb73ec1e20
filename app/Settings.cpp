#include "app/Settings.h"

#include "util/MyFunc.h"

#include <algorithm>

namespace k802 {

double LimitRadius(double r) {
    return std::clamp(r, kMinRadius, kMaxRadius);
}

namespace {

// A number as a user types it, in ASCII: the blanks around it gone, full-width forms narrowed.
std::u16string NarrowNumber(std::u16string_view text) {
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    std::u16string ascii(text);
    for (char16_t& c : ascii) {
        // U+FF01..U+FF5E are ASCII's printable characters at full width.
        if (c >= u'\uFF01' && c <= u'\uFF5E')
            c = static_cast<char16_t>(c - 0xFF01 + 0x21);
        else if (c == u'\u2212')
            c = u'-'; // the minus sign some input methods give
    }
    return ascii;
}

} // namespace

std::optional<double> RadiusFromText(std::u16string_view text) {
    const TNumberRead<double> r = TryTextToFloat(NarrowNumber(text));
    // Written as !(value > 0) so that a NaN, for which every comparison is false, is refused along
    // with 0 and negatives.
    if (!r.ok || !(r.value > 0)) return std::nullopt;
    return r.value;
}

std::optional<int> LineTypeFromText(std::u16string_view text) {
    const std::u16string digits = NarrowNumber(text);
    if (digits.empty()) return std::nullopt;
    int value = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
        // Checking after each digit keeps value at most 50 * 10 + 9 before it is refused, so it
        // cannot overflow; "007" gives 7, while "51" is refused at its second digit.
        if (value > kMaxLineType) return std::nullopt;
    }
    return value;
}

TSettings ParseSettings(const std::vector<std::u16string>& lines,
                        std::vector<TSettingsNote>* notes) {
    using TKind = TSettingsNote::TKind;
    TSettings s;
    const auto note = [&](TKind kind, int line, std::u16string used) {
        if (notes == nullptr) return;
        const std::u16string text =
            static_cast<size_t>(line) <= lines.size() ? lines[static_cast<size_t>(line - 1)] : u"";
        notes->push_back({kind, line, text, std::move(used)});
    };
    const auto line = [&lines](int n) -> const std::u16string* {
        return static_cast<size_t>(n) <= lines.size() ? &lines[static_cast<size_t>(n - 1)]
                                                      : nullptr;
    };
    const auto readInt = [&](int n, int& field) {
        const std::u16string* t = line(n);
        if (t == nullptr) return note(TKind::Missing, n, IntToText(field));
        const TNumberRead<int> r = TryTextToInt(*t);
        // The field takes whatever TryTextToInt gives, even when the read fails, and that value is
        // what the note reports as used.
        field = r.value;
        if (!r.ok) note(TKind::NotAValue, n, IntToText(field));
    };
    const auto readBool = [&](int n, bool& field) {
        const std::u16string* t = line(n);
        if (t == nullptr) return note(TKind::Missing, n, BoolToText(field));
        field = TextToBool(*t);
        // The window writes "0" for false; any other text that is no true word reads as false
        // too, but it may not mean it.
        std::u16string upper = *t;
        // Only ASCII letters are raised, so "false" and "Off" count as meant and are not noted.
        for (char16_t& c : upper)
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
        if (!field && upper != u"0" && upper != u"FALSE" && upper != u"OFF")
            note(TKind::NotAValue, n, BoolToText(field));
    };
    readInt(kLineLeft, s.Fmx);
    readInt(kLineTop, s.Fmy);
    readBool(kLinePoints, s.ch1);
    readBool(kLineMarkers, s.ch2);
    readInt(kLineType, s.ltp);
    readInt(kLineWidth, s.wid);
    if (const std::u16string* t = line(kLineRadius)) {
        const TNumberRead<double> r = TryTextToFloat(*t);
        s.e_r = r.value;
        // A failed read is noted with the minimum, since the header says it reads as 0, and the
        // clamp below turns that into kMinRadius.
        if (!r.ok) note(TKind::NotAValue, kLineRadius, kMinRadiusText);
    } else {
        note(TKind::Missing, kLineRadius, FloatToText(s.e_r));
    }

    const int ltp = std::clamp(s.ltp, 0, kMaxLineType);
    const double e_r = LimitRadius(s.e_r);
    // A value that was not a number has been noted with the value it ends as.
    const auto noted = [&](int n) {
        return notes != nullptr && std::any_of(notes->begin(), notes->end(),
                                               [n](const TSettingsNote& x) { return x.line == n; });
    };
    // A line already noted as Missing or NotAValue gets no second note, and its note already names
    // the value it ends with.
    if (ltp != s.ltp && !noted(kLineType)) note(TKind::OutOfRange, kLineType, IntToText(ltp));
    if (e_r != s.e_r && !noted(kLineRadius))
        note(TKind::OutOfRange, kLineRadius, e_r == kMinRadius ? kMinRadiusText : kMaxRadiusText);
    s.ltp = ltp;
    // The width is clamped with no note.
    s.wid = std::clamp(s.wid, kMinWidth, kMaxWidth);
    s.e_r = e_r;
    return s;
}

std::vector<std::u16string> SettingsLines(const TSettings& s) {
    return {IntToText(s.Fmx), IntToText(s.Fmy), BoolToText(s.ch1), BoolToText(s.ch2),
            IntToText(s.ltp), IntToText(s.wid), FloatToText(s.e_r)};
}

} // namespace k802
