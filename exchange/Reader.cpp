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
#include <bit>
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

namespace {

// Whether a unit ends a token or needs the full rules: a blank, a control character, a double
// quote or an equals sign.
template <class Unit>
bool IsSpecial(Unit u) {
    const auto c = static_cast<std::make_unsigned_t<Unit>>(u);
    return c <= u' ' || c == u'"' || c == u'=';
}

// The first special byte of an ASCII line at or after p, or end. Eight bytes at a time: a byte
// below 0x21, a quote or an equals sign leaves its high bit in the mask, and the lowest such byte
// is the first one (bytes further on may show up falsely, never earlier ones).
const char* NextSpecial(const char* p, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t ones = 0x0101010101010101u, high = 0x8080808080808080u;
        while (end - p >= 8) {
            std::uint64_t v;
            std::memcpy(&v, p, 8);
            const std::uint64_t quote = v ^ (ones * '"'), equals = v ^ (ones * '=');
            const std::uint64_t mask =
                ((v - ones * 0x21) & ~v) | ((quote - ones) & ~quote) | ((equals - ones) & ~equals);
            if ((mask & high) != 0) return p + (std::countr_zero(mask & high) >> 3);
            p += 8;
        }
    }
    while (p != end && !IsSpecial(*p)) ++p;
    return p;
}

template <class Unit>
const Unit* NextSpecial(const Unit* p, const Unit* end) {
    while (p != end && !IsSpecial(*p)) ++p;
    return p;
}

// The one tokenizer, for a line of text and for a line of ASCII bytes alike.
template <class Unit>
void SplitTokensOf(std::basic_string_view<Unit> line, TTokensOf<Unit>& tokens) {
    for (int i = 0; i < tokens.n; ++i) tokens.slot[static_cast<size_t>(i)] = {};
    tokens.n = 0;

    // Nearly every line is tokens between blanks and nothing else: such a line is split in one
    // pass. A double quote, an equals sign or a control character other than the tab sends the
    // line on to the full rules below.
    {
        const Unit* p = line.data();
        const Unit* const end = p + line.size();
        size_t k = 0;
        bool plain = true;
        while (p != end) {
            if (*p == ' ' || *p == '\t') {
                ++p;
                continue;
            }
            if (IsSpecial(*p)) {
                plain = false;
                break;
            }
            const Unit* const q = NextSpecial(p, end);
            tokens.slot[k] = std::basic_string_view<Unit>(p, static_cast<size_t>(q - p));
            p = q;
            if (p == end) break;
            if (*p != ' ' && *p != '\t') {
                plain = false;
                break;
            }
            ++p;
            // A 401st token would have no slot: the rest of the line is left unread.
            if (k + 1 == tokens.slot.size()) break;
            ++k;
        }
        if (plain) {
            if (k > 0 || !tokens.slot[0].empty()) tokens.n = static_cast<int>(k) + 1;
            return;
        }
        for (size_t i = 0; i <= k && i < tokens.slot.size(); ++i) tokens.slot[i] = {};
    }

    std::basic_string<Unit>& scratch = tokens.scratch;
    scratch.clear();
    // Room for every character of the line, so that the views into scratch never move.
    scratch.reserve(line.size());

    // The token being filled lies in the line at [start, start + length), or, once a character
    // inside it has been dropped, in scratch from copiedFrom on.
    size_t k = 0;
    const Unit* start = nullptr;
    size_t length = 0;
    bool copied = false;
    size_t copiedFrom = 0;
    const auto append = [&](const Unit* p, size_t n) {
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
        tokens.slot[k] = copied ? std::basic_string_view<Unit>(scratch).substr(copiedFrom)
                                : std::basic_string_view<Unit>(start, length);
        start = nullptr;
        length = 0;
        copied = false;
    };

    bool separating = true;
    const Unit* p = line.data();
    const Unit* const end = p + line.size();
    while (p != end) {
        const Unit c = *p;
        if (!separating) {
            // From the first quote or equals sign on, only control characters (tabs included)
            // are left out: take the runs between them.
            const Unit* q = p;
            while (q != end && *q >= 0x20) ++q;
            append(p, static_cast<size_t>(q - p));
            p = q == end ? q : q + 1;
            continue;
        }
        if (c == ' ' || c == '\t') {
            if (!empty()) {
                // A 401st token would have no slot: the rest of the line is left unread.
                if (k + 1 == tokens.slot.size()) break;
                finish();
                ++k;
            }
            ++p;
        } else if (c == '"') {
            separating = false;
            ++p;
        } else if (c == '=') {
            append(p, 1);
            separating = false;
            ++p;
        } else if (c < 0x20) {
            ++p;
        } else {
            // A run of ordinary characters; a surrogate pair is two of them and stays together.
            const Unit* q = p + 1;
            while (q != end && *q > 0x20 && *q != '"' && *q != '=') ++q;
            append(p, static_cast<size_t>(q - p));
            p = q;
        }
    }
    finish();
    if (k == 0 && tokens.slot[0].empty()) return;
    tokens.n = static_cast<int>(k) + 1;
}

} // namespace

void SplitTokens(std::u16string_view line, TTempTokens& tokens) {
    SplitTokensOf(line, tokens);
}

void SplitTokens(std::string_view line, TTokensOf<char>& tokens) {
    SplitTokensOf(line, tokens);
}

// ---- records

namespace {

// Thrown by a record rule for a record no host writes: the reading ends as failed.
struct TUnreadableRecord {};

struct TPoint {
    double x, y;
};

bool Coincide(const TPoint& a, const TPoint& b) {
    return SolidCornersCoincide(a.x, a.y, b.x, b.y);
}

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

// How a row of the dispatch table tests token 0, and the token count.
enum class TKeyTest : std::uint8_t { Equals, BeginsWith, Contains, Anything };
enum class TCountTest : std::uint8_t { Any, AtLeast, Exactly };

} // namespace

// The record rules, for lines of text and for lines of ASCII bytes (Unit char), which are the
// same lines: an ASCII byte is its own character there.
template <class Unit>
class TTempParser {
public:
    using View = std::basic_string_view<Unit>;

    explicit TTempParser(TJGdata& store) : g(store) {}

    void Parse(View line);

private:
    using TRule = void (TTempParser::*)(int arg);
    // One row of the dispatch table. The rows are tried in order; the first whose keyword test
    // and count test both hold handles the line.
    struct TRow {
        std::string_view keyword; // ASCII
        TKeyTest key;
        TCountTest count;
        int n; // for AtLeast and Exactly
        TRule rule;
        int arg; // tells apart the rows that share a rule: an attribute bit, a text kind
    };
    static const TRow kRows[];
    // The rows, in table order, that a token 0 beginning with c can reach.
    static const std::vector<std::uint8_t>& RowsFor(Unit c);

    TJGdata& g;
    TTokensOf<Unit> tok;

    View Tok(int i) const { return tok.slot[static_cast<size_t>(i)]; }
    View T0() const { return Tok(0); }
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
template <class Unit>
const typename TTempParser<Unit>::TRow TTempParser<Unit>::kRows[] = {
    // keyword  key test              count test           n   rule                 arg    row
    {"file=", TKeyTest::Contains, TCountTest::Any, 0, &TTempParser::FileName, 0},              // 1
    {"hk", TKeyTest::Equals, TCountTest::AtLeast, 2, &TTempParser::AxisAngle, 0},              // 2
    {"hs", TKeyTest::Equals, TCountTest::AtLeast, 17, &TTempParser::GroupScales, 0},           // 3
    {"hzs", TKeyTest::Equals, TCountTest::AtLeast, 3, &TTempParser::DrawingSize, 0},           // 4
    {"hcw", TKeyTest::Equals, TCountTest::AtLeast, 11, &TTempParser::StyleSizes, 0},           // 5
    {"hch", TKeyTest::Equals, TCountTest::AtLeast, 11, &TTempParser::StyleSizes, 1},           // 6
    {"hcd", TKeyTest::Equals, TCountTest::AtLeast, 11, &TTempParser::StyleSizes, 2},           // 7
    {"hcc", TKeyTest::Equals, TCountTest::AtLeast, 11, &TTempParser::StyleSizes, 3},           // 8
    {"bz", TKeyTest::Equals, TCountTest::Any, 0, &TTempParser::Zusun, 0},                      // 9
    {"hn", TKeyTest::Equals, TCountTest::AtLeast, 5, &TTempParser::Area, 0},                   // 10
    {"hrgb", TKeyTest::Equals, TCountTest::AtLeast, 9, &TTempParser::RgbTable, 0},             // 11
    {"lgn", TKeyTest::BeginsWith, TCountTest::Any, 0, &TTempParser::GroupName, 0},             // 12
    {"lyn", TKeyTest::BeginsWith, TCountTest::Any, 0, &TTempParser::LayerName, 0},             // 13
    {"lg", TKeyTest::BeginsWith, TCountTest::Any, 0, &TTempParser::LayerGroup, 0},             // 14
    {"ly", TKeyTest::BeginsWith, TCountTest::Any, 0, &TTempParser::Layer, 0},                  // 15
    {"lc", TKeyTest::BeginsWith, TCountTest::Any, 0, &TTempParser::LineColour, 0},             // 16
    {"lt", TKeyTest::BeginsWith, TCountTest::Any, 0, &TTempParser::LineType, 0},               // 17
    {"lw", TKeyTest::BeginsWith, TCountTest::Any, 0, &TTempParser::LineWidth, 0},              // 18
    {"cn$", TKeyTest::BeginsWith, TCountTest::Any, 0, &TTempParser::Font, 0},                  // 19
    {"cn", TKeyTest::BeginsWith, TCountTest::Any, 0, &TTempParser::TextStyle, 0},              // 20
    {"cc", TKeyTest::BeginsWith, TCountTest::Any, 0, &TTempParser::TextCode, 0},               // 21
    {"z1", TKeyTest::Equals, TCountTest::Any, 0, &TTempParser::AttributeBit, 1},               // 22
    {"z2", TKeyTest::Equals, TCountTest::Any, 0, &TTempParser::AttributeBit, 2},               // 22
    {"z3", TKeyTest::Equals, TCountTest::Any, 0, &TTempParser::AttributeBit, 4},               // 22
    {"z4", TKeyTest::Equals, TCountTest::Any, 0, &TTempParser::AttributeBit, 8},               // 22
    {"z5", TKeyTest::Equals, TCountTest::Any, 0, &TTempParser::AttributeBit, 16},              // 22
    {"pn", TKeyTest::BeginsWith, TCountTest::Any, 0, &TTempParser::PointColour, 0},            // 23
    {"pl", TKeyTest::Equals, TCountTest::Any, 0, &TTempParser::CurveStart, 0},                 // 24
    {"msg", TKeyTest::Equals, TCountTest::Any, 0, &TTempParser::DimensionStart, 0},            // 25
    {"#", TKeyTest::Equals, TCountTest::Any, 0, &TTempParser::GroupEnd, 0},                    // 26
    {"hp", TKeyTest::BeginsWith, TCountTest::AtLeast, 3, &TTempParser::IndicatedPoint, 0},     // 27
    {"hhp", TKeyTest::BeginsWith, TCountTest::Any, 0, &TTempParser::IndicatedPointNo, 0},      // 28
    {"ci", TKeyTest::Equals, TCountTest::Exactly, 4, &TTempParser::Circle, 0},                 // 29
    {"ci", TKeyTest::Equals, TCountTest::AtLeast, 8, &TTempParser::Arc, 0},                    // 30
    {"ch", TKeyTest::Equals, TCountTest::AtLeast, 6, &TTempParser::Text, 0},                   // 31
    {"cv", TKeyTest::Equals, TCountTest::AtLeast, 6, &TTempParser::Text, 1},                   // 31
    {"cs", TKeyTest::Equals, TCountTest::AtLeast, 6, &TTempParser::Text, 2},                   // 31
    {"cr", TKeyTest::Equals, TCountTest::AtLeast, 6, &TTempParser::Text, 3},                   // 31
    {"co", TKeyTest::Equals, TCountTest::AtLeast, 6, &TTempParser::Text, 4},                   // 31
    {"cp", TKeyTest::Equals, TCountTest::AtLeast, 6, &TTempParser::Text, 5},                   // 31
    {"ct", TKeyTest::Equals, TCountTest::AtLeast, 6, &TTempParser::Text, 6},                   // 31
    {"ck", TKeyTest::Equals, TCountTest::AtLeast, 6, &TTempParser::Text, 7},                   // 31
    {"cz", TKeyTest::Equals, TCountTest::AtLeast, 6, &TTempParser::Text, 8},                   // 31
    {"c2", TKeyTest::Equals, TCountTest::AtLeast, 6, &TTempParser::Text, 9},                   // 31
    {"pt", TKeyTest::Equals, TCountTest::Exactly, 3, &TTempParser::Point, 0},                  // 32
    {"pt", TKeyTest::Equals, TCountTest::AtLeast, 6, &TTempParser::Marker, 0},                 // 33
    {"BL", TKeyTest::Equals, TCountTest::AtLeast, 4, &TTempParser::Block, 0},                  // 34
    {"sl", TKeyTest::Equals, TCountTest::Exactly, 5, &TTempParser::Solid2Points, 0},           // 35
    {"sl", TKeyTest::Equals, TCountTest::Exactly, 7, &TTempParser::Solid3Points, 0},           // 36
    {"sl", TKeyTest::Equals, TCountTest::AtLeast, 9, &TTempParser::Solid4Points, 0},           // 37
    {"sc", TKeyTest::Equals, TCountTest::AtLeast, 9, &TTempParser::RoundSolid, EntKindSolidC}, // 38
    {"se", TKeyTest::Equals, TCountTest::AtLeast, 9, &TTempParser::RoundSolid, EntKindSolidD}, // 39
    {"so", TKeyTest::Equals, TCountTest::AtLeast, 9, &TTempParser::RoundSolid, EntKindSolidO}, // 40
    {"sg", TKeyTest::Equals, TCountTest::AtLeast, 9, &TTempParser::RoundSolid, EntKindSolidG}, // 41
    {"", TKeyTest::Anything, TCountTest::Exactly, 4, &TTempParser::PlainLine, 0},              // 42
};

// Trying all the rows for every line would cost a comparison per row; a line can only reach the
// rows whose keyword begins with its own first character, and the two rows that fit any keyword.
template <class Unit>
const std::vector<std::uint8_t>& TTempParser<Unit>::RowsFor(Unit c) {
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
void TTempParser<Unit>::Parse(View line) {
    SplitTokensOf(line, tok);
    const int n = tok.n;
    if (n == 0) return;
    const View t0 = T0(); // never empty when a line counts
    for (const std::uint8_t i : RowsFor(t0[0])) {
        const TRow& r = kRows[i];
        const bool keyFits = r.key == TKeyTest::Equals       ? Same(t0, r.keyword)
                             : r.key == TKeyTest::BeginsWith ? StartsWith(t0, r.keyword)
                             : r.key == TKeyTest::Contains   ? Find(t0, r.keyword) != t0.npos
                                                             : true;
        const bool countFits = r.count == TCountTest::Any       ? true
                               : r.count == TCountTest::AtLeast ? n >= r.n
                                                                : n == r.n;
        if (keyFits && countFits) return (this->*r.rule)(r.arg);
    }
    // No row fits: the line is ignored.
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
    const int last = std::min(tok.n - 1, static_cast<int>(g.RGB.size()));
    for (int i = 1; i <= last; ++i) g.RGB[static_cast<size_t>(i - 1)] = I(i);
}

// ---- layer and attribute records

template <class Unit>
std::u16string TTempParser<Unit>::ComposedName() const {
    std::u16string name = AsText(From(T0(), 3));
    for (int i = 1; i < tok.n; ++i) {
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
    std::basic_string<Unit> digit(1, '$');
    digit += Mid(T0(), 2, 1);
    const int v = TextToInt(View(digit));
    return v >= 0 && v <= 15 ? v : 0;
}

template <class Unit>
void TTempParser<Unit>::LayerGroup(int) {
    const int v = GroupOrLayer();
    FirstOccurrence(g.w_FlgLGrp, g.CurLGrp, v);
    g.w_LGrp = v;
    const auto i = static_cast<size_t>(v);
    if (tok.n >= 2 && i < g.LGrpStat.size()) g.LGrpStat[i] = I(1);
    EndCurve();
}

template <class Unit>
void TTempParser<Unit>::Layer(int) {
    const int v = GroupOrLayer();
    FirstOccurrence(g.w_FlgLay, g.CurLay, v);
    g.w_Lay = v;
    const int i = g.w_LGrp * 16 + v;
    if (tok.n >= 2 && g.w_LGrp >= 0 && g.w_LGrp < 16 && static_cast<size_t>(i) < g.LayStat.size())
        g.LayStat[static_cast<size_t>(i)] = I(1);
    EndCurve();
}

template <class Unit>
void TTempParser<Unit>::LineColour(int) {
    const int v = TextToInt(From(T0(), 2));
    FirstOccurrence(g.w_FlgCol, g.CurCol, v);
    g.w_Col = v;
    if (v == 10 && tok.n >= 2) g.w_SlCol = I(1);
    EndCurve();
}

template <class Unit>
void TTempParser<Unit>::LineType(int) {
    const int v = TextToInt(From(T0(), 2));
    FirstOccurrence(g.w_FlgLtp, g.CurLtp, v);
    g.w_Ltp = v;
    EndCurve();
}

template <class Unit>
void TTempParser<Unit>::LineWidth(int) {
    const int v = TextToInt(From(T0(), 2));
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

template <class Unit>
void TTempParser<Unit>::TextCode(int) {
    const int v = TextToInt(Mid(T0(), 2, 1));
    g.w_Mbs = v >= 0 && v <= 8 ? v : 0;
    EndCurve();
}

template <class Unit>
void TTempParser<Unit>::AttributeBit(int bit) {
    g.w_Attr |= bit;
}

template <class Unit>
void TTempParser<Unit>::PointColour(int) {
    g.w_PtCol = TextToInt(From(T0(), 2));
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

// Corners that coincide make a solid of fewer corners; the first rule that holds decides which
// corners it keeps.
template <class Unit>
void TTempParser<Unit>::Solid2Points(int) {
    Solid2(P(1), P(3));
}

template <class Unit>
void TTempParser<Unit>::Solid3Points(int) {
    const TPoint p1 = P(1), p2 = P(3), p3 = P(5);
    if (Coincide(p1, p2))
        Solid2(p1, p3);
    else if (Coincide(p2, p3))
        Solid2(p1, p2);
    else
        Solid3(p1, p2, p3);
}

template <class Unit>
void TTempParser<Unit>::Solid4Points(int) {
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
    // Half as much again as the first block suggests: a file's mix changes along it, and an array
    // that outgrows its room is copied, the old and the new one held at once.
    const double scale =
        1.5 * static_cast<double>(start.size) / static_cast<double>(start.head.size());
    const auto reserve = [scale](auto& array, int count, std::size_t lines) {
        const double more = static_cast<double>(lines) * scale;
        if (more >= 1000 && more < 1e12)
            array.reserve(static_cast<std::size_t>(count) + static_cast<std::size_t>(more) + 1000);
    };
    try {
        // The tool turns points and markers into circles with order entries of their own: room
        // for them now saves copying both arrays when they are added.
        const std::size_t points = seen[EntKindPoint];
        reserve(g.EntNo, g.EntN, seen[0] + points);
        g.ForEachKind([&](int kind, int count, auto& array) {
            reserve(array, count,
                    seen[static_cast<size_t>(kind)] + (kind == EntKindCircle ? points : 0));
        });
    } catch (...) {
        // Without the room the arrays grow as they fill.
    }
}

// What OpenTempFile does with the text of an exchange file, whatever reads it: read hands the
// text's start and lines to the two callbacks and says how the reading ended. True when the whole
// text was parsed; otherwise TempRead (and OutOfMemory) say why.
template <class Read>
bool LoadTempText(TJGdata& g, const std::function<void(const TTextLine&)>& parse, Read read) {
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
    // The host deletes whatever it handed over, the records after a NUL too: an answer to part
    // of the file would lose them.
    case TReadResult::StoppedAtNul:
    case TReadResult::Failed: g.TempRead = TTempRead::Failed; break;
    }
    return false;
}

// Whether every byte of the line is ASCII, eight at a time.
bool AllAscii(std::string_view bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    std::uint64_t any = 0;
    for (; end - p >= 8; p += 8) {
        std::uint64_t block;
        std::memcpy(&block, p, 8);
        any |= block;
    }
    for (; p != end; ++p) any |= static_cast<unsigned char>(*p);
    return (any & 0x8080808080808080u) == 0;
}

// The parser of a whole file. Most lines of a drawing are ASCII, and where the encoding lets an
// ASCII byte stand for its character such a line is parsed from its bytes, without being decoded;
// the other lines are decoded and parsed as text. Both ways give the same records.
class TFileParser {
public:
    explicit TFileParser(TJGdata& store) : bytes_(store), text_(store) {}

    void Parse(const TTextLine& line) {
        if (line.HasBytes() && AllAscii(line.Bytes()))
            bytes_.Parse(line.Bytes());
        else
            text_.Parse(line.Text());
    }

private:
    TTempParser<char> bytes_;
    TTempParser<char16_t> text_;
};

} // namespace

bool TJGdata::OpenTempFile(const std::u16string& fn) {
    MojiCode = false;
    TempRead = TTempRead::Missing;
    try {
        if (!ExistsFile(fn)) return false;
        const auto parser = std::make_unique<TFileParser>(*this);
        if (LoadTempText(
                *this, [&parser](const TTextLine& line) { parser->Parse(line); },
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
        const auto parser = std::make_unique<TFileParser>(*this);
        if (LoadTempText(
                *this, [&parser](const TTextLine& line) { parser->Parse(line); },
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
        TTempParser<char16_t>(*this).Parse(line);
    } catch (...) {
        // The line is left out (memory ran out, or it is no host's record), which the store
        // must not keep quiet about.
        OutOfMemory = true;
    }
}

} // namespace k802
