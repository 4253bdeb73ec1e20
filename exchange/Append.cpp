// Appending entities from code: the setters of the working attributes and the appenders, each in
// a plain form (working attributes) and an explicit form (an attribute block of the caller's).
#include "exchange/JwwGaibu.h"

#include "exchange/EntityRules.h"
#include "exchange/Guard.h"

#include "util/MyFunc.h"

#include <cmath>
#include <utility>

namespace k802 {

namespace {

// The explicit form: runs the plain form, then puts at over the record it stored. A refused
// entity leaves the count as it was, and then there is nothing to overwrite.
template <class T, class Plain>
void AppendWithAttr(const TJwwEntAttr& at, const int& count, std::vector<T>& array, Plain plain) {
    // count refers to the kind's counter member, so after plain() runs it shows whether a record
    // was added.
    const int before = count;
    plain();
    // The record at count - 1 is the one just appended, and its whole attribute block is replaced
    // by at.
    if (count > before) TJGdata::CopyEntAttr(array[static_cast<size_t>(count) - 1].att, at);
}

} // namespace

// The text code and style number come from the working attributes. Styles 1..10 take width,
// height, spacing and colour from the Mojisyu table; for example, w_Mjs 3 reads Mojisyu[3]. Any
// other style number, such as 0 or 11, uses the working free size and colour w_MjsW, w_MjsH,
// w_MjsD and w_MjsC.
void TJGdata::SetTextStyle(TJwwEntText& t) const {
    t.cc = w_Mbs;
    t.cn = w_Mjs;
    if (w_Mjs >= 1 && w_Mjs <= 10) {
        const TJwwMojisyu& s = Mojisyu[static_cast<size_t>(w_Mjs)];
        t.mw = s.W;
        t.mh = s.H;
        t.md = s.D;
        t.att.Col = s.C;
    } else {
        t.mw = w_MjsW;
        t.mh = w_MjsH;
        t.md = w_MjsD;
        t.att.Col = w_MjsC;
    }
}

// ---- setters

void TJGdata::A_LGrp(int lgrp) {
    w_LGrp = lgrp;
}

void TJGdata::A_Lay(int lay) {
    w_Lay = lay;
}

void TJGdata::A_Col(int col, int mode) {
    // With mode 1, col is a list position. Positions 1..9 stay as they are, 12 becomes code 103,
    // and 0 or less becomes CurCol. Any other mode takes col as a code. aCol is 0 for a code
    // outside 1..9 and 101..116.
    if (mode == 1) col = GetColorItems(col);
    w_Col = col;
    aCol = GetColorDisp(col);
}

void TJGdata::A_Ltp(int ltp, int mode) {
    // With mode 1, positions 1..9 stay as they are, 10..18 move up by one (10 gives 11), and
    // higher positions move up by 12 (19 gives 31). 0 or less gives CurLtp.
    if (mode == 1) ltp = GetLtypeItems(ltp);
    w_Ltp = ltp;
}

void TJGdata::A_Wid(int wid) {
    w_Wid = ValidWidth(wid, CurWid);
}

void TJGdata::A_Mjs(int mjs, double mw, double mh, double md, int col, int mode) {
    // The colour is turned into a code before validation, so ValidTextStyle compares codes. The
    // current style values go along with the request.
    if (mode == 1) col = GetColorItems(col);
    const TTextStyle s =
        ValidTextStyle({mjs, mw, mh, md, col}, {CurMjs, CurMjsW, CurMjsH, CurMjsD, CurMjsC});
    w_MjsW = s.mw;
    w_MjsH = s.mh;
    w_MjsD = s.md;
    w_MjsC = s.col;
    w_Mjs = s.mjs;
    // aCol follows the validated colour s.col, not the colour that was asked for.
    aCol = GetColorDisp(s.col);
}

void TJGdata::A_Mbs(int mbs) {
    w_Mbs = ValidTextCode(mbs);
}

void TJGdata::A_Font(const std::u16string& fnt) {
    // Out of memory for a font name: the previous one stays in force.
    Guarded(*this, [&] { w_Font = FontOrCurrent(fnt, CurFont); });
}

void TJGdata::A_PCol(int col, int mode) {
    // The point colour takes list positions as A_Col does. It also sets aCol, so aCol holds
    // whichever of the line, text and point colours was set last.
    if (mode == 1) col = GetColorItems(col);
    w_PtCol = col;
    aCol = GetColorDisp(col);
}

void TJGdata::A_SCol(int col) {
    // A solid colour has no list-position mode, and aSCol is the screen colour of the validated
    // code.
    col = ValidSolidColour(col);
    w_SlCol = col;
    aSCol = GetColorDisp(col);
}

void TJGdata::A_SColRGB(int r, int g, int b) {
    // In the RGB form, aSCol takes the same value as w_SlCol, with no lookup in the code tables.
    w_SlCol = SolidColourOf(r, g, b);
    aSCol = w_SlCol;
}

void TJGdata::A_Attr(int att) {
    w_Attr = SentAttrBits(att);
}

// ---- appenders

void TJGdata::A_Line(double ax1, double ay1, double ax2, double ay2) {
    // A line that DrawsLine refuses is turned away before anything is stored, so EntLineN stays
    // the same and AppendWithAttr skips its overwrite.
    if (!DrawsLine(ax1, ay1, ax2, ay2)) return;
    TJwwEntLine* e = AppendEnt(EntKindLine, EntLineN, EntLine);
    // The coordinates are filled only once a record exists; a null record leaves nothing to fill.
    if (!e) return;
    e->x1 = ax1;
    e->y1 = ay1;
    e->x2 = ax2;
    e->y2 = ay2;
}

void TJGdata::A_Line(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2) {
    AppendWithAttr(at, EntLineN, EntLine, [&] { A_Line(ax1, ay1, ax2, ay2); });
}

void TJGdata::A_Ten(double ax, double ay) {
    TJwwEntPnt* e = AppendEnt(EntKindPoint, EntPntN, EntPnt);
    if (!e) return;
    // A point takes the point colour w_PtCol over the colour of its attribute block.
    e->att.Col = w_PtCol;
    e->px = ax;
    e->py = ay;
}

void TJGdata::A_Ten(TJwwEntAttr at, double ax, double ay) {
    AppendWithAttr(at, EntPntN, EntPnt, [&] { A_Ten(ax, ay); });
}

void TJGdata::A_Mark(double ax, double ay, double abai, double aang, int acod) {
    // The code and size are validated before the append, so the stored marker holds only validated
    // values. The angle is stored as given.
    acod = ValidMarkerCode(acod);
    abai = ValidMarkerSize(abai);
    TJwwEntMark* e = AppendEnt(EntKindMark, EntMarkN, EntMark);
    if (!e) return;
    e->att.Col = w_PtCol;
    e->px = ax;
    e->py = ay;
    e->bai = abai;
    e->ang = aang;
    e->cod = acod;
}

void TJGdata::A_Mark(TJwwEntAttr at, double ax, double ay, double abai, double aang, int acod) {
    AppendWithAttr(at, EntMarkN, EntMark, [&] { A_Mark(ax, ay, abai, aang, acod); });
}

void TJGdata::A_Circle(double ax, double ay, double ar) {
    // A circle whose radius StoresRadius refuses stores no record.
    if (!StoresRadius(ar)) return;
    TJwwEntCircle* e = AppendEnt(EntKindCircle, EntCircN, EntCirc);
    if (!e) return;
    e->cx = ax;
    e->cy = ay;
    e->cr = ar;
}

void TJGdata::A_Circle(TJwwEntAttr at, double ax, double ay, double ar) {
    AppendWithAttr(at, EntCircN, EntCirc, [&] { A_Circle(ax, ay, ar); });
}

void TJGdata::A_Arc(double ax, double ay, double ar, double asa, double aea, double ah,
                    double aka) {
    if (!StoresRadius(ar)) return;
    // Only the flatness is adjusted before storing; the centre, radius and both angles are stored
    // as given.
    ah = StoredFlatness(ah);
    TJwwEntArc* e = AppendEnt(EntKindArc, EntArcN, EntArc);
    if (!e) return;
    e->cx = ax;
    e->cy = ay;
    e->cr = ar;
    e->sa = asa;
    e->ea = aea;
    e->he = ah;
    e->ka = aka;
}

void TJGdata::A_Arc(TJwwEntAttr at, double ax, double ay, double ar, double asa, double aea,
                    double ah, double aka) {
    AppendWithAttr(at, EntArcN, EntArc, [&] { A_Arc(ax, ay, ar, asa, aea, ah, aka); });
}

void TJGdata::A_Text(int ano, double ax1, double ay1, double ax2, double ay2,
                     const std::u16string& am) {
    // The text kind is validated first. DrawsText then judges the end point and the string.
    ano = ValidTextKind(ano);
    if (!DrawsText(ax2, ay2, am)) return;
    // The text is copied before anything is stored, so that running out of memory on it leaves
    // the store as it was instead of holding a text without its string. (The font is shared,
    // which takes no memory.)
    std::u16string st;
    // Guarded gives false when the copy fails, so the append is skipped and the store stays
    // unchanged.
    if (!Guarded(*this, [&] { st = am; })) return;
    TJwwEntText* e = AppendEnt(EntKindText, EntTextN, EntText);
    if (!e) return;
    e->no = ano;
    SetTextStyle(*e);
    e->x1 = ax1;
    e->y1 = ay1;
    e->x2 = ax2;
    e->y2 = ay2;
    e->fo = w_Font;
    // The copied string is moved in, so the text is not copied a second time.
    e->st = std::move(st);
}

void TJGdata::A_Text(TJwwEntAttr at, int ano, double ax1, double ay1, double ax2, double ay2,
                     const std::u16string& am) {
    AppendWithAttr(at, EntTextN, EntText, [&] { A_Text(ano, ax1, ay1, ax2, ay2, am); });
}

void TJGdata::A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, const std::u16string& m) {
    if (!DrawsDim(lx1, ly1, lx2, ly2, tx2, ty2)) return;
    std::u16string st;
    // A blank string is replaced by the measured length of the line from (lx1, ly1) to (lx2, ly2).
    // Either string is made under Guarded, so a memory failure stores nothing.
    if (!Guarded(*this, [&] { st = IsBlankText(m) ? MeasuredLengthText(lx1, ly1, lx2, ly2) : m; }))
        return;
    TJwwEntDim* e = AppendEnt(EntKindDim, EntDimN, EntDim);
    if (!e) return;
    // The dimension's line part and text part each take the working attributes. The line is not
    // part of a curve, and the text is of kind 2.
    SetEntAttr(e->lin.att);
    e->lin.CrvNo = 0;
    e->lin.x1 = lx1;
    e->lin.y1 = ly1;
    e->lin.x2 = lx2;
    e->lin.y2 = ly2;
    TJwwEntText& t = e->txt;
    SetEntAttr(t.att);
    t.no = 2;
    SetTextStyle(t);
    t.x1 = tx1;
    t.y1 = ty1;
    t.x2 = tx2;
    t.y2 = ty2;
    t.fo = w_Font;
    t.st = std::move(st);
}

void TJGdata::A_Dim(TJwwEntAttr at, double lx1, double ly1, double lx2, double ly2, double tx1,
                    double ty1, double tx2, double ty2, const std::u16string& m) {
    // The explicit form does not use AppendWithAttr, because a dimension holds three attribute
    // blocks: its own, the line's and the text's. All three take at.
    const int before = EntDimN;
    A_Dim(lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, m);
    if (EntDimN == before) return;
    TJwwEntDim& e = EntDim[static_cast<size_t>(EntDimN) - 1];
    CopyEntAttr(e.att, at);
    CopyEntAttr(e.lin.att, at);
    CopyEntAttr(e.txt.att, at);
    // A text of styles 1..10 keeps its style's colour even under an explicit block.
    if (e.txt.cn >= 1 && e.txt.cn <= 10) e.txt.att.Col = Mojisyu[static_cast<size_t>(e.txt.cn)].C;
}

void TJGdata::A_Solid2(double ax1, double ay1, double ax2, double ay2) {
    // A two-point solid is refused by the same rule as a line.
    if (!DrawsLine(ax1, ay1, ax2, ay2)) return;
    TJwwEntSld2* e = AppendEnt(EntKindSolid2, EntSld2N, EntSld2);
    if (!e) return;
    // A solid's colour comes from w_SlCol, not from the attribute colour.
    e->Color = w_SlCol;
    e->x1 = ax1;
    e->y1 = ay1;
    e->x2 = ax2;
    e->y2 = ay2;
}

void TJGdata::A_Solid2(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2) {
    AppendWithAttr(at, EntSld2N, EntSld2, [&] { A_Solid2(ax1, ay1, ax2, ay2); });
}

void TJGdata::A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3) {
    if (!DrawsSolid3(ax1, ay1, ax2, ay2, ax3, ay3)) return;
    TJwwEntSld3* e = AppendEnt(EntKindSolid3, EntSld3N, EntSld3);
    if (!e) return;
    e->Color = w_SlCol;
    e->x1 = ax1;
    e->y1 = ay1;
    e->x2 = ax2;
    e->y2 = ay2;
    e->x3 = ax3;
    e->y3 = ay3;
}

void TJGdata::A_Solid3(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2, double ax3,
                       double ay3) {
    AppendWithAttr(at, EntSld3N, EntSld3, [&] { A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3); });
}

void TJGdata::A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                       double ax4, double ay4) {
    // FoldSolid4 gives n corners as x, y pairs in c.xy. An n of 0 stores nothing, an n of 3 goes
    // to A_Solid3, and otherwise all four pairs are stored.
    const TSolidCorners c = FoldSolid4(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4);
    const auto& p = c.xy;
    if (c.n == 0) return;
    // Folded to three corners, it is a three-corner solid.
    if (c.n == 3) return A_Solid3(p[0], p[1], p[2], p[3], p[4], p[5]);
    TJwwEntSld4* e = AppendEnt(EntKindSolid4, EntSld4N, EntSld4);
    if (!e) return;
    e->Color = w_SlCol;
    e->x1 = p[0];
    e->y1 = p[1];
    e->x2 = p[2];
    e->y2 = p[3];
    e->x3 = p[4];
    e->y3 = p[5];
    e->x4 = p[6];
    e->y4 = p[7];
}

void TJGdata::A_Solid4(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2, double ax3,
                       double ay3, double ax4, double ay4) {
    // Only a four-point record takes at; a three-point solid made by the corner rules keeps the
    // working attributes.
    AppendWithAttr(at, EntSld4N, EntSld4,
                   [&] { A_Solid4(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4); });
}

namespace {

// The round solid kinds share this fill. It suits any record with these fields, and the caller
// sets the field that tells the kinds apart (fl or ri) afterwards.
template <class T>
void FillRound(T& e, int color, double ax, double ay, double ar, double ah, double aka, double asa,
               double ada) {
    e.Color = color;
    e.cx = ax;
    e.cy = ay;
    e.cr = ar;
    e.he = ah;
    e.ka = aka;
    e.sa = asa;
    e.da = ada;
}

} // namespace

void TJGdata::A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, int acod) {
    // Both the shape (radius and flatness) and the code must pass, or nothing is stored.
    if (!StoresRound(ar, ah) || !IsSolidCCode(acod)) return;
    TJwwEntSldC* e = AppendEnt(EntKindSolidC, EntSldCN, EntSldC);
    if (!e) return;
    FillRound(*e, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
    e->fl = acod;
}

void TJGdata::A_SolidC(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, int acod) {
    AppendWithAttr(at, EntSldCN, EntSldC, [&] { A_SolidC(ax, ay, ar, ah, aka, asa, ada, acod); });
}

void TJGdata::A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, int acod) {
    if (!StoresRound(ar, ah) || !IsSolidDCode(acod)) return;
    // This uses the same record type as A_SolidC and differs in its code test, its kind, and the
    // array and counter it appends to.
    TJwwEntSldC* e = AppendEnt(EntKindSolidD, EntSldEN, EntSldE);
    if (!e) return;
    FillRound(*e, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
    e->fl = acod;
}

void TJGdata::A_SolidD(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, int acod) {
    AppendWithAttr(at, EntSldEN, EntSldE, [&] { A_SolidD(ax, ay, ar, ah, aka, asa, ada, acod); });
}

void TJGdata::A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, double ari) {
    // StoresRing also judges the inner radius ari, which is stored in ri.
    if (!StoresRing(ar, ah, ari)) return;
    TJwwEntSldD* e = AppendEnt(EntKindSolidO, EntSldON, EntSldO);
    if (!e) return;
    FillRound(*e, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
    e->ri = ari;
}

void TJGdata::A_SolidO(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, double ari) {
    AppendWithAttr(at, EntSldON, EntSldO, [&] { A_SolidO(ax, ay, ar, ah, aka, asa, ada, ari); });
}

void TJGdata::A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, double ari) {
    if (!StoresRing(ar, ah, ari)) return;
    // This matches A_SolidO except for its kind, array and counter.
    TJwwEntSldD* e = AppendEnt(EntKindSolidG, EntSldGN, EntSldG);
    if (!e) return;
    FillRound(*e, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
    e->ri = ari;
}

void TJGdata::A_SolidG(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, double ari) {
    AppendWithAttr(at, EntSldGN, EntSldG, [&] { A_SolidG(ax, ay, ar, ah, aka, asa, ada, ari); });
}

} // namespace k802
