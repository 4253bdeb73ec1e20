// The attribute commands, sent only when a value differs from the one sent last, and the entity
// commands, which leave out degenerate objects.
//
// Every command runs under Guarded, and every attribute command records what it sent only after
// the line is in the buffer, so a command cut short by running out of memory leaves the memory
// matching the buffer.
#include "exchange/CommandLine.h"
#include "exchange/EntityRules.h"
#include "exchange/Guard.h"
#include "exchange/JwwGaibu.h"

#include "util/MyFunc.h"

#include <initializer_list>
#include <span>
#include <string_view>

namespace k802 {

using command::PutLine;
using command::TComposer;

namespace {

// The shape of the attribute commands: nothing when value is the one sent last and no resend is
// due; otherwise the keyword and what add puts after it, with value recorded as sent only once
// that line is stored. True when the line went out.
template <class T, class V, size_t N, class Add>
bool SendOnChange(TJGdata& jg, bool& due, T& sent, const V& value, const char (&keyword)[N],
                  Add add) {
    if (!due && value == sent) return false;
    TComposer line(keyword);
    add(line);
    PutLine(jg, line);
    sent = value;
    due = false;
    return true;
}

// An entity line: the keyword (none for a plain line) and the numbers, and a code after them for
// the kinds that take one.
template <size_t N>
void SendNumbers(TJGdata& jg, const char (&keyword)[N], std::span<const double> values) {
    TComposer line(keyword);
    for (const double v : values) line.Real(v);
    PutLine(jg, line);
}

template <size_t N>
void SendNumbers(TJGdata& jg, const char (&keyword)[N], std::initializer_list<double> values) {
    SendNumbers(jg, keyword, std::span<const double>(values.begin(), values.size()));
}

template <size_t N>
void SendNumbers(TJGdata& jg, const char (&keyword)[N], std::initializer_list<double> values,
                 int code) {
    TComposer line(keyword);
    for (const double v : values) line.Real(v);
    line.Int(code);
    PutLine(jg, line);
}

} // namespace

// ---------------------------------------------------------------- attribute commands

void TJGdata::S_LGrp(int lgrp) {
    Guarded(*this, [&] {
        // The host treats a layer number as relative to the group: after a new group the layer
        // has to be sent again, even if its number is the same.
        if (SendOnChange(*this, w_FlgLGrp, w_LGrp, lgrp, "lg",
                         [&](TComposer& line) { line.Hex(lgrp); }))
            w_FlgLay = true;
    });
}

void TJGdata::S_Lay(int lay) {
    Guarded(*this, [&] {
        SendOnChange(*this, w_FlgLay, w_Lay, lay, "ly", [&](TComposer& line) { line.Hex(lay); });
    });
}

void TJGdata::S_Col(int col, int mode) {
    Guarded(*this, [&] {
        if (mode == 1) col = GetColorItems(col);
        if (SendOnChange(*this, w_FlgCol, w_Col, col, "lc",
                         [&](TComposer& line) { line.Glued(col); }))
            w_FlgSCol = false;
    });
}

void TJGdata::S_Ltp(int ltp, int mode) {
    Guarded(*this, [&] {
        if (mode == 1) ltp = GetLtypeItems(ltp);
        SendOnChange(*this, w_FlgLtp, w_Ltp, ltp, "lt", [&](TComposer& line) { line.Glued(ltp); });
    });
}

void TJGdata::S_Wid(int wid) {
    Guarded(*this, [&] {
        // A host that sent no width gets none back: its drawing may not know widths at all.
        if (!WidF) return;
        wid = ValidWidth(wid, CurWid);
        SendOnChange(*this, w_FlgWid, w_Wid, wid, "lw", [&](TComposer& line) { line.Glued(wid); });
    });
}

void TJGdata::S_Mjs(int mjs, double mw, double mh, double md, int col, int mode) {
    Guarded(*this, [&] {
        if (mode == 1) col = GetColorItems(col);
        const TTextStyle s =
            ValidTextStyle({mjs, mw, mh, md, col}, {CurMjs, CurMjsW, CurMjsH, CurMjsD, CurMjsC});
        const bool sizesDiffer =
            s.mjs == 0 && (s.mw != w_MjsW || s.mh != w_MjsH || s.md != w_MjsD || s.col != w_MjsC);
        if (!w_FlgMjs && s.mjs == w_Mjs && !sizesDiffer) return;
        TComposer line("cn");
        if (s.mjs == 0) {
            line.Add('0');
            for (const double v : {s.mw, s.mh, s.md, static_cast<double>(s.col)}) line.Real(v);
            PutLine(*this, line);
            w_MjsW = s.mw, w_MjsH = s.mh, w_MjsD = s.md, w_MjsC = s.col;
        } else {
            // Styles 1..10 take their sizes and colour from the host's own style table. (A current
            // style outside 0..10 read from the exchange file is passed on in the same form.)
            line.Glued(s.mjs);
            PutLine(*this, line);
        }
        w_Mjs = s.mjs;
        w_FlgMjs = false;
    });
}

void TJGdata::S_Mbs(int mbs) {
    Guarded(*this, [&] {
        mbs = ValidTextCode(mbs);
        SendOnChange(*this, w_FlgMbs, w_Mbs, mbs, "cc", [&](TComposer& line) { line.Glued(mbs); });
    });
}

void TJGdata::S_Font(const std::u16string& fnt) {
    Guarded(*this, [&] {
        // The quote turns the host's token separator off, so a font name may hold blanks.
        const std::u16string& font = FontOrCurrent(fnt, CurFont);
        SendOnChange(*this, w_FlgFont, w_Font, font, "cn\"$",
                     [&](TComposer& line) { line.Add(font); });
    });
}

void TJGdata::S_PCol(int col, int mode) {
    Guarded(*this, [&] {
        if (mode == 1) col = GetColorItems(col);
        SendOnChange(*this, w_FlgPCol, w_PtCol, col, "pn",
                     [&](TComposer& line) { line.Glued(col); });
    });
}

void TJGdata::S_SCol(int col) {
    Guarded(*this, [&] {
        col = ValidSolidColour(col);
        // "lc10 c" sets the line colour to 10 as well, so it is due whenever another line colour
        // was sent last, even when the RGB value is unchanged.
        if (!w_FlgCol && w_Col == 10 && !w_FlgSCol && col == w_SlCol) return;
        TComposer line("lc10");
        line.Int(col);
        PutLine(*this, line);
        w_SlCol = col;
        w_FlgSCol = false;
        w_Col = 10;
        w_FlgCol = false;
    });
}

// The line of S_SCol, but with only the solid colour tested and recorded: the line colour memory is
// left alone although the host's line colour is 10 afterwards. Callers set a solid's colour with it
// between objects whose line colour they send themselves, and their next S_Col is then written or
// suppressed against what they sent, as it always has been.
void TJGdata::S_SColRGB(int r, int g, int b) {
    Guarded(*this, [&] {
        const int c = SolidColourOf(r, g, b);
        SendOnChange(*this, w_FlgSCol, w_SlCol, c, "lc10", [&](TComposer& line) { line.Int(c); });
    });
}

void TJGdata::S_Attr(int att) {
    Guarded(*this, [&] {
        const int bits = SentAttrBits(att);
        if (bits == 0) return;
        static constexpr std::string_view lines[] = {"z1", "z2", "z3", "z4", "z5"};
        for (int k = 0; k < 5; ++k)
            if ((bits >> k & 1) != 0) PutLine(*this, lines[k]);
    });
}

void TJGdata::S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5) {
    S_Attr(int{at1} | int{at2} << 1 | int{at3} << 2 | int{at4} << 3 | int{at5} << 4);
}

void TJGdata::S_Attr(int at1, int at2, int at3, int at4, int at5) {
    S_Attr(at1 != 0, at2 != 0, at3 != 0, at4 != 0, at5 != 0);
}

void TJGdata::S_Area() {
    Guarded(*this, [&] { SendNumbers(*this, "hn", {AreaX1, AreaY1, AreaX2, AreaY2}); });
}

// ---------------------------------------------------------------- entity commands

void TJGdata::S_Line(double x1, double y1, double x2, double y2) {
    Guarded(*this, [&] {
        if (!DrawsLine(x1, y1, x2, y2)) return;
        SendNumbers(*this, "", {x1, y1, x2, y2});
    });
}

void TJGdata::S_Ten(double x, double y) {
    Guarded(*this, [&] { SendNumbers(*this, "pt", {x, y}); });
}

void TJGdata::S_Mark(double x, double y, double bai, double ang, int cod) {
    Guarded(*this, [&] {
        cod = ValidMarkerCode(cod);
        bai = ValidMarkerSize(bai);
        SendNumbers(*this, "pt", {x, y, bai, ang}, cod);
    });
}

void TJGdata::S_Circle(double x, double y, double r) {
    Guarded(*this, [&] {
        if (!DrawsCircle(r)) return;
        SendNumbers(*this, "ci", {x, y, r});
    });
}

void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
    Guarded(*this, [&] {
        if (!DrawsArc(r, h)) return;
        SendNumbers(*this, "ci", {x, y, r, sa, ea, h, ka});
    });
}

void TJGdata::S_Text(int no, double x1, double y1, double x2, double y2, const std::u16string& m) {
    Guarded(*this, [&] {
        static constexpr std::string_view keywords[] = {"ch", "cv", "cs", "cr", "co",
                                                        "cp", "ct", "ck", "cz", "c2"};
        if (!DrawsText(x2, y2, m)) return;
        TComposer line(keywords[ValidTextKind(no)]);
        line.Real(x1);
        line.Real(y1);
        line.Real(x2);
        line.Real(y2);
        line.TextToken(m);
        PutLine(*this, line);
    });
}

void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, const std::u16string& m) {
    Guarded(*this, [&] {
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
        PutLine(*this, std::string_view("msg"));
        PutLine(*this, dimLine);
        PutLine(*this, text);
    });
}

void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {
    Guarded(*this, [&] {
        if (!DrawsLine(x1, y1, x2, y2)) return;
        SendNumbers(*this, "sl", {x1, y1, x2, y2});
    });
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
    Guarded(*this, [&] {
        if (!DrawsSolid3(x1, y1, x2, y2, x3, y3)) return;
        SendNumbers(*this, "sl", {x1, y1, x2, y2, x3, y3});
    });
}

void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
    Guarded(*this, [&] {
        const TSolidCorners c = FoldSolid4(x1, y1, x2, y2, x3, y3, x4, y4);
        if (c.n != 0) SendNumbers(*this, "sl", c.Coordinates());
    });
}

void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                       int cod) {
    Guarded(*this, [&] {
        if (!DrawsSolidC(r, h, cod)) return;
        SendNumbers(*this, "sc", {x, y, r, h, ka, sa, da}, cod);
    });
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                       int cod) {
    Guarded(*this, [&] {
        if (!DrawsSolidD(r, h, cod)) return;
        SendNumbers(*this, "se", {x, y, r, h, ka, sa, da}, cod);
    });
}

void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
    Guarded(*this, [&] {
        if (!DrawsRing(r, h, ri)) return;
        SendNumbers(*this, "so", {x, y, r, h, ka, sa, da, ri});
    });
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
    Guarded(*this, [&] {
        if (!DrawsRing(r, h, ri)) return;
        SendNumbers(*this, "sg", {x, y, r, h, ka, sa, da, ri});
    });
}

void TJGdata::S_PLineStart() {
    Guarded(*this, [&] { PutLine(*this, std::string_view("pl")); });
}

void TJGdata::S_PLineEnd() {
    Guarded(*this, [&] { PutLine(*this, std::string_view("#")); });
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
    Guarded(*this, [&] {
        const size_t n = std::min(static_cast<size_t>(std::max(t_PLineN, 0)), t_PLine.size());
        if (n == 0) return;
        if (n == 1) return S_Line(t_PLine[0].x1, t_PLine[0].y1, t_PLine[0].x2, t_PLine[0].y2);
        S_PLineStart();
        for (size_t i = 0; i < n; ++i)
            S_Line(t_PLine[i].x1, t_PLine[i].y1, t_PLine[i].x2, t_PLine[i].y2);
        S_PLineEnd();
    });
}

void TJGdata::S_PLineReset() {
    t_PLineN = 0;
    std::vector<TJwwPLine>().swap(t_PLine);
}

} // namespace k802
