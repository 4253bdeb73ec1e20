// The record rules of the exchange file: the parser that fills the store from the tokens of one
// line at a time, declared here for the loading and defined, with its dispatch table, in
// Records.cpp.
#pragma once

#include "exchange/EntityRules.h"
#include "exchange/JwwGaibu.h"
#include "exchange/Tokens.h"

#include "util/MyFunc.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace k802 {
namespace records {

struct TPoint {
    double x, y;
};

// How a row of the dispatch table tests token 0, and the token count.
enum class TKeyTest : std::uint8_t { Equals, BeginsWith, Contains, Anything };
enum class TCountTest : std::uint8_t { Any, AtLeast, Exactly };

// The tokens from..to that a row's rule reads as reals (none when from > to).
struct TReals {
    std::uint8_t from, to;
};

} // namespace records

using records::TCountTest;
using records::TKeyTest;
using records::TPoint;
using records::TReals;

// Told by the parser before it writes bytes of the store's arrays that it has not written before,
// for a reader whose helper threads write the arrays' next pages first (a page costs most on its
// first write, and the parser's thread has work enough besides). Array 0 is the order list, 1 to
// 15 the arrays of those kinds. The parser is about to write the bytes from `from` to `to` of the
// array at `base`, having held those below `from`; when `moves`, the array is first moved to
// memory of its own, and nothing may write where it was.
class TGrowthWatch {
public:
    virtual void Growing(int array, std::uintptr_t base, std::size_t from, std::size_t to,
                         bool moves) = 0;

protected:
    ~TGrowthWatch() = default;
};

// The record rules, for lines of text and for lines of ASCII bytes (Unit char), which are the
// same lines: an ASCII byte is its own character there.
template <class Unit>
class TTempParser {
public:
    using View = std::basic_string_view<Unit>;

    explicit TTempParser(TJGdata& store) : g(store) {}
    // Tells watch before each growth of an array (nullptr: nobody).
    void Watch(TGrowthWatch* watch) { watch_ = watch; }

    // Parses the next line of the file. A line not taken as written (a number that is not one in
    // full, in a record the command file draws again; a line that looks like an entity record but
    // that no row took) is read as the record rules say all the same, and its number noted in
    // the store's TempGuessLine.
    void Parse(View line);

    // Parse in two halves, for lines split and classed on several threads and parsed in order on
    // one. What the tokens of a line make apart from the store: the row that takes the line, or
    // kNoRow, and the tokens its rule reads as reals, which may be read beforehand.
    static constexpr int kNoRow = -1;
    static int RowOf(const View* slot, int n);
    static TReals RealsOf(int row) { return kRows[row].reals; }
    // Then the same as Parse for the next line, given its n tokens, the row RowOf gave, and, when
    // reals is not null, the tokens RealsOf(row) names, those below n, as TryTextToFloat reads
    // them, in order. The tokens last until the call returns.
    void Apply(int row, const View* slot, int n, const TNumberRead<double>* reals);
    // Before the first line of a file: the lines are counted from 1 again and nothing is noted.
    static void StartOfFile(TJGdata& store);
    // The end of the file: a dimension line still waiting for its text was never taken.
    static void EndOfFile(TJGdata& store);
    // The entity kinds, one bit each, that a line whose token 0 is t0 may make: those of every row
    // whose keyword fits, whatever the token count, or the plain line's when no keyword does.
    static std::uint32_t KindsOf(View t0);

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
        int arg;  // tells apart the rows that share a rule: an attribute bit, a text kind
        int kind; // the kind of entity the row may make (0: none), for the room made beforehand
        // The record reaches the command file (an entity, or an attribute it is drawn with), so
        // a number in it that is not one in full would be drawn as a made-up 0.
        bool exact;
        TReals reals; // the tokens the rule reads as reals
    };
    static const TRow kRows[];
    // The rows, in table order, that a token 0 beginning with c can reach.
    static const std::vector<std::uint8_t>& RowsFor(Unit c);
    static bool KeyFits(const TRow& r, View t0);
    // Whether a line no row takes looks like an entity record or a plain line, which a host never
    // writes in place of one.
    static bool LooksLikeARecord(View t0);

    TJGdata& g;
    TGrowthWatch* watch_ = nullptr;
    TTokensOf<Unit> tok; // the line Parse split
    // The tokens of the line being parsed, and the reals of those from realsFrom_ to realsTo_ as
    // read beforehand.
    const View* slot_ = nullptr;
    int n_ = 0;
    const TNumberRead<double>* reals_ = nullptr;
    int realsFrom_ = 1, realsTo_ = 0;
    // Every number read from the line so far was one in full.
    mutable bool exact_ = true;

    View Tok(int i) const { return i < n_ ? slot_[i] : View(); }
    View T0() const { return Tok(0); }
    double Float(View text) const {
        const TNumberRead<double> v = TryTextToFloat(text);
        exact_ &= v.ok;
        return v.value;
    }
    int Int(View text) const {
        const TNumberRead<int> v = TryTextToInt(text);
        exact_ &= v.ok;
        return v.value;
    }
    // Inlined into every rule, as the plain read of a token was before the reals read ahead.
    [[gnu::always_inline]] double F(int i) const {
        if (i < realsFrom_ || i > realsTo_) return Float(Tok(i));
        const TNumberRead<double>& v = reals_[i - realsFrom_];
        exact_ &= v.ok;
        return v.value;
    }
    int I(int i) const { return Int(Tok(i)); }
    TPoint P(int i) const { return {F(i), F(i + 1)}; }
    // Notes a line not taken as written; the first one in the file is the one kept.
    static void Guessed(TJGdata& store, int line) {
        if (store.TempGuessLine == 0) store.TempGuessLine = line;
    }

    // The new record, or std::bad_alloc: a record the store cannot take means the file was not
    // read whole, so the reading stops there.
    template <class T>
    T& Append(int kind, int& count, std::vector<T>& array) {
        if (watch_ != nullptr) {
            Growing(kind, array, count + 1);
            Growing(0, g.EntNo, g.EntN + 1);
        }
        T* e = g.AppendEnt(kind, count, array);
        if (e == nullptr) throw std::bad_alloc();
        return *e;
    }
    // The growth AppendEnt makes for n elements (GrowForCount), told to the watch first.
    template <class T>
    void Growing(int index, const std::vector<T>& array, int n) {
        const std::size_t length = BlockLength(static_cast<std::size_t>(n));
        if (array.size() >= length) return;
        watch_->Growing(index, reinterpret_cast<std::uintptr_t>(array.data()),
                        array.size() * sizeof(T), length * sizeof(T), array.capacity() < length);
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
    void SolidCorners(int n);
    void RoundSolid(int kind);
    void PlainLine(int);

    void Dimension();
    void Solid2(TPoint a, TPoint b);
    void Solid3(TPoint a, TPoint b, TPoint c);
    void Solid4(TPoint a, TPoint b, TPoint c, TPoint d);
    template <class T>
    void FillRound(T& e);
};

extern template class TTempParser<char>;
extern template class TTempParser<char16_t>;

} // namespace k802
