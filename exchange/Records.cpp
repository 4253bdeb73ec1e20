// The record rules of the exchange file: the dispatch table of its records and what each record
// does to the store.
#include "exchange/Records.h"

#include "exchange/EntityRules.h"

#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <type_traits>

namespace k802 {

using namespace std::string_view_literals;
using namespace records;

namespace {

// Thrown by a record rule for a record no host writes (a font name longer than kMaxFontName):
// the reading ends as failed.
struct TUnreadableRecord {};

// Token 0 from index i to its end; empty when it is shorter.
template <class Unit>
std::basic_string_view<Unit> From(std::basic_string_view<Unit> s, size_t i) {
    return i < s.size() ? s.substr(i) : std::basic_string_view<Unit>();
}

// Up to n units from index i; empty for n <= 0 or i beyond the end.
template <class Unit>
std::basic_string_view<Unit> Mid(std::basic_string_view<Unit> s, size_t i, std::ptrdiff_t n) {
    if (n <= 0 || i >= s.size()) return {};
    return s.substr(i, static_cast<size_t>(n));
}

// Keywords are ASCII, and so are the units they are compared with where a line is read as bytes.
template <class Unit>
bool StartsWith(std::basic_string_view<Unit> s, std::string_view keyword) {
    if (s.size() < keyword.size()) return false;
    // Keywords are a few characters long: a loop costs less than a call to memcmp.
    for (size_t i = 0; i < keyword.size(); ++i)
        if (s[i] != static_cast<Unit>(keyword[i])) return false;
    return true;
}

template <class Unit>
bool Same(std::basic_string_view<Unit> s, std::string_view keyword) {
    return s.size() == keyword.size() && StartsWith(s, keyword);
}

// Where keyword first occurs in s, or npos.
template <class Unit>
size_t Find(std::basic_string_view<Unit> s, std::string_view keyword) {
    if constexpr (sizeof(Unit) == 1) return s.find(keyword);
    Unit units[16];
    if (keyword.size() > std::size(units)) return std::string_view::npos;
    std::copy(keyword.begin(), keyword.end(), units);
    return s.find(std::basic_string_view<Unit>(units, keyword.size()));
}

// A token as text: the line's own text, or its ASCII bytes widened.
template <class Unit>
std::u16string AsText(std::basic_string_view<Unit> s) {
    return std::u16string(s.begin(), s.end());
}

// The table's tests, named short so that each row fits a line.
constexpr TKeyTest kIs = TKeyTest::Equals, kBegins = TKeyTest::BeginsWith,
                   kHas = TKeyTest::Contains, kAnyKey = TKeyTest::Anything;
constexpr TCountTest kAny = TCountTest::Any, kAtLeast = TCountTest::AtLeast,
                     kExactly = TCountTest::Exactly;
constexpr TReals R(int from, int to) {
    return {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to)};
}
constexpr TReals kNoReals = {1, 0};
} // namespace

// The dispatch table of the exchange file's records, in the order in which the rows are tried.
// Where a keyword fits but the count does not, the rows below are tried too, down to the plain
// line, which takes every line of exactly four tokens that no row above it took.
// clang-format off
template <class Unit>
const typename TTempParser<Unit>::TRow TTempParser<Unit>::kRows[] = {
    // keyword, key test, count test, n, rule, arg, the kind of entity it may make (0: none),
    // exact, the tokens its rule reads as reals; the row's number in the order of trial
    {"file=", kHas,    kAny,     0,  &TTempParser::FileName,         0,             0,             false, kNoReals}, // 1
    {"hk",    kIs,     kAtLeast, 2,  &TTempParser::AxisAngle,        0,             0,             false, R(1, 1) }, // 2
    {"hs",    kIs,     kAtLeast, 17, &TTempParser::GroupScales,      0,             0,             false, R(1, 16)}, // 3
    {"hzs",   kIs,     kAtLeast, 3,  &TTempParser::DrawingSize,      0,             0,             false, R(1, 2) }, // 4
    {"hcw",   kIs,     kAtLeast, 11, &TTempParser::StyleSizes,       0,             0,             false, R(1, 10)}, // 5
    {"hch",   kIs,     kAtLeast, 11, &TTempParser::StyleSizes,       1,             0,             false, R(1, 10)}, // 6
    {"hcd",   kIs,     kAtLeast, 11, &TTempParser::StyleSizes,       2,             0,             false, R(1, 10)}, // 7
    {"hcc",   kIs,     kAtLeast, 11, &TTempParser::StyleSizes,       3,             0,             false, kNoReals}, // 8
    {"bz",    kIs,     kAny,     0,  &TTempParser::Zusun,            0,             0,             false, kNoReals}, // 9
    {"hn",    kIs,     kAtLeast, 5,  &TTempParser::Area,             0,             0,             false, R(1, 4) }, // 10
    {"hrgb",  kIs,     kAtLeast, 9,  &TTempParser::RgbTable,         0,             0,             false, kNoReals}, // 11
    {"lgn",   kBegins, kAny,     0,  &TTempParser::GroupName,        0,             0,             false, kNoReals}, // 12
    {"lyn",   kBegins, kAny,     0,  &TTempParser::LayerName,        0,             0,             false, kNoReals}, // 13
    {"lg",    kBegins, kAny,     0,  &TTempParser::LayerGroup,       0,             0,             true,  kNoReals}, // 14
    {"ly",    kBegins, kAny,     0,  &TTempParser::Layer,            0,             0,             true,  kNoReals}, // 15
    {"lc",    kBegins, kAny,     0,  &TTempParser::LineColour,       0,             0,             true,  kNoReals}, // 16
    {"lt",    kBegins, kAny,     0,  &TTempParser::LineType,         0,             0,             true,  kNoReals}, // 17
    {"lw",    kBegins, kAny,     0,  &TTempParser::LineWidth,        0,             0,             true,  kNoReals}, // 18
    {"cn$",   kBegins, kAny,     0,  &TTempParser::Font,             0,             0,             true,  kNoReals}, // 19
    {"cn",    kBegins, kAny,     0,  &TTempParser::TextStyle,        0,             0,             true,  R(1, 3) }, // 20
    {"cc",    kBegins, kAny,     0,  &TTempParser::TextCode,         0,             0,             true,  kNoReals}, // 21
    {"z1",    kIs,     kAny,     0,  &TTempParser::AttributeBit,     1,             0,             true,  kNoReals}, // 22
    {"z2",    kIs,     kAny,     0,  &TTempParser::AttributeBit,     2,             0,             true,  kNoReals}, // 22
    {"z3",    kIs,     kAny,     0,  &TTempParser::AttributeBit,     4,             0,             true,  kNoReals}, // 22
    {"z4",    kIs,     kAny,     0,  &TTempParser::AttributeBit,     8,             0,             true,  kNoReals}, // 22
    {"z5",    kIs,     kAny,     0,  &TTempParser::AttributeBit,     16,            0,             true,  kNoReals}, // 22
    {"pn",    kBegins, kAny,     0,  &TTempParser::PointColour,      0,             0,             true,  kNoReals}, // 23
    {"pl",    kIs,     kAny,     0,  &TTempParser::CurveStart,       0,             0,             false, kNoReals}, // 24
    {"msg",   kIs,     kAny,     0,  &TTempParser::DimensionStart,   0,             EntKindDim,    false, kNoReals}, // 25
    {"#",     kIs,     kAny,     0,  &TTempParser::GroupEnd,         0,             0,             false, kNoReals}, // 26
    {"hp",    kBegins, kAtLeast, 3,  &TTempParser::IndicatedPoint,   0,             0,             false, R(1, 2) }, // 27
    {"hhp",   kBegins, kAny,     0,  &TTempParser::IndicatedPointNo, 0,             0,             false, kNoReals}, // 28
    {"ci",    kIs,     kExactly, 4,  &TTempParser::Circle,           0,             EntKindCircle, true,  R(1, 3) }, // 29
    {"ci",    kIs,     kAtLeast, 8,  &TTempParser::Arc,              0,             EntKindArc,    true,  R(1, 7) }, // 30
    {"ch",    kIs,     kAtLeast, 6,  &TTempParser::Text,             0,             EntKindText,   true,  R(1, 4) }, // 31
    {"cv",    kIs,     kAtLeast, 6,  &TTempParser::Text,             1,             EntKindText,   true,  R(1, 4) }, // 31
    {"cs",    kIs,     kAtLeast, 6,  &TTempParser::Text,             2,             EntKindText,   true,  R(1, 4) }, // 31
    {"cr",    kIs,     kAtLeast, 6,  &TTempParser::Text,             3,             EntKindText,   true,  R(1, 4) }, // 31
    {"co",    kIs,     kAtLeast, 6,  &TTempParser::Text,             4,             EntKindText,   true,  R(1, 4) }, // 31
    {"cp",    kIs,     kAtLeast, 6,  &TTempParser::Text,             5,             EntKindText,   true,  R(1, 4) }, // 31
    {"ct",    kIs,     kAtLeast, 6,  &TTempParser::Text,             6,             EntKindText,   true,  R(1, 4) }, // 31
    {"ck",    kIs,     kAtLeast, 6,  &TTempParser::Text,             7,             EntKindText,   true,  R(1, 4) }, // 31
    {"cz",    kIs,     kAtLeast, 6,  &TTempParser::Text,             8,             EntKindText,   true,  R(1, 4) }, // 31
    {"c2",    kIs,     kAtLeast, 6,  &TTempParser::Text,             9,             EntKindText,   true,  R(1, 4) }, // 31
    {"pt",    kIs,     kExactly, 3,  &TTempParser::Point,            0,             EntKindPoint,  true,  R(1, 2) }, // 32
    {"pt",    kIs,     kAtLeast, 6,  &TTempParser::Marker,           0,             EntKindMark,   true,  R(1, 4) }, // 33
    {"BL",    kIs,     kAtLeast, 4,  &TTempParser::Block,            0,             EntKindBlock,  true,  R(1, 2) }, // 34
    {"sl",    kIs,     kExactly, 5,  &TTempParser::Solid2Points,     0,             EntKindSolid2, true,  R(1, 4) }, // 35
    {"sl",    kIs,     kExactly, 7,  &TTempParser::SolidCorners,     3,             EntKindSolid3, true,  R(1, 6) }, // 36
    {"sl",    kIs,     kAtLeast, 9,  &TTempParser::SolidCorners,     4,             EntKindSolid4, true,  R(1, 8) }, // 37
    {"sc",    kIs,     kAtLeast, 9,  &TTempParser::RoundSolid,       EntKindSolidC, EntKindSolidC, true,  R(1, 7) }, // 38
    {"se",    kIs,     kAtLeast, 9,  &TTempParser::RoundSolid,       EntKindSolidD, EntKindSolidD, true,  R(1, 7) }, // 39
    {"so",    kIs,     kAtLeast, 9,  &TTempParser::RoundSolid,       EntKindSolidO, EntKindSolidO, true,  R(1, 8) }, // 40
    {"sg",    kIs,     kAtLeast, 9,  &TTempParser::RoundSolid,       EntKindSolidG, EntKindSolidG, true,  R(1, 8) }, // 41
    {"",      kAnyKey, kExactly, 4,  &TTempParser::PlainLine,        0,             EntKindLine,   true,  R(0, 3) }, // 42
};
// clang-format on

// Trying all the rows for every line would cost a comparison per row; a line can only reach the
// rows whose keyword begins with its own first character, and the two rows that fit any keyword.
template <class Unit>
inline const std::vector<std::uint8_t>& TTempParser<Unit>::RowsFor(Unit c) {
    static const auto index = [] {
        std::array<std::vector<std::uint8_t>, 129> rows; // 128: any other first character
        for (size_t first = 0; first < rows.size(); ++first) {
            for (size_t i = 0; i < std::size(kRows); ++i) {
                const TRow& r = kRows[i];
                if (r.key == TKeyTest::Contains || r.key == TKeyTest::Anything ||
                    (first < 128 && static_cast<size_t>(r.keyword[0]) == first))
                    rows[first].push_back(static_cast<std::uint8_t>(i));
            }
        }
        return rows;
    }();
    const auto unit = static_cast<std::make_unsigned_t<Unit>>(c);
    return index[unit < 128 ? unit : 128];
}

template <class Unit>
inline bool TTempParser<Unit>::KeyFits(const TRow& r, View t0) {
    return r.key == TKeyTest::Equals       ? Same(t0, r.keyword)
           : r.key == TKeyTest::BeginsWith ? StartsWith(t0, r.keyword)
           : r.key == TKeyTest::Contains   ? Find(t0, r.keyword) != t0.npos
                                           : true;
}

template <class Unit>
std::uint32_t TTempParser<Unit>::KindsOf(View t0) {
    if (t0.empty()) return 0;
    std::uint32_t kinds = 0;
    bool keyword = false;
    for (const std::uint8_t i : RowsFor(t0[0])) {
        const TRow& r = kRows[i];
        const std::uint32_t bit = r.kind != 0 ? 1u << r.kind : 0;
        if (r.key == TKeyTest::Anything) {
            if (!keyword) kinds |= bit;
        } else if (KeyFits(r, t0)) {
            keyword = true;
            kinds |= bit;
        }
    }
    return kinds;
}

template <class Unit>
int TTempParser<Unit>::RowOf(const View* slot, int n) {
    if (n == 0) return kNoRow;
    const View t0 = slot[0]; // never empty when a line counts
    for (const std::uint8_t i : RowsFor(t0[0])) {
        const TRow& r = kRows[i];
        const bool countFits = r.count == TCountTest::Any       ? true
                               : r.count == TCountTest::AtLeast ? n >= r.n
                                                                : n == r.n;
        if (countFits && KeyFits(r, t0)) return i;
    }
    return kNoRow;
}

template <class Unit>
bool TTempParser<Unit>::LooksLikeARecord(View t0) {
    return (KindsOf(t0) & ~(1u << EntKindLine)) != 0 || TryTextToFloat(t0).ok;
}

template <class Unit>
void TTempParser<Unit>::Parse(View line) {
    SplitTokens(line, tok);
    Apply(RowOf(tok.slot.data(), tok.n), tok.slot.data(), tok.n, nullptr);
}

template <class Unit>
void TTempParser<Unit>::Apply(int row, const View* slot, int n, const TNumberRead<double>* reals) {
    const int lineNo = ++g.r_LineNo;
    if (n == 0) return;
    slot_ = slot;
    n_ = n;
    if (row == kNoRow) {
        // No row fits: the line is ignored. A host writes no such line in place of an entity, so
        // one that looks like an entity record or a plain line was meant as something it is not.
        if (LooksLikeARecord(T0())) Guessed(g, lineNo);
        return;
    }
    const TRow& r = kRows[row];
    reals_ = reals;
    realsFrom_ = reals != nullptr ? r.reals.from : 1;
    realsTo_ = reals != nullptr ? std::min<int>(r.reals.to, n - 1) : 0;
    exact_ = true;
    (this->*r.rule)(r.arg);
    if (!exact_ && r.exact) Guessed(g, lineNo);
    // A dimension line that the record just read leaves waiting no longer, unused.
    if (g.r_HeldLine != 0 && !g.w_DimFl) {
        Guessed(g, g.r_HeldLine);
        g.r_HeldLine = 0;
    }
}

template <class Unit>
void TTempParser<Unit>::StartOfFile(TJGdata& store) {
    store.TempGuessLine = store.TempNotUtf8Line = 0;
    store.r_LineNo = store.r_HeldLine = 0;
}

template <class Unit>
void TTempParser<Unit>::EndOfFile(TJGdata& store) {
    if (store.r_HeldLine != 0) Guessed(store, store.r_HeldLine);
    store.r_HeldLine = 0;
}

// ---- header records: the drawing's settings; they leave the running attributes alone

template <class Unit>
void TTempParser<Unit>::FileName(int) {
    // The equals sign kept the rest of the line, blanks and all, in token 0.
    g.ZumenFile = AsText(From(T0(), 5));
}

template <class Unit>
void TTempParser<Unit>::AxisAngle(int) {
    g.Jikukaku = F(1);
}

template <class Unit>
void TTempParser<Unit>::GroupScales(int) {
    for (int k = 0; k < 16; ++k) g.LGrpScale[static_cast<size_t>(k)] = F(k + 1);
}

template <class Unit>
void TTempParser<Unit>::DrawingSize(int) {
    g.ZumenXsize = F(1);
    g.ZumenYsize = F(2);
}

// Widths (field 0), heights (1), spacings (2) or colours (3) of text styles 1 to 10.
template <class Unit>
void TTempParser<Unit>::StyleSizes(int field) {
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

template <class Unit>
void TTempParser<Unit>::Zusun(int) {
    g.Zusun = true;
}

template <class Unit>
void TTempParser<Unit>::Area(int) {
    g.AreaX1 = F(1);
    g.AreaY1 = F(2);
    g.AreaX2 = F(3);
    g.AreaY2 = F(4);
}

template <class Unit>
void TTempParser<Unit>::RgbTable(int) {
    // The table has 356 entries; values beyond them have nowhere to go and are left unread.
    const int last = std::min(n_ - 1, static_cast<int>(g.RGB.size()));
    for (int i = 1; i <= last; ++i) g.RGB[static_cast<size_t>(i - 1)] = I(i);
}

// ---- layer and attribute records

template <class Unit>
std::u16string TTempParser<Unit>::ComposedName() const {
    std::u16string name = AsText(From(T0(), 3));
    for (int i = 1; i < n_; ++i) {
        name += u' ';
        name += AsText(Tok(i));
    }
    return name;
}

// Names and states go to the group and layer chosen last; the index is checked because the
// appenders' setters can leave w_LGrp and w_Lay anywhere.
template <class Unit>
void TTempParser<Unit>::GroupName(int) {
    if (g.w_LGrp >= 0 && g.w_LGrp < 16 && static_cast<size_t>(g.w_LGrp) < g.LGrpName.size())
        g.LGrpName[static_cast<size_t>(g.w_LGrp)] = ComposedName();
}

template <class Unit>
void TTempParser<Unit>::LayerName(int) {
    if (g.w_LGrp < 0 || g.w_LGrp >= 16 || g.w_Lay < 0 || g.w_Lay >= 16) return;
    const auto i = static_cast<size_t>(g.w_LGrp * 16 + g.w_Lay);
    if (i < g.LayName.size()) g.LayName[i] = ComposedName();
}

template <class Unit>
int TTempParser<Unit>::GroupOrLayer() const {
    // The character after the keyword read as a hexadecimal number of its own ("$" and it).
    const View rest = From(T0(), 2);
    const int v = rest.empty()                       ? -1
                  : rest[0] >= '0' && rest[0] <= '9' ? rest[0] - '0'
                  : rest[0] >= 'A' && rest[0] <= 'F' ? rest[0] - 'A' + 10
                  : rest[0] >= 'a' && rest[0] <= 'f' ? rest[0] - 'a' + 10
                                                     : -1;
    // The host writes one hexadecimal digit; without it the group or layer 0 is a guess.
    if (v < 0 || rest.size() != 1) exact_ = false;
    return v < 0 ? 0 : v;
}

template <class Unit>
void TTempParser<Unit>::LayerGroup(int) {
    const int v = GroupOrLayer();
    FirstOccurrence(g.w_FlgLGrp, g.CurLGrp, v);
    g.w_LGrp = v;
    const auto i = static_cast<size_t>(v);
    if (n_ >= 2 && i < g.LGrpStat.size()) g.LGrpStat[i] = I(1);
    EndCurve();
}

template <class Unit>
void TTempParser<Unit>::Layer(int) {
    const int v = GroupOrLayer();
    FirstOccurrence(g.w_FlgLay, g.CurLay, v);
    g.w_Lay = v;
    const int i = g.w_LGrp * 16 + v;
    if (n_ >= 2 && g.w_LGrp >= 0 && g.w_LGrp < 16 && static_cast<size_t>(i) < g.LayStat.size())
        g.LayStat[static_cast<size_t>(i)] = I(1);
    EndCurve();
}

template <class Unit>
void TTempParser<Unit>::LineColour(int) {
    const int v = Int(From(T0(), 2));
    FirstOccurrence(g.w_FlgCol, g.CurCol, v);
    g.w_Col = v;
    if (v == 10 && n_ >= 2) g.w_SlCol = I(1);
    EndCurve();
}

template <class Unit>
void TTempParser<Unit>::LineType(int) {
    const int v = Int(From(T0(), 2));
    FirstOccurrence(g.w_FlgLtp, g.CurLtp, v);
    g.w_Ltp = v;
    EndCurve();
}

template <class Unit>
void TTempParser<Unit>::LineWidth(int) {
    const int v = Int(From(T0(), 2));
    FirstOccurrence(g.w_FlgWid, g.CurWid, v);
    g.w_Wid = v;
    g.WidF = true;
    EndCurve();
}

template <class Unit>
void TTempParser<Unit>::Font(int) {
    if (From(T0(), 3).size() > kMaxFontName) throw TUnreadableRecord();
    std::u16string font = AsText(From(T0(), 3));
    if (g.CurFont.empty()) g.CurFont = font;
    g.w_Font = std::move(font);
    EndCurve();
}

template <class Unit>
void TTempParser<Unit>::TextStyle(int) {
    const int v = Int(From(T0(), 2));
    // Style 0 carries its own sizes and colour, when the line has them.
    const bool sizes = v == 0 && n_ >= 5;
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

template <class Unit>
void TTempParser<Unit>::TextCode(int) {
    // The code is the one digit after the keyword; a token with more after it is not one.
    if (From(T0(), 2).size() != 1) exact_ = false;
    const int v = Int(Mid(T0(), 2, 1));
    g.w_Mbs = ValidTextCode(v);
    EndCurve();
}

template <class Unit>
void TTempParser<Unit>::AttributeBit(int bit) {
    g.w_Attr |= bit;
}

template <class Unit>
void TTempParser<Unit>::PointColour(int) {
    g.w_PtCol = Int(From(T0(), 2));
    EndCurve();
}

// ---- group marks and indicated points

template <class Unit>
void TTempParser<Unit>::CurveStart(int) {
    // A file would need billions of groups to reach the end of the numbers; stop there.
    if (g.w_CrvNo < std::numeric_limits<int>::max()) ++g.w_CrvNo;
    g.w_CrvFl = true;
    g.w_DimFl = false;
}

template <class Unit>
void TTempParser<Unit>::DimensionStart(int) {
    g.w_DimFl = true;
    EndCurve();
}

template <class Unit>
void TTempParser<Unit>::GroupEnd(int) {
    g.w_CrvFl = false;
    g.w_DimFl = false;
}

template <class Unit>
void TTempParser<Unit>::IndicatedPoint(int) {
    const View t0 = T0();
    View number = From(t0, 2);
    int status = 0;
    static constexpr std::string_view suffixes[] = {"-", "ln", "ci", "ch"};
    for (int s = 0; s < 4; ++s) {
        const size_t p = Find(t0, suffixes[s]);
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

template <class Unit>
void TTempParser<Unit>::IndicatedPointNo(int) {
    const View t0 = T0();
    View number = From(t0, 3);
    for (const std::string_view cut : {"ln"sv, "ci"sv, "ch"sv}) {
        const size_t p = Find(t0, cut);
        if (p != t0.npos) number = Mid(t0, 3, static_cast<std::ptrdiff_t>(p) - 3);
    }
    g.w_IPNo = TextToInt(number);
}

// ---- entity records

template <class Unit>
void TTempParser<Unit>::Circle(int) {
    TJwwEntCircle& e = Append(EntKindCircle, g.EntCircN, g.EntCirc);
    e.cx = F(1);
    e.cy = F(2);
    e.cr = F(3);
    EndEntity();
}

template <class Unit>
void TTempParser<Unit>::Arc(int) {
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

template <class Unit>
void TTempParser<Unit>::FillText(TJwwEntText& t, int no) const {
    t.no = no;
    g.SetTextStyle(t);
    t.x1 = F(1);
    t.y1 = F(2);
    t.x2 = F(3);
    t.y2 = F(4);
    t.fo = g.w_Font;
    t.st = AsText(Tok(5));
}

template <class Unit>
void TTempParser<Unit>::Text(int no) {
    // The "cs" text after a "msg" is the text of the dimension the line before it began.
    if (no == 2 && g.w_DimFl) return Dimension();
    FillText(Append(EntKindText, g.EntTextN, g.EntText), no);
    EndEntity();
}

template <class Unit>
void TTempParser<Unit>::Dimension() {
    // Without a line of its own since "msg", the dimension takes whatever line was held before.
    if (g.r_HeldLine == 0) Guessed(g, g.r_LineNo);
    g.r_HeldLine = 0;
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

template <class Unit>
void TTempParser<Unit>::Point(int) {
    TJwwEntPnt& e = Append(EntKindPoint, g.EntPntN, g.EntPnt);
    e.att.Col = g.w_PtCol;
    e.px = F(1);
    e.py = F(2);
    EndEntity();
}

template <class Unit>
void TTempParser<Unit>::Marker(int) {
    TJwwEntMark& e = Append(EntKindMark, g.EntMarkN, g.EntMark);
    e.att.Col = g.w_PtCol;
    e.px = F(1);
    e.py = F(2);
    e.bai = F(3);
    e.ang = F(4);
    e.cod = I(5);
    EndEntity();
}

template <class Unit>
void TTempParser<Unit>::Block(int) {
    TJwwEntBlk& e = Append(EntKindBlock, g.EntBlkN, g.EntBlk);
    e.px = F(1);
    e.py = F(2);
    e.nam = AsText(Tok(3));
    EndEntity();
}

template <class Unit>
void TTempParser<Unit>::Solid2(TPoint a, TPoint b) {
    TJwwEntSld2& e = Append(EntKindSolid2, g.EntSld2N, g.EntSld2);
    e.Color = g.w_SlCol;
    e.x1 = a.x;
    e.y1 = a.y;
    e.x2 = b.x;
    e.y2 = b.y;
    EndEntity();
}

template <class Unit>
void TTempParser<Unit>::Solid3(TPoint a, TPoint b, TPoint c) {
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

template <class Unit>
void TTempParser<Unit>::Solid4(TPoint a, TPoint b, TPoint c, TPoint d) {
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

// Corners that coincide make a solid of fewer corners.
template <class Unit>
void TTempParser<Unit>::Solid2Points(int) {
    Solid2(P(1), P(3));
}

template <class Unit>
void TTempParser<Unit>::SolidCorners(int n) {
    const TPoint p[] = {P(1), P(3), P(5), n == 4 ? P(7) : TPoint{}};
    const double x[] = {p[0].x, p[1].x, p[2].x, p[3].x}, y[] = {p[0].y, p[1].y, p[2].y, p[3].y};
    const TCorners c = ReadSolidCorners(x, y, n);
    const auto [a, b, d, e] = c.at;
    switch (c.n) {
    case 2: return Solid2(p[a], p[b]);
    case 3: return Solid3(p[a], p[b], p[d]);
    default: return Solid4(p[a], p[b], p[d], p[e]);
    }
}

template <class Unit>
template <class T>
void TTempParser<Unit>::FillRound(T& e) {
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

template <class Unit>
void TTempParser<Unit>::RoundSolid(int kind) {
    switch (kind) {
    case EntKindSolidC: return FillRound(Append(kind, g.EntSldCN, g.EntSldC));
    case EntKindSolidD: return FillRound(Append(kind, g.EntSldEN, g.EntSldE));
    case EntKindSolidO: return FillRound(Append(kind, g.EntSldON, g.EntSldO));
    default: return FillRound(Append(kind, g.EntSldGN, g.EntSldG));
    }
}

template <class Unit>
void TTempParser<Unit>::PlainLine(int) {
    const double x1 = F(0), y1 = F(1), x2 = F(2), y2 = F(3);
    if (!g.w_DimFl) {
        TJwwEntLine& e = Append(EntKindLine, g.EntLineN, g.EntLine);
        e.CrvNo = g.w_CrvFl ? g.w_CrvNo : 0;
        e.x1 = x1;
        e.y1 = y1;
        e.x2 = x2;
        e.y2 = y2;
    } else {
        // The line of the dimension announced by "msg" waits here for its "cs" text; a second
        // line before it puts the first one aside unused.
        if (g.r_HeldLine != 0) Guessed(g, g.r_HeldLine);
        g.r_HeldLine = g.r_LineNo;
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

template class TTempParser<char>;
template class TTempParser<char16_t>;

} // namespace k802
