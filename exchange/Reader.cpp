// The exchange-file reader: the file's lines, their tokens and the record rules that fill the
// store.
#include "exchange/Geometry.h"
#include "exchange/JwwGaibu.h"
#include "exchange/TempText.h"
#include "util/MyFunc.h"
#include "util/Platform.h"
#include "util/TextFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>

namespace k802 {

using namespace std::string_view_literals;

// ---- tokens

void SplitTokens(std::u16string_view line, TTempTokens& tokens) {
    for (int i = 0; i < tokens.n; ++i) tokens.slot[static_cast<size_t>(i)].clear();
    tokens.n = 0;

    size_t k = 0;
    bool separating = true;
    const char16_t* p = line.data();
    const char16_t* const end = p + line.size();
    while (p != end) {
        const char16_t c = *p;
        if (!separating) {
            // From the first quote or equals sign on, only control characters (tabs included)
            // are left out: copy the runs between them.
            const char16_t* q = p;
            while (q != end && *q >= 0x20) ++q;
            tokens.slot[k].append(p, static_cast<size_t>(q - p));
            p = q == end ? q : q + 1;
            continue;
        }
        if (c == u' ' || c == u'\t') {
            if (!tokens.slot[k].empty()) {
                // A 401st token would have no slot: the rest of the line is left unread.
                if (k + 1 == tokens.slot.size()) break;
                ++k;
            }
            ++p;
        } else if (c == u'"') {
            separating = false;
            ++p;
        } else if (c == u'=') {
            tokens.slot[k].push_back(c);
            separating = false;
            ++p;
        } else if (c < 0x20) {
            ++p;
        } else {
            // A run of ordinary characters; a surrogate pair is two of them and stays together.
            const char16_t* q = p + 1;
            while (q != end && *q > 0x20 && *q != u'"' && *q != u'=') ++q;
            tokens.slot[k].append(p, static_cast<size_t>(q - p));
            p = q;
        }
    }
    if (k == 0 && tokens.slot[0].empty()) return;
    tokens.n = static_cast<int>(k) + 1;
}

// ---- records

namespace {

struct TPoint {
    double x, y;
};

bool Coincide(const TPoint& a, const TPoint& b) {
    return SolidCornersCoincide(a.x, a.y, b.x, b.y);
}

} // namespace

struct TJGdata::TTempParser {
    explicit TTempParser(TJGdata& store) : g(store) {}

    void Parse(std::u16string_view line);

private:
    TJGdata& g;
    TTempTokens tok;

    // The new record, or std::bad_alloc: a record the store cannot take means the file was not
    // read whole, so the reading stops there.
    template <class T>
    T* Append(int kind, int& count, std::vector<T>& array) {
        T* e = g.AppendEnt(kind, count, array);
        if (e == nullptr) throw std::bad_alloc();
        return e;
    }

    const std::u16string& Tok(int i) const { return tok.slot[static_cast<size_t>(i)]; }
    double F(int i) const { return TextToFloat(Tok(i)); }
    int I(int i) const { return TextToInt(Tok(i)); }
    TPoint P(int i) const { return {F(i), F(i + 1)}; }

    bool Record(const std::u16string& t0, int n);
    bool HeaderOrPoint(const std::u16string& t0, int n);
    bool LayerOrAttribute(const std::u16string& t0, int n);
    bool TextOrCircle(const std::u16string& t0, int n);
    bool PointRecord(const std::u16string& t0, int n);
    bool SolidRecord(const std::u16string& t0, int n);

    std::u16string ComposedName(const std::u16string& t0, int n) const;
    void IndicatedPoint(const std::u16string& t0);
    void IndicatedPointNo(const std::u16string& t0);
    void TextStyle(int v, int n);
    void EndCurve() { g.w_CrvFl = false; }
    void EndEntity();

    void Text(int no);
    void FillText(TJwwEntText& t, int no) const;
    void Dimension();
    void Solid2(TPoint a, TPoint b);
    void Solid3(TPoint a, TPoint b, TPoint c);
    void Solid4(TPoint a, TPoint b, TPoint c, TPoint d);
    template <class T>
    void RoundSolid(int kind, int& count, std::vector<T>& array);
    void PlainLine();
};

void TJGdata::TTempParser::Parse(std::u16string_view line) {
    SplitTokens(line, tok);
    const int n = tok.n;
    if (n == 0) return;
    const std::u16string& t0 = Tok(0);
    if (t0.find(u"file=") != std::u16string::npos) {
        // The equals sign kept the rest of the line, blanks and all, in token 0.
        g.ZumenFile = TextFrom(t0, 5);
        return;
    }
    if (!Record(t0, n) && n == 4) PlainLine();
}

// The rows of the dispatch table after "file=", grouped by the first character of their keyword
// (no keyword begins another of a different first character, so the table's order is kept).
bool TJGdata::TTempParser::Record(const std::u16string& t0, int n) {
    switch (t0[0]) {
    case u'h': return HeaderOrPoint(t0, n);
    case u'b':
        if (t0 != u"bz"sv) return false;
        g.Zusun = true;
        return true;
    case u'l': return LayerOrAttribute(t0, n);
    case u'c': return TextOrCircle(t0, n);
    case u'z':
        if (t0.size() != 2 || t0[1] < u'1' || t0[1] > u'5') return false;
        g.w_Attr |= 1 << (t0[1] - u'1');
        return true;
    case u'p': return PointRecord(t0, n);
    case u'm':
        if (t0 != u"msg"sv) return false;
        g.w_DimFl = true;
        EndCurve();
        return true;
    case u'#':
        if (t0.size() != 1) return false;
        g.w_CrvFl = false;
        g.w_DimFl = false;
        return true;
    case u'B':
        if (t0 != u"BL"sv || n < 4) return false;
        if (TJwwEntBlk* e = Append(EntKindBlock, g.EntBlkN, g.EntBlk)) {
            e->px = F(1);
            e->py = F(2);
            e->nam = Tok(3);
            EndEntity();
        }
        return true;
    case u's': return SolidRecord(t0, n);
    default: return false;
    }
}

bool TJGdata::TTempParser::HeaderOrPoint(const std::u16string& t0, int n) {
    if (t0 == u"hk"sv && n >= 2) {
        g.Jikukaku = F(1);
    } else if (t0 == u"hs"sv && n >= 17) {
        for (int k = 0; k < 16; ++k) g.LGrpScale[static_cast<size_t>(k)] = F(k + 1);
    } else if (t0 == u"hzs"sv && n >= 3) {
        g.ZumenXsize = F(1);
        g.ZumenYsize = F(2);
    } else if (t0 == u"hcw"sv && n >= 11) {
        for (int k = 1; k <= 10; ++k) g.Mojisyu[static_cast<size_t>(k)].W = F(k);
    } else if (t0 == u"hch"sv && n >= 11) {
        for (int k = 1; k <= 10; ++k) g.Mojisyu[static_cast<size_t>(k)].H = F(k);
    } else if (t0 == u"hcd"sv && n >= 11) {
        for (int k = 1; k <= 10; ++k) g.Mojisyu[static_cast<size_t>(k)].D = F(k);
    } else if (t0 == u"hcc"sv && n >= 11) {
        for (int k = 1; k <= 10; ++k) g.Mojisyu[static_cast<size_t>(k)].C = I(k);
    } else if (t0 == u"hn"sv && n >= 5) {
        g.AreaX1 = F(1);
        g.AreaY1 = F(2);
        g.AreaX2 = F(3);
        g.AreaY2 = F(4);
    } else if (t0 == u"hrgb"sv && n >= 9) {
        // The table has 356 entries; values beyond them have nowhere to go and are left unread.
        const int last = std::min(n - 1, static_cast<int>(g.RGB.size()));
        for (int i = 1; i <= last; ++i) g.RGB[static_cast<size_t>(i - 1)] = I(i);
    } else if (t0.starts_with(u"hp") && n >= 3) {
        IndicatedPoint(t0);
    } else if (t0.starts_with(u"hhp")) {
        IndicatedPointNo(t0);
    } else {
        return false;
    }
    return true;
}

std::u16string TJGdata::TTempParser::ComposedName(const std::u16string& t0, int n) const {
    std::u16string name = TextFrom(t0, 3);
    for (int i = 1; i < n; ++i) {
        name += u' ';
        name += Tok(i);
    }
    return name;
}

bool TJGdata::TTempParser::LayerOrAttribute(const std::u16string& t0, int n) {
    // Names and states go to the group and layer chosen last; the index is checked because the
    // appenders' setters can leave w_LGrp and w_Lay anywhere.
    const bool groupOk = g.w_LGrp >= 0 && g.w_LGrp < 16;
    const bool layerOk = groupOk && g.w_Lay >= 0 && g.w_Lay < 16;
    const size_t group = static_cast<size_t>(g.w_LGrp);
    const size_t layer = static_cast<size_t>(g.w_LGrp * 16 + g.w_Lay);

    if (t0.starts_with(u"lgn")) {
        if (groupOk && group < g.LGrpName.size()) g.LGrpName[group] = ComposedName(t0, n);
        return true;
    }
    if (t0.starts_with(u"lyn")) {
        if (layerOk && layer < g.LayName.size()) g.LayName[layer] = ComposedName(t0, n);
        return true;
    }
    if (t0.size() < 2) return false;
    const auto glued = [&t0] { return TextToInt(TextFrom(t0, 2)); };
    switch (t0[1]) {
    case u'g':
    case u'y': {
        // The one character after the keyword, read as a hexadecimal digit.
        std::u16string digit = u"$";
        digit += CharAt(t0, 2);
        int v = TextToInt(digit);
        if (v < 0 || v > 15) v = 0;
        if (t0[1] == u'g') {
            if (g.w_FlgLGrp) {
                g.CurLGrp = v;
                g.w_FlgLGrp = false;
            }
            g.w_LGrp = v;
            const size_t i = static_cast<size_t>(v);
            if (n >= 2 && i < g.LGrpStat.size()) g.LGrpStat[i] = I(1);
        } else {
            if (g.w_FlgLay) {
                g.CurLay = v;
                g.w_FlgLay = false;
            }
            g.w_Lay = v;
            const int i = g.w_LGrp * 16 + v;
            if (n >= 2 && g.w_LGrp >= 0 && g.w_LGrp < 16 &&
                static_cast<size_t>(i) < g.LayStat.size())
                g.LayStat[static_cast<size_t>(i)] = I(1);
        }
        break;
    }
    case u'c': {
        const int v = glued();
        if (g.w_FlgCol) {
            g.CurCol = v;
            g.w_FlgCol = false;
        }
        g.w_Col = v;
        if (v == 10 && n >= 2) g.w_SlCol = I(1);
        break;
    }
    case u't': {
        const int v = glued();
        if (g.w_FlgLtp) {
            g.CurLtp = v;
            g.w_FlgLtp = false;
        }
        g.w_Ltp = v;
        break;
    }
    case u'w': {
        const int v = glued();
        if (g.w_FlgWid) {
            g.CurWid = v;
            g.w_FlgWid = false;
        }
        g.w_Wid = v;
        g.WidF = true;
        break;
    }
    default: return false;
    }
    EndCurve();
    return true;
}

void TJGdata::TTempParser::TextStyle(int v, int n) {
    const bool sizes = v == 0 && n >= 5;
    if (g.w_FlgMjs) {
        g.CurMjs = v;
        if (sizes) {
            g.CurMjsW = F(1);
            g.CurMjsH = F(2);
            g.CurMjsD = F(3);
            g.CurMjsC = I(4);
        }
        g.w_FlgMjs = false;
    }
    g.w_Mjs = v;
    if (sizes) {
        g.w_MjsW = F(1);
        g.w_MjsH = F(2);
        g.w_MjsD = F(3);
        g.w_MjsC = I(4);
    }
}

bool TJGdata::TTempParser::TextOrCircle(const std::u16string& t0, int n) {
    if (t0.starts_with(u"cn$")) {
        std::u16string font = TextFrom(t0, 3);
        if (g.CurFont.empty()) g.CurFont = font;
        g.w_Font = std::move(font);
        EndCurve();
        return true;
    }
    if (t0.starts_with(u"cn")) {
        TextStyle(TextToInt(TextFrom(t0, 2)), n);
        EndCurve();
        return true;
    }
    if (t0.starts_with(u"cc")) {
        const int v = TextToInt(CharAt(t0, 2));
        g.w_Mbs = v >= 0 && v <= 8 ? v : 0;
        EndCurve();
        return true;
    }
    if (t0.size() != 2) return false;
    if (t0[1] == u'i') {
        if (n == 4) {
            if (TJwwEntCircle* e = Append(EntKindCircle, g.EntCircN, g.EntCirc)) {
                e->cx = F(1);
                e->cy = F(2);
                e->cr = F(3);
                EndEntity();
            }
            return true;
        }
        if (n >= 8) {
            if (TJwwEntArc* e = Append(EntKindArc, g.EntArcN, g.EntArc)) {
                e->cx = F(1);
                e->cy = F(2);
                e->cr = F(3);
                e->sa = F(4);
                e->ea = F(5);
                e->he = F(6);
                e->ka = F(7);
                EndEntity();
            }
            return true;
        }
        return false;
    }
    static constexpr std::u16string_view kinds = u"hvsroptkz2"; // "ch" 0 .. "c2" 9
    const size_t no = kinds.find(t0[1]);
    if (no == std::u16string_view::npos || n < 6) return false;
    Text(static_cast<int>(no));
    return true;
}

bool TJGdata::TTempParser::PointRecord(const std::u16string& t0, int n) {
    if (t0.starts_with(u"pn")) {
        g.w_PtCol = TextToInt(TextFrom(t0, 2));
        EndCurve();
        return true;
    }
    if (t0 == u"pl"sv) {
        // A file would need billions of groups to reach the end of the numbers; stop there.
        if (g.w_CrvNo < std::numeric_limits<int>::max()) ++g.w_CrvNo;
        g.w_CrvFl = true;
        g.w_DimFl = false;
        return true;
    }
    if (t0 != u"pt"sv) return false;
    if (n == 3) {
        if (TJwwEntPnt* e = Append(EntKindPoint, g.EntPntN, g.EntPnt)) {
            e->att.Col = g.w_PtCol;
            e->px = F(1);
            e->py = F(2);
            EndEntity();
        }
        return true;
    }
    if (n >= 6) {
        if (TJwwEntMark* e = Append(EntKindMark, g.EntMarkN, g.EntMark)) {
            e->att.Col = g.w_PtCol;
            e->px = F(1);
            e->py = F(2);
            e->bai = F(3);
            e->ang = F(4);
            e->cod = I(5);
            EndEntity();
        }
        return true;
    }
    return false;
}

void TJGdata::TTempParser::IndicatedPoint(const std::u16string& t0) {
    std::u16string number = TextFrom(t0, 2);
    int status = 0;
    static constexpr const char16_t* suffixes[] = {u"-", u"ln", u"ci", u"ch"};
    for (int s = 0; s < 4; ++s) {
        const int p = TextPos(suffixes[s], t0);
        if (p < 0) continue;
        number = TextMid(t0, 2, p - 2);
        status = s + 1;
    }
    const int k = TextToInt(number);
    if (k < 1 || k > 99 || static_cast<size_t>(k) >= g.IPoints.size()) return;
    TJwwIndPoint& ip = g.IPoints[static_cast<size_t>(k)];
    ip.flg = true;
    ip.x = F(1);
    ip.y = F(2);
    ip.sta = status;
    ++g.IPointN;
}

void TJGdata::TTempParser::IndicatedPointNo(const std::u16string& t0) {
    std::u16string number = TextFrom(t0, 3);
    for (const char16_t* cut : {u"ln", u"ci", u"ch"}) {
        const int p = TextPos(cut, t0);
        if (p >= 0) number = TextMid(t0, 3, p - 3);
    }
    g.w_IPNo = TextToInt(number);
}

void TJGdata::TTempParser::EndEntity() {
    g.w_Attr = 0;
    g.w_IPNo = 0;
    g.w_CrvFl = false;
    g.w_DimFl = false;
}

void TJGdata::TTempParser::FillText(TJwwEntText& t, int no) const {
    t.no = no;
    g.SetTextStyle(t);
    t.x1 = F(1);
    t.y1 = F(2);
    t.x2 = F(3);
    t.y2 = F(4);
    t.fo = g.w_Font;
    t.st = Tok(5);
}

void TJGdata::TTempParser::Text(int no) {
    if (no == 2 && g.w_DimFl) {
        Dimension();
        return;
    }
    if (TJwwEntText* e = Append(EntKindText, g.EntTextN, g.EntText)) {
        FillText(*e, no);
        EndEntity();
    }
}

void TJGdata::TTempParser::Dimension() {
    TJwwEntDim* e = Append(EntKindDim, g.EntDimN, g.EntDim);
    if (!e) return;
    const TJwwEntLine& held = g.EntSunLine;
    CopyEntAttr(e->lin.att, held.att);
    e->lin.CrvNo = 0;
    e->lin.x1 = held.x1;
    e->lin.y1 = held.y1;
    e->lin.x2 = held.x2;
    e->lin.y2 = held.y2;
    g.SetEntAttr(e->txt.att);
    FillText(e->txt, 2);
    EndEntity();
}

void TJGdata::TTempParser::Solid2(TPoint a, TPoint b) {
    if (TJwwEntSld2* e = Append(EntKindSolid2, g.EntSld2N, g.EntSld2)) {
        e->Color = g.w_SlCol;
        e->x1 = a.x;
        e->y1 = a.y;
        e->x2 = b.x;
        e->y2 = b.y;
        EndEntity();
    }
}

void TJGdata::TTempParser::Solid3(TPoint a, TPoint b, TPoint c) {
    if (TJwwEntSld3* e = Append(EntKindSolid3, g.EntSld3N, g.EntSld3)) {
        e->Color = g.w_SlCol;
        e->x1 = a.x;
        e->y1 = a.y;
        e->x2 = b.x;
        e->y2 = b.y;
        e->x3 = c.x;
        e->y3 = c.y;
        EndEntity();
    }
}

void TJGdata::TTempParser::Solid4(TPoint a, TPoint b, TPoint c, TPoint d) {
    if (TJwwEntSld4* e = Append(EntKindSolid4, g.EntSld4N, g.EntSld4)) {
        e->Color = g.w_SlCol;
        e->x1 = a.x;
        e->y1 = a.y;
        e->x2 = b.x;
        e->y2 = b.y;
        e->x3 = c.x;
        e->y3 = c.y;
        e->x4 = d.x;
        e->y4 = d.y;
        EndEntity();
    }
}

template <class T>
void TJGdata::TTempParser::RoundSolid(int kind, int& count, std::vector<T>& array) {
    T* e = Append(kind, count, array);
    if (!e) return;
    e->Color = g.w_SlCol;
    e->cx = F(1);
    e->cy = F(2);
    e->cr = F(3);
    e->he = F(4);
    e->ka = F(5);
    e->sa = F(6);
    e->da = F(7);
    if constexpr (std::is_same_v<T, TJwwEntSldC>)
        e->fl = I(8);
    else
        e->ri = F(8);
    EndEntity();
}

bool TJGdata::TTempParser::SolidRecord(const std::u16string& t0, int n) {
    if (t0.size() != 2) return false;
    switch (t0[1]) {
    case u'l': break;
    case u'c':
        if (n < 9) return false;
        RoundSolid(EntKindSolidC, g.EntSldCN, g.EntSldC);
        return true;
    case u'e':
        if (n < 9) return false;
        RoundSolid(EntKindSolidD, g.EntSldEN, g.EntSldE);
        return true;
    case u'o':
        if (n < 9) return false;
        RoundSolid(EntKindSolidO, g.EntSldON, g.EntSldO);
        return true;
    case u'g':
        if (n < 9) return false;
        RoundSolid(EntKindSolidG, g.EntSldGN, g.EntSldG);
        return true;
    default: return false;
    }

    // "sl": corners that coincide make a solid of fewer corners; the first rule that holds
    // decides which corners it keeps.
    if (n == 5) {
        Solid2(P(1), P(3));
        return true;
    }
    if (n == 7) {
        const TPoint p1 = P(1), p2 = P(3), p3 = P(5);
        if (Coincide(p1, p2))
            Solid2(p1, p3);
        else if (Coincide(p2, p3))
            Solid2(p1, p2);
        else
            Solid3(p1, p2, p3);
        return true;
    }
    if (n >= 9) {
        const TPoint p1 = P(1), p2 = P(3), p3 = P(5), p4 = P(7);
        if (Coincide(p1, p2) && Coincide(p1, p3))
            Solid2(p1, p4);
        else if (Coincide(p2, p3) && Coincide(p2, p4))
            Solid2(p1, p2);
        else if (Coincide(p1, p2) && Coincide(p3, p4))
            Solid2(p1, p3);
        else if (Coincide(p4, p1) || Coincide(p4, p2) || Coincide(p4, p3))
            Solid3(p1, p2, p3);
        else if (Coincide(p3, p1) || Coincide(p3, p2))
            Solid3(p1, p2, p4);
        else if (Coincide(p2, p1))
            Solid3(p1, p3, p4);
        else
            Solid4(p1, p2, p3, p4);
        return true;
    }
    return false;
}

void TJGdata::TTempParser::PlainLine() {
    const double x1 = F(0), y1 = F(1), x2 = F(2), y2 = F(3);
    if (!g.w_DimFl) {
        TJwwEntLine* e = Append(EntKindLine, g.EntLineN, g.EntLine);
        if (!e) return;
        e->CrvNo = g.w_CrvFl ? g.w_CrvNo : 0;
        e->x1 = x1;
        e->y1 = y1;
        e->x2 = x2;
        e->y2 = y2;
    } else {
        // The line of the dimension announced by "msg" waits here for its "cs" text.
        TJwwEntLine& held = g.EntSunLine;
        g.SetEntAttr(held.att);
        held.CrvNo = 0;
        held.x1 = x1;
        held.y1 = y1;
        held.x2 = x2;
        held.y2 = y2;
    }
    g.w_Attr = 0;
    g.w_IPNo = 0;
}

// ---- loading

namespace {

// Room in each entity array for the records of its kind that the file may hold, so that a large
// file's arrays are not copied again and again as they grow: the first bytes of each line in the
// first block read, scaled to the size of the file. A guess in both directions: a kind whose rows
// differ only in their token count ("ci", "pt", "sl") gets room for all of its lines in each
// array, and room that is never used costs address space only; an array that fills up still
// grows as before.
void ReserveForRecords(TJGdata& g, const TTextStart& start) {
    if (start.encoding == TTextEncoding::Utf16LE || start.encoding == TTextEncoding::Utf16BE ||
        start.head.empty())
        return; // UTF-16: no byte stands for a character here
    std::size_t line = 0, circle = 0, point = 0, text = 0, dim = 0, block = 0, solid = 0,
                solidC = 0, solidE = 0, solidO = 0, solidG = 0;
    const char* p = start.head.data();
    const char* const end = p + start.head.size();
    // A line cut off at the end of the block is not counted; a guess can do without it.
    while (end - p >= 3) {
        const char a = p[0], b = p[1];
        if ((a >= '0' && a <= '9') || a == '-' || a == '.') {
            ++line;
        } else if (a == 'c') {
            if (b == 'i')
                ++circle;
            else if (b != 'n' && b != 'c' && p[2] == ' ')
                ++text;
        } else if (a == 'p' && b == 't') {
            ++point;
        } else if (a == 'm' && b == 's') {
            ++dim;
        } else if (a == 'B' && b == 'L') {
            ++block;
        } else if (a == 's') {
            switch (b) {
            case 'l': ++solid; break;
            case 'c': ++solidC; break;
            case 'e': ++solidE; break;
            case 'o': ++solidO; break;
            case 'g': ++solidG; break;
            default: break;
            }
        }
        const void* next = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (!next) break;
        p = static_cast<const char*>(next) + 1;
    }
    const double scale = static_cast<double>(start.size) / static_cast<double>(start.head.size());
    const auto reserve = [scale](auto& array, int count, std::size_t seen) {
        const double more = static_cast<double>(seen) * scale;
        if (more >= 1000 && more < 1e12)
            array.reserve(static_cast<std::size_t>(count) + static_cast<std::size_t>(more) + 1000);
    };
    try {
        reserve(g.EntNo, g.EntN,
                line + circle + point + text + block + solid + solidC + solidE + solidO + solidG);
        reserve(g.EntLine, g.EntLineN, line);
        reserve(g.EntCirc, g.EntCircN, circle);
        reserve(g.EntArc, g.EntArcN, circle);
        reserve(g.EntText, g.EntTextN, text);
        reserve(g.EntDim, g.EntDimN, dim);
        reserve(g.EntPnt, g.EntPntN, point);
        reserve(g.EntMark, g.EntMarkN, point);
        reserve(g.EntBlk, g.EntBlkN, block);
        reserve(g.EntSld2, g.EntSld2N, solid);
        reserve(g.EntSld3, g.EntSld3N, solid);
        reserve(g.EntSld4, g.EntSld4N, solid);
        reserve(g.EntSldC, g.EntSldCN, solidC);
        reserve(g.EntSldE, g.EntSldEN, solidE);
        reserve(g.EntSldO, g.EntSldON, solidO);
        reserve(g.EntSldG, g.EntSldGN, solidG);
    } catch (...) {
        // Without the room the arrays grow as they fill.
    }
}

// What OpenTempFile does with the text of an exchange file, whatever reads it: read hands the
// text's start and lines to the two callbacks and says how the reading ended. True when the whole
// text was parsed; otherwise TempRead (and OutOfMemory) say why.
template <class Read>
bool LoadTempText(TJGdata& g, const std::function<void(std::u16string_view)>& parse, Read read) {
    const TReadResult result = read(
        [&g](const TTextStart& start) {
            g.MojiCode = start.encoding == TTextEncoding::Utf8;
            ReserveForRecords(g, start);
        },
        parse);
    switch (result) {
    case TReadResult::Read: g.TempRead = TTempRead::Whole; return true;
    case TReadResult::NotFound: break; // gone since it was seen: as if it had never been
    case TReadResult::OutOfMemory: g.OutOfMemory = true; [[fallthrough]];
    case TReadResult::Failed: g.TempRead = TTempRead::Failed; break;
    }
    return false;
}

} // namespace

bool TJGdata::OpenTempFile(const std::u16string& fn) {
    MojiCode = false;
    TempRead = TTempRead::Missing;
    try {
        if (!ExistsFile(fn)) return false;
        const auto parser = std::make_unique<TTempParser>(*this);
        if (LoadTempText(
                *this, [&parser](std::u16string_view line) { parser->Parse(line); },
                [&fn](const auto& start, const auto& line) {
                    return ReadTextLines(fn, start, line);
                }))
            return true;
    } catch (...) {
        OutOfMemory = true;
        TempRead = TTempRead::Failed;
    }
    // What was parsed before a failure stays, but the answer is written in ANSI as for a file
    // that was never read.
    MojiCode = false;
    return false;
}

bool TJGdata::OpenTempText(std::string_view bytes, std::size_t block) {
    MojiCode = false;
    TempRead = TTempRead::Missing;
    try {
        const auto parser = std::make_unique<TTempParser>(*this);
        if (LoadTempText(
                *this, [&parser](std::u16string_view line) { parser->Parse(line); },
                [bytes, block](const auto& start, const auto& line) {
                    return ReadTextLines(bytes, block, start, line);
                }))
            return true;
    } catch (...) {
        OutOfMemory = true;
        TempRead = TTempRead::Failed;
    }
    MojiCode = false;
    return false;
}

void TJGdata::ParseTempLine(const std::u16string& line) {
    try {
        TTempParser(*this).Parse(line);
    } catch (...) {
        // The line is left out, which the store must not keep quiet about.
        OutOfMemory = true;
    }
}

} // namespace k802
