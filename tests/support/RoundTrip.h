// The round-trip rules of the command file: which objects of a store written by S_EntAll come back
// when the command file is read as an exchange file, and with what, as objects to compare
// (Expect for the store written, Objects for the store read back, Compare for one pair). Shared
// by the writer's round-trip tests and the fuzz targets.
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
#pragma once

#include "TextPrint.h"
#include "exchange/EntityRules.h"
#include "exchange/JwwGaibu.h"
#include "util/MyFunc.h"
#include "util/TextFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace k802::roundtrip {

using test::Utf8;

// ---------------------------------------------------------------- the writer's guards

// The writer's own rules, record by record.
inline bool Dropped(int, const TJwwEntLine& r) {
    return !DrawsLine(r.x1, r.y1, r.x2, r.y2);
}
inline bool Dropped(int, const TJwwEntCircle& r) {
    return !DrawsCircle(r.cr);
}
inline bool Dropped(int, const TJwwEntArc& r) {
    return !DrawsArc(r.cr, r.he);
}
inline bool Dropped(int, const TJwwEntText& r) {
    return !DrawsText(r.x2, r.y2, r.st);
}
inline bool Dropped(int, const TJwwEntPnt&) {
    return false;
}
inline bool Dropped(int, const TJwwEntMark&) {
    return false;
}
inline bool Dropped(int, const TJwwEntDim& r) {
    return !DrawsDim(r.lin.x1, r.lin.y1, r.lin.x2, r.lin.y2, r.txt.x2, r.txt.y2);
}
inline bool Dropped(int, const TJwwEntBlk&) {
    return true;
}
inline bool Dropped(int, const TJwwEntSld2& r) {
    return !DrawsLine(r.x1, r.y1, r.x2, r.y2);
}
inline bool Dropped(int, const TJwwEntSld3& r) {
    return !DrawsSolid3(r.x1, r.y1, r.x2, r.y2, r.x3, r.y3);
}
inline bool Dropped(int, const TJwwEntSld4& r) {
    return !DrawsSolid4(r.x1, r.y1, r.x2, r.y2, r.x3, r.y3, r.x4, r.y4);
}
inline bool Dropped(int kind, const TJwwEntSldC& r) {
    return kind == EntKindSolidC ? !DrawsSolidC(r.cr, r.he, r.fl) : !DrawsSolidD(r.cr, r.he, r.fl);
}
inline bool Dropped(int, const TJwwEntSldD& r) {
    return !DrawsRing(r.cr, r.he, r.ri);
}

// Calls f(kind, record) for a live order entry; returns false for kind 0 and bad entries.
template <class F>
bool WithRecord(const TJGdata& g, const TJwwEntNo& e, F&& f) {
    bool found = false;
    g.ForEachKind([&](int kind, int count, const auto& array) {
        if (kind != e.yn || e.no < 0 || e.no >= count || static_cast<size_t>(e.no) >= array.size())
            return;
        f(kind, array[static_cast<size_t>(e.no)]);
        found = true;
    });
    return found;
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

inline TObj Project(int kind, const TJwwEntLine& r, bool widths) {
    TObj o{kind, {}};
    o.Layer(r.att, r.att.Attr);
    o.LineAttr(r.att, widths);
    for (double v : {r.x1, r.y1, r.x2, r.y2}) o.R("xy", v);
    return o;
}
inline TObj Project(int kind, const TJwwEntCircle& r, bool widths) {
    TObj o{kind, {}};
    o.Layer(r.att, r.att.Attr);
    o.LineAttr(r.att, widths);
    for (double v : {r.cx, r.cy, r.cr}) o.R("cxy r", v);
    return o;
}
inline TObj Project(int kind, const TJwwEntArc& r, bool widths) {
    TObj o{kind, {}};
    o.Layer(r.att, r.att.Attr);
    o.LineAttr(r.att, widths);
    for (double v : {r.cx, r.cy, r.cr, r.sa, r.ea, r.he, r.ka}) o.R("arc", v);
    return o;
}
inline TObj Project(int kind, const TJwwEntText& r, bool) {
    TObj o{kind, {}};
    o.Layer(r.att, r.att.Attr);
    o.I("no", r.no);
    o.TextStyle(r);
    o.S("st", r.st);
    return o;
}
inline TObj Project(int kind, const TJwwEntPnt& r, bool widths) {
    TObj o{kind, {}};
    o.Layer(r.att, r.att.Attr);
    o.I("pointCol", r.att.Col);
    if (widths) o.I("Wid", r.att.Wid);
    o.R("px", r.px);
    o.R("py", r.py);
    return o;
}
inline TObj Project(int kind, const TJwwEntMark& r, bool widths) {
    TObj o{kind, {}};
    o.Layer(r.att, r.att.Attr);
    o.I("pointCol", r.att.Col);
    if (widths) o.I("Wid", r.att.Wid);
    for (double v : {r.px, r.py, r.bai, r.ang}) o.R("mark", v);
    o.I("cod", r.cod);
    return o;
}
inline TObj Project(int kind, const TJwwEntDim& r, bool widths) {
    TObj o{kind, {}};
    o.Layer(r.att, r.lin.att.Attr);
    o.LineAttr(r.lin.att, widths);
    for (double v : {r.lin.x1, r.lin.y1, r.lin.x2, r.lin.y2}) o.R("line", v);
    o.TextStyle(r.txt);
    if (IsBlankText(r.txt.st)) {
        // A blank text is sent as the measured length and read back as that text.
        o.S("st", MeasuredLengthText(r.lin.x1, r.lin.y1, r.lin.x2, r.lin.y2));
    } else {
        o.S("st", r.txt.st);
    }
    return o;
}
inline TObj Project(int kind, const TJwwEntBlk&, bool) {
    return TObj{kind, {}};
}
inline TObj Project(int kind, const TJwwEntSld2& r, bool widths) {
    TObj o{kind, {}};
    o.Layer(r.att, r.att.Attr);
    o.SolidColour(r.att, r.Color);
    if (widths) o.I("Wid", r.att.Wid);
    for (double v : {r.x1, r.y1, r.x2, r.y2}) o.R("xy", v);
    return o;
}
inline TObj Project(int kind, const TJwwEntSld3& r, bool) {
    TObj o{kind, {}};
    o.Layer(r.att, r.att.Attr);
    o.SolidColour(r.att, r.Color);
    for (double v : {r.x1, r.y1, r.x2, r.y2, r.x3, r.y3}) o.R("xy", v);
    return o;
}
inline TObj Project(int kind, const TJwwEntSld4& r, bool) {
    TObj o{kind, {}};
    o.Layer(r.att, r.att.Attr);
    o.SolidColour(r.att, r.Color);
    for (double v : {r.x1, r.y1, r.x2, r.y2, r.x3, r.y3, r.x4, r.y4}) o.R("xy", v);
    return o;
}
inline TObj Project(int kind, const TJwwEntSldC& r, bool widths) {
    TObj o{kind, {}};
    o.Layer(r.att, r.att.Attr);
    o.SolidColour(r.att, r.Color);
    if (widths && kind == EntKindSolidD) o.I("Wid", r.att.Wid);
    for (double v : {r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da}) o.R("sc", v);
    o.I("fl", r.fl);
    return o;
}
inline TObj Project(int kind, const TJwwEntSldD& r, bool) {
    TObj o{kind, {}};
    o.Layer(r.att, r.att.Attr);
    o.SolidColour(r.att, r.Color);
    for (double v : {r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.ri}) o.R("so", v);
    return o;
}

// ---------------------------------------------------------------- the expected objects

// A three- or four-point solid as the reader makes it of the line that sends it: its corners as
// written to 15 digits and read back, merged where the reader merges them.
inline TObj SolidAsRead(const TJwwEntAttr& att, int color, bool widths, std::vector<double> p) {
    const int n = static_cast<int>(p.size() / 2);
    double x[4] = {}, y[4] = {};
    for (int k = 0; k < n; ++k) {
        x[k] = TextToFloat(FloatToText(p[2 * static_cast<size_t>(k)]));
        y[k] = TextToFloat(FloatToText(p[2 * static_cast<size_t>(k) + 1]));
    }
    const TCorners keep = ReadSolidCorners(x, y, n);
    TObj o{EntKindSolid2 + keep.n - 2, {}};
    o.Layer(att, att.Attr);
    o.SolidColour(att, color);
    // a merged solid of two corners has a width, but no width was sent for it
    if (keep.n == 2 && widths) o.f.push_back({TField::Any, "Wid", 0, 0, {}});
    for (int j = 0; j < keep.n; ++j) {
        const auto k = static_cast<size_t>(keep.at[static_cast<size_t>(j)]);
        o.R("xy", p[2 * k]);
        o.R("xy", p[2 * k + 1]);
    }
    return o;
}

// The writer's corrections, applied to a copy of a record of the original store.
struct TCorrect {
    const TJGdata& g;

    void Attr(TJwwEntAttr& a) const {
        a.Wid = ValidWidth(a.Wid, g.CurWid);
        a.Attr = SentAttrBits(a.Attr);
    }
    void Text(TJwwEntText& t) const {
        t.cc = ValidTextCode(t.cc);
        const TTextStyle s = ValidTextStyle({t.cn, t.mw, t.mh, t.md, t.att.Col},
                                            {g.CurMjs, g.CurMjsW, g.CurMjsH, g.CurMjsD, g.CurMjsC});
        t.cn = s.mjs, t.mw = s.mw, t.mh = s.mh, t.md = s.md, t.att.Col = s.col;
        t.fo = FontOrCurrent(t.fo, g.CurFont);
    }
    template <class S>
    void SolidColour(S& s) const {
        if (s.att.Col == 10) s.Color = ValidSolidColour(s.Color);
    }

    void operator()(TJwwEntLine& r) const { Attr(r.att); }
    void operator()(TJwwEntCircle& r) const { Attr(r.att); }
    void operator()(TJwwEntArc& r) const { Attr(r.att); }
    void operator()(TJwwEntText& r) const {
        Attr(r.att);
        r.no = ValidTextKind(r.no);
        Text(r);
    }
    void operator()(TJwwEntPnt& r) const { Attr(r.att); }
    void operator()(TJwwEntMark& r) const {
        Attr(r.att);
        r.cod = ValidMarkerCode(r.cod);
        r.bai = ValidMarkerSize(r.bai);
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

// The objects that reading the command file of g should give, in order.
inline std::vector<TObj> Expect(const TJGdata& g) {
    std::vector<TObj> out;
    const TCorrect correct{g};
    for (int i = 0; i < g.EntN; ++i) {
        WithRecord(g, g.EntNo[static_cast<size_t>(i)], [&](int kind, const auto& rec) {
            auto r = rec;
            correct(r);
            // The dimension's own bits: the plain line of the dimension takes them and resets
            // them before its "cs" record, so they come back on the line's block.
            if constexpr (std::is_same_v<decltype(r), TJwwEntDim>) r.lin.att.Attr = r.att.Attr;
            if (kind == EntKindBlock) return; // no command form: no line, no bits
            // An object the writer drops sends no "z" lines either.
            if (Dropped(kind, r)) return;
            if constexpr (std::is_same_v<decltype(r), TJwwEntSld4>) {
                // A four-point solid with a repeated corner is sent as the three that are left.
                const TSolidCorners c = FoldSolid4(r.x1, r.y1, r.x2, r.y2, r.x3, r.y3, r.x4, r.y4);
                const std::span<const double> kept = c.Coordinates();
                out.push_back(SolidAsRead(r.att, r.Color, g.WidF, {kept.begin(), kept.end()}));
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

// Turns g into the store its command file carries: the objects the writer drops taken out, with
// their bits. (In place: a copy of a store costs more than the rest of a round trip.)
inline void Carry(TJGdata& c) {
    for (int i = 0; i < c.EntN; ++i) {
        TJwwEntNo& e = c.EntNo[static_cast<size_t>(i)];
        bool dropped = false;
        int* bits = nullptr;
        WithRecord(c, e, [&](int kind, const auto& rec) {
            dropped = kind != EntKindBlock && Dropped(kind, rec);
            bits = const_cast<int*>(&rec.att.Attr);
        });
        if (bits == nullptr || e.yn == EntKindBlock) continue;
        if (dropped)
            e.yn = EntKindNone;
        else
            *bits = SentAttrBits(*bits);
    }
}

inline std::vector<TObj> Objects(const TJGdata& g, bool widths) {
    std::vector<TObj> out;
    for (int i = 0; i < g.EntN; ++i)
        WithRecord(g, g.EntNo[static_cast<size_t>(i)],
                   [&](int kind, const auto& rec) { out.push_back(Project(kind, rec, widths)); });
    return out;
}

// Empty when got is what the command lines should bring back of want, else what differs.
inline std::string Compare(const TObj& want, const TObj& got) {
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

} // namespace k802::roundtrip
