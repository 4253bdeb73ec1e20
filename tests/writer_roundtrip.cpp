// Round trip through the command file. A store written by S_EntAll and read back as an exchange
// file gives back, in order, every object that the writer did not drop as degenerate, with its
// coordinates to 15 significant digits and every attribute that the command lines carry; and
// writing the store read back gives the same command lines again, apart from the differences
// named in TDiff below. The stores come from two seeded generators: the appenders with random
// attributes, and the reader fed random exchange text full of degenerate and nearly degenerate
// objects.
//
// What the command lines do not carry at all, and so is not compared:
//   - the indicated-point number IPNo ("hhp" is not a command) and a line's curve number (S_EntAll
//     writes curve lines as plain lines);
//   - block insertions (no command form), and everything of the drawing's header: the text-style
//     table, scales, names, the area, the current settings;
//   - the sizes and colour of a text of style 1..10 (the host's style table supplies them), and
//     the line colour, type and width of a text;
//   - the width when the exchange file had no "lw" record (WidF), and the width of the solids
//     that send none (three- and four-point, sc, so, sg);
//   - a solid's RGB value unless its colour is 10 (only "lc10 c" carries it);
//   - of a dimension: its own colour, type and width (its line's are sent), the layer of its
//     line and text, and the attribute bits, which come back on its line (below).
// Values that the writer corrects come back corrected; Expect() lists the corrections.
// Kept out of the generated stores, since the command file cannot carry them either:
//   - a layer group or layer outside 0..15 (written in hexadecimal, "lg10", read back as 1);
//   - a host's current text style outside 0..10 (it stands in for such styles when written);
//   - control characters in texts and fonts (a line break splits the line, the reader drops the
//     others), characters outside the ANSI code page when the exchange file was not UTF-8, and
//     "<>" as a font name.
#include "JGAccess.h"

#include "exchange/JwwGaibu.h"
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
using Lines = std::vector<std::u16string>;

constexpr double eps = 1e-10;

std::string Utf8(std::u16string_view s) {
    return TextToUtf8(s);
}

// The command lines in g's buffer.
Lines Buffer(const TJGdata& g) {
    Lines lines;
    for (int i = 0; i < g.t_MemN; ++i) lines.emplace_back(g.t_Mem[static_cast<size_t>(i)]);
    return lines;
}

// ---------------------------------------------------------------- the writer's guards

bool Coincide(double ax, double ay, double bx, double by) {
    return std::fabs(ax - bx) < eps && std::fabs(ay - by) < eps;
}
bool ZeroVector(double x, double y) {
    return std::fabs(x) <= eps && std::fabs(y) <= eps;
}
bool Blank(const std::u16string& s) {
    return RemoveBlanks(s).empty();
}

// What a four-point solid is sent as: itself (kind 11), a three-point solid of the corners the
// first matching rule names (kind 10, into s3), or nothing (0).
int ReduceSolid4(const TJwwEntSld4& s, TJwwEntSld3& s3) {
    const double x[] = {s.x1, s.x2, s.x3, s.x4}, y[] = {s.y1, s.y2, s.y3, s.y4};
    auto same = [&](int a, int b) { return Coincide(x[a], y[a], x[b], y[b]); };
    auto three = [&](int a, int b, int c) {
        s3.att = s.att;
        s3.Color = s.Color;
        s3.x1 = x[a], s3.y1 = y[a], s3.x2 = x[b], s3.y2 = y[b], s3.x3 = x[c], s3.y3 = y[c];
        return EntKindSolid3;
    };
    if (same(0, 1)) return three(0, 2, 3);
    if (same(0, 2)) return 0;
    if (same(0, 3)) return three(0, 1, 2);
    if (same(1, 2)) return three(0, 1, 3);
    if (same(1, 3)) return 0;
    if (same(2, 3)) return three(0, 1, 2);
    return EntKindSolid4;
}

bool Dropped(int, const TJwwEntLine& r) {
    return Coincide(r.x1, r.y1, r.x2, r.y2);
}
bool Dropped(int, const TJwwEntCircle& r) {
    return !(r.cr > eps);
}
bool Dropped(int, const TJwwEntArc& r) {
    return !(r.cr > eps && std::fabs(r.he) > eps);
}
bool Dropped(int, const TJwwEntText& r) {
    return ZeroVector(r.x2, r.y2) || Blank(r.st);
}
bool Dropped(int, const TJwwEntPnt&) {
    return false;
}
bool Dropped(int, const TJwwEntMark&) {
    return false;
}
bool Dropped(int, const TJwwEntDim& r) {
    return Coincide(r.lin.x1, r.lin.y1, r.lin.x2, r.lin.y2) || ZeroVector(r.txt.x2, r.txt.y2);
}
bool Dropped(int, const TJwwEntBlk&) {
    return true;
}
bool Dropped(int, const TJwwEntSld2& r) {
    return Coincide(r.x1, r.y1, r.x2, r.y2);
}
bool Dropped(int, const TJwwEntSld3& r) {
    return Coincide(r.x1, r.y1, r.x2, r.y2) || Coincide(r.x2, r.y2, r.x3, r.y3) ||
           Coincide(r.x3, r.y3, r.x1, r.y1);
}
bool Dropped(int, const TJwwEntSld4& r) {
    TJwwEntSld3 s3;
    const int kind = ReduceSolid4(r, s3);
    return kind == 0 || (kind == EntKindSolid3 && Dropped(kind, s3));
}
bool Dropped(int kind, const TJwwEntSldC& r) {
    const bool code = kind == EntKindSolidC ? r.fl == 0 || r.fl == 5 || r.fl == 100 || r.fl == -1
                                            : r.fl == 0 || r.fl == 100;
    return !(r.cr > eps && std::fabs(r.he) > eps && code);
}
bool Dropped(int, const TJwwEntSldD& r) {
    return !(r.cr > eps && r.ri > eps && r.ri < r.cr - eps && std::fabs(r.he) > eps);
}

// Calls f(kind, record) for a live order entry; returns false for kind 0 and bad entries.
template <class F>
bool WithRecord(const TJGdata& g, const TJwwEntNo& e, F&& f) {
    auto at = [&](const auto& array, int count) {
        if (e.no < 0 || e.no >= count || static_cast<size_t>(e.no) >= array.size()) return false;
        f(e.yn, array[static_cast<size_t>(e.no)]);
        return true;
    };
    switch (e.yn) {
    case EntKindLine: return at(g.EntLine, g.EntLineN);
    case EntKindCircle: return at(g.EntCirc, g.EntCircN);
    case EntKindArc: return at(g.EntArc, g.EntArcN);
    case EntKindText: return at(g.EntText, g.EntTextN);
    case EntKindPoint: return at(g.EntPnt, g.EntPntN);
    case EntKindMark: return at(g.EntMark, g.EntMarkN);
    case EntKindDim: return at(g.EntDim, g.EntDimN);
    case EntKindBlock: return at(g.EntBlk, g.EntBlkN);
    case EntKindSolid2: return at(g.EntSld2, g.EntSld2N);
    case EntKindSolid3: return at(g.EntSld3, g.EntSld3N);
    case EntKindSolid4: return at(g.EntSld4, g.EntSld4N);
    case EntKindSolidC: return at(g.EntSldC, g.EntSldCN);
    case EntKindSolidD: return at(g.EntSldE, g.EntSldEN);
    case EntKindSolidO: return at(g.EntSldO, g.EntSldON);
    case EntKindSolidG: return at(g.EntSldG, g.EntSldGN);
    default: return false;
    }
}

// ---------------------------------------------------------------- what the command lines carry

struct TField {
    enum Type { Real, Int, Text, Any } type;
    const char* name;
    double r = 0;
    long long i = 0;
    std::u16string s;
};

// One object as the command lines carry it: its kind and the fields that survive.
struct TObj {
    int kind = 0;
    std::vector<TField> f;

    void R(const char* n, double v) { f.push_back({TField::Real, n, v, 0, {}}); }
    void I(const char* n, long long v) { f.push_back({TField::Int, n, 0, v, {}}); }
    void S(const char* n, const std::u16string& v) { f.push_back({TField::Text, n, 0, 0, v}); }

    void Layer(const TJwwEntAttr& a, int bits) {
        I("LGrp", a.LGrp);
        I("Lay", a.Lay);
        I("bits", bits);
    }
    void LineAttr(const TJwwEntAttr& a, bool widths) {
        I("Col", a.Col);
        I("Ltp", a.Ltp);
        if (widths) I("Wid", a.Wid);
    }
    void SolidColour(const TJwwEntAttr& a, int color) {
        I("Col", a.Col);
        if (a.Col == 10) I("Color", color);
    }
    void TextStyle(const TJwwEntText& t) {
        I("cc", t.cc);
        I("cn", t.cn);
        S("fo", t.fo);
        if (t.cn == 0) { // only the free style sends its sizes and colour
            R("mw", t.mw);
            R("mh", t.mh);
            R("md", t.md);
            I("textCol", t.att.Col);
        }
        R("tx1", t.x1);
        R("ty1", t.y1);
        R("tx2", t.x2);
        R("ty2", t.y2);
    }
};

TObj Project(int kind, const TJwwEntLine& r, bool widths) {
    TObj o{kind, {}};
    o.Layer(r.att, r.att.Attr);
    o.LineAttr(r.att, widths);
    for (double v : {r.x1, r.y1, r.x2, r.y2}) o.R("xy", v);
    return o;
}
TObj Project(int kind, const TJwwEntCircle& r, bool widths) {
    TObj o{kind, {}};
    o.Layer(r.att, r.att.Attr);
    o.LineAttr(r.att, widths);
    for (double v : {r.cx, r.cy, r.cr}) o.R("cxy r", v);
    return o;
}
TObj Project(int kind, const TJwwEntArc& r, bool widths) {
    TObj o{kind, {}};
    o.Layer(r.att, r.att.Attr);
    o.LineAttr(r.att, widths);
    for (double v : {r.cx, r.cy, r.cr, r.sa, r.ea, r.he, r.ka}) o.R("arc", v);
    return o;
}
TObj Project(int kind, const TJwwEntText& r, bool) {
    TObj o{kind, {}};
    o.Layer(r.att, r.att.Attr);
    o.I("no", r.no);
    o.TextStyle(r);
    o.S("st", r.st);
    return o;
}
TObj Project(int kind, const TJwwEntPnt& r, bool widths) {
    TObj o{kind, {}};
    o.Layer(r.att, r.att.Attr);
    o.I("pointCol", r.att.Col);
    if (widths) o.I("Wid", r.att.Wid);
    o.R("px", r.px);
    o.R("py", r.py);
    return o;
}
TObj Project(int kind, const TJwwEntMark& r, bool widths) {
    TObj o{kind, {}};
    o.Layer(r.att, r.att.Attr);
    o.I("pointCol", r.att.Col);
    if (widths) o.I("Wid", r.att.Wid);
    for (double v : {r.px, r.py, r.bai, r.ang}) o.R("mark", v);
    o.I("cod", r.cod);
    return o;
}
TObj Project(int kind, const TJwwEntDim& r, bool widths) {
    TObj o{kind, {}};
    o.Layer(r.att, r.lin.att.Attr);
    o.LineAttr(r.lin.att, widths);
    for (double v : {r.lin.x1, r.lin.y1, r.lin.x2, r.lin.y2}) o.R("line", v);
    o.TextStyle(r.txt);
    if (Blank(r.txt.st)) {
        // A blank text is sent as the measured length, by the rule by which the appender stores
        // it, and read back as that text.
        TJGdata measure;
        measure.A_Dim(r.lin.x1, r.lin.y1, r.lin.x2, r.lin.y2, 0, 0, 1, 0, u"");
        o.S("st", measure.EntDimN == 1 ? measure.EntDim[0].txt.st : u"(no measured length)");
    } else {
        o.S("st", r.txt.st);
    }
    return o;
}
TObj Project(int kind, const TJwwEntBlk&, bool) {
    return TObj{kind, {}};
}
TObj Project(int kind, const TJwwEntSld2& r, bool widths) {
    TObj o{kind, {}};
    o.Layer(r.att, r.att.Attr);
    o.SolidColour(r.att, r.Color);
    if (widths) o.I("Wid", r.att.Wid);
    for (double v : {r.x1, r.y1, r.x2, r.y2}) o.R("xy", v);
    return o;
}
TObj Project(int kind, const TJwwEntSld3& r, bool) {
    TObj o{kind, {}};
    o.Layer(r.att, r.att.Attr);
    o.SolidColour(r.att, r.Color);
    for (double v : {r.x1, r.y1, r.x2, r.y2, r.x3, r.y3}) o.R("xy", v);
    return o;
}
TObj Project(int kind, const TJwwEntSld4& r, bool) {
    TObj o{kind, {}};
    o.Layer(r.att, r.att.Attr);
    o.SolidColour(r.att, r.Color);
    for (double v : {r.x1, r.y1, r.x2, r.y2, r.x3, r.y3, r.x4, r.y4}) o.R("xy", v);
    return o;
}
TObj Project(int kind, const TJwwEntSldC& r, bool widths) {
    TObj o{kind, {}};
    o.Layer(r.att, r.att.Attr);
    o.SolidColour(r.att, r.Color);
    if (widths && kind == EntKindSolidD) o.I("Wid", r.att.Wid);
    for (double v : {r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da}) o.R("sc", v);
    o.I("fl", r.fl);
    return o;
}
TObj Project(int kind, const TJwwEntSldD& r, bool) {
    TObj o{kind, {}};
    o.Layer(r.att, r.att.Attr);
    o.SolidColour(r.att, r.Color);
    for (double v : {r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.ri}) o.R("so", v);
    return o;
}

// ---------------------------------------------------------------- the expected objects

// A three- or four-point solid as the reader makes it of the line that sends it: corners equal
// to 1e-12 once written to 15 digits are merged, which can leave fewer corners.
TObj SolidAsRead(const TJwwEntAttr& att, int color, bool widths, std::vector<double> p) {
    auto rounded = [&](size_t k) { return TextToFloat(FloatToText(p[k])); };
    auto same = [&](int a, int b) {
        return std::fabs(rounded(2 * a) - rounded(2 * b)) <= 1e-12 &&
               std::fabs(rounded(2 * a + 1) - rounded(2 * b + 1)) <= 1e-12;
    };
    std::vector<int> keep;
    if (p.size() == 6) {
        keep = same(0, 1)   ? std::vector{0, 2}
               : same(1, 2) ? std::vector{0, 1}
                            : std::vector{0, 1, 2};
    } else if (same(0, 1) && same(0, 2)) {
        keep = {0, 3};
    } else if (same(1, 2) && same(1, 3)) {
        keep = {0, 1};
    } else if (same(0, 1) && same(2, 3)) {
        keep = {0, 2};
    } else if (same(3, 0) || same(3, 1) || same(3, 2)) {
        keep = {0, 1, 2};
    } else if (same(2, 0) || same(2, 1)) {
        keep = {0, 1, 3};
    } else if (same(1, 0)) {
        keep = {0, 2, 3};
    } else {
        keep = {0, 1, 2, 3};
    }
    TObj o{EntKindSolid2 + static_cast<int>(keep.size()) - 2, {}};
    o.Layer(att, att.Attr);
    o.SolidColour(att, color);
    // a merged solid of two corners has a width, but no width was sent for it
    if (keep.size() == 2 && widths) o.f.push_back({TField::Any, "Wid", 0, 0, {}});
    for (int k : keep) {
        o.R("xy", p[2 * static_cast<size_t>(k)]);
        o.R("xy", p[2 * static_cast<size_t>(k) + 1]);
    }
    return o;
}

// The attribute bits as "z" lines send them: z4 never beside z5, other bits ignored.
int SentBits(int a) {
    return (a & 23) | ((a & 8) != 0 && (a & 16) == 0 ? 8 : 0);
}

// The writer's corrections, applied to a copy of a record of the original store.
struct TCorrect {
    const TJGdata& g;

    void Attr(TJwwEntAttr& a) const {
        if (a.Wid == -1) a.Wid = g.CurWid;
        if (a.Wid < 0 || a.Wid > 30000) a.Wid = 0;
        a.Attr = SentBits(a.Attr);
    }
    void Text(TJwwEntText& t) const {
        if (t.cc < 0 || t.cc > 8) t.cc = 0;
        if (t.cn < 0 || t.cn > 10) { // the host's current style stands in
            t.cn = g.CurMjs;
            if (t.cn == 0)
                t.mw = g.CurMjsW, t.mh = g.CurMjsH, t.md = g.CurMjsD, t.att.Col = g.CurMjsC;
        }
        if (t.fo.empty() || t.fo == u"<>") t.fo = g.CurFont;
    }
    template <class S>
    void SolidColour(S& s) const {
        if (s.att.Col == 10 && (s.Color < 0 || s.Color > 0xFFFFFF)) s.Color = 0;
    }

    void operator()(TJwwEntLine& r) const { Attr(r.att); }
    void operator()(TJwwEntCircle& r) const { Attr(r.att); }
    void operator()(TJwwEntArc& r) const { Attr(r.att); }
    void operator()(TJwwEntText& r) const {
        Attr(r.att);
        if (r.no < 1 || r.no > 9) r.no = 0; // sent as "ch"
        Text(r);
    }
    void operator()(TJwwEntPnt& r) const { Attr(r.att); }
    void operator()(TJwwEntMark& r) const {
        Attr(r.att);
        if (r.cod < -7 || r.cod > 11) r.cod = -3;
        if (std::fabs(r.bai) <= eps) r.bai = 1;
    }
    void operator()(TJwwEntDim& r) const {
        Attr(r.att);
        Attr(r.lin.att);
        Text(r.txt);
    }
    void operator()(TJwwEntBlk&) const {}
    template <class S>
    void operator()(S& r) const { // the solids
        Attr(r.att);
        SolidColour(r);
    }
};

int& BitsOf(TJwwEntDim& r) {
    return r.lin.att.Attr;
}
template <class T>
int& BitsOf(T& r) {
    return r.att.Attr;
}

// The objects that reading the command file of g should give, in order.
std::vector<TObj> Expect(const TJGdata& g) {
    std::vector<TObj> out;
    // The "z" lines of an object that the writer drops are already written; the reader gives
    // them to the next object it reads.
    int pending = 0;
    const TCorrect correct{g};
    for (int i = 0; i < g.EntN; ++i) {
        WithRecord(g, g.EntNo[static_cast<size_t>(i)], [&](int kind, const auto& rec) {
            auto r = rec;
            correct(r);
            // The dimension's own bits: the plain line of the dimension takes them and resets
            // them before its "cs" record, so they come back on the line's block.
            if constexpr (std::is_same_v<decltype(r), TJwwEntDim>) r.lin.att.Attr = r.att.Attr;
            if (kind == EntKindBlock) return; // no command form: no line, no bits
            if (Dropped(kind, r)) {
                pending |= BitsOf(r);
                return;
            }
            BitsOf(r) |= pending;
            pending = 0;
            if constexpr (std::is_same_v<decltype(r), TJwwEntSld4>) {
                TJwwEntSld3 s3;
                if (ReduceSolid4(r, s3) == EntKindSolid3)
                    out.push_back(SolidAsRead(s3.att, s3.Color, g.WidF,
                                              {s3.x1, s3.y1, s3.x2, s3.y2, s3.x3, s3.y3}));
                else
                    out.push_back(SolidAsRead(r.att, r.Color, g.WidF,
                                              {r.x1, r.y1, r.x2, r.y2, r.x3, r.y3, r.x4, r.y4}));
            } else if constexpr (std::is_same_v<decltype(r), TJwwEntSld3>) {
                out.push_back(
                    SolidAsRead(r.att, r.Color, g.WidF, {r.x1, r.y1, r.x2, r.y2, r.x3, r.y3}));
            } else {
                out.push_back(Project(kind, r, g.WidF));
            }
        });
    }
    return out;
}

// Turns g into the store its command file carries: the objects the writer drops taken out, their
// bits given to the next object written. (In place: a copy of a store costs more than the rest of
// a round trip.)
void Carry(TJGdata& c) {
    int pending = 0;
    for (int i = 0; i < c.EntN; ++i) {
        TJwwEntNo& e = c.EntNo[static_cast<size_t>(i)];
        bool dropped = false;
        int* bits = nullptr;
        WithRecord(c, e, [&](int kind, const auto& rec) {
            dropped = kind != EntKindBlock && Dropped(kind, rec);
            bits = const_cast<int*>(&rec.att.Attr);
        });
        if (bits == nullptr || e.yn == EntKindBlock) continue;
        if (dropped) {
            pending |= SentBits(*bits);
            e.yn = EntKindNone;
        } else {
            *bits = SentBits(*bits) | pending;
            pending = 0;
        }
    }
}

std::vector<TObj> Objects(const TJGdata& g, bool widths) {
    std::vector<TObj> out;
    for (int i = 0; i < g.EntN; ++i)
        WithRecord(g, g.EntNo[static_cast<size_t>(i)],
                   [&](int kind, const auto& rec) { out.push_back(Project(kind, rec, widths)); });
    return out;
}

// Empty when got is what the command lines should bring back of want, else what differs.
std::string Compare(const TObj& want, const TObj& got) {
    if (want.kind != got.kind)
        return "kind " + std::to_string(got.kind) + " instead of " + std::to_string(want.kind);
    if (want.f.size() != got.f.size()) return "a different set of fields";
    std::string d;
    for (size_t k = 0; k < want.f.size(); ++k) {
        const TField& w = want.f[k];
        const TField& a = got.f[k];
        bool same = false;
        switch (w.type) {
        case TField::Real:
            // 15 significant digits, read as the reader reads them
            same = a.type == TField::Real && a.r == TextToFloat(FloatToText(w.r)) &&
                   std::fabs(a.r - w.r) <= 6e-15 * std::fabs(w.r);
            break;
        case TField::Int: same = a.type == TField::Int && a.i == w.i; break;
        case TField::Text: same = a.type == TField::Text && a.s == w.s; break;
        case TField::Any: same = true; break;
        }
        if (!same) {
            char buf[160];
            std::snprintf(buf, sizeof buf, " %s: %.17g/%lld/\"%s\" instead of %.17g/%lld/\"%s\";",
                          w.name, a.r, a.i, Utf8(a.s).c_str(), w.r, w.i, Utf8(w.s).c_str());
            d += buf;
        }
    }
    return d;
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
    // The attribute lines sent for an object that the writer then drops: nothing of the object
    // is read back, and its "z" lines go to the next object. The second write is compared with
    // the file written without such objects and with their bits on the next object (Carry).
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
Lines ClosingLines(const Lines& lines) {
    size_t k = lines.size();
    while (k > 0 && (StartsWith(lines[k - 1], u"lg") || StartsWith(lines[k - 1], u"ly"))) --k;
    return Lines(lines.begin() + static_cast<std::ptrdiff_t>(k), lines.end());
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
Lines Comparable(const Lines& in, const TJGdata* back, const std::u16string& curFont, int* met) {
    const bool first = back != nullptr;
    auto count = [&](TDiff d) {
        if (first) ++met[d];
    };
    static const std::u16string droppedObject = u"(dropped)", droppedDimension = u"(dropped msg)";
    Lines lines;
    int k = 0; // objects so far
    for (size_t i = 0; i < in.size(); ++i) {
        const size_t n = in[i] == u"msg" ? 3 : IsEntityLine(in[i]) ? 1 : 0;
        if (n > 0 && first) {
            const std::u16string read = SentAgain(*back, k++, in[i]);
            if (read.empty()) {
                // Its attribute lines stay: the second write still sends them.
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

    Lines out;
    int bits = 0, zLines = 0;
    std::u16string font, style;
    bool fontSent = false;
    // A run of "z" lines as one set: an object read back degenerate leaves its bits to the next
    // one in both files, and the reader keeps each bit once.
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

std::string Show(const Lines& lines) {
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
Lines ExchangeText(TRandom& r, bool utf8) {
    Lines out;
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
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / "k802_writer_roundtrip";
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        std::string tally;
        for (int d = 0; d < DiffCount; ++d)
            tally += std::string(" ") + DiffNames[d] + "=" + std::to_string(met_[d]);
        RecordProperty("differences", tally);
    }

    std::u16string File(const char* name) const { return Utf8ToText((dir_ / name).string()); }

    // Writes g, reads the command file back, writes what was read; false after a failure. g is
    // changed.
    bool RoundTrip(TJGdata& g, const std::string& what) {
        SCOPED_TRACE(what);
        g.t_MemN = 0;
        g.S_Init();
        g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        const Lines first = Buffer(g);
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
        const Lines second = Buffer(back);
        Carry(g);
        g.t_MemN = 0;
        g.S_Init();
        g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        const Lines firstCarried = Buffer(g);
        if (firstCarried != first) ++met_[DroppedObjects];
        const Lines a = Comparable(firstCarried, &back, back.CurFont, met_);
        const Lines b = Comparable(second, nullptr, back.CurFont, met_);
        if (a != b) {
            size_t k = 0;
            while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
            auto around = [&](const Lines& l) {
                const size_t from = k < 6 ? 0 : k - 6;
                return Show(
                    Lines(l.begin() + static_cast<std::ptrdiff_t>(std::min(from, l.size())),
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

    fs::path dir_;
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
        const Lines text = ExchangeText(r, utf8);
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
    const fs::path dir = fs::path(::testing::TempDir()) / "k802_writer_readonly";
    fs::remove_all(dir);
    fs::create_directories(dir);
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
        EXPECT_FALSE(jg.SaveTempFile(Utf8ToText(file.string()))) << file;
        EXPECT_EQ(fs::symlink_status(file).type(), before) << file;
        EXPECT_EQ(jg.t_MemN, 2) << file;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    std::ifstream in(plain);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    fs::remove_all(dir);
    if (tried == 0) GTEST_SKIP() << "no file here that cannot be written";
}
#endif

} // namespace
} // namespace k802
