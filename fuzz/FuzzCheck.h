// What the fuzz targets check besides crashes: the store's invariants, the text forms of numbers,
// the forms of command lines, and the command file read back as the host would read it. A failed
// check prints what failed and aborts, which libFuzzer reports as a crash with its input.
#pragma once

#include "exchange/JwwGaibu.h"
#include "support/JGAccess.h"
#include "support/RoundTrip.h"
#include "support/StoreDump.h"
#include "util/MyFunc.h"
#include "util/TextFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace k802::fuzz {

inline void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

// A line in a failure message, its characters outside printable ASCII as \uXXXX.
inline std::string Show(std::u16string_view s) {
    return test::Narrow(s);
}

// Fails, showing the line that broke the rule.
inline void CheckLine(bool ok, const char* what, std::u16string_view line) {
    if (!ok) std::fprintf(stderr, "line: \"%s\"\n", Show(line).c_str());
    Check(ok, what);
}

// ---------------------------------------------------------------- the store

template <class T>
bool CountFits(int count, const std::vector<T>& array) {
    // Arrays grow in blocks of 1000 elements, so the length is never below the count and is a
    // whole number of blocks.
    return count >= 0 && static_cast<std::size_t>(count) <= array.size() &&
           array.size() % 1000 == 0;
}

// Counts within their arrays, one order entry per element, and the entries of each kind naming
// its elements 0, 1, 2, ... in order. Entries before `from` are taken as already checked, with
// next[kind] the number of entries of each kind among them (sized EntKindSolidG + 1).
inline void CheckOrder(const TJGdata& g, int from, std::vector<int>& next) {
    bool fits = CountFits(g.EntN, g.EntNo);
    int total = 0;
    g.ForEachKind([&](int, int count, const auto& array) {
        fits &= CountFits(count, array);
        total += count;
    });
    Check(fits, "a count outside its array");
    Check(total == g.EntN, "the order list and the counts disagree");
    for (int i = from; i < g.EntN; ++i) {
        const TJwwEntNo& e = g.EntNo[static_cast<std::size_t>(i)];
        Check(e.yn >= EntKindLine && e.yn <= EntKindSolidG, "an order entry of no kind");
        Check(e.no == next[static_cast<std::size_t>(e.yn)]++, "an order entry out of sequence");
    }
}

inline void CheckStore(const TJGdata& g) {
    std::vector<int> next(EntKindSolidG + 1, 0);
    CheckOrder(g, 0, next);
}

// What only the reader guarantees: working layer group and layer and the text code within their
// ranges, and the indicated points numbered from 1.
inline void CheckReaderStore(TJGdata& g) {
    using A = TJGdataAccess;
    Check(A::w_LGrp(g) >= 0 && A::w_LGrp(g) < 16 && A::w_Lay(g) >= 0 && A::w_Lay(g) < 16,
          "layer group or layer outside 0..15");
    Check(A::w_Mbs(g) >= 0 && A::w_Mbs(g) <= 8, "text code outside 0..8");
    Check(g.IPoints.size() == 100 && !g.IPoints[0].flg, "indicated point 0 written");
    Check(g.IPointN >= 0, "a negative count of indicated points");
}

// ---------------------------------------------------------------- numbers as text

inline bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The forms FloatToText writes: "0", "NAN", "INF", "-INF", or a sign and at most 15 significant
// digits without trailing zeros after a point, in fixed notation for magnitudes from 0.0001 below
// 1E15 and in scientific notation (exponent without "+" or leading zeros) for the others.
inline bool IsRealText(std::u16string_view s) {
    if (s == u"0" || s == u"NAN" || s == u"INF" || s == u"-INF") return true;
    if (s.size() > 22) return false;
    if (!s.empty() && s[0] == u'-') s.remove_prefix(1);
    if (s.empty() || !IsDigit(s[0])) return false;
    const std::size_t e = s.find(u'E');
    if (e != std::u16string_view::npos) {
        // d[.ddd]E[-]n with the first digit not 0, the last of the fraction not 0
        std::u16string_view mantissa = s.substr(0, e), exponent = s.substr(e + 1);
        if (mantissa[0] == u'0') return false;
        if (mantissa.size() > 1) {
            if (mantissa[1] != u'.' || mantissa.size() < 3 || mantissa.size() > 16) return false;
            for (std::size_t i = 2; i < mantissa.size(); ++i)
                if (!IsDigit(mantissa[i])) return false;
            if (mantissa.back() == u'0') return false;
        }
        const bool negative = !exponent.empty() && exponent[0] == u'-';
        if (negative) exponent.remove_prefix(1);
        if (exponent.empty() || exponent.size() > 3 || exponent[0] == u'0') return false;
        int value = 0;
        for (char16_t c : exponent) {
            if (!IsDigit(c)) return false;
            value = value * 10 + (c - u'0');
        }
        // Scientific only outside the fixed range: 1E15 and up, 9.99E-5 and down.
        return negative ? value >= 5 && value <= 324 : value >= 15 && value <= 308;
    }
    const std::size_t point = s.find(u'.');
    std::u16string_view whole = s.substr(0, point);
    for (char16_t c : whole)
        if (!IsDigit(c)) return false;
    if (point == std::u16string_view::npos) return whole[0] != u'0' && whole.size() <= 15;
    std::u16string_view fraction = s.substr(point + 1);
    if (fraction.empty() || fraction.back() == u'0') return false;
    for (char16_t c : fraction)
        if (!IsDigit(c)) return false;
    if (whole == u"0") {
        // 0.000ddd: at most three zeros before the first significant digit
        std::size_t zeros = 0;
        while (zeros < fraction.size() && fraction[zeros] == u'0') ++zeros;
        return zeros <= 3 && fraction.size() - zeros <= 15;
    }
    return whole[0] != u'0' && whole.size() + fraction.size() <= 15;
}

// IntToText's form: "0", or an optional minus and digits without a leading zero, within the range
// of a 32-bit integer. value receives the number.
inline bool IsIntText(std::u16string_view s, long long& value) {
    value = 0;
    if (s == u"0") return true;
    const bool negative = !s.empty() && s[0] == u'-';
    if (negative) s.remove_prefix(1);
    if (s.empty() || s.size() > 10 || s[0] == u'0') return false;
    for (char16_t c : s) {
        if (!IsDigit(c)) return false;
        value = value * 10 + (c - u'0');
    }
    if (negative) value = -value;
    return value >= -2147483648LL && value <= 2147483647LL;
}

inline bool IsIntText(std::u16string_view s) {
    long long v;
    return IsIntText(s, v);
}

// ---------------------------------------------------------------- command lines

enum class TCmd {
    Invalid,
    Delete,  // "hd", sent by the tool itself
    Comment, // "h#..."
    Area,
    Zusun,
    LGrp,
    Lay,
    Col,
    SCol,
    Ltp,
    Wid,
    Mjs,
    Font,
    Mbs,
    PCol,
    Attr,
    Point,
    Mark,
    Circle,
    Arc,
    Solid,
    SolidC,
    SolidD,
    SolidO,
    SolidG,
    Text,
    DimText, // the "cs" text of a dimension, and of a plain text of that kind
    DimStart,
    PLineStart,
    PLineEnd,
    Line,
};

// s is exactly n real tokens, each after one blank.
inline bool Reals(std::u16string_view s, int n) {
    for (int i = 0; i < n; ++i) {
        if (s.empty() || s[0] != u' ') return false;
        s.remove_prefix(1);
        const std::size_t end = std::min(s.find(u' '), s.size());
        if (!IsRealText(s.substr(0, end))) return false;
        s.remove_prefix(end);
    }
    return s.empty();
}

// s is n real tokens and then one integer token, each after one blank; the integer goes to value.
inline bool RealsThenInt(std::u16string_view s, int n, long long& value) {
    const std::size_t last = s.rfind(u' ');
    return last != std::u16string_view::npos && Reals(s.substr(0, last), n) &&
           IsIntText(s.substr(last + 1), value);
}

// Upper-case hexadecimal without leading zeros, at most eight digits.
inline bool IsHexText(std::u16string_view s) {
    if (s.empty() || s.size() > 8 || (s.size() > 1 && s[0] == u'0')) return false;
    for (char16_t c : s)
        if (!IsDigit(c) && !(c >= u'A' && c <= u'F')) return false;
    return true;
}

inline bool StartsWith(std::u16string_view s, std::u16string_view p) {
    return s.substr(0, p.size()) == p;
}

// Which command of the command set line is, Invalid when it is none of them. Lines are told apart
// by their first two characters first, as the table of forms is long and most lines are plain.
inline TCmd Classify(std::u16string_view line) {
    long long v = 0;
    const auto keyword = [&line](char16_t a, char16_t b) {
        return line.size() >= 2 && line[0] == a && line[1] == b;
    };
    const auto rest = line.size() >= 2 ? line.substr(2) : std::u16string_view();
    const auto valued = [](TCmd cmd, bool ok) { return ok ? cmd : TCmd::Invalid; };
    if (line.empty()) return TCmd::Invalid;
    switch (line[0]) {
    case u'#': return line.size() == 1 ? TCmd::PLineEnd : TCmd::Invalid;
    case u'b': return line == u"bz" ? TCmd::Zusun : TCmd::Invalid;
    case u'm': return line == u"msg" ? TCmd::DimStart : TCmd::Invalid;
    case u'z':
        return line.size() == 2 && line[1] >= u'1' && line[1] <= u'5' ? TCmd::Attr : TCmd::Invalid;
    case u'h':
        if (line == u"hd") return TCmd::Delete;
        if (keyword(u'h', u'#')) return TCmd::Comment;
        if (StartsWith(line, u"hn ")) return valued(TCmd::Area, Reals(rest, 4));
        return TCmd::Invalid;
    case u'l':
        if (keyword(u'l', u'g')) return valued(TCmd::LGrp, IsHexText(rest));
        if (keyword(u'l', u'y')) return valued(TCmd::Lay, IsHexText(rest));
        if (StartsWith(line, u"lc10 "))
            return valued(TCmd::SCol, IsIntText(line.substr(5), v) && v >= 0 && v <= 0xFFFFFF);
        if (keyword(u'l', u'c')) return valued(TCmd::Col, IsIntText(rest));
        if (keyword(u'l', u't')) return valued(TCmd::Ltp, IsIntText(rest));
        if (keyword(u'l', u'w'))
            return valued(TCmd::Wid, IsIntText(rest, v) && v >= 0 && v <= 30000);
        return TCmd::Invalid;
    case u'p':
        if (line == u"pl") return TCmd::PLineStart;
        if (keyword(u'p', u'n')) return valued(TCmd::PCol, IsIntText(rest));
        if (!StartsWith(line, u"pt ")) return TCmd::Invalid;
        if (Reals(rest, 2)) return TCmd::Point;
        return valued(TCmd::Mark, RealsThenInt(rest, 4, v) && v >= -7 && v <= 11);
    case u's':
        if (line.size() < 3 || line[2] != u' ') return TCmd::Invalid;
        switch (line[1]) {
        case u'l': return valued(TCmd::Solid, Reals(rest, 4) || Reals(rest, 6) || Reals(rest, 8));
        case u'c':
            return valued(TCmd::SolidC,
                          RealsThenInt(rest, 7, v) && (v == 0 || v == 5 || v == 100 || v == -1));
        case u'e': return valued(TCmd::SolidD, RealsThenInt(rest, 7, v) && (v == 0 || v == 100));
        case u'o': return valued(TCmd::SolidO, Reals(rest, 8));
        case u'g': return valued(TCmd::SolidG, Reals(rest, 8));
        default: return TCmd::Invalid;
        }
    case u'c': {
        if (StartsWith(line, u"cn\"$")) return TCmd::Font;
        // the colour of the free style is an integer written as a real
        if (StartsWith(line, u"cn0 ")) return valued(TCmd::Mjs, RealsThenInt(line.substr(3), 3, v));
        if (keyword(u'c', u'n')) return valued(TCmd::Mjs, IsIntText(rest, v) && v != 0);
        if (keyword(u'c', u'c'))
            return valued(TCmd::Mbs, line.size() == 3 && line[2] >= u'0' && line[2] <= u'8');
        if (keyword(u'c', u'i')) {
            if (Reals(rest, 3)) return TCmd::Circle;
            return valued(TCmd::Arc, Reals(rest, 7));
        }
        static constexpr std::u16string_view textKinds = u"hvsroptkz2"; // ch, cv, ... c2
        if (line.size() < 3 || line[2] != u' ' ||
            textKinds.find(line[1]) == std::u16string_view::npos)
            return TCmd::Invalid;
        // keyword, four reals, a blank, a double quote and a text that is not all blanks
        const std::size_t quote = line.find(u" \"");
        if (quote == std::u16string_view::npos || !Reals(line.substr(2, quote - 2), 4))
            return TCmd::Invalid;
        if (RemoveBlanks(std::u16string(line.substr(quote + 2))).empty()) return TCmd::Invalid;
        return line[1] == u's' ? TCmd::DimText : TCmd::Text;
    }
    default: {
        std::u16string spaced = u" ";
        spaced += line;
        return valued(TCmd::Line, Reals(spaced, 4));
    }
    }
}

inline bool IsAttributeCmd(TCmd c) {
    switch (c) {
    case TCmd::LGrp:
    case TCmd::Lay:
    case TCmd::Col:
    case TCmd::SCol:
    case TCmd::Ltp:
    case TCmd::Wid:
    case TCmd::Mjs:
    case TCmd::Font:
    case TCmd::Mbs:
    case TCmd::PCol:
    case TCmd::Attr: return true;
    default: return false;
    }
}

// The lines of a re-emission of the store (S_EntAll, or S_EntAllp with polylines): every line a
// command an entity or its attributes send, "bz" only first, a dimension as "msg", its line and
// its "cs" text, and, only with polylines, curve blocks that neither nest nor hold anything but
// lines and their attributes. Returns the command of each line.
inline std::vector<TCmd> CheckEntAllLines(const std::vector<std::u16string>& lines,
                                          bool polylines) {
    std::vector<TCmd> cmds;
    cmds.reserve(lines.size());
    for (const std::u16string& line : lines) cmds.push_back(Classify(line));
    bool inBlock = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u16string& line = lines[i];
        const TCmd c = cmds[i];
        CheckLine(c != TCmd::Invalid, "not a command of the command set", line);
        CheckLine(c != TCmd::Delete && c != TCmd::Comment && c != TCmd::Area,
                  "a command the re-emission never sends", line);
        CheckLine(c != TCmd::Zusun || i == 0, "\"bz\" after the first line", line);
        if (c == TCmd::DimStart) {
            CheckLine(i + 2 < lines.size() && cmds[i + 1] == TCmd::Line &&
                          cmds[i + 2] == TCmd::DimText,
                      "\"msg\" not followed by a line and a \"cs\" text", line);
            CheckLine(!inBlock, "a dimension inside a curve block", line);
            i += 2;
            continue;
        }
        if (c == TCmd::PLineStart) {
            CheckLine(polylines && !inBlock, "a curve block opened where none may be", line);
            inBlock = true;
        } else if (c == TCmd::PLineEnd) {
            CheckLine(inBlock, "a curve block closed that was not open", line);
            inBlock = false;
        } else if (inBlock) {
            CheckLine(c == TCmd::Line || c == TCmd::LGrp || c == TCmd::Lay || c == TCmd::Col ||
                          c == TCmd::Ltp || c == TCmd::Wid || c == TCmd::Attr,
                      "something other than lines and their attributes in a curve block", line);
        }
    }
    Check(!inBlock, "a curve block left open");
    return cmds;
}

// The command lines in g's buffer.
inline std::vector<std::u16string> BufferLines(const TJGdata& g) {
    std::vector<std::u16string> lines;
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(g.t_MemN, 0)), g.t_Mem.size());
    lines.reserve(n);
    for (std::size_t i = 0; i < n; ++i) lines.push_back(g.t_Mem[i]);
    return lines;
}

// ---------------------------------------------------------------- the command file read back

// The bytes SaveTempFile writes for these lines: UTF-8 with its signature or the ANSI code page,
// every line followed by CR LF, "hq" for no lines.
inline std::string CommandFileBytes(const std::vector<std::u16string>& lines, bool utf8) {
    std::string bytes = utf8 ? "\xEF\xBB\xBF" : "";
    const auto put = [&](std::u16string_view line) {
        // ASCII is written as it is, in both encodings, as the saver writes it.
        if (IsAscii(line))
            bytes.append(line.begin(), line.end());
        else
            bytes += utf8 ? TextToUtf8(line) : TextToAnsi(line);
        bytes += "\r\n";
    };
    if (lines.empty()) put(u"hq");
    for (const std::u16string& line : lines) put(line);
    return bytes;
}

// Reads bytes into g as OpenTempFile reads a file, in blocks of the given size.
inline void ReadExchange(TJGdata& g, std::string_view bytes, std::size_t block) {
    Check(TJGdataAccess::OpenTempText(g, bytes, block), "text in memory was not read");
}

// A text as it comes back from the command file: through the file's encoding and back.
inline std::u16string ThroughFile(const std::u16string& s, bool utf8) {
    if (IsAscii(s)) return s;
    return utf8 ? Utf8ToText(TextToUtf8(s)) : AnsiToText(TextToAnsi(s));
}

inline bool HasControl(const std::u16string& s) {
    for (char16_t c : s)
        if (c < 0x20) return true;
    return false;
}

inline bool Finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// Whether the round-trip rules cover g: what they keep out of their stores because the command
// file cannot carry it (layer groups and layers outside 0..15, a current text style outside
// 0..10, control characters in texts and fonts, "<>" as a font, a font name the reader refuses
// for its length), and numbers that are not finite
// (written as "NAN" or "INF", read back as 0), the length of a dimension with a blank text
// included.
inline bool RoundTripCovers(const TJGdata& g) {
    if (g.CurMjs < 0 || g.CurMjs > 10 || HasControl(g.CurFont) || g.CurFont.size() > kMaxFontName)
        return false;
    bool covered = true;
    const auto att = [&](const TJwwEntAttr& a) {
        covered &= a.LGrp >= 0 && a.LGrp < 16 && a.Lay >= 0 && a.Lay < 16;
    };
    const auto text = [&](const TJwwEntText& t) {
        covered &=
            !HasControl(t.st) && !HasControl(t.fo) && t.fo != u"<>" && t.fo.size() <= kMaxFontName;
        covered &= Finite({t.x1, t.y1, t.x2, t.y2, t.mw, t.mh, t.md});
    };
    for (int i = 0; i < g.EntN && covered; ++i) {
        roundtrip::WithRecord(g, g.EntNo[static_cast<std::size_t>(i)], [&](int, const auto& r) {
            using T = std::decay_t<decltype(r)>;
            att(r.att);
            if constexpr (std::is_same_v<T, TJwwEntLine>) {
                covered &= Finite({r.x1, r.y1, r.x2, r.y2});
            } else if constexpr (std::is_same_v<T, TJwwEntCircle>) {
                covered &= Finite({r.cx, r.cy, r.cr});
            } else if constexpr (std::is_same_v<T, TJwwEntArc>) {
                covered &= Finite({r.cx, r.cy, r.cr, r.sa, r.ea, r.he, r.ka});
            } else if constexpr (std::is_same_v<T, TJwwEntText>) {
                text(r);
            } else if constexpr (std::is_same_v<T, TJwwEntPnt>) {
                covered &= Finite({r.px, r.py});
            } else if constexpr (std::is_same_v<T, TJwwEntMark>) {
                covered &= Finite({r.px, r.py, r.bai, r.ang});
            } else if constexpr (std::is_same_v<T, TJwwEntDim>) {
                text(r.txt);
                covered &= Finite({r.lin.x1, r.lin.y1, r.lin.x2, r.lin.y2});
                // a blank text is sent as the length, which must be a number too
                covered &= !IsBlankText(r.txt.st) ||
                           std::isfinite(PointDistance(r.lin.x1, r.lin.y1, r.lin.x2, r.lin.y2));
            } else if constexpr (std::is_same_v<T, TJwwEntSld2>) {
                covered &= Finite({r.x1, r.y1, r.x2, r.y2});
            } else if constexpr (std::is_same_v<T, TJwwEntSld3>) {
                covered &= Finite({r.x1, r.y1, r.x2, r.y2, r.x3, r.y3});
            } else if constexpr (std::is_same_v<T, TJwwEntSld4>) {
                covered &= Finite({r.x1, r.y1, r.x2, r.y2, r.x3, r.y3, r.x4, r.y4});
            } else if constexpr (std::is_same_v<T, TJwwEntSldC>) {
                covered &= Finite({r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da});
            } else if constexpr (std::is_same_v<T, TJwwEntSldD>) {
                covered &= Finite({r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.ri});
            }
        });
    }
    return covered;
}

// The command lines a re-emission of a store wrote after "hd", and their commands.
struct TWritten {
    std::vector<std::u16string> lines;
    std::vector<TCmd> cmds;
};

// Writes g as the tool does ("hd", then S_EntAll), or with its curves as polylines (S_EntAllp),
// into a buffer of its own, and checks the lines.
inline TWritten WriteStore(TJGdata& g, bool polylines) {
    g.StopJwwGaibu();
    g.S_Init();
    g.SendMem(u"hd");
    if (polylines)
        g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    else
        g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    TWritten w;
    w.lines = BufferLines(g);
    Check(!w.lines.empty() && w.lines[0] == u"hd", "the buffer does not start with \"hd\"");
    w.lines.erase(w.lines.begin());
    w.cmds = CheckEntAllLines(w.lines, polylines);
    return w;
}

// Reads the command file of g's lines written by WriteStore(g, false) back: the objects must be
// those the round-trip rules expect. Returns false when the rules do not cover g (nothing is
// compared then).
inline bool CheckRoundTrip(TJGdata& g, const TWritten& written) {
    if (!RoundTripCovers(g)) return false;
    std::vector<std::u16string> lines = written.lines;
    lines.insert(lines.begin(), u"hd");

    TJGdata back;
    ReadExchange(back, CommandFileBytes(lines, g.MojiCode), 0);
    Check(back.MojiCode == g.MojiCode, "the command file came back in another encoding");
    Check(back.Zusun == g.Zusun, "\"bz\" did not come back");

    // The texts expected are the ones the file's encoding can carry: g's texts are put through
    // it for the expectation and given back afterwards (a copy of the store costs far more).
    std::vector<std::u16string> kept;
    const auto carried = [&](auto& s) { // a std::u16string, or a record's shared font
        kept.push_back(s);
        s = ThroughFile(s, g.MojiCode);
    };
    const auto texts = [&](const auto& each) {
        each(g.CurFont);
        for (int i = 0; i < g.EntTextN; ++i) {
            TJwwEntText& t = g.EntText[static_cast<std::size_t>(i)];
            each(t.st);
            each(t.fo);
        }
        for (int i = 0; i < g.EntDimN; ++i) {
            TJwwEntText& t = g.EntDim[static_cast<std::size_t>(i)].txt;
            each(t.st);
            each(t.fo);
        }
    };
    texts(carried);
    const std::vector<roundtrip::TObj> expected = roundtrip::Expect(g);
    std::size_t k = 0;
    texts([&](auto& s) { s = std::move(kept[k++]); });
    const std::vector<roundtrip::TObj> got = roundtrip::Objects(back, g.WidF);
    for (std::size_t k = 0; k < std::min(expected.size(), got.size()); ++k) {
        const std::string d = roundtrip::Compare(expected[k], got[k]);
        if (!d.empty()) {
            std::fprintf(stderr, "object %zu read back:%s\n", k, d.c_str());
            for (const std::u16string& line : lines)
                std::fprintf(stderr, "  %s\n", Show(line).c_str());
        }
        Check(d.empty(), "an object came back other than the round-trip rules say");
    }
    if (expected.size() != got.size()) {
        std::fprintf(stderr, "%zu objects expected, %zu read back\n", expected.size(), got.size());
        for (const std::u16string& line : lines) std::fprintf(stderr, "  %s\n", Show(line).c_str());
    }
    Check(expected.size() == got.size(), "another number of objects came back");
    return true;
}

} // namespace k802::fuzz
