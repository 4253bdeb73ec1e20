// The re-emission of the whole store in host order: each object's attributes and then the object,
// through the same commands a caller uses, with the stop test asked along the way.
#include "exchange/CommandLine.h"
#include "exchange/EntityRules.h"
#include "exchange/Guard.h"
#include "exchange/JwwGaibu.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace k802 {
namespace {

using command::PutLine;

// The live record i of a kind array, or nullptr for an index outside it.
template <class T>
const T* Rec(const std::vector<T>& array, int count, int i) {
    if (i < 0 || i >= count || static_cast<size_t>(i) >= array.size()) return nullptr;
    return &array[static_cast<size_t>(i)];
}

// ---- the attribute steps of the emitters (colours and line types are codes: mode 0)

void SendLayer(TJGdata& jg, const TJwwEntAttr& at, int a1, int a2) {
    jg.S_LGrp(a1 >= 0 && a1 <= 15 ? a1 : at.LGrp);
    jg.S_Lay(a2 >= 0 && a2 <= 15 ? a2 : at.Lay);
}

// Line colour, line type and width of lines, circles, arcs and dimension lines.
void SendLineAttr(TJGdata& jg, const TJwwEntAttr& at, int a3, int a4, int a5) {
    jg.S_Col(a3 == -1 ? at.Col : a3, 0);
    jg.S_Ltp(a4 == -1 ? at.Ltp : a4, 0);
    jg.S_Wid(a5 == -1 ? at.Wid : a5);
}

void SendPointAttr(TJGdata& jg, const TJwwEntAttr& at, int a3, int a5) {
    jg.S_PCol(a3 == -1 ? at.Col : a3, 0);
    jg.S_Wid(a5 == -1 ? at.Wid : a5);
}

// A solid of colour code 10 carries its own RGB value; any other code is a plain line colour.
void SendSolidColour(TJGdata& jg, const TJwwEntAttr& at, int color, int a3, int a8) {
    if (a3 == -1) {
        if (at.Col == 10)
            jg.S_SCol(color);
        else
            jg.S_Col(at.Col, 0);
    } else if (a3 == 10) {
        jg.S_SCol(a8);
    } else {
        jg.S_Col(a3, 0);
    }
}

// Text style, text code and font of a text or of a dimension's text. A text colour override
// forces the free style 0, the only style whose line carries a colour.
void SendTextAttr(TJGdata& jg, const TJwwEntText& t, int a6, int a7) {
    if (a6 == -1)
        jg.S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
    else
        jg.S_Mjs(0, t.mw, t.mh, t.md, a6, 0);
    jg.S_Mbs(a7 == -1 ? t.cc : a7);
    jg.S_Font(t.fo);
}

int LiveEntries(const TJGdata& jg) {
    return std::clamp(jg.EntN, 0, static_cast<int>(std::min<size_t>(jg.EntNo.size(), 0x7fffffff)));
}

// Room for the line offsets of a whole re-emission, taken at once: a store of a million entities
// makes well over a million lines, and letting the offsets double their way there would move them
// several times. Only the capacity changes, never the length, and a store too big to reserve for
// simply grows as usual.
void ReserveLines(TJGdata& jg, int entries) {
    if (jg.t_Stream.Writer() != nullptr) return; // the lines go to the file, not to the buffer
    jg.t_Mem.reserve(static_cast<size_t>(std::max(jg.t_MemN, 0)) +
                     2 * static_cast<size_t>(entries) + 1000);
}

// The stop test is asked once every hundred entries: the Escape key's state behind it costs far
// more to read than one entity costs to write.
bool StopPoll(const TJGdata& jg, int i) {
    return i % 100 == 0 && jg.StopTest && jg.StopTest();
}

} // namespace

// ---------------------------------------------------------------- store re-emission

void TJGdata::S_EntLine(int i, int a1, int a2, int a3, int a4, int a5) {
    const TJwwEntLine* e = Rec(EntLine, EntLineN, i);
    if (e == nullptr) return;
    SendLayer(*this, e->att, a1, a2);
    SendLineAttr(*this, e->att, a3, a4, a5);
    if (DrawsLine(e->x1, e->y1, e->x2, e->y2)) S_Attr(e->att.Attr);
    S_Line(e->x1, e->y1, e->x2, e->y2);
}

void TJGdata::S_EntLinep(int i, int next, int a1, int a2, int a3, int a4, int a5, int& s) {
    const TJwwEntLine* e = Rec(EntLine, EntLineN, i);
    if (e == nullptr) return;
    SendLayer(*this, e->att, a1, a2);
    SendLineAttr(*this, e->att, a3, a4, a5);
    if (e->CrvNo > 0 && e->CrvNo != s) {
        S_PLineStart();
        s = e->CrvNo;
    }
    if (DrawsLine(e->x1, e->y1, e->x2, e->y2)) S_Attr(e->att.Attr);
    S_Line(e->x1, e->y1, e->x2, e->y2);
    if (s > 0 && next >= 0 && next < LiveEntries(*this)) {
        const TJwwEntNo& n = EntNo[static_cast<size_t>(next)];
        if (n.yn == EntKindLine) {
            const TJwwEntLine* f = Rec(EntLine, EntLineN, n.no);
            if (f != nullptr && f->CrvNo == s) return; // the curve goes on
        }
    }
    if (s > 0) S_PLineEnd();
    s = 0;
}

void TJGdata::S_EntCircle(int i, int a1, int a2, int a3, int a4, int a5) {
    const TJwwEntCircle* e = Rec(EntCirc, EntCircN, i);
    if (e == nullptr) return;
    SendLayer(*this, e->att, a1, a2);
    SendLineAttr(*this, e->att, a3, a4, a5);
    if (DrawsCircle(e->cr)) S_Attr(e->att.Attr);
    S_Circle(e->cx, e->cy, e->cr);
}

void TJGdata::S_EntArc(int i, int a1, int a2, int a3, int a4, int a5) {
    const TJwwEntArc* e = Rec(EntArc, EntArcN, i);
    if (e == nullptr) return;
    SendLayer(*this, e->att, a1, a2);
    SendLineAttr(*this, e->att, a3, a4, a5);
    if (DrawsArc(e->cr, e->he)) S_Attr(e->att.Attr);
    S_Arc(e->cx, e->cy, e->cr, e->sa, e->ea, e->he, e->ka);
}

void TJGdata::S_EntText(int i, int a1, int a2, int a6, int a7) {
    const TJwwEntText* e = Rec(EntText, EntTextN, i);
    if (e == nullptr) return;
    SendLayer(*this, e->att, a1, a2);
    SendTextAttr(*this, *e, a6, a7);
    if (DrawsText(e->x2, e->y2, e->st)) S_Attr(e->att.Attr);
    S_Text(e->no, e->x1, e->y1, e->x2, e->y2, e->st);
}

void TJGdata::S_EntPnt(int i, int a1, int a2, int a3, int a5) {
    const TJwwEntPnt* e = Rec(EntPnt, EntPntN, i);
    if (e == nullptr) return;
    SendLayer(*this, e->att, a1, a2);
    SendPointAttr(*this, e->att, a3, a5);
    S_Attr(e->att.Attr);
    S_Ten(e->px, e->py);
}

void TJGdata::S_EntMark(int i, int a1, int a2, int a3, int a5) {
    const TJwwEntMark* e = Rec(EntMark, EntMarkN, i);
    if (e == nullptr) return;
    SendLayer(*this, e->att, a1, a2);
    SendPointAttr(*this, e->att, a3, a5);
    S_Attr(e->att.Attr);
    S_Mark(e->px, e->py, e->bai, e->ang, e->cod);
}

void TJGdata::S_EntDim(int i, int a1, int a2, int a3, int a4, int a5, int a6, int a7) {
    const TJwwEntDim* e = Rec(EntDim, EntDimN, i);
    if (e == nullptr) return;
    // Layer and attribute bits belong to the dimension, the line attributes to its line and the
    // text settings to its text.
    SendLayer(*this, e->att, a1, a2);
    SendLineAttr(*this, e->lin.att, a3, a4, a5);
    SendTextAttr(*this, e->txt, a6, a7);
    if (DrawsDim(e->lin.x1, e->lin.y1, e->lin.x2, e->lin.y2, e->txt.x2, e->txt.y2))
        S_Attr(e->att.Attr);
    S_Dim(e->lin.x1, e->lin.y1, e->lin.x2, e->lin.y2, e->txt.x1, e->txt.y1, e->txt.x2, e->txt.y2,
          e->txt.st);
}

// Of the solids only the two-point "sl" and the "se" are sent with a width: the host keeps a line
// width with these two kinds (a solid of two points is a stroke of that width), while the others
// are areas that have none.
void TJGdata::S_EntSld2(int i, int a1, int a2, int a3, int a5, int a8) {
    const TJwwEntSld2* e = Rec(EntSld2, EntSld2N, i);
    if (e == nullptr) return;
    SendLayer(*this, e->att, a1, a2);
    SendSolidColour(*this, e->att, e->Color, a3, a8);
    S_Wid(a5 == -1 ? e->att.Wid : a5);
    if (DrawsLine(e->x1, e->y1, e->x2, e->y2)) S_Attr(e->att.Attr);
    S_Solid2(e->x1, e->y1, e->x2, e->y2);
}

void TJGdata::S_EntSld3(int i, int a1, int a2, int a3, int a8) {
    const TJwwEntSld3* e = Rec(EntSld3, EntSld3N, i);
    if (e == nullptr) return;
    SendLayer(*this, e->att, a1, a2);
    SendSolidColour(*this, e->att, e->Color, a3, a8);
    if (DrawsSolid3(e->x1, e->y1, e->x2, e->y2, e->x3, e->y3)) S_Attr(e->att.Attr);
    S_Solid3(e->x1, e->y1, e->x2, e->y2, e->x3, e->y3);
}

void TJGdata::S_EntSld4(int i, int a1, int a2, int a3, int a8) {
    const TJwwEntSld4* e = Rec(EntSld4, EntSld4N, i);
    if (e == nullptr) return;
    SendLayer(*this, e->att, a1, a2);
    SendSolidColour(*this, e->att, e->Color, a3, a8);
    if (DrawsSolid4(e->x1, e->y1, e->x2, e->y2, e->x3, e->y3, e->x4, e->y4)) S_Attr(e->att.Attr);
    S_Solid4(e->x1, e->y1, e->x2, e->y2, e->x3, e->y3, e->x4, e->y4);
}

void TJGdata::S_EntSldC(int i, int a1, int a2, int a3, int a8) {
    const TJwwEntSldC* e = Rec(EntSldC, EntSldCN, i);
    if (e == nullptr) return;
    SendLayer(*this, e->att, a1, a2);
    SendSolidColour(*this, e->att, e->Color, a3, a8);
    if (DrawsSolidC(e->cr, e->he, e->fl)) S_Attr(e->att.Attr);
    S_SolidC(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->fl);
}

void TJGdata::S_EntSldE(int i, int a1, int a2, int a3, int a5, int a8) {
    const TJwwEntSldC* e = Rec(EntSldE, EntSldEN, i);
    if (e == nullptr) return;
    SendLayer(*this, e->att, a1, a2);
    SendSolidColour(*this, e->att, e->Color, a3, a8);
    S_Wid(a5 == -1 ? e->att.Wid : a5);
    if (DrawsSolidD(e->cr, e->he, e->fl)) S_Attr(e->att.Attr);
    S_SolidD(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->fl);
}

void TJGdata::S_EntSldO(int i, int a1, int a2, int a3, int a8) {
    const TJwwEntSldD* e = Rec(EntSldO, EntSldON, i);
    if (e == nullptr) return;
    SendLayer(*this, e->att, a1, a2);
    SendSolidColour(*this, e->att, e->Color, a3, a8);
    if (DrawsRing(e->cr, e->he, e->ri)) S_Attr(e->att.Attr);
    S_SolidO(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->ri);
}

void TJGdata::S_EntSldG(int i, int a1, int a2, int a3, int a8) {
    const TJwwEntSldD* e = Rec(EntSldG, EntSldGN, i);
    if (e == nullptr) return;
    SendLayer(*this, e->att, a1, a2);
    SendSolidColour(*this, e->att, e->Color, a3, a8);
    if (DrawsRing(e->cr, e->he, e->ri)) S_Attr(e->att.Attr);
    S_SolidG(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->ri);
}

void TJGdata::S_EntOne(const TJwwEntNo& e, int a1, int a2, int a3, int a4, int a5, int a6, int a7,
                       int a8) {
    switch (e.yn) {
    case EntKindLine: return S_EntLine(e.no, a1, a2, a3, a4, a5);
    case EntKindCircle: return S_EntCircle(e.no, a1, a2, a3, a4, a5);
    case EntKindArc: return S_EntArc(e.no, a1, a2, a3, a4, a5);
    case EntKindText: return S_EntText(e.no, a1, a2, a6, a7);
    case EntKindPoint: return S_EntPnt(e.no, a1, a2, a3, a5);
    case EntKindMark: return S_EntMark(e.no, a1, a2, a3, a5);
    case EntKindDim: return S_EntDim(e.no, a1, a2, a3, a4, a5, a6, a7);
    case EntKindSolid2: return S_EntSld2(e.no, a1, a2, a3, a5, a8);
    case EntKindSolid3: return S_EntSld3(e.no, a1, a2, a3, a8);
    case EntKindSolid4: return S_EntSld4(e.no, a1, a2, a3, a8);
    case EntKindSolidC: return S_EntSldC(e.no, a1, a2, a3, a8);
    case EntKindSolidD: return S_EntSldE(e.no, a1, a2, a3, a5, a8);
    case EntKindSolidO: return S_EntSldO(e.no, a1, a2, a3, a8);
    case EntKindSolidG: return S_EntSldG(e.no, a1, a2, a3, a8);
    default: return; // kind 0 (taken out), block insertions, unknown kinds
    }
}

void TJGdata::S_EntAll(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
    Guarded(*this, [&] {
        const int n = LiveEntries(*this);
        ReserveLines(*this, n);
        if (Zusun) PutLine(*this, std::string_view("bz"));
        // Once a line is lost the buffer cannot be written anyway; composing the rest would only
        // hold on to more memory.
        for (int i = 0; i < n && !OutOfMemory; ++i) {
            if (StopPoll(*this, i)) {
                StopJwwGaibu();
                break;
            }
            S_EntOne(EntNo[static_cast<size_t>(i)], a1, a2, a3, a4, a5, a6, a7, a8);
        }
        S_LGrp(CurLGrp);
        S_Lay(CurLay);
    });
}

void TJGdata::S_EntAllp(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
    Guarded(*this, [&] {
        const int n = LiveEntries(*this);
        ReserveLines(*this, n);
        if (Zusun) PutLine(*this, std::string_view("bz"));

        // First pass: everything but the curve lines, whose (curve number, position) pairs are kept
        // in store order for the second pass.
        struct TCurveLine {
            int crv, pos;
        };
        std::vector<TCurveLine> curveLines;
        int m = 0; // the largest curve number
        bool stopped = false;
        for (int i = 0; i < n && !stopped && !OutOfMemory; ++i) {
            if (StopPoll(*this, i)) {
                stopped = true;
                break;
            }
            const TJwwEntNo& e = EntNo[static_cast<size_t>(i)];
            if (e.yn != EntKindLine) {
                S_EntOne(e, a1, a2, a3, a4, a5, a6, a7, a8);
                continue;
            }
            const TJwwEntLine* l = Rec(EntLine, EntLineN, e.no);
            if (l == nullptr) continue;
            if (l->CrvNo <= 0) {
                int s = 0;
                S_EntLinep(e.no, i + 1, a1, a2, a3, a4, a5, s);
            } else {
                curveLines.push_back({l->CrvNo, i});
                m = std::max(m, l->CrvNo);
            }
        }

        // Second pass: one polyline block per curve number, in increasing number, each holding its
        // lines in store order. The positions are grouped once, by counting when the numbers are
        // dense (as the reader numbers curves) and by sorting otherwise, rather than by searching
        // the whole order list once per curve number.
        if (!stopped && m > 0) {
            const size_t k = curveLines.size();
            std::vector<int> order(k);
            if (static_cast<size_t>(m) <= 2 * k + 1024) {
                std::vector<int> first(static_cast<size_t>(m) + 2, 0);
                for (const TCurveLine& c : curveLines) ++first[static_cast<size_t>(c.crv) + 1];
                for (size_t c = 1; c < first.size(); ++c) first[c] += first[c - 1];
                for (const TCurveLine& c : curveLines)
                    order[static_cast<size_t>(first[static_cast<size_t>(c.crv)]++)] = c.pos;
            } else {
                std::stable_sort(
                    curveLines.begin(), curveLines.end(),
                    [](const TCurveLine& a, const TCurveLine& b) { return a.crv < b.crv; });
                for (size_t j = 0; j < k; ++j) order[j] = curveLines[j].pos;
            }
            // order now lists the positions by curve number, store order within a curve.
            auto crvAt = [&](size_t j) {
                return EntLine[static_cast<size_t>(EntNo[static_cast<size_t>(order[j])].no)].CrvNo;
            };
            for (size_t j = 0; j < k && !stopped && !OutOfMemory;) {
                // The stop test is asked once per curve, before its block.
                if (StopTest && StopTest()) {
                    stopped = true;
                    break;
                }
                const int c = crvAt(j);
                int s = 0;
                size_t end = j;
                while (end < k && crvAt(end) == c) ++end;
                for (; j < end; ++j) {
                    const int next = j + 1 < end ? order[j + 1] : n;
                    S_EntLinep(EntNo[static_cast<size_t>(order[j])].no, next, a1, a2, a3, a4, a5,
                               s);
                }
            }
        }

        if (stopped) StopJwwGaibu();
        S_LGrp(CurLGrp);
        S_Lay(CurLay);
    });
}

} // namespace k802
