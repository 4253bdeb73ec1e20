// Record lines: each input is one decoded line of an exchange file (UTF-8, or after a first byte
// FE raw UTF-16 units, lone surrogates and controls included), parsed into a store kept from
// input to input as the lines of one long file, and started afresh every kLinesPerStore lines.
// After each line the store must be consistent, and the line must have done what the first row
// of the record table that fits its first token and token count says: no entity, or one entity
// of that row's kind with the numbers of its tokens.
#include "FuzzCheck.h"
#include "exchange/Tokens.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace k802;
using namespace k802::fuzz;
using A = TJGdataAccess;

constexpr int kLinesPerStore = 1000;

// The rows of the record table, tried in order; the first whose keyword test and count test both
// hold takes the line.
enum TTest { Equals, BeginsWith, Contains, Anything };
constexpr int kAnyCount = -1;
constexpr int kTextOrDim = -2; // a text, or with "cs" after "msg" a dimension
constexpr int kSolid = -3;     // "sl": two, three or four corners, as the corners coincide
constexpr int kPlainLine = -4; // a line, or after "msg" the line of the dimension

struct TRow {
    std::u16string_view keyword;
    TTest test;
    int atLeast;  // kAnyCount: any number of tokens
    bool exactly; // the count must be atLeast exactly
    int kind;     // EntKindNone for a record that makes no entity
};

constexpr TRow kRows[] = {
    {u"file=", Contains, kAnyCount, false, EntKindNone},
    {u"hk", Equals, 2, false, EntKindNone},
    {u"hs", Equals, 17, false, EntKindNone},
    {u"hzs", Equals, 3, false, EntKindNone},
    {u"hcw", Equals, 11, false, EntKindNone},
    {u"hch", Equals, 11, false, EntKindNone},
    {u"hcd", Equals, 11, false, EntKindNone},
    {u"hcc", Equals, 11, false, EntKindNone},
    {u"bz", Equals, kAnyCount, false, EntKindNone},
    {u"hn", Equals, 5, false, EntKindNone},
    {u"hrgb", Equals, 9, false, EntKindNone},
    {u"lgn", BeginsWith, kAnyCount, false, EntKindNone},
    {u"lyn", BeginsWith, kAnyCount, false, EntKindNone},
    {u"lg", BeginsWith, kAnyCount, false, EntKindNone},
    {u"ly", BeginsWith, kAnyCount, false, EntKindNone},
    {u"lc", BeginsWith, kAnyCount, false, EntKindNone},
    {u"lt", BeginsWith, kAnyCount, false, EntKindNone},
    {u"lw", BeginsWith, kAnyCount, false, EntKindNone},
    {u"cn$", BeginsWith, kAnyCount, false, EntKindNone},
    {u"cn", BeginsWith, kAnyCount, false, EntKindNone},
    {u"cc", BeginsWith, kAnyCount, false, EntKindNone},
    {u"z1", Equals, kAnyCount, false, EntKindNone},
    {u"z2", Equals, kAnyCount, false, EntKindNone},
    {u"z3", Equals, kAnyCount, false, EntKindNone},
    {u"z4", Equals, kAnyCount, false, EntKindNone},
    {u"z5", Equals, kAnyCount, false, EntKindNone},
    {u"pn", BeginsWith, kAnyCount, false, EntKindNone},
    {u"pl", Equals, kAnyCount, false, EntKindNone},
    {u"msg", Equals, kAnyCount, false, EntKindNone},
    {u"#", Equals, kAnyCount, false, EntKindNone},
    {u"hp", BeginsWith, 3, false, EntKindNone},
    {u"hhp", BeginsWith, kAnyCount, false, EntKindNone},
    {u"ci", Equals, 4, true, EntKindCircle},
    {u"ci", Equals, 8, false, EntKindArc},
    {u"ch", Equals, 6, false, kTextOrDim},
    {u"cv", Equals, 6, false, kTextOrDim},
    {u"cs", Equals, 6, false, kTextOrDim},
    {u"cr", Equals, 6, false, kTextOrDim},
    {u"co", Equals, 6, false, kTextOrDim},
    {u"cp", Equals, 6, false, kTextOrDim},
    {u"ct", Equals, 6, false, kTextOrDim},
    {u"ck", Equals, 6, false, kTextOrDim},
    {u"cz", Equals, 6, false, kTextOrDim},
    {u"c2", Equals, 6, false, kTextOrDim},
    {u"pt", Equals, 3, true, EntKindPoint},
    {u"pt", Equals, 6, false, EntKindMark},
    {u"BL", Equals, 4, false, EntKindBlock},
    {u"sl", Equals, 5, true, kSolid},
    {u"sl", Equals, 7, true, kSolid},
    {u"sl", Equals, 9, false, kSolid},
    {u"sc", Equals, 9, false, EntKindSolidC},
    {u"se", Equals, 9, false, EntKindSolidD},
    {u"so", Equals, 9, false, EntKindSolidO},
    {u"sg", Equals, 9, false, EntKindSolidG},
    {u"", Anything, 4, true, kPlainLine},
};

// The row that takes a line of tokens t0 ... (n of them); nullptr when none does.
const TRow* RowFor(std::u16string_view t0, int n) {
    for (const TRow& row : kRows) {
        bool key = false;
        switch (row.test) {
        case Equals: key = t0 == row.keyword; break;
        case BeginsWith: key = t0.substr(0, row.keyword.size()) == row.keyword; break;
        case Contains: key = t0.find(row.keyword) != std::u16string_view::npos; break;
        case Anything: key = true; break;
        }
        const bool count =
            row.atLeast == kAnyCount || (row.exactly ? n == row.atLeast : n >= row.atLeast);
        if (key && count) return &row;
    }
    return nullptr;
}

struct TState {
    std::unique_ptr<TJGdata> g = std::make_unique<TJGdata>();
    int lines = 0;
    std::vector<int> next = std::vector<int>(EntKindSolidG + 1, 0);
    TTempTokens tokens;
    std::u16string line;
};

TState& State() {
    static TState* state = new TState; // kept for the whole run, never destroyed
    return *state;
}

double F(const TTempTokens& t, int i) {
    return TextToFloat(t.slot[static_cast<std::size_t>(i)]);
}

// The entity the line appended must be of the row's kind and, where the record copies its
// tokens, hold their numbers.
void CheckEntity(const TJGdata& g, const TRow& row, const TTempTokens& t, bool dimension,
                 int curve) {
    const TJwwEntNo& e = g.EntNo[static_cast<std::size_t>(g.EntN - 1)];
    const auto i = static_cast<std::size_t>(e.no);
    switch (row.kind) {
    case kTextOrDim: {
        const bool dim = dimension && row.keyword == u"cs";
        Check(e.yn == (dim ? EntKindDim : EntKindText), "a text record made something else");
        const TJwwEntText& x = dim ? g.EntDim[i].txt : g.EntText[i];
        Check(x.st == t.slot[5] && x.x1 == F(t, 1) && x.y2 == F(t, 4),
              "a text does not hold its tokens");
        break;
    }
    case kSolid:
        Check(e.yn == EntKindSolid2 || (t.n >= 7 && e.yn == EntKindSolid3) ||
                  (t.n >= 9 && e.yn == EntKindSolid4),
              "an \"sl\" record made something else");
        break;
    case kPlainLine: {
        Check(e.yn == EntKindLine, "a plain line made something else");
        const TJwwEntLine& l = g.EntLine[i];
        Check(l.x1 == F(t, 0) && l.y1 == F(t, 1) && l.x2 == F(t, 2) && l.y2 == F(t, 3),
              "a line does not hold its tokens");
        Check(l.CrvNo == curve, "a line with the wrong curve number");
        break;
    }
    default:
        Check(e.yn == row.kind, "a record made an entity of another kind");
        if (row.kind == EntKindCircle) {
            const TJwwEntCircle& c = g.EntCirc[i];
            Check(c.cx == F(t, 1) && c.cy == F(t, 2) && c.cr == F(t, 3),
                  "a circle does not hold its tokens");
        } else if (row.kind == EntKindPoint) {
            const TJwwEntPnt& p = g.EntPnt[i];
            Check(p.px == F(t, 1) && p.py == F(t, 2), "a point does not hold its tokens");
        } else if (row.kind == EntKindBlock) {
            Check(g.EntBlk[i].nam == t.slot[3], "a block does not hold its name");
        }
        break;
    }
}

bool SameLine(const TJwwEntLine& a, const TJwwEntLine& b) {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.CrvNo == b.CrvNo &&
           a.att.LGrp == b.att.LGrp && a.att.Lay == b.att.Lay && a.att.Col == b.att.Col &&
           a.att.Ltp == b.att.Ltp && a.att.Wid == b.att.Wid && a.att.Attr == b.att.Attr &&
           a.att.IPNo == b.att.IPNo;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TState& s = State();
    if (s.lines == kLinesPerStore) {
        // The whole order list once more, before the store goes.
        CheckStore(*s.g);
        s.g = std::make_unique<TJGdata>();
        s.lines = 0;
        s.next.assign(EntKindSolidG + 1, 0);
    }
    ++s.lines;

    if (size > 0 && data[0] == 0xFE) {
        s.line.resize((size - 1) / 2);
        for (std::size_t i = 0; i < s.line.size(); ++i)
            s.line[i] = static_cast<char16_t>(data[1 + 2 * i] | data[2 + 2 * i] << 8);
    } else {
        s.line = Utf8ToText(std::string_view(reinterpret_cast<const char*>(data), size));
    }

    TJGdata& g = *s.g;
    SplitTokens(s.line, s.tokens);
    const int n = s.tokens.n;
    // A copy: the line parsed next may reuse what the slot refers to.
    const std::u16string t0(s.tokens.slot[0]);
    const TRow* row = n == 0 ? nullptr : RowFor(t0, n);
    const int entities = g.EntN, points = g.IPointN, curves = A::w_CrvNo(g);
    const bool dimension = A::w_DimFl(g);
    const int curve = A::w_CrvFl(g) ? A::w_CrvNo(g) : 0;
    const TJwwEntLine held = g.EntSunLine;

    A::ParseTempLine(g, s.line);

    CheckOrder(g, entities, s.next);
    CheckReaderStore(g);
    const bool makesEntity =
        row && row->kind != EntKindNone && !(row->kind == kPlainLine && dimension);
    Check(g.EntN == entities + (makesEntity ? 1 : 0),
          makesEntity ? "a record of an entity made none" : "a record made an entity");
    if (makesEntity) {
        CheckEntity(g, *row, s.tokens, dimension, curve);
        Check(A::w_Attr(g) == 0 && A::w_IPNo(g) == 0, "an entity left its bits for the next");
    }
    if (row && row->kind == kPlainLine && dimension) {
        const TJwwEntLine& l = g.EntSunLine;
        Check(l.x1 == F(s.tokens, 0) && l.y2 == F(s.tokens, 3) && l.CrvNo == 0,
              "the line of a dimension was not held");
    } else {
        Check(SameLine(g.EntSunLine, held), "the held line of a dimension changed");
    }
    Check(g.IPointN == points || (g.IPointN == points + 1 && row && row->keyword == u"hp"),
          "an indicated point counted by another record");
    if (row && row->keyword == u"pl")
        Check(A::w_CrvNo(g) == curves + (curves < 2147483647 ? 1 : 0) && A::w_CrvFl(g),
              "\"pl\" did not start the next curve");
    else
        Check(A::w_CrvNo(g) == curves, "the curve number changed without \"pl\"");
    if (row && row->keyword == u"msg") Check(A::w_DimFl(g), "\"msg\" did not start a dimension");
    if (row && row->keyword == u"#") Check(!A::w_DimFl(g) && !A::w_CrvFl(g), "\"#\" ended nothing");
    if (row && (row->keyword == u"lg" || row->keyword == u"ly")) {
        const std::u16string digit = u"$" + CharAt(t0, 2);
        int v = TextToInt(digit);
        if (v < 0 || v > 15) v = 0;
        Check((row->keyword == u"lg" ? A::w_LGrp(g) : A::w_Lay(g)) == v,
              "a layer record chose another layer");
    }
    return 0;
}
