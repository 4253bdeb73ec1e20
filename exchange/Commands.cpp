// The attribute commands, sent only when a value differs from the one sent last, the entity
// commands, which leave out degenerate objects, and the per-kind emitters of the re-emission, which
// send an object's attributes and then the object: once, in the emitter, and as the store's own
// commands, which run the emitter on the store's memory and buffer.
//
// Every command of the store runs under Guarded, and every attribute command records what it sent
// only after the line is in the buffer, so a command cut short by running out of memory leaves the
// memory matching the buffer.
#include "exchange/CommandLine.h"
#include "exchange/Emitter.h"
#include "exchange/EntityRules.h"
#include "exchange/Guard.h"
#include "exchange/JwwGaibu.h"

#include "util/MyFunc.h"

#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace k802 {

using command::PutLine;
using command::TComposer;
using command::TEmitter;

namespace command {

// ---------------------------------------------------------------- the shapes of the lines

// The shape of the attribute commands: nothing when value is the one sent last and no resend is
// due; otherwise the keyword and what add puts after it, with value recorded as sent only once
// that line is stored. True when the line went out.
template <class Sink>
template <class T, class V, size_t N, class Add>
bool TEmitter<Sink>::SendOnChange(bool& due, T& sent, const V& value, const char (&keyword)[N],
                                  Add add) {
    if (!due && value == sent) return false;
    if constexpr (Sink::kLines) {
        TComposer line(keyword);
        add(line);
        out_(line);
    }
    sent = value;
    due = false;
    return true;
}

// An entity line: the keyword (none for a plain line) and the numbers, and a code after them for
// the kinds that take one.
template <class Sink>
template <size_t N>
void TEmitter<Sink>::SendNumbers(const char (&keyword)[N], std::span<const double> values) {
    if constexpr (Sink::kLines) {
        TComposer line(keyword);
        for (const double v : values) line.Real(v);
        out_(line);
    }
}

template <class Sink>
template <size_t N>
void TEmitter<Sink>::SendNumbers(const char (&keyword)[N], std::initializer_list<double> values) {
    SendNumbers(keyword, std::span<const double>(values.begin(), values.size()));
}

template <class Sink>
template <size_t N>
void TEmitter<Sink>::SendNumbers(const char (&keyword)[N], std::initializer_list<double> values,
                                 int code) {
    if constexpr (Sink::kLines) {
        TComposer line(keyword);
        for (const double v : values) line.Real(v);
        line.Int(code);
        out_(line);
    }
}

// ---------------------------------------------------------------- attribute commands

template <class Sink>
void TEmitter<Sink>::S_LGrp(int lgrp) {
    // The host treats a layer number as relative to the group: after a new group the layer has to
    // be sent again, even if its number is the same.
    if (SendOnChange(m_.w_FlgLGrp, m_.w_LGrp, lgrp, "lg", [&](TComposer& line) { line.Hex(lgrp); }))
        m_.w_FlgLay = true;
}

template <class Sink>
void TEmitter<Sink>::S_Lay(int lay) {
    SendOnChange(m_.w_FlgLay, m_.w_Lay, lay, "ly", [&](TComposer& line) { line.Hex(lay); });
}

template <class Sink>
void TEmitter<Sink>::S_Col(int col, int mode) {
    if (mode == 1) col = g_.GetColorItems(col);
    if (SendOnChange(m_.w_FlgCol, m_.w_Col, col, "lc", [&](TComposer& line) { line.Glued(col); }))
        m_.w_FlgSCol = false;
}

template <class Sink>
void TEmitter<Sink>::S_Ltp(int ltp, int mode) {
    if (mode == 1) ltp = g_.GetLtypeItems(ltp);
    SendOnChange(m_.w_FlgLtp, m_.w_Ltp, ltp, "lt", [&](TComposer& line) { line.Glued(ltp); });
}

template <class Sink>
void TEmitter<Sink>::S_Wid(int wid) {
    // A host that sent no width gets none back: its drawing may not know widths at all.
    if (!g_.WidF) return;
    wid = ValidWidth(wid, g_.CurWid);
    SendOnChange(m_.w_FlgWid, m_.w_Wid, wid, "lw", [&](TComposer& line) { line.Glued(wid); });
}

template <class Sink>
void TEmitter<Sink>::S_Mjs(int mjs, double mw, double mh, double md, int col, int mode) {
    if (mode == 1) col = g_.GetColorItems(col);
    const TTextStyle s = ValidTextStyle(
        {mjs, mw, mh, md, col}, {g_.CurMjs, g_.CurMjsW, g_.CurMjsH, g_.CurMjsD, g_.CurMjsC});
    const bool sizesDiffer = s.mjs == 0 && (s.mw != m_.w_MjsW || s.mh != m_.w_MjsH ||
                                            s.md != m_.w_MjsD || s.col != m_.w_MjsC);
    if (!m_.w_FlgMjs && s.mjs == m_.w_Mjs && !sizesDiffer) return;
    if (s.mjs == 0) {
        if constexpr (Sink::kLines) {
            TComposer line("cn");
            line.Add('0');
            for (const double v : {s.mw, s.mh, s.md, static_cast<double>(s.col)}) line.Real(v);
            out_(line);
        }
        m_.w_MjsW = s.mw, m_.w_MjsH = s.mh, m_.w_MjsD = s.md, m_.w_MjsC = s.col;
    } else if constexpr (Sink::kLines) {
        // Styles 1..10 take their sizes and colour from the host's own style table. (A current
        // style outside 0..10 read from the exchange file is passed on in the same form.)
        TComposer line("cn");
        line.Glued(s.mjs);
        out_(line);
    }
    m_.w_Mjs = s.mjs;
    m_.w_FlgMjs = false;
}

template <class Sink>
void TEmitter<Sink>::S_Mbs(int mbs) {
    mbs = ValidTextCode(mbs);
    SendOnChange(m_.w_FlgMbs, m_.w_Mbs, mbs, "cc", [&](TComposer& line) { line.Glued(mbs); });
}

template <class Sink>
void TEmitter<Sink>::S_Font(const std::u16string& fnt) {
    // The quote turns the host's token separator off, so a font name may hold blanks.
    const std::u16string& font = FontOrCurrent(fnt, g_.CurFont);
    SendOnChange(m_.w_FlgFont, m_.w_Font, font, "cn\"$", [&](TComposer& line) { line.Add(font); });
}

template <class Sink>
void TEmitter<Sink>::S_Font(const TSharedText& fnt) {
    const std::u16string& font = FontOrCurrent(fnt.str(), g_.CurFont);
    if (&font != &fnt.str()) return S_Font(font);
    SendOnChange(m_.w_FlgFont, m_.w_Font, fnt, "cn\"$", [&](TComposer& line) { line.Add(font); });
}

template <class Sink>
void TEmitter<Sink>::S_PCol(int col, int mode) {
    if (mode == 1) col = g_.GetColorItems(col);
    SendOnChange(m_.w_FlgPCol, m_.w_PtCol, col, "pn", [&](TComposer& line) { line.Glued(col); });
}

template <class Sink>
void TEmitter<Sink>::S_SCol(int col) {
    col = ValidSolidColour(col);
    // "lc10 c" sets the line colour to 10 as well, so it is due whenever another line colour was
    // sent last, even when the RGB value is unchanged.
    if (!m_.w_FlgCol && m_.w_Col == 10 && !m_.w_FlgSCol && col == m_.w_SlCol) return;
    if constexpr (Sink::kLines) {
        TComposer line("lc10");
        line.Int(col);
        out_(line);
    }
    m_.w_SlCol = col;
    m_.w_FlgSCol = false;
    m_.w_Col = 10;
    m_.w_FlgCol = false;
}

// The line of S_SCol, but with only the solid colour tested and recorded: the line colour memory is
// left alone although the host's line colour is 10 afterwards. Callers set a solid's colour with it
// between objects whose line colour they send themselves, and their next S_Col is then written or
// suppressed against what they sent, as it always has been.
template <class Sink>
void TEmitter<Sink>::S_SColRGB(int r, int g, int b) {
    const int c = SolidColourOf(r, g, b);
    SendOnChange(m_.w_FlgSCol, m_.w_SlCol, c, "lc10", [&](TComposer& line) { line.Int(c); });
}

template <class Sink>
void TEmitter<Sink>::S_Attr(int att) {
    if constexpr (Sink::kLines) {
        const int bits = SentAttrBits(att);
        if (bits == 0) return;
        static constexpr std::string_view lines[] = {"z1", "z2", "z3", "z4", "z5"};
        for (int k = 0; k < 5; ++k)
            if ((bits >> k & 1) != 0) out_(lines[k]);
    }
}

template <class Sink>
void TEmitter<Sink>::S_Area() {
    SendNumbers("hn", {g_.AreaX1, g_.AreaY1, g_.AreaX2, g_.AreaY2});
}

// ---------------------------------------------------------------- entity commands

template <class Sink>
void TEmitter<Sink>::S_Line(double x1, double y1, double x2, double y2) {
    if (!DrawsLine(x1, y1, x2, y2)) return;
    SendNumbers("", {x1, y1, x2, y2});
}

template <class Sink>
void TEmitter<Sink>::S_Ten(double x, double y) {
    SendNumbers("pt", {x, y});
}

template <class Sink>
void TEmitter<Sink>::S_Mark(double x, double y, double bai, double ang, int cod) {
    cod = ValidMarkerCode(cod);
    bai = ValidMarkerSize(bai);
    SendNumbers("pt", {x, y, bai, ang}, cod);
}

template <class Sink>
void TEmitter<Sink>::S_Circle(double x, double y, double r) {
    if (!DrawsCircle(r)) return;
    SendNumbers("ci", {x, y, r});
}

template <class Sink>
void TEmitter<Sink>::S_Arc(double x, double y, double r, double sa, double ea, double h,
                           double ka) {
    if (!DrawsArc(r, h)) return;
    SendNumbers("ci", {x, y, r, sa, ea, h, ka});
}

template <class Sink>
void TEmitter<Sink>::S_Text(int no, double x1, double y1, double x2, double y2,
                            const std::u16string& m) {
    if constexpr (Sink::kLines) {
        static constexpr std::string_view keywords[] = {"ch", "cv", "cs", "cr", "co",
                                                        "cp", "ct", "ck", "cz", "c2"};
        if (!DrawsText(x2, y2, m)) return;
        TComposer line(keywords[ValidTextKind(no)]);
        line.Real(x1);
        line.Real(y1);
        line.Real(x2);
        line.Real(y2);
        line.TextToken(m);
        out_(line);
    }
}

template <class Sink>
void TEmitter<Sink>::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                           double tx2, double ty2, const std::u16string& m) {
    if constexpr (Sink::kLines) {
        if (!DrawsDim(lx1, ly1, lx2, ly2, tx2, ty2)) return;
        TComposer text("cs");
        text.Real(tx1);
        text.Real(ty1);
        text.Real(tx2);
        text.Real(ty2);
        if (IsBlankText(m)) {
            text.TextToken(MeasuredLengthText(lx1, ly1, lx2, ly2));
        } else {
            text.TextToken(m);
        }
        TComposer dimLine;
        dimLine.Real(lx1);
        dimLine.Real(ly1);
        dimLine.Real(lx2);
        dimLine.Real(ly2);
        out_(std::string_view("msg"));
        out_(dimLine);
        out_(text);
    }
}

template <class Sink>
void TEmitter<Sink>::S_Solid2(double x1, double y1, double x2, double y2) {
    if (!DrawsLine(x1, y1, x2, y2)) return;
    SendNumbers("sl", {x1, y1, x2, y2});
}

template <class Sink>
void TEmitter<Sink>::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (!DrawsSolid3(x1, y1, x2, y2, x3, y3)) return;
    SendNumbers("sl", {x1, y1, x2, y2, x3, y3});
}

template <class Sink>
void TEmitter<Sink>::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3,
                              double x4, double y4) {
    const TSolidCorners c = FoldSolid4(x1, y1, x2, y2, x3, y3, x4, y4);
    if (c.n != 0) SendNumbers("sl", c.Coordinates());
}

template <class Sink>
void TEmitter<Sink>::S_SolidC(double x, double y, double r, double h, double ka, double sa,
                              double da, int cod) {
    if (!DrawsSolidC(r, h, cod)) return;
    SendNumbers("sc", {x, y, r, h, ka, sa, da}, cod);
}

template <class Sink>
void TEmitter<Sink>::S_SolidD(double x, double y, double r, double h, double ka, double sa,
                              double da, int cod) {
    if (!DrawsSolidD(r, h, cod)) return;
    SendNumbers("se", {x, y, r, h, ka, sa, da}, cod);
}

template <class Sink>
void TEmitter<Sink>::S_SolidO(double x, double y, double r, double h, double ka, double sa,
                              double da, double ri) {
    if (!DrawsRing(r, h, ri)) return;
    SendNumbers("so", {x, y, r, h, ka, sa, da, ri});
}

template <class Sink>
void TEmitter<Sink>::S_SolidG(double x, double y, double r, double h, double ka, double sa,
                              double da, double ri) {
    if (!DrawsRing(r, h, ri)) return;
    SendNumbers("sg", {x, y, r, h, ka, sa, da, ri});
}

template <class Sink>
void TEmitter<Sink>::S_PLineStart() {
    if constexpr (Sink::kLines) out_(std::string_view("pl"));
}

template <class Sink>
void TEmitter<Sink>::S_PLineEnd() {
    if constexpr (Sink::kLines) out_(std::string_view("#"));
}

// ---------------------------------------------------------------- the attribute steps of the
// emitters (colours and line types are codes: mode 0)

template <class Sink>
void TEmitter<Sink>::SendLayer(const TJwwEntAttr& at, const TOverrides& o) {
    S_LGrp(o.a1 >= 0 && o.a1 <= 15 ? o.a1 : at.LGrp);
    S_Lay(o.a2 >= 0 && o.a2 <= 15 ? o.a2 : at.Lay);
}

// Line colour, line type and width of lines, circles, arcs and dimension lines.
template <class Sink>
void TEmitter<Sink>::SendLineAttr(const TJwwEntAttr& at, const TOverrides& o) {
    S_Col(o.a3 == -1 ? at.Col : o.a3, 0);
    S_Ltp(o.a4 == -1 ? at.Ltp : o.a4, 0);
    S_Wid(o.a5 == -1 ? at.Wid : o.a5);
}

template <class Sink>
void TEmitter<Sink>::SendPointAttr(const TJwwEntAttr& at, const TOverrides& o) {
    S_PCol(o.a3 == -1 ? at.Col : o.a3, 0);
    S_Wid(o.a5 == -1 ? at.Wid : o.a5);
}

// A solid of colour code 10 carries its own RGB value; any other code is a plain line colour.
template <class Sink>
void TEmitter<Sink>::SendSolidColour(const TJwwEntAttr& at, int color, const TOverrides& o) {
    if (o.a3 == -1) {
        if (at.Col == 10)
            S_SCol(color);
        else
            S_Col(at.Col, 0);
    } else if (o.a3 == 10) {
        S_SCol(o.a8);
    } else {
        S_Col(o.a3, 0);
    }
}

// Text style, text code and font of a text or of a dimension's text. A text colour override
// forces the free style 0, the only style whose line carries a colour.
template <class Sink>
void TEmitter<Sink>::SendTextAttr(const TJwwEntText& t, const TOverrides& o) {
    if (o.a6 == -1)
        S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
    else
        S_Mjs(0, t.mw, t.mh, t.md, o.a6, 0);
    S_Mbs(o.a7 == -1 ? t.cc : o.a7);
    S_Font(t.fo);
}

// ---------------------------------------------------------------- the per-kind emitters

template <class Sink>
void TEmitter<Sink>::S_EntLine(int i, const TOverrides& o) {
    const TJwwEntLine* e = Rec(g_.EntLine, g_.EntLineN, i);
    if (e == nullptr) return;
    SendLayer(e->att, o);
    SendLineAttr(e->att, o);
    if (DrawsLine(e->x1, e->y1, e->x2, e->y2)) S_Attr(e->att.Attr);
    S_Line(e->x1, e->y1, e->x2, e->y2);
}

template <class Sink>
void TEmitter<Sink>::S_EntLinep(int i, int next, const TOverrides& o, int& s) {
    const TJwwEntLine* e = Rec(g_.EntLine, g_.EntLineN, i);
    if (e == nullptr) return;
    SendLayer(e->att, o);
    SendLineAttr(e->att, o);
    if (e->CrvNo > 0 && e->CrvNo != s) {
        S_PLineStart();
        s = e->CrvNo;
    }
    if (DrawsLine(e->x1, e->y1, e->x2, e->y2)) S_Attr(e->att.Attr);
    S_Line(e->x1, e->y1, e->x2, e->y2);
    if (s > 0 && next >= 0 && next < LiveEntries(g_)) {
        const TJwwEntNo& n = g_.EntNo[static_cast<size_t>(next)];
        if (n.yn == EntKindLine) {
            const TJwwEntLine* f = Rec(g_.EntLine, g_.EntLineN, n.no);
            if (f != nullptr && f->CrvNo == s) return; // the curve goes on
        }
    }
    if (s > 0) S_PLineEnd();
    s = 0;
}

template <class Sink>
void TEmitter<Sink>::S_EntCircle(int i, const TOverrides& o) {
    const TJwwEntCircle* e = Rec(g_.EntCirc, g_.EntCircN, i);
    if (e == nullptr) return;
    SendLayer(e->att, o);
    SendLineAttr(e->att, o);
    if (DrawsCircle(e->cr)) S_Attr(e->att.Attr);
    S_Circle(e->cx, e->cy, e->cr);
}

template <class Sink>
void TEmitter<Sink>::S_EntArc(int i, const TOverrides& o) {
    const TJwwEntArc* e = Rec(g_.EntArc, g_.EntArcN, i);
    if (e == nullptr) return;
    SendLayer(e->att, o);
    SendLineAttr(e->att, o);
    if (DrawsArc(e->cr, e->he)) S_Attr(e->att.Attr);
    S_Arc(e->cx, e->cy, e->cr, e->sa, e->ea, e->he, e->ka);
}

template <class Sink>
void TEmitter<Sink>::S_EntText(int i, const TOverrides& o) {
    const TJwwEntText* e = Rec(g_.EntText, g_.EntTextN, i);
    if (e == nullptr) return;
    SendLayer(e->att, o);
    SendTextAttr(*e, o);
    if (DrawsText(e->x2, e->y2, e->st)) S_Attr(e->att.Attr);
    S_Text(e->no, e->x1, e->y1, e->x2, e->y2, e->st);
}

template <class Sink>
void TEmitter<Sink>::S_EntPnt(int i, const TOverrides& o) {
    const TJwwEntPnt* e = Rec(g_.EntPnt, g_.EntPntN, i);
    if (e == nullptr) return;
    SendLayer(e->att, o);
    SendPointAttr(e->att, o);
    S_Attr(e->att.Attr);
    S_Ten(e->px, e->py);
}

template <class Sink>
void TEmitter<Sink>::S_EntMark(int i, const TOverrides& o) {
    const TJwwEntMark* e = Rec(g_.EntMark, g_.EntMarkN, i);
    if (e == nullptr) return;
    SendLayer(e->att, o);
    SendPointAttr(e->att, o);
    S_Attr(e->att.Attr);
    S_Mark(e->px, e->py, e->bai, e->ang, e->cod);
}

template <class Sink>
void TEmitter<Sink>::S_EntDim(int i, const TOverrides& o) {
    const TJwwEntDim* e = Rec(g_.EntDim, g_.EntDimN, i);
    if (e == nullptr) return;
    // Layer and attribute bits belong to the dimension, the line attributes to its line and the
    // text settings to its text.
    SendLayer(e->att, o);
    SendLineAttr(e->lin.att, o);
    SendTextAttr(e->txt, o);
    if (DrawsDim(e->lin.x1, e->lin.y1, e->lin.x2, e->lin.y2, e->txt.x2, e->txt.y2))
        S_Attr(e->att.Attr);
    S_Dim(e->lin.x1, e->lin.y1, e->lin.x2, e->lin.y2, e->txt.x1, e->txt.y1, e->txt.x2, e->txt.y2,
          e->txt.st);
}

// Of the solids only the two-point "sl" and the "se" are sent with a width: the host keeps a line
// width with these two kinds (a solid of two points is a stroke of that width), while the others
// are areas that have none.
template <class Sink>
void TEmitter<Sink>::S_EntSld2(int i, const TOverrides& o) {
    const TJwwEntSld2* e = Rec(g_.EntSld2, g_.EntSld2N, i);
    if (e == nullptr) return;
    SendLayer(e->att, o);
    SendSolidColour(e->att, e->Color, o);
    S_Wid(o.a5 == -1 ? e->att.Wid : o.a5);
    if (DrawsLine(e->x1, e->y1, e->x2, e->y2)) S_Attr(e->att.Attr);
    S_Solid2(e->x1, e->y1, e->x2, e->y2);
}

template <class Sink>
void TEmitter<Sink>::S_EntSld3(int i, const TOverrides& o) {
    const TJwwEntSld3* e = Rec(g_.EntSld3, g_.EntSld3N, i);
    if (e == nullptr) return;
    SendLayer(e->att, o);
    SendSolidColour(e->att, e->Color, o);
    if (DrawsSolid3(e->x1, e->y1, e->x2, e->y2, e->x3, e->y3)) S_Attr(e->att.Attr);
    S_Solid3(e->x1, e->y1, e->x2, e->y2, e->x3, e->y3);
}

template <class Sink>
void TEmitter<Sink>::S_EntSld4(int i, const TOverrides& o) {
    const TJwwEntSld4* e = Rec(g_.EntSld4, g_.EntSld4N, i);
    if (e == nullptr) return;
    SendLayer(e->att, o);
    SendSolidColour(e->att, e->Color, o);
    if (DrawsSolid4(e->x1, e->y1, e->x2, e->y2, e->x3, e->y3, e->x4, e->y4)) S_Attr(e->att.Attr);
    S_Solid4(e->x1, e->y1, e->x2, e->y2, e->x3, e->y3, e->x4, e->y4);
}

template <class Sink>
void TEmitter<Sink>::S_EntSldC(int i, const TOverrides& o) {
    const TJwwEntSldC* e = Rec(g_.EntSldC, g_.EntSldCN, i);
    if (e == nullptr) return;
    SendLayer(e->att, o);
    SendSolidColour(e->att, e->Color, o);
    if (DrawsSolidC(e->cr, e->he, e->fl)) S_Attr(e->att.Attr);
    S_SolidC(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->fl);
}

template <class Sink>
void TEmitter<Sink>::S_EntSldE(int i, const TOverrides& o) {
    const TJwwEntSldC* e = Rec(g_.EntSldE, g_.EntSldEN, i);
    if (e == nullptr) return;
    SendLayer(e->att, o);
    SendSolidColour(e->att, e->Color, o);
    S_Wid(o.a5 == -1 ? e->att.Wid : o.a5);
    if (DrawsSolidD(e->cr, e->he, e->fl)) S_Attr(e->att.Attr);
    S_SolidD(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->fl);
}

template <class Sink>
void TEmitter<Sink>::S_EntSldO(int i, const TOverrides& o) {
    const TJwwEntSldD* e = Rec(g_.EntSldO, g_.EntSldON, i);
    if (e == nullptr) return;
    SendLayer(e->att, o);
    SendSolidColour(e->att, e->Color, o);
    if (DrawsRing(e->cr, e->he, e->ri)) S_Attr(e->att.Attr);
    S_SolidO(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->ri);
}

template <class Sink>
void TEmitter<Sink>::S_EntSldG(int i, const TOverrides& o) {
    const TJwwEntSldD* e = Rec(g_.EntSldG, g_.EntSldGN, i);
    if (e == nullptr) return;
    SendLayer(e->att, o);
    SendSolidColour(e->att, e->Color, o);
    if (DrawsRing(e->cr, e->he, e->ri)) S_Attr(e->att.Attr);
    S_SolidG(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->ri);
}

template <class Sink>
void TEmitter<Sink>::S_EntOne(const TJwwEntNo& e, const TOverrides& o) {
    switch (e.yn) {
    case EntKindLine: return S_EntLine(e.no, o);
    case EntKindCircle: return S_EntCircle(e.no, o);
    case EntKindArc: return S_EntArc(e.no, o);
    case EntKindText: return S_EntText(e.no, o);
    case EntKindPoint: return S_EntPnt(e.no, o);
    case EntKindMark: return S_EntMark(e.no, o);
    case EntKindDim: return S_EntDim(e.no, o);
    case EntKindSolid2: return S_EntSld2(e.no, o);
    case EntKindSolid3: return S_EntSld3(e.no, o);
    case EntKindSolid4: return S_EntSld4(e.no, o);
    case EntKindSolidC: return S_EntSldC(e.no, o);
    case EntKindSolidD: return S_EntSldE(e.no, o);
    case EntKindSolidO: return S_EntSldO(e.no, o);
    case EntKindSolidG: return S_EntSldG(e.no, o);
    default: return; // kind 0 (taken out), block insertions, unknown kinds
    }
}

template class TEmitter<TStoreSink>;
template class TEmitter<TNoLines>;
template class TEmitter<TPieceSink>;

} // namespace command

// ---------------------------------------------------------------- the store's commands

namespace {

// Runs body with an emitter on the store's memory, its lines going to the store's buffer or
// stream, under Guarded; the memory goes back into the store whatever happened.
template <class Body>
void Emit(TJGdata& jg, Body body) {
    command::TSentMemory memory = command::TSentMemory::Of(jg);
    const command::TStoreSink sink{jg};
    TEmitter<command::TStoreSink> emitter(jg, memory, sink);
    Guarded(jg, [&] { body(emitter); });
    memory.Into(jg);
}

} // namespace

void TJGdata::S_LGrp(int lgrp) {
    Emit(*this, [&](auto& e) { e.S_LGrp(lgrp); });
}

void TJGdata::S_Lay(int lay) {
    Emit(*this, [&](auto& e) { e.S_Lay(lay); });
}

void TJGdata::S_Col(int col, int mode) {
    Emit(*this, [&](auto& e) { e.S_Col(col, mode); });
}

void TJGdata::S_Ltp(int ltp, int mode) {
    Emit(*this, [&](auto& e) { e.S_Ltp(ltp, mode); });
}

void TJGdata::S_Wid(int wid) {
    Emit(*this, [&](auto& e) { e.S_Wid(wid); });
}

void TJGdata::S_Mjs(int mjs, double mw, double mh, double md, int col, int mode) {
    Emit(*this, [&](auto& e) { e.S_Mjs(mjs, mw, mh, md, col, mode); });
}

void TJGdata::S_Mbs(int mbs) {
    Emit(*this, [&](auto& e) { e.S_Mbs(mbs); });
}

void TJGdata::S_Font(const std::u16string& fnt) {
    Emit(*this, [&](auto& e) { e.S_Font(fnt); });
}

void TJGdata::S_PCol(int col, int mode) {
    Emit(*this, [&](auto& e) { e.S_PCol(col, mode); });
}

void TJGdata::S_SCol(int col) {
    Emit(*this, [&](auto& e) { e.S_SCol(col); });
}

void TJGdata::S_SColRGB(int r, int g, int b) {
    Emit(*this, [&](auto& e) { e.S_SColRGB(r, g, b); });
}

void TJGdata::S_Attr(int att) {
    Emit(*this, [&](auto& e) { e.S_Attr(att); });
}

void TJGdata::S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5) {
    S_Attr(int{at1} | int{at2} << 1 | int{at3} << 2 | int{at4} << 3 | int{at5} << 4);
}

void TJGdata::S_Attr(int at1, int at2, int at3, int at4, int at5) {
    S_Attr(at1 != 0, at2 != 0, at3 != 0, at4 != 0, at5 != 0);
}

void TJGdata::S_Area() {
    Emit(*this, [&](auto& e) { e.S_Area(); });
}

void TJGdata::S_Line(double x1, double y1, double x2, double y2) {
    Emit(*this, [&](auto& e) { e.S_Line(x1, y1, x2, y2); });
}

void TJGdata::S_Ten(double x, double y) {
    Emit(*this, [&](auto& e) { e.S_Ten(x, y); });
}

void TJGdata::S_Mark(double x, double y, double bai, double ang, int cod) {
    Emit(*this, [&](auto& e) { e.S_Mark(x, y, bai, ang, cod); });
}

void TJGdata::S_Circle(double x, double y, double r) {
    Emit(*this, [&](auto& e) { e.S_Circle(x, y, r); });
}

void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
    Emit(*this, [&](auto& e) { e.S_Arc(x, y, r, sa, ea, h, ka); });
}

void TJGdata::S_Text(int no, double x1, double y1, double x2, double y2, const std::u16string& m) {
    Emit(*this, [&](auto& e) { e.S_Text(no, x1, y1, x2, y2, m); });
}

void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, const std::u16string& m) {
    Emit(*this, [&](auto& e) { e.S_Dim(lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, m); });
}

void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {
    Emit(*this, [&](auto& e) { e.S_Solid2(x1, y1, x2, y2); });
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
    Emit(*this, [&](auto& e) { e.S_Solid3(x1, y1, x2, y2, x3, y3); });
}

void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
    Emit(*this, [&](auto& e) { e.S_Solid4(x1, y1, x2, y2, x3, y3, x4, y4); });
}

void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                       int cod) {
    Emit(*this, [&](auto& e) { e.S_SolidC(x, y, r, h, ka, sa, da, cod); });
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                       int cod) {
    Emit(*this, [&](auto& e) { e.S_SolidD(x, y, r, h, ka, sa, da, cod); });
}

void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
    Emit(*this, [&](auto& e) { e.S_SolidO(x, y, r, h, ka, sa, da, ri); });
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
    Emit(*this, [&](auto& e) { e.S_SolidG(x, y, r, h, ka, sa, da, ri); });
}

void TJGdata::S_PLineStart() {
    Emit(*this, [&](auto& e) { e.S_PLineStart(); });
}

void TJGdata::S_PLineEnd() {
    Emit(*this, [&](auto& e) { e.S_PLineEnd(); });
}

void TJGdata::S_PLineSet(double px1, double py1, double px2, double py2) {
    Guarded(*this, [&] {
        const int n = std::max(t_PLineN, 0) + 1;
        t_PLine.resize(static_cast<size_t>(n));
        t_PLine.back() = TJwwPLine{px1, py1, px2, py2};
        t_PLineN = n;
    });
}

void TJGdata::S_PLine() {
    Emit(*this, [&](auto& e) {
        const size_t n = std::min(static_cast<size_t>(std::max(t_PLineN, 0)), t_PLine.size());
        if (n == 0) return;
        if (n == 1) return e.S_Line(t_PLine[0].x1, t_PLine[0].y1, t_PLine[0].x2, t_PLine[0].y2);
        e.S_PLineStart();
        for (size_t i = 0; i < n; ++i)
            e.S_Line(t_PLine[i].x1, t_PLine[i].y1, t_PLine[i].x2, t_PLine[i].y2);
        e.S_PLineEnd();
    });
}

void TJGdata::S_PLineReset() {
    t_PLineN = 0;
    std::vector<TJwwPLine>().swap(t_PLine);
}

} // namespace k802
