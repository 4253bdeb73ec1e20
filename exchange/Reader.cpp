// The exchange-file reader: the file's lines, their tokens and the record rules that fill the
// store.
#include "exchange/JwwGaibu.h"

#include "exchange/Geometry.h"
#include "exchange/TempText.h"
#include "util/MyFunc.h"
#include "util/Platform.h"
#include "util/TextFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

namespace k802 {

using namespace std::string_view_literals;

// ---- tokens

void SplitTokens(std::u16string_view line, TTempTokens& tokens) {
    for (int i = 0; i < tokens.n; ++i) tokens.slot[static_cast<size_t>(i)] = {};
    tokens.n = 0;
    std::u16string& scratch = tokens.scratch;
    scratch.clear();
    // Room for every character of the line, so that the views into scratch never move.
    scratch.reserve(line.size());

    // The token being filled lies in the line at [start, start + length), or, once a character
    // inside it has been dropped, in scratch from copiedFrom on.
    size_t k = 0;
    const char16_t* start = nullptr;
    size_t length = 0;
    bool copied = false;
    size_t copiedFrom = 0;
    const auto append = [&](const char16_t* p, size_t n) {
        if (n == 0) return;
        if (!copied) {
            if (length == 0) {
                start = p;
                length = n;
                return;
            }
            if (start + length == p) {
                length += n;
                return;
            }
            copiedFrom = scratch.size();
            scratch.append(start, length);
            copied = true;
        }
        scratch.append(p, n);
    };
    const auto empty = [&] { return !copied && length == 0; };
    const auto finish = [&] {
        tokens.slot[k] = copied ? std::u16string_view(scratch).substr(copiedFrom)
                                : std::u16string_view(start, length);
        start = nullptr;
        length = 0;
        copied = false;
    };

    bool separating = true;
    const char16_t* p = line.data();
    const char16_t* const end = p + line.size();
    while (p != end) {
        const char16_t c = *p;
        if (!separating) {
            // From the first quote or equals sign on, only control characters (tabs included)
            // are left out: take the runs between them.
            const char16_t* q = p;
            while (q != end && *q >= 0x20) ++q;
            append(p, static_cast<size_t>(q - p));
            p = q == end ? q : q + 1;
            continue;
        }
        if (c == u' ' || c == u'\t') {
            if (!empty()) {
                // A 401st token would have no slot: the rest of the line is left unread.
                if (k + 1 == tokens.slot.size()) break;
                finish();
                ++k;
            }
            ++p;
        } else if (c == u'"') {
            separating = false;
            ++p;
        } else if (c == u'=') {
            append(p, 1);
            separating = false;
            ++p;
        } else if (c < 0x20) {
            ++p;
        } else {
            // A run of ordinary characters; a surrogate pair is two of them and stays together.
            const char16_t* q = p + 1;
            while (q != end && *q > 0x20 && *q != u'"' && *q != u'=') ++q;
            append(p, static_cast<size_t>(q - p));
            p = q;
        }
    }
    finish();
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

// Token 0 from index i to its end; empty when it is shorter.
std::u16string_view From(std::u16string_view s, size_t i) {
    return i < s.size() ? s.substr(i) : std::u16string_view();
}

// Up to n units from index i; empty for n <= 0 or i beyond the end.
std::u16string_view Mid(std::u16string_view s, size_t i, std::ptrdiff_t n) {
    if (n <= 0 || i >= s.size()) return {};
    return s.substr(i, static_cast<size_t>(n));
}

// How a row of the dispatch table tests token 0, and the token count.
enum class TKeyTest : std::uint8_t { Equals, BeginsWith, Contains, Anything };
enum class TCountTest : std::uint8_t { Any, AtLeast, Exactly };

} // namespace

class TTempParser {
public:
    explicit TTempParser(TJGdata& store) : g(store) {}

    void Parse(std::u16string_view line);

private:
    using TRule = void (TTempParser::*)(int arg);
    // One row of the dispatch table. The rows are tried in order; the first whose keyword test
    // and count test both hold handles the line.
    struct TRow {
        std::u16string_view keyword;
        TKeyTest key;
        TCountTest count;
        int n; // for AtLeast and Exactly
        TRule rule;
        int arg; // tells apart the rows that share a rule: an attribute bit, a text kind
    };
    static const TRow kRows[];
    // The rows, in table order, that a token 0 beginning with c can reach.
    static const std::vector<std::uint8_t>& RowsFor(char16_t c);

    TJGdata& g;
    TTempTokens tok;

    std::u16string_view Tok(int i) const { return tok.slot[static_cast<size_t>(i)]; }
    std::u16string_view T0() const { return Tok(0); }
    double F(int i) const { return TextToFloat(Tok(i)); }
    int I(int i) const { return TextToInt(Tok(i)); }
    TPoint P(int i) const { return {F(i), F(i + 1)}; }

    // The new record, or std::bad_alloc: a record the store cannot take means the file was not
    // read whole, so the reading stops there.
    template <class T>
    T& Append(int kind, int& count, std::vector<T>& array) {
        T* e = g.AppendEnt(kind, count, array);
        if (e == nullptr) throw std::bad_alloc();
        return *e;
    }
    void EndCurve() { g.w_CrvFl = false; }
    // Every entity record but the plain line ends the attributes meant for it and the groups.
    void EndEntity() {
        g.w_Attr = 0;
        g.w_IPNo = 0;
        g.w_CrvFl = false;
        g.w_DimFl = false;
    }
    // The hexadecimal digit after a two-letter keyword, 0 when there is none.
    int GroupOrLayer() const;
    // With the first-occurrence rule: the first value of an attribute in the file is also the
    // host's current one.
    static void FirstOccurrence(bool& first, int& current, int value) {
        if (!first) return;
        current = value;
        first = false;
    }
    std::u16string ComposedName() const;
    void FillText(TJwwEntText& t, int no) const;

    // The rules of the rows.
    void FileName(int);
    void AxisAngle(int);
    void GroupScales(int);
    void DrawingSize(int);
    void StyleSizes(int field);
    void Zusun(int);
    void Area(int);
    void RgbTable(int);
    void GroupName(int);
    void LayerName(int);
    void LayerGroup(int);
    void Layer(int);
    void LineColour(int);
    void LineType(int);
    void LineWidth(int);
    void Font(int);
    void TextStyle(int);
    void TextCode(int);
    void AttributeBit(int bit);
    void PointColour(int);
    void CurveStart(int);
    void DimensionStart(int);
    void GroupEnd(int);
    void IndicatedPoint(int);
    void IndicatedPointNo(int);
    void Circle(int);
    void Arc(int);
    void Text(int no);
    void Point(int);
    void Marker(int);
    void Block(int);
    void Solid2Points(int);
    void Solid3Points(int);
    void Solid4Points(int);
    void RoundSolid(int kind);
    void PlainLine(int);

    void Dimension();
    void Solid2(TPoint a, TPoint b);
    void Solid3(TPoint a, TPoint b, TPoint c);
    void Solid4(TPoint a, TPoint b, TPoint c, TPoint d);
    template <class T>
    void FillRound(T& e);
};

// The dispatch table of the exchange file's records, in the order in which the rows are tried.
// Where a keyword fits but the count does not, the rows below are tried too, down to the plain
// line, which takes every line of exactly four tokens that no row above it took.
using TP = TTempParser;
const TP::TRow TP::kRows[] = {
    // keyword  key test              count test           n   rule                 arg    row
    {u"file=", TKeyTest::Contains, TCountTest::Any, 0, &TP::FileName, 0},              // 1
    {u"hk", TKeyTest::Equals, TCountTest::AtLeast, 2, &TP::AxisAngle, 0},              // 2
    {u"hs", TKeyTest::Equals, TCountTest::AtLeast, 17, &TP::GroupScales, 0},           // 3
    {u"hzs", TKeyTest::Equals, TCountTest::AtLeast, 3, &TP::DrawingSize, 0},           // 4
    {u"hcw", TKeyTest::Equals, TCountTest::AtLeast, 11, &TP::StyleSizes, 0},           // 5
    {u"hch", TKeyTest::Equals, TCountTest::AtLeast, 11, &TP::StyleSizes, 1},           // 6
    {u"hcd", TKeyTest::Equals, TCountTest::AtLeast, 11, &TP::StyleSizes, 2},           // 7
    {u"hcc", TKeyTest::Equals, TCountTest::AtLeast, 11, &TP::StyleSizes, 3},           // 8
    {u"bz", TKeyTest::Equals, TCountTest::Any, 0, &TP::Zusun, 0},                      // 9
    {u"hn", TKeyTest::Equals, TCountTest::AtLeast, 5, &TP::Area, 0},                   // 10
    {u"hrgb", TKeyTest::Equals, TCountTest::AtLeast, 9, &TP::RgbTable, 0},             // 11
    {u"lgn", TKeyTest::BeginsWith, TCountTest::Any, 0, &TP::GroupName, 0},             // 12
    {u"lyn", TKeyTest::BeginsWith, TCountTest::Any, 0, &TP::LayerName, 0},             // 13
    {u"lg", TKeyTest::BeginsWith, TCountTest::Any, 0, &TP::LayerGroup, 0},             // 14
    {u"ly", TKeyTest::BeginsWith, TCountTest::Any, 0, &TP::Layer, 0},                  // 15
    {u"lc", TKeyTest::BeginsWith, TCountTest::Any, 0, &TP::LineColour, 0},             // 16
    {u"lt", TKeyTest::BeginsWith, TCountTest::Any, 0, &TP::LineType, 0},               // 17
    {u"lw", TKeyTest::BeginsWith, TCountTest::Any, 0, &TP::LineWidth, 0},              // 18
    {u"cn$", TKeyTest::BeginsWith, TCountTest::Any, 0, &TP::Font, 0},                  // 19
    {u"cn", TKeyTest::BeginsWith, TCountTest::Any, 0, &TP::TextStyle, 0},              // 20
    {u"cc", TKeyTest::BeginsWith, TCountTest::Any, 0, &TP::TextCode, 0},               // 21
    {u"z1", TKeyTest::Equals, TCountTest::Any, 0, &TP::AttributeBit, 1},               // 22
    {u"z2", TKeyTest::Equals, TCountTest::Any, 0, &TP::AttributeBit, 2},               // 22
    {u"z3", TKeyTest::Equals, TCountTest::Any, 0, &TP::AttributeBit, 4},               // 22
    {u"z4", TKeyTest::Equals, TCountTest::Any, 0, &TP::AttributeBit, 8},               // 22
    {u"z5", TKeyTest::Equals, TCountTest::Any, 0, &TP::AttributeBit, 16},              // 22
    {u"pn", TKeyTest::BeginsWith, TCountTest::Any, 0, &TP::PointColour, 0},            // 23
    {u"pl", TKeyTest::Equals, TCountTest::Any, 0, &TP::CurveStart, 0},                 // 24
    {u"msg", TKeyTest::Equals, TCountTest::Any, 0, &TP::DimensionStart, 0},            // 25
    {u"#", TKeyTest::Equals, TCountTest::Any, 0, &TP::GroupEnd, 0},                    // 26
    {u"hp", TKeyTest::BeginsWith, TCountTest::AtLeast, 3, &TP::IndicatedPoint, 0},     // 27
    {u"hhp", TKeyTest::BeginsWith, TCountTest::Any, 0, &TP::IndicatedPointNo, 0},      // 28
    {u"ci", TKeyTest::Equals, TCountTest::Exactly, 4, &TP::Circle, 0},                 // 29
    {u"ci", TKeyTest::Equals, TCountTest::AtLeast, 8, &TP::Arc, 0},                    // 30
    {u"ch", TKeyTest::Equals, TCountTest::AtLeast, 6, &TP::Text, 0},                   // 31
    {u"cv", TKeyTest::Equals, TCountTest::AtLeast, 6, &TP::Text, 1},                   // 31
    {u"cs", TKeyTest::Equals, TCountTest::AtLeast, 6, &TP::Text, 2},                   // 31
    {u"cr", TKeyTest::Equals, TCountTest::AtLeast, 6, &TP::Text, 3},                   // 31
    {u"co", TKeyTest::Equals, TCountTest::AtLeast, 6, &TP::Text, 4},                   // 31
    {u"cp", TKeyTest::Equals, TCountTest::AtLeast, 6, &TP::Text, 5},                   // 31
    {u"ct", TKeyTest::Equals, TCountTest::AtLeast, 6, &TP::Text, 6},                   // 31
    {u"ck", TKeyTest::Equals, TCountTest::AtLeast, 6, &TP::Text, 7},                   // 31
    {u"cz", TKeyTest::Equals, TCountTest::AtLeast, 6, &TP::Text, 8},                   // 31
    {u"c2", TKeyTest::Equals, TCountTest::AtLeast, 6, &TP::Text, 9},                   // 31
    {u"pt", TKeyTest::Equals, TCountTest::Exactly, 3, &TP::Point, 0},                  // 32
    {u"pt", TKeyTest::Equals, TCountTest::AtLeast, 6, &TP::Marker, 0},                 // 33
    {u"BL", TKeyTest::Equals, TCountTest::AtLeast, 4, &TP::Block, 0},                  // 34
    {u"sl", TKeyTest::Equals, TCountTest::Exactly, 5, &TP::Solid2Points, 0},           // 35
    {u"sl", TKeyTest::Equals, TCountTest::Exactly, 7, &TP::Solid3Points, 0},           // 36
    {u"sl", TKeyTest::Equals, TCountTest::AtLeast, 9, &TP::Solid4Points, 0},           // 37
    {u"sc", TKeyTest::Equals, TCountTest::AtLeast, 9, &TP::RoundSolid, EntKindSolidC}, // 38
    {u"se", TKeyTest::Equals, TCountTest::AtLeast, 9, &TP::RoundSolid, EntKindSolidD}, // 39
    {u"so", TKeyTest::Equals, TCountTest::AtLeast, 9, &TP::RoundSolid, EntKindSolidO}, // 40
    {u"sg", TKeyTest::Equals, TCountTest::AtLeast, 9, &TP::RoundSolid, EntKindSolidG}, // 41
    {u"", TKeyTest::Anything, TCountTest::Exactly, 4, &TP::PlainLine, 0},              // 42
};

// Trying all the rows for every line would cost a comparison per row; a line can only reach the
// rows whose keyword begins with its own first character, and the two rows that fit any keyword.
const std::vector<std::uint8_t>& TP::RowsFor(char16_t c) {
    static const auto index = [] {
        std::array<std::vector<std::uint8_t>, 129> rows; // 128: any other first character
        for (size_t first = 0; first < rows.size(); ++first) {
            for (size_t i = 0; i < std::size(kRows); ++i) {
                const TRow& r = kRows[i];
                if (r.key == TKeyTest::Contains || r.key == TKeyTest::Anything ||
                    (first < 128 && r.keyword[0] == first))
                    rows[first].push_back(static_cast<std::uint8_t>(i));
            }
        }
        return rows;
    }();
    return index[c < 128 ? c : 128];
}

void TP::Parse(std::u16string_view line) {
    SplitTokens(line, tok);
    const int n = tok.n;
    if (n == 0) return;
    const std::u16string_view t0 = T0(); // never empty when a line counts
    for (const std::uint8_t i : RowsFor(t0[0])) {
        const TRow& r = kRows[i];
        const bool keyFits = r.key == TKeyTest::Equals       ? t0 == r.keyword
                             : r.key == TKeyTest::BeginsWith ? t0.starts_with(r.keyword)
                             : r.key == TKeyTest::Contains   ? t0.find(r.keyword) != t0.npos
                                                             : true;
        const bool countFits = r.count == TCountTest::Any       ? true
                               : r.count == TCountTest::AtLeast ? n >= r.n
                                                                : n == r.n;
        if (keyFits && countFits) return (this->*r.rule)(r.arg);
    }
    // No row fits: the line is ignored.
}

// ---- header records: the drawing's settings; they leave the running attributes alone

void TP::FileName(int) {
    // The equals sign kept the rest of the line, blanks and all, in token 0.
    g.ZumenFile = From(T0(), 5);
}

void TP::AxisAngle(int) {
    g.Jikukaku = F(1);
}

void TP::GroupScales(int) {
    for (int k = 0; k < 16; ++k) g.LGrpScale[static_cast<size_t>(k)] = F(k + 1);
}

void TP::DrawingSize(int) {
    g.ZumenXsize = F(1);
    g.ZumenYsize = F(2);
}

// Widths (field 0), heights (1), spacings (2) or colours (3) of text styles 1 to 10.
void TP::StyleSizes(int field) {
    for (int k = 1; k <= 10; ++k) {
        TJwwMojisyu& style = g.Mojisyu[static_cast<size_t>(k)];
        switch (field) {
        case 0: style.W = F(k); break;
        case 1: style.H = F(k); break;
        case 2: style.D = F(k); break;
        default: style.C = I(k); break;
        }
    }
}

void TP::Zusun(int) {
    g.Zusun = true;
}

void TP::Area(int) {
    g.AreaX1 = F(1);
    g.AreaY1 = F(2);
    g.AreaX2 = F(3);
    g.AreaY2 = F(4);
}

void TP::RgbTable(int) {
    // The table has 356 entries; values beyond them have nowhere to go and are left unread.
    const int last = std::min(tok.n - 1, static_cast<int>(g.RGB.size()));
    for (int i = 1; i <= last; ++i) g.RGB[static_cast<size_t>(i - 1)] = I(i);
}

// ---- layer and attribute records

std::u16string TP::ComposedName() const {
    std::u16string name(From(T0(), 3));
    for (int i = 1; i < tok.n; ++i) {
        name += u' ';
        name += Tok(i);
    }
    return name;
}

// Names and states go to the group and layer chosen last; the index is checked because the
// appenders' setters can leave w_LGrp and w_Lay anywhere.
void TP::GroupName(int) {
    if (g.w_LGrp >= 0 && g.w_LGrp < 16 && static_cast<size_t>(g.w_LGrp) < g.LGrpName.size())
        g.LGrpName[static_cast<size_t>(g.w_LGrp)] = ComposedName();
}

void TP::LayerName(int) {
    if (g.w_LGrp < 0 || g.w_LGrp >= 16 || g.w_Lay < 0 || g.w_Lay >= 16) return;
    const auto i = static_cast<size_t>(g.w_LGrp * 16 + g.w_Lay);
    if (i < g.LayName.size()) g.LayName[i] = ComposedName();
}

int TP::GroupOrLayer() const {
    std::u16string digit = u"$";
    digit += Mid(T0(), 2, 1);
    const int v = TextToInt(digit);
    return v >= 0 && v <= 15 ? v : 0;
}

void TP::LayerGroup(int) {
    const int v = GroupOrLayer();
    FirstOccurrence(g.w_FlgLGrp, g.CurLGrp, v);
    g.w_LGrp = v;
    const auto i = static_cast<size_t>(v);
    if (tok.n >= 2 && i < g.LGrpStat.size()) g.LGrpStat[i] = I(1);
    EndCurve();
}

void TP::Layer(int) {
    const int v = GroupOrLayer();
    FirstOccurrence(g.w_FlgLay, g.CurLay, v);
    g.w_Lay = v;
    const int i = g.w_LGrp * 16 + v;
    if (tok.n >= 2 && g.w_LGrp >= 0 && g.w_LGrp < 16 && static_cast<size_t>(i) < g.LayStat.size())
        g.LayStat[static_cast<size_t>(i)] = I(1);
    EndCurve();
}

void TP::LineColour(int) {
    const int v = TextToInt(From(T0(), 2));
    FirstOccurrence(g.w_FlgCol, g.CurCol, v);
    g.w_Col = v;
    if (v == 10 && tok.n >= 2) g.w_SlCol = I(1);
    EndCurve();
}

void TP::LineType(int) {
    const int v = TextToInt(From(T0(), 2));
    FirstOccurrence(g.w_FlgLtp, g.CurLtp, v);
    g.w_Ltp = v;
    EndCurve();
}

void TP::LineWidth(int) {
    const int v = TextToInt(From(T0(), 2));
    FirstOccurrence(g.w_FlgWid, g.CurWid, v);
    g.w_Wid = v;
    g.WidF = true;
    EndCurve();
}

void TP::Font(int) {
    std::u16string font(From(T0(), 3));
    if (g.CurFont.empty()) g.CurFont = font;
    g.w_Font = std::move(font);
    EndCurve();
}

void TP::TextStyle(int) {
    const int v = TextToInt(From(T0(), 2));
    // Style 0 carries its own sizes and colour, when the line has them.
    const bool sizes = v == 0 && tok.n >= 5;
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
    EndCurve();
}

void TP::TextCode(int) {
    const int v = TextToInt(Mid(T0(), 2, 1));
    g.w_Mbs = v >= 0 && v <= 8 ? v : 0;
    EndCurve();
}

void TP::AttributeBit(int bit) {
    g.w_Attr |= bit;
}

void TP::PointColour(int) {
    g.w_PtCol = TextToInt(From(T0(), 2));
    EndCurve();
}

// ---- group marks and indicated points

void TP::CurveStart(int) {
    // A file would need billions of groups to reach the end of the numbers; stop there.
    if (g.w_CrvNo < std::numeric_limits<int>::max()) ++g.w_CrvNo;
    g.w_CrvFl = true;
    g.w_DimFl = false;
}

void TP::DimensionStart(int) {
    g.w_DimFl = true;
    EndCurve();
}

void TP::GroupEnd(int) {
    g.w_CrvFl = false;
    g.w_DimFl = false;
}

void TP::IndicatedPoint(int) {
    const std::u16string_view t0 = T0();
    std::u16string_view number = From(t0, 2);
    int status = 0;
    static constexpr std::u16string_view suffixes[] = {u"-", u"ln", u"ci", u"ch"};
    for (int s = 0; s < 4; ++s) {
        const size_t p = t0.find(suffixes[s]);
        if (p == t0.npos) continue;
        number = Mid(t0, 2, static_cast<std::ptrdiff_t>(p) - 2);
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

void TP::IndicatedPointNo(int) {
    const std::u16string_view t0 = T0();
    std::u16string_view number = From(t0, 3);
    for (const std::u16string_view cut : {u"ln"sv, u"ci"sv, u"ch"sv}) {
        const size_t p = t0.find(cut);
        if (p != t0.npos) number = Mid(t0, 3, static_cast<std::ptrdiff_t>(p) - 3);
    }
    g.w_IPNo = TextToInt(number);
}

// ---- entity records

void TP::Circle(int) {
    TJwwEntCircle& e = Append(EntKindCircle, g.EntCircN, g.EntCirc);
    e.cx = F(1);
    e.cy = F(2);
    e.cr = F(3);
    EndEntity();
}

void TP::Arc(int) {
    TJwwEntArc& e = Append(EntKindArc, g.EntArcN, g.EntArc);
    e.cx = F(1);
    e.cy = F(2);
    e.cr = F(3);
    e.sa = F(4);
    e.ea = F(5);
    e.he = F(6);
    e.ka = F(7);
    EndEntity();
}

void TP::FillText(TJwwEntText& t, int no) const {
    t.no = no;
    g.SetTextStyle(t);
    t.x1 = F(1);
    t.y1 = F(2);
    t.x2 = F(3);
    t.y2 = F(4);
    t.fo = g.w_Font;
    t.st = Tok(5);
}

void TP::Text(int no) {
    // The "cs" text after a "msg" is the text of the dimension the line before it began.
    if (no == 2 && g.w_DimFl) return Dimension();
    FillText(Append(EntKindText, g.EntTextN, g.EntText), no);
    EndEntity();
}

void TP::Dimension() {
    TJwwEntDim& e = Append(EntKindDim, g.EntDimN, g.EntDim);
    const TJwwEntLine& held = g.EntSunLine;
    TJGdata::CopyEntAttr(e.lin.att, held.att);
    e.lin.CrvNo = 0;
    e.lin.x1 = held.x1;
    e.lin.y1 = held.y1;
    e.lin.x2 = held.x2;
    e.lin.y2 = held.y2;
    g.SetEntAttr(e.txt.att);
    FillText(e.txt, 2);
    EndEntity();
}

void TP::Point(int) {
    TJwwEntPnt& e = Append(EntKindPoint, g.EntPntN, g.EntPnt);
    e.att.Col = g.w_PtCol;
    e.px = F(1);
    e.py = F(2);
    EndEntity();
}

void TP::Marker(int) {
    TJwwEntMark& e = Append(EntKindMark, g.EntMarkN, g.EntMark);
    e.att.Col = g.w_PtCol;
    e.px = F(1);
    e.py = F(2);
    e.bai = F(3);
    e.ang = F(4);
    e.cod = I(5);
    EndEntity();
}

void TP::Block(int) {
    TJwwEntBlk& e = Append(EntKindBlock, g.EntBlkN, g.EntBlk);
    e.px = F(1);
    e.py = F(2);
    e.nam = Tok(3);
    EndEntity();
}

void TP::Solid2(TPoint a, TPoint b) {
    TJwwEntSld2& e = Append(EntKindSolid2, g.EntSld2N, g.EntSld2);
    e.Color = g.w_SlCol;
    e.x1 = a.x;
    e.y1 = a.y;
    e.x2 = b.x;
    e.y2 = b.y;
    EndEntity();
}

void TP::Solid3(TPoint a, TPoint b, TPoint c) {
    TJwwEntSld3& e = Append(EntKindSolid3, g.EntSld3N, g.EntSld3);
    e.Color = g.w_SlCol;
    e.x1 = a.x;
    e.y1 = a.y;
    e.x2 = b.x;
    e.y2 = b.y;
    e.x3 = c.x;
    e.y3 = c.y;
    EndEntity();
}

void TP::Solid4(TPoint a, TPoint b, TPoint c, TPoint d) {
    TJwwEntSld4& e = Append(EntKindSolid4, g.EntSld4N, g.EntSld4);
    e.Color = g.w_SlCol;
    e.x1 = a.x;
    e.y1 = a.y;
    e.x2 = b.x;
    e.y2 = b.y;
    e.x3 = c.x;
    e.y3 = c.y;
    e.x4 = d.x;
    e.y4 = d.y;
    EndEntity();
}

// Corners that coincide make a solid of fewer corners; the first rule that holds decides which
// corners it keeps.
void TP::Solid2Points(int) {
    Solid2(P(1), P(3));
}

void TP::Solid3Points(int) {
    const TPoint p1 = P(1), p2 = P(3), p3 = P(5);
    if (Coincide(p1, p2))
        Solid2(p1, p3);
    else if (Coincide(p2, p3))
        Solid2(p1, p2);
    else
        Solid3(p1, p2, p3);
}

void TP::Solid4Points(int) {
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
}

template <class T>
void TP::FillRound(T& e) {
    e.Color = g.w_SlCol;
    e.cx = F(1);
    e.cy = F(2);
    e.cr = F(3);
    e.he = F(4);
    e.ka = F(5);
    e.sa = F(6);
    e.da = F(7);
    if constexpr (std::is_same_v<T, TJwwEntSldC>)
        e.fl = I(8);
    else
        e.ri = F(8);
    EndEntity();
}

void TP::RoundSolid(int kind) {
    switch (kind) {
    case EntKindSolidC: return FillRound(Append(kind, g.EntSldCN, g.EntSldC));
    case EntKindSolidD: return FillRound(Append(kind, g.EntSldEN, g.EntSldE));
    case EntKindSolidO: return FillRound(Append(kind, g.EntSldON, g.EntSldO));
    default: return FillRound(Append(kind, g.EntSldGN, g.EntSldG));
    }
}

void TP::PlainLine(int) {
    const double x1 = F(0), y1 = F(1), x2 = F(2), y2 = F(3);
    if (!g.w_DimFl) {
        TJwwEntLine& e = Append(EntKindLine, g.EntLineN, g.EntLine);
        e.CrvNo = g.w_CrvFl ? g.w_CrvNo : 0;
        e.x1 = x1;
        e.y1 = y1;
        e.x2 = x2;
        e.y2 = y2;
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
    // The plain line keeps the curve and dimension groups open.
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
    // Lines seen, by the kind they may make; index 0 counts the order list's entries.
    std::array<std::size_t, EntKindSolidG + 1> seen{};
    const char* p = start.head.data();
    const char* const end = p + start.head.size();
    // A line that may make an entity gives one order entry and counts for each kind it may make.
    const auto line = [&seen](std::initializer_list<int> kinds) {
        ++seen[0];
        for (const int kind : kinds) ++seen[static_cast<size_t>(kind)];
    };
    // A line cut off at the end of the block is not counted; a guess can do without it.
    while (end - p >= 3) {
        const char a = p[0], b = p[1];
        if ((a >= '0' && a <= '9') || a == '-' || a == '.') {
            line({EntKindLine});
        } else if (a == 'c') {
            if (b == 'i')
                line({EntKindCircle, EntKindArc});
            else if (b != 'n' && b != 'c' && p[2] == ' ')
                line({EntKindText});
        } else if (a == 'p' && b == 't') {
            line({EntKindPoint, EntKindMark});
        } else if (a == 'm' && b == 's') {
            ++seen[EntKindDim]; // its entry comes with its "cs" line, counted as a text
        } else if (a == 'B' && b == 'L') {
            line({EntKindBlock});
        } else if (a == 's') {
            switch (b) {
            case 'l': line({EntKindSolid2, EntKindSolid3, EntKindSolid4}); break;
            case 'c': line({EntKindSolidC}); break;
            case 'e': line({EntKindSolidD}); break;
            case 'o': line({EntKindSolidO}); break;
            case 'g': line({EntKindSolidG}); break;
            default: break;
            }
        }
        const void* next = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (!next) break;
        p = static_cast<const char*>(next) + 1;
    }
    const double scale = static_cast<double>(start.size) / static_cast<double>(start.head.size());
    const auto reserve = [scale](auto& array, int count, std::size_t lines) {
        const double more = static_cast<double>(lines) * scale;
        if (more >= 1000 && more < 1e12)
            array.reserve(static_cast<std::size_t>(count) + static_cast<std::size_t>(more) + 1000);
    };
    try {
        reserve(g.EntNo, g.EntN, seen[0]);
        g.ForEachKind([&](int kind, int count, auto& array) {
            reserve(array, count, seen[static_cast<size_t>(kind)]);
        });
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
