// Round trip through the command file. A store written by S_EntAll and read back as an exchange
// file gives back, in order, every object that the writer did not drop as degenerate, with its
// coordinates to 15 significant digits and every attribute that the command lines carry; and
// writing the store read back gives the same command lines again, apart from the differences
// named in TDiff below. The stores come from two seeded generators: the appenders with random
// attributes, and the reader fed random exchange text full of degenerate and nearly degenerate
// objects. The rules, with what the command lines cannot carry, are in RoundTrip.h.
#include "exchange/JwwGaibu.h"
#include "support/JGAccess.h"
#include "support/RoundTrip.h"
#include "support/ScratchFolder.h"
#include "util/MyFunc.h"
#include "util/TextFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace k802 {
namespace {

namespace fs = std::filesystem;
using TextLines = std::vector<std::u16string>;
using namespace roundtrip;

// The command lines in g's buffer.
TextLines Buffer(const TJGdata& g) {
    TextLines lines;
    for (int i = 0; i < g.t_MemN; ++i) lines.emplace_back(g.t_Mem[static_cast<size_t>(i)]);
    return lines;
}

// ---------------------------------------------------------------- the named differences

// Where writing again what was read differs from the first command file. Each is something the
// command file cannot carry; the comparison takes it out of both files before comparing, and the
// property counts how often each was met, so that every one is known to occur.
enum TDiff {
    // An object whose distinct points, radius or direction differ from degenerate only beyond
    // the 15th digit: written once, read back degenerate, dropped by the second write.
    ReadBackDegenerate,
    // Corners of a three- or four-point solid that differ only beyond the 15th digit: the reader
    // merges them (to 1e-12) and makes a solid of fewer corners, which the second write sends.
    SolidCornersMerged,
    // A dimension's "z" lines: read back onto its line's block, so the second write (which sends
    // the dimension's own bits) sends none.
    DimensionBits,
    // The attribute lines sent for an object that the writer then drops (its "z" lines are not
    // sent). The second write is compared with the file written without such objects (Carry).
    DroppedObjects,
    // Free-style sizes differing only beyond the 15th digit: two equal "cn0" lines in a row, the
    // second suppressed once the sizes have been read back equal.
    FreeStyleTwins,
    // An empty font is sent as the host's current font, which the command file does not carry:
    // read back, the current font is the first font named in the file.
    EmptyFont,
    // The closing layer lines name the host's current layer group and layer, which the command
    // file does not carry: read back, they are the first ones the file names.
    ClosingLayer,
    DiffCount
};
constexpr const char* DiffNames[DiffCount] = {
    "ReadBackDegenerate", "SolidCornersMerged", "DimensionBits", "DroppedObjects",
    "FreeStyleTwins",     "EmptyFont",          "ClosingLayer"};

bool StartsWith(const std::u16string& s, std::u16string_view p) {
    return s.size() >= p.size() && std::u16string_view(s).substr(0, p.size()) == p;
}

// The layer lines after the last other line.
TextLines ClosingLines(const TextLines& lines) {
    size_t k = lines.size();
    while (k > 0 && (StartsWith(lines[k - 1], u"lg") || StartsWith(lines[k - 1], u"ly"))) --k;
    return TextLines(lines.begin() + static_cast<std::ptrdiff_t>(k), lines.end());
}

bool IsEntityLine(const std::u16string& s) {
    static constexpr std::u16string_view keywords[] = {
        u"ci ", u"pt ", u"sl ", u"sc ", u"se ", u"so ", u"sg ", u"ch ", u"cv ",
        u"cs ", u"cr ", u"co ", u"cp ", u"ct ", u"ck ", u"cz ", u"c2 "};
    if (s.empty()) return false;
    if ((s[0] >= u'0' && s[0] <= u'9') || s[0] == u'-' || s[0] == u'.') return true;
    for (auto k : keywords)
        if (StartsWith(s, k)) return true;
    return false;
}

int ZBit(const std::u16string& s) {
    return s.size() == 2 && s[0] == u'z' && s[1] >= u'1' && s[1] <= u'5' ? 1 << (s[1] - u'1') : 0;
}

// The object read back, as the second write sends it: nothing when it reads back degenerate,
// else its line (which differs from the line it was read from only for a solid whose corners
// the reader merged).
std::u16string SentAgain(const TJGdata& back, int k, const std::u16string& line) {
    static TJGdata scratch;
    std::u16string out = line;
    if (k >= back.EntN) return out;
    WithRecord(back, back.EntNo[static_cast<size_t>(k)], [&](int kind, const auto& rec) {
        scratch.t_MemN = 0;
        if (Dropped(kind, rec)) {
            out.clear();
        } else if constexpr (std::is_same_v<decltype(rec), const TJwwEntSld2&>) {
            scratch.S_Solid2(rec.x1, rec.y1, rec.x2, rec.y2);
            out = scratch.t_Mem[0];
        } else if constexpr (std::is_same_v<decltype(rec), const TJwwEntSld3&>) {
            scratch.S_Solid3(rec.x1, rec.y1, rec.x2, rec.y2, rec.x3, rec.y3);
            out = scratch.t_Mem[0];
        }
    });
    return out;
}

// The lines with the named differences taken out. back: for the first command file, the store
// read back from it, else nullptr; curFont: the current font of the store read back.
TextLines Comparable(const TextLines& in, const TJGdata* back, const std::u16string& curFont,
                     int* met) {
    const bool first = back != nullptr;
    auto count = [&](TDiff d) {
        if (first) ++met[d];
    };
    static const std::u16string droppedObject = u"(dropped)", droppedDimension = u"(dropped msg)";
    TextLines lines;
    int k = 0; // objects so far
    for (size_t i = 0; i < in.size(); ++i) {
        const size_t n = in[i] == u"msg" ? 3 : IsEntityLine(in[i]) ? 1 : 0;
        if (n > 0 && first) {
            const std::u16string read = SentAgain(*back, k++, in[i]);
            if (read.empty()) {
                // Its attribute lines stay, as the second write still sends them, but for its
                // "z" lines: the second write drops the object and so sends none.
                while (!lines.empty() && ZBit(lines.back()) != 0) lines.pop_back();
                count(ReadBackDegenerate);
                lines.push_back(n == 3 ? droppedDimension : droppedObject);
                i += n - 1;
                continue;
            }
            if (read != in[i]) {
                count(SolidCornersMerged);
                lines.push_back(read);
                continue;
            }
        }
        for (size_t k = i; k < i + std::max<size_t>(n, 1) && k < in.size(); ++k)
            lines.push_back(in[k]);
        i += std::max<size_t>(n, 1) - 1;
    }
    lines.resize(lines.size() - ClosingLines(lines).size());

    TextLines out;
    int bits = 0, zLines = 0;
    std::u16string font, style;
    bool fontSent = false;
    // A run of "z" lines as one set: the reader keeps each bit once.
    auto sendBits = [&] {
        for (int b = 0; b < 5; ++b) {
            if ((bits & (1 << b)) == 0 || (b == 3 && (bits & 16) != 0)) continue;
            out.push_back(u"z" + std::u16string(1, static_cast<char16_t>(u'1' + b)));
        }
        bits = zLines = 0;
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::u16string& s = lines[i];
        if (const int z = ZBit(s)) {
            bits |= z;
            ++zLines;
        } else if (StartsWith(s, u"cn\"$")) {
            std::u16string f = s.substr(4);
            if (f.empty() && first && !curFont.empty()) {
                f = curFont;
                count(EmptyFont);
            }
            if (fontSent && f == font) continue;
            out.push_back(u"cn\"$" + f);
            font = f;
            fontSent = true;
        } else if (StartsWith(s, u"cn")) {
            if (s == style) {
                count(FreeStyleTwins);
                continue;
            }
            out.push_back(s);
            style = s;
        } else if (s == u"msg" || s == droppedDimension) {
            if (zLines > 0) count(DimensionBits);
            bits = zLines = 0;
            if (s == u"msg") out.push_back(s);
        } else if (s == droppedObject) {
            // its bits go to the next object, in both files
        } else {
            if (IsEntityLine(s) && (i == 0 || lines[i - 1] != u"msg")) sendBits();
            out.push_back(s);
        }
    }
    sendBits();
    return out;
}

std::string Show(const TextLines& lines) {
    std::string s;
    for (const auto& l : lines) s += "  " + Utf8(l) + "\n";
    return s;
}

// ---------------------------------------------------------------- random stores

class TRandom {
public:
    explicit TRandom(unsigned seed) : rng_(seed) {}

    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    template <class T>
    const T& Pick(std::initializer_list<T> list) {
        return list.begin()[Int(0, static_cast<int>(list.size()) - 1)];
    }

    // A coordinate: whole numbers, full doubles, large and tiny magnitudes, zero.
    double Coord() {
        switch (Int(0, 9)) {
        case 0: return 0.0;
        case 1:
        case 2:
        case 3: return Int(-1000, 1000);
        case 4: return std::ldexp(Int(-4000, 4000), -Int(0, 6)); // exact binary fractions
        case 5: return std::pow(10.0, Int(5, 12)) * (1 + Uniform(0, 1)) * Sign();
        case 6: return std::pow(10.0, -Uniform(3, 12)) * Sign();
        default: return Uniform(-1e4, 1e4);
        }
    }
    // A second point: an ordinary one, or the same point, or one that differs only around the
    // tolerance. roundingSafe keeps the offsets at magnitudes where 15 digits still show them.
    std::array<double, 2> Near(double x, double y, bool roundingSafe = false) {
        switch (Int(0, 9)) {
        case 0: return {x, y};
        case 1:
        case 2: {
            const double d = Pick({5e-11, 9e-11, 2e-10, 1e-9, -3e-10});
            if (roundingSafe) {
                x = std::fmod(x, 8.0), y = std::fmod(y, 8.0);
            }
            return Chance(0.5) ? std::array<double, 2>{x + d, y} : std::array<double, 2>{x, y + d};
        }
        default: return {Coord(), Coord()};
        }
    }
    // A radius, flatness or inner radius: ordinary, zero, negative, or at the tolerance (the
    // next double above 1e-10 is written as 1E-10 and reads back degenerate).
    double Size() {
        switch (Int(0, 9)) {
        case 0: return 0.0;
        case 1: return -Uniform(0.1, 50);
        case 2: return Pick({1e-10, 5e-11, std::nextafter(1e-10, 1.0), 2e-10});
        default: return Uniform(0.001, 500);
        }
    }
    double Angle() { return Chance(0.3) ? Int(-360, 360) : Uniform(-360, 360); }
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(rng_); }
    double Sign() { return Chance(0.5) ? 1.0 : -1.0; }

    // A text: words with blanks inside and around, quotes, equals signs, full-width blanks, and
    // sometimes nothing but blanks. Characters outside the ANSI code page only for UTF-8.
    std::u16string Text(bool utf8) {
        if (Chance(0.08)) return Pick<std::u16string>({u"", u"  ", u"\u3000", u" \u3000 "});
        static const std::u16string pieces[] = {u"A",  u"b1", u"円",     u"ｱｲ",    u"漢字",
                                                u" ",  u"  ", u"\u3000", u"\"q\"", u"x=y",
                                                u"-5", u".",  u"#",      u"図面"};
        std::u16string s;
        for (int k = Int(1, 5); k > 0; --k) s += pieces[Int(0, 13)];
        if (utf8 && Chance(0.2)) s += u"\U0001F600é";
        return s;
    }
    std::u16string Font() {
        return Pick<std::u16string>(
            {u"ＭＳ 明朝", u"<ＭＳ ゴシック>", u"Arial Bold", u"", u"@ＭＳ Ｐ明朝"});
    }

private:
    std::mt19937 rng_;
};

TJwwEntAttr RandomAttr(TRandom& r) {
    TJwwEntAttr a;
    a.IPNo = r.Int(0, 5);
    a.LGrp = r.Int(0, 15);
    a.Lay = r.Int(0, 15);
    a.Col = r.Pick({0, 1, 2, 5, 9, 10, 10, 100});
    a.Ltp = r.Int(0, 9);
    a.Wid = r.Pick({-1, 0, 1, 7, 250, 30000, 30001, -4});
    a.Attr = r.Int(0, 31);
    return a;
}

// (a) A store filled through the setters and appenders, plain and explicit forms.
void FillByAppenders(TRandom& r, TJGdata& g) {
    g.MojiCode = r.Chance(0.5);
    g.WidF = r.Chance(0.6);
    g.Zusun = r.Chance(0.2);
    g.CurLGrp = r.Int(0, 15);
    g.CurLay = r.Int(0, 15);
    g.CurWid = r.Int(0, 60);
    g.CurMjs = r.Chance(0.4) ? 0 : r.Int(1, 10);
    g.CurMjsW = r.Uniform(0.5, 9), g.CurMjsH = r.Uniform(0.5, 9), g.CurMjsD = r.Int(0, 2);
    g.CurMjsC = r.Int(1, 9);
    g.CurFont = r.Chance(0.5) ? u"" : r.Font();
    for (int k = 1; k <= 10; ++k) g.Mojisyu[k] = {r.Uniform(1, 9), r.Uniform(1, 9), 0.5, k % 9};
    double mw = 2.5;
    for (int n = r.Int(0, 40); n > 0; --n) {
        switch (r.Int(0, 11)) {
        case 0: g.A_LGrp(r.Int(0, 15)), g.A_Lay(r.Int(0, 15)); break;
        case 1: g.A_Col(r.Int(0, 10), r.Int(0, 1)), g.A_Ltp(r.Int(0, 9), r.Int(0, 1)); break;
        case 2: g.A_Wid(r.Pick({-1, 0, 3, 40000, -2})); break;
        case 3:
            mw = r.Uniform(0.5, 9);
            g.A_Mjs(r.Pick({0, 0, 3, 10, 11, -1}), mw, mw, r.Int(0, 1), r.Int(1, 9), 0);
            if (r.Chance(0.3)) {
                // Two texts whose free-style sizes differ only in the last bit.
                g.A_Mjs(0, mw, mw, 0, 3, 0);
                g.A_Text(0, 1, 1, 1, 0, u"a");
                g.A_Mjs(0, std::nextafter(mw, 9.0), mw, 0, 3, 0);
                g.A_Text(0, 1, 1, 1, 0, u"b");
            }
            break;
        case 4:
            g.A_Mbs(r.Int(-1, 9)), g.A_Font(r.Pick<std::u16string>({u"", u"<>"}) + r.Font());
            break;
        case 5:
            g.A_PCol(r.Int(0, 9), 0);
            if (r.Chance(0.5))
                g.A_SCol(r.Pick({0, 255, 0xFFFFFF, 0x1000000, -5}));
            else
                g.A_SColRGB(r.Int(-1, 256), r.Int(0, 255), r.Int(0, 255));
            break;
        case 6: g.A_Attr(r.Int(0, 63)); break;
        default: {
            const bool explicitForm = r.Chance(0.4);
            const TJwwEntAttr at = RandomAttr(r);
            const double x = r.Coord(), y = r.Coord();
            const auto [x2, y2] = r.Near(x, y);
            const int kind = r.Int(1, 15);
            switch (kind) {
            case 1: explicitForm ? g.A_Line(at, x, y, x2, y2) : g.A_Line(x, y, x2, y2); break;
            case 2:
                explicitForm ? g.A_Circle(at, x, y, r.Size()) : g.A_Circle(x, y, r.Size());
                break;
            case 3: {
                const double rr = r.Size(), sa = r.Angle(), ea = r.Angle(), he = r.Size();
                explicitForm ? g.A_Arc(at, x, y, rr, sa, ea, he, 0.0)
                             : g.A_Arc(x, y, rr, sa, ea, he, r.Angle());
                break;
            }
            case 4: {
                const int no = r.Int(-1, 11);
                const auto t = r.Text(g.MojiCode);
                explicitForm ? g.A_Text(at, no, x, y, x2 - x, y2 - y, t)
                             : g.A_Text(no, x, y, x2 - x, y2 - y, t);
                break;
            }
            case 5: explicitForm ? g.A_Ten(at, x, y) : g.A_Ten(x, y); break;
            case 6: {
                const double bai = r.Pick({0.0, 1.0, 2.5, 1e-11}), ang = r.Angle();
                const int cod = r.Int(-9, 13);
                explicitForm ? g.A_Mark(at, x, y, bai, ang, cod) : g.A_Mark(x, y, bai, ang, cod);
                break;
            }
            case 7: {
                const auto t = r.Chance(0.4) ? std::u16string() : r.Text(g.MojiCode);
                const double tx = r.Coord();
                explicitForm ? g.A_Dim(at, x, y, x2, y2, tx, 1, 1, 0, t)
                             : g.A_Dim(x, y, x2, y2, tx, 1, 0, 1, t);
                break;
            }
            case 9: explicitForm ? g.A_Solid2(at, x, y, x2, y2) : g.A_Solid2(x, y, x2, y2); break;
            case 10:
            case 11: {
                const auto [x3, y3] = r.Near(x2, y2, true);
                const auto [x4, y4] = r.Chance(0.3) ? r.Near(x, y, true) : r.Near(x3, y3, true);
                if (kind == 10)
                    explicitForm ? g.A_Solid3(at, x, y, x2, y2, x3, y3)
                                 : g.A_Solid3(x, y, x2, y2, x3, y3);
                else
                    explicitForm ? g.A_Solid4(at, x, y, x2, y2, x3, y3, x4, y4)
                                 : g.A_Solid4(x, y, x2, y2, x3, y3, x4, y4);
                break;
            }
            default: {
                const double rr = r.Size(), he = r.Size(), ka = r.Angle(), sa = r.Angle(),
                             da = r.Angle();
                const int cod = r.Pick({0, 5, 100, -1, 3});
                const double ri = r.Pick({0.5, 1.0, 0.0}) * rr;
                if (kind == 8 || kind == 12)
                    explicitForm ? g.A_SolidC(at, x, y, rr, he, ka, sa, da, cod)
                                 : g.A_SolidC(x, y, rr, he, ka, sa, da, cod);
                else if (kind == 13)
                    explicitForm ? g.A_SolidD(at, x, y, rr, he, ka, sa, da, cod)
                                 : g.A_SolidD(x, y, rr, he, ka, sa, da, cod);
                else if (kind == 14)
                    explicitForm ? g.A_SolidO(at, x, y, rr, he, ka, sa, da, ri)
                                 : g.A_SolidO(x, y, rr, he, ka, sa, da, ri);
                else
                    explicitForm ? g.A_SolidG(at, x, y, rr, he, ka, sa, da, ri)
                                 : g.A_SolidG(x, y, rr, he, ka, sa, da, ri);
                break;
            }
            }
        }
        }
    }
}

// (b) Exchange text for the reader: attribute records, every kind of entity record, dimensions
// and curve groups, with numbers written to 15 or to 17 digits.
TextLines ExchangeText(TRandom& r, bool utf8) {
    TextLines out;
    auto num = [&](double v) {
        if (r.Chance(0.5)) return FloatToText(v);
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", v);
        return Utf8ToText(buf);
    };
    auto nums = [&](std::initializer_list<double> vs) {
        std::u16string s;
        for (double v : vs) s += u" " + num(v);
        return s;
    };
    auto hex = [&] { return std::u16string(1, r.Pick({u'0', u'3', u'9', u'A', u'f', u'F'})); };
    auto plainLine = [&] {
        const double x = r.Coord(), y = r.Coord();
        const auto [x2, y2] = r.Near(x, y);
        return nums({x, y, x2, y2}).substr(1);
    };
    auto text = [&](std::u16string_view keyword) {
        const double x2 = r.Pick({1.0, 0.0, 1e-11, std::nextafter(1e-10, 1.0), -0.5});
        const double y2 = r.Chance(0.5) ? 0.0 : r.Coord();
        return std::u16string(keyword) + nums({r.Coord(), r.Coord(), x2, y2}) + u" \"" +
               r.Text(utf8);
    };
    if (r.Chance(0.2)) out.push_back(u"bz");
    if (r.Chance(0.4)) out.push_back(u"hcw 1 2 3 4 5 6 7 8 9 10");
    if (r.Chance(0.4)) out.push_back(u"hcc 1 2 3 4 5 6 7 8 9 1");
    bool styleSeen = false;
    double mw = 2.5;
    for (int n = r.Int(0, 60); n > 0; --n) {
        const double x = r.Coord(), y = r.Coord();
        switch (r.Int(0, 24)) {
        case 0: out.push_back(u"lg" + hex() + (r.Chance(0.3) ? u" 1" : u"")); break;
        case 1: out.push_back(u"ly" + hex()); break;
        case 2:
            out.push_back(r.Chance(0.4)
                              ? u"lc10 " + IntToText(r.Pick({0, 255, 0xFFFFFF, 0x1000000, -5}))
                              : u"lc" + IntToText(r.Int(0, 9)));
            break;
        case 3: out.push_back(u"lt" + IntToText(r.Int(0, 9))); break;
        case 4: out.push_back(u"lw" + IntToText(r.Pick({0, 1, 5, 100, 40000, -1}))); break;
        case 5: {
            int style = r.Int(0, 12);
            if (!styleSeen && style > 10) style = 0; // the host's current style is 0..10
            styleSeen = true;
            if (style == 0) {
                mw = r.Uniform(0.5, 9);
                out.push_back(u"cn0" + nums({mw, mw, 0.5}) + u" " + IntToText(r.Int(1, 9)));
            } else if (r.Chance(0.3)) {
                // Two texts whose free-style sizes differ only in the 17th digit.
                char a[80], b[80];
                std::snprintf(a, sizeof a, "cn0 %.17g 2 0 1", mw);
                std::snprintf(b, sizeof b, "cn0 %.17g 2 0 1", std::nextafter(mw, 9.0));
                out.insert(out.end(),
                           {Utf8ToText(a), u"ch 0 0 1 0 \"a", Utf8ToText(b), u"ch 0 0 1 0 \"b"});
            } else {
                out.push_back(u"cn" + IntToText(style == 12 ? -1 : style));
            }
            break;
        }
        case 6: out.push_back(u"cc" + IntToText(r.Int(0, 9))); break;
        case 7: out.push_back((r.Chance(0.5) ? u"cn\"$" : u"cn$") + r.Font()); break;
        case 8: out.push_back(u"pn" + IntToText(r.Int(0, 9))); break;
        case 9: out.push_back(u"z" + IntToText(r.Int(1, 5))); break;
        case 10: out.push_back(u"hhp" + IntToText(r.Int(1, 9))); break;
        case 11: out.push_back(plainLine()); break;
        case 12: out.push_back(u"ci" + nums({x, y, r.Size()})); break;
        case 13:
            out.push_back(u"ci" +
                          nums({x, y, r.Size(), r.Angle(), r.Angle(), r.Size(), r.Angle()}));
            break;
        case 14:
            out.push_back(text(r.Pick<std::u16string_view>({u"ch", u"cv", u"cs", u"c2", u"ck"})));
            break;
        case 15: out.push_back(u"pt" + nums({x, y})); break;
        case 16:
            out.push_back(u"pt" + nums({x, y, r.Pick({0.0, 1.0, 2.5}), r.Angle()}) + u" " +
                          IntToText(r.Int(-9, 13)));
            break;
        case 17: out.push_back(u"BL" + nums({x, y}) + u" block1"); break;
        case 18: {
            const auto [x2, y2] = r.Near(x, y, true);
            const auto [x3, y3] = r.Near(x2, y2, true);
            const auto [x4, y4] = r.Near(x3, y3, true);
            const int corners = r.Int(2, 4);
            out.push_back(corners == 2   ? u"sl" + nums({x, y, x2, y2})
                          : corners == 3 ? u"sl" + nums({x, y, x2, y2, x3, y3})
                                         : u"sl" + nums({x, y, x2, y2, x3, y3, x4, y4}));
            break;
        }
        case 19:
        case 20: {
            const double rr = r.Size();
            const auto values = nums({x, y, rr, r.Size(), r.Angle(), r.Angle(), r.Angle()});
            switch (r.Int(0, 3)) {
            case 0:
                out.push_back(u"sc" + values + u" " + IntToText(r.Pick({0, 5, 100, -1, 1})));
                break;
            case 1: out.push_back(u"se" + values + u" " + IntToText(r.Pick({0, 100, 5}))); break;
            case 2: out.push_back(u"so" + values + nums({rr * r.Pick({0.5, 1.0, 0.0})})); break;
            default: out.push_back(u"sg" + values + nums({rr * r.Pick({0.25, 1.0})})); break;
            }
            break;
        }
        case 21:
        case 22: {
            out.push_back(u"msg");
            if (r.Chance(0.3)) out.push_back(u"lc" + IntToText(r.Int(0, 9)));
            out.push_back(plainLine());
            if (r.Chance(0.3)) out.push_back(u"z2");
            std::u16string cs = text(u"cs");
            if (r.Chance(0.4)) cs = cs.substr(0, cs.find(u'"') + 1) + u" ";
            out.push_back(cs);
            break;
        }
        default:
            out.push_back(u"pl");
            for (int k = r.Int(1, 4); k > 0; --k) out.push_back(plainLine());
            if (r.Chance(0.7)) out.push_back(u"#");
            break;
        }
    }
    return out;
}

// ---------------------------------------------------------------- the property

class WriterRoundTrip : public ::testing::Test {
protected:
    void TearDown() override {
        std::string tally;
        for (int d = 0; d < DiffCount; ++d)
            tally += std::string(" ") + DiffNames[d] + "=" + std::to_string(met_[d]);
        RecordProperty("differences", tally);
    }

    std::u16string File(const char* name) const { return dir_.Name(name); }

    // Writes g, reads the command file back, writes what was read; false after a failure. g is
    // changed.
    bool RoundTrip(TJGdata& g, const std::string& what) {
        SCOPED_TRACE(what);
        g.t_MemN = 0;
        g.S_Init();
        g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        const TextLines first = Buffer(g);
        g.SaveTempFile(File("JWC_TEMP.TXT"));

        TJGdata back;
        back.OpenTempFile(File("JWC_TEMP.TXT"));
        EXPECT_EQ(back.MojiCode, g.MojiCode);
        EXPECT_EQ(back.Zusun, g.Zusun);

        const std::vector<TObj> want = Expect(g);
        const std::vector<TObj> got = Objects(back, g.WidF);
        EXPECT_EQ(got.size(), want.size()) << "objects read back from\n" << Show(first);
        for (size_t k = 0; k < std::min(want.size(), got.size()); ++k) {
            const std::string d = Compare(want[k], got[k]);
            EXPECT_EQ(d, "") << "object " << k << " read back from\n" << Show(first);
            if (!d.empty()) break;
        }
        objects_ += static_cast<int>(want.size());

        back.S_Init();
        back.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        const TextLines second = Buffer(back);
        Carry(g);
        g.t_MemN = 0;
        g.S_Init();
        g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        const TextLines firstCarried = Buffer(g);
        if (firstCarried != first) ++met_[DroppedObjects];
        const TextLines a = Comparable(firstCarried, &back, back.CurFont, met_);
        const TextLines b = Comparable(second, nullptr, back.CurFont, met_);
        if (a != b) {
            size_t k = 0;
            while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
            auto around = [&](const TextLines& l) {
                const size_t from = k < 6 ? 0 : k - 6;
                return Show(
                    TextLines(l.begin() + static_cast<std::ptrdiff_t>(std::min(from, l.size())),
                              l.begin() + static_cast<std::ptrdiff_t>(std::min(k + 4, l.size()))));
            };
            ADD_FAILURE() << "the second write differs at comparable line " << k << "; first:\n"
                          << around(a) << "second:\n"
                          << around(b) << "whole first command file:\n"
                          << Show(first);
        }
        if (ClosingLines(firstCarried) != ClosingLines(second)) ++met_[ClosingLayer];
        return !HasFailure();
    }

    test::TScratchFolder dir_;
    int met_[DiffCount] = {};
    int objects_ = 0;
};

TEST_F(WriterRoundTrip, StoresFilledByTheAppenders) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        TRandom r(seed);
        TJGdata g;
        FillByAppenders(r, g);
        if (!RoundTrip(g, "appender store, seed " + std::to_string(seed))) return;
    }
    EXPECT_GT(objects_, 1000);
    // Appended objects are seldom degenerate for the writer: the appenders refuse the same ones.
    for (TDiff d : {ReadBackDegenerate, SolidCornersMerged, DimensionBits, FreeStyleTwins,
                    EmptyFont, ClosingLayer})
        EXPECT_GT(met_[d], 0) << DiffNames[d] << " never met";
}

TEST_F(WriterRoundTrip, StoresReadFromExchangeText) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        TRandom r(seed * 7919u);
        const bool utf8 = r.Chance(0.5);
        const TextLines text = ExchangeText(r, utf8);
        ASSERT_TRUE(SaveTextLines(File("exchange.txt"), text, utf8));
        TJGdata g;
        g.OpenTempFile(File("exchange.txt"));
        if (!RoundTrip(g, "exchange text, seed " + std::to_string(seed) + "\n" + Show(text)))
            return;
    }
    EXPECT_GT(objects_, 2000);
    for (int d = 0; d < DiffCount; ++d) EXPECT_GT(met_[d], 0) << DiffNames[d] << " never met";
}

#ifdef __linux__
// The command file exists but may not be written: a read-only file, or (as root, whom file modes
// do not stop) a link to a kernel setting that even root may not write. Nothing escapes, the file
// is left exactly as it was (the host then finds no command in it), no new file is left beside
// it, and the buffer is kept.
TEST(WriterSaveFailure, ExistingFileThatMayNotBeWrittenIsLeftAsItWas) {
    const test::TScratchFolder dir;
    const fs::path plain = dir / "plain.txt", link = dir / "JWC_TEMP.TXT";
    { std::ofstream(plain) << "old"; }
    fs::permissions(plain, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::error_code ec;
    fs::create_symlink("/proc/sys/kernel/ostype", link, ec);
    int tried = 0;
    for (const fs::path& file : {plain, link}) {
        if (!fs::exists(file) || std::ofstream(file, std::ios::app)) continue; // writable here
        ++tried;
        TJGdata jg;
        jg.SendMem(u"hd");
        jg.S_Line(0, 0, 1, 1);
        const auto before = fs::symlink_status(file).type();
        EXPECT_FALSE(jg.SaveTempFile(file.u16string())) << file;
        EXPECT_EQ(fs::symlink_status(file).type(), before) << file;
        EXPECT_EQ(jg.t_MemN, 2) << file;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
    EXPECT_EQ(test::ReadBytes(plain), "old");
    if (tried == 0) GTEST_SKIP() << "no file here that cannot be written";
}
#endif

} // namespace
} // namespace k802
