// The settings file and k802-batch's command line. Each input is used twice:
//  1. as the bytes of a settings file, read as the window reads it (any of the four encodings):
//     the settings are within their limits, the same lines written in UTF-8, UTF-16 LE and BE
//     and the ANSI code page give the same settings, and the settings written and read back are
//     the same (the radius to the 15 digits it is written with), written again the same lines;
//  2. cut at its NUL bytes into the arguments of k802-batch: the parsed values are within their
//     limits, and a command line that a reading of the usage written here refuses is refused by
//     the parser (so k802-batch stops before it opens anything, let alone writes), while one with
//     plainly valid options is taken as that reading takes it.
#include "FuzzCheck.h"
#include "app/Settings.h"
#include "app/batch/Options.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace k802;
using namespace k802::fuzz;
using Lines = std::vector<std::u16string>;

constexpr std::size_t kMaxArgs = 16;

Lines ReadLines(std::string_view bytes) {
    Lines lines;
    // A NUL ends a settings file's text wherever it stands.
    const TReadResult read = ReadTextLines(
        bytes, 0, [](const TTextStart&) {},
        [&lines](std::u16string_view line) { lines.emplace_back(line); });
    Check(read == TReadResult::Read || read == TReadResult::StoppedAtNul,
          "a settings file in memory was not read");
    return lines;
}

void CheckLimits(const TSettings& s) {
    Check(s.ltp >= 0 && s.ltp <= 50, "a line type outside 0..50");
    Check(s.wid >= -1 && s.wid <= 30000, "a width outside -1..30000");
    Check(s.e_r >= kMinRadius && s.e_r <= kMaxRadius, "a radius outside its range, or NaN");
}

bool Same(const TSettings& a, const TSettings& b) {
    return a.Fmx == b.Fmx && a.Fmy == b.Fmy && a.ch1 == b.ch1 && a.ch2 == b.ch2 && a.ltp == b.ltp &&
           a.wid == b.wid && a.e_r == b.e_r;
}

std::string Encode(const Lines& lines, TTextEncoding encoding) {
    std::string bytes;
    switch (encoding) {
    case TTextEncoding::Utf8: bytes = "\xEF\xBB\xBF"; break;
    case TTextEncoding::Utf16LE: bytes = "\xFF\xFE"; break;
    case TTextEncoding::Utf16BE: bytes = "\xFE\xFF"; break;
    case TTextEncoding::Ansi: break;
    }
    const auto unit = [&](char16_t c) {
        const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
        if (encoding == TTextEncoding::Utf16LE)
            bytes += {lo, hi};
        else
            bytes += {hi, lo};
    };
    for (const std::u16string& line : lines) {
        if (encoding == TTextEncoding::Utf8) {
            bytes += TextToUtf8(line) + "\r\n";
        } else if (encoding == TTextEncoding::Ansi) {
            bytes += TextToAnsi(line) + "\r\n";
        } else {
            for (char16_t c : line) unit(c);
            unit(u'\r');
            unit(u'\n');
        }
    }
    return bytes;
}

void CheckSettingsFile(std::string_view bytes) {
    const Lines lines = ReadLines(bytes);
    const TSettings s = ParseSettings(lines);
    CheckLimits(s);

    for (TTextEncoding e : {TTextEncoding::Utf8, TTextEncoding::Utf16LE, TTextEncoding::Utf16BE})
        Check(Same(ParseSettings(ReadLines(Encode(lines, e))), s),
              "the same lines in another encoding gave other settings");
    // In the ANSI code page, when it holds every character and its bytes begin with no signature.
    bool ansi = true;
    for (const std::u16string& line : lines) ansi &= AnsiToText(TextToAnsi(line)) == line;
    const std::string ansiBytes = Encode(lines, TTextEncoding::Ansi);
    for (std::string_view signature : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"})
        ansi &= ansiBytes.substr(0, signature.size()) != signature;
    if (ansi)
        Check(Same(ParseSettings(ReadLines(ansiBytes)), s),
              "the same lines in the ANSI code page gave other settings");

    // Written and read back, the settings are the same but for the radius, which is written to
    // 15 digits; written again, the file is the same.
    const Lines written = SettingsLines(s);
    Check(written.size() == 7, "the settings are not seven lines");
    TSettings back = ParseSettings(written);
    Check(std::fabs(back.e_r - s.e_r) <= 5.2e-15 * s.e_r, "the radius written and read back moved");
    CheckLimits(back);
    Check(SettingsLines(back) == written, "settings written, read and written again changed");
    back.e_r = s.e_r;
    Check(Same(back, s), "settings written and read back changed");
}

// The command line as the usage reads it: "--points", "--no-points", "--markers",
// "--no-markers", "--help", "-h", "--line-type N", "--radius R" (or "--name=value" for the last
// two), "--" before arguments that are folders whatever they look like, and one FOLDER.
struct TUsage {
    bool refused = false; // an unknown option, a value missing or glued to a switch, two folders
    std::optional<bool> points, markers;
    std::vector<std::u16string> lineTypes, radii; // every value given, in order
    std::optional<std::u16string> folder;
    bool help = false;
};

TUsage ReadUsage(const Lines& args) {
    TUsage u;
    bool ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::u16string& a = args[i];
        if (ended || a.empty() || a[0] != u'-' || a == u"-") {
            if (u.folder) u.refused = true;
            u.folder = a;
        } else if (a == u"--") {
            ended = true;
        } else if (a == u"--points" || a == u"--no-points") {
            u.points = a == u"--points";
        } else if (a == u"--markers" || a == u"--no-markers") {
            u.markers = a == u"--markers";
        } else if (a == u"--help" || a == u"-h") {
            u.help = true;
        } else {
            std::u16string name = a, value;
            const std::size_t eq = a.find(u'=');
            const bool glued = a.starts_with(u"--") && eq != std::u16string::npos;
            if (glued) {
                name = a.substr(0, eq);
                value = a.substr(eq + 1);
            }
            if (name != u"--line-type" && name != u"--radius") {
                u.refused = true;
            } else if (!glued && i + 1 == args.size()) {
                u.refused = true;
            } else {
                if (!glued) value = args[++i];
                (name == u"--line-type" ? u.lineTypes : u.radii).push_back(value);
            }
        }
        if (u.refused) break;
    }
    return u;
}

std::u16string Trim(const std::u16string& s) {
    const std::size_t first = s.find_first_not_of(u" \t");
    if (first == std::u16string::npos) return {};
    return s.substr(first, s.find_last_not_of(u" \t") - first + 1);
}

// A line type every reading refuses: no digits, something else than digits inside, or above 50.
bool LineTypeRefused(const std::u16string& text) {
    const std::u16string t = Trim(text);
    if (t.empty()) return true;
    long long v = 0;
    for (char16_t c : t) {
        if (!IsDigit(c)) return true;
        v = std::min(v * 10 + (c - u'0'), 1000LL);
    }
    return v > 50;
}

// A line type every reading takes: one or two digits, at most 50.
bool LineTypePlain(const std::u16string& t) {
    return !t.empty() && t.size() <= 2 && IsDigit(t[0]) && IsDigit(t.back()) && TextToInt(t) <= 50;
}

void CheckCommandLine(const Lines& args) {
    const TBatchParse parse = ParseBatchArguments(args);
    const TBatchOptions& o = parse.options;
    const TUsage u = ReadUsage(args);

    if (parse.error.empty() && !o.help) {
        Check(!o.lineType || (*o.lineType >= 0 && *o.lineType <= 50),
              "a line type outside 0..50 taken");
        Check(!o.radius || RadiusFromText(*o.radius), "a radius that is no number above 0 taken");
        if (o.radius && RadiusFromText(*o.radius)) {
            const double r = LimitRadius(*RadiusFromText(*o.radius));
            Check(r >= kMinRadius && r <= kMaxRadius, "a radius limited outside its range");
        }
    }

    // A refused command line, or refused values, never get past the parser (unless the help is
    // asked for, which writes nothing either).
    Check(!u.refused || !parse.error.empty(), "a command line the usage refuses was taken");
    // The values are judged here as ASCII; full-width digits and blanks are the parser's to narrow.
    if (!u.refused) {
        bool valueRefused = false;
        if (!u.lineTypes.empty() && IsAscii(u.lineTypes.back()))
            valueRefused |= LineTypeRefused(u.lineTypes.back());
        if (!u.radii.empty() && IsAscii(u.radii.back()))
            valueRefused |= !(TextToFloat(Trim(u.radii.back())) > 0);
        Check(!valueRefused || !parse.error.empty() || o.help, "a value that is refused was taken");
    }

    // Plainly valid options are taken as given.
    bool plain = !u.refused;
    for (const std::u16string& t : u.lineTypes) plain &= LineTypePlain(t);
    for (const std::u16string& r : u.radii) plain &= Trim(r) == r && TextToFloat(r) > 0;
    if (!plain) return;
    Check(parse.error.empty(), "a plainly valid command line was refused");
    Check(o.help == u.help && o.points == u.points && o.markers == u.markers &&
              o.folder == u.folder,
          "the switches or the folder were taken otherwise");
    if (u.help) return;
    Check(u.lineTypes.empty() ? !o.lineType : o.lineType == TextToInt(u.lineTypes.back()),
          "another line type was taken");
    Check(u.radii.empty() ? !o.radius : o.radius == u.radii.back(), "another radius was taken");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckSettingsFile(bytes);

    Lines args;
    std::size_t start = 0;
    while (start <= bytes.size() && args.size() < kMaxArgs) {
        const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
        args.push_back(Utf8ToText(bytes.substr(start, end - start)));
        start = end + 1;
    }
    if (size == 0) args.clear();
    CheckCommandLine(args);
    return 0;
}
