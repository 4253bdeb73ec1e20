/*
 * Builds a synthetic exchange command file as one byte string, for the benchmarks to read. TGen
 * encodes its Japanese name tables once, writes a header of paper, group and layer settings, then
 * loops until the requested counts of points, markers and other entities are used up. It
 * interleaves occasional attribute-change lines and draws every choice from one seeded splitmix64
 * TRandom, so the same options give the same bytes on any platform. GenerateExchange builds a TGen
 * over the options and returns what its Run produces.
 */
#include "bench/gen/ExchangeGen.h"

#include "util/TextFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace k802 {
namespace {

// splitmix64: small, fast, and the same sequence everywhere (the standard distributions are not).
class TRandom {
public:
    explicit TRandom(std::uint64_t seed) : state_(seed) {}
    // Each call advances the state by a fixed odd step, then mixes the new state, so the sequence
    // depends only on the seed.
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // 0 <= result < n
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    // Both bounds are inclusive: Between(2, 7) calls Below(6), which gives 0..5, so the result is
    // 2..7.
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    // The top 53 bits of Next times 2^-53 give a double in [0, 1), spaced evenly.
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    // Because Unit stays below 1, the result lies in [lo, hi): Real(5, 400) never returns 400.
    double Real(double lo, double hi) { return lo + (hi - lo) * Unit(); }
    // Chance(30) is true when Below(100) gives 0..29, which is 30 of the 100 values.
    bool Chance(int percent) { return Below(100) < percent; }

private:
    std::uint64_t state_;
};

// Texts of a Japanese floor plan; encoded once into the file's encoding.
constexpr std::u16string_view kRoomTexts[] = {
    u"居間",          u"食堂", u"台所",   u"寝室 6畳",   u"和室 8畳",   u"洋室(1)",
    u"洋室(2) 6.0帖", u"浴室", u"洗面所", u"Ｗ.Ｃ.",     u"玄関ホール", u"収納",
    u"押入",          u"廊下", u"階段",   u"バルコニー", u"ソファ表",   u"ダイニング・キッチン",
    u"ＬＤＫ 18.5帖", u"物入", u"ホール", u"ポーチ",     u"駐車場",     u"2階 平面図 S=1/100",
};
constexpr std::u16string_view kGroupNames[] = {
    u"1階 平面図", u"2階 平面図", u"立面図", u"断面図", u"配置図", u"詳細図", u"設備図", u"外構",
    u"構造",       u"電気",       u"給排水", u"敷地",   u"仮設",   u"下書き", u"作業用", u"図枠",
};
constexpr std::u16string_view kLayerNames[] = {
    u"通り芯", u"壁", u"建具", u"家具", u"寸法", u"文字", u"ハッチ", u"補助線",
};
constexpr std::u16string_view kBlockNames[] = {u"扉-片開き", u"窓 W1690", u"便器", u"洗面台"};
// One full turn in radians, used for random angles and as the end angle of full solid circles.
constexpr double kTurn = 6.283185307179586;
// Four of the eight slots are "ch", so half of the texts take that keyword and each of the other
// four takes an eighth.
constexpr const char* kTextKeywords[] = {"ch", "ch", "ch", "ch", "cs", "cr", "cv", "co"};

class TGen {
public:
    // Encodes the name tables once, so the output loop only appends bytes. o_ is held by
    // reference, so the options must outlive this TGen.
    explicit TGen(const TExchangeGenOptions& o) : o_(o), rnd_(o.seed) {
        for (auto t : kRoomTexts) rooms_.push_back(Encode(t));
        for (auto t : kGroupNames) groups_.push_back(Encode(t));
        for (auto t : kLayerNames) layers_.push_back(Encode(t));
        for (auto t : kBlockNames) blocks_.push_back(Encode(t));
    }

    std::string Run() {
        // Points take first claim on the total and markers the rest; others get what is left. With
        // entities 100, points 30 and markers 200, markers is clamped to 70 and others is 0.
        const int entities = std::max(o_.entities, 0);
        int points = std::clamp(o_.points, 0, entities);
        int markers = std::clamp(o_.markers, 0, entities - points);
        int others = entities - points - markers;
        // Reserves about 56 bytes per entity plus 4 KiB for the header, so the string rarely has
        // to grow while writing.
        out_.reserve(static_cast<size_t>(entities) * 56 + 4096);
        // With the UTF-8 option, three fixed bytes go before the header.
        if (o_.utf8) out_ += "\xEF\xBB\xBF";
        Header();

        // Starting at 0 makes the first iteration write an attribute block. After that a new block
        // comes every 2 to 7 passes of the loop.
        int untilAttributes = 0;
        while (points + markers + others > 0) {
            if (--untilAttributes <= 0) {
                Attributes();
                untilAttributes = rnd_.Between(2, 7);
            }
            // A solid leaves the current colour set to its own RGB value, so a plain colour index
            // is restored before the next entity.
            if (colourIsSolid_) {
                Line("lc" + std::to_string(rnd_.Between(1, 8)));
                colourIsSolid_ = false;
            }
            if (rnd_.Chance(2)) Line(std::string("z") + char('1' + rnd_.Below(5)));
            if (rnd_.Chance(1)) Line("hhp" + std::to_string(rnd_.Between(1, 5)));

            // Selection sampling keeps the counts of points and markers exact.
            const int left = points + markers + others;
            // Each kind is chosen in proportion to how many of it remain. The loop ends with every
            // count at zero, so the output holds exactly the clamped numbers of points and
            // markers.
            const int pick = rnd_.Below(left);
            if (pick < points) {
                --points;
                Point();
            } else if (pick < points + markers) {
                --markers;
                Marker();
            } else {
                // A curve can consume several entities at once. Other caps that number at the
                // budget passed in, so others never goes below zero.
                others -= Other(others);
            }
        }
        // Run is called once per TGen, from GenerateExchange, and hands over the whole buffer.
        return std::move(out_);
    }

private:
    std::string Encode(std::u16string_view text) const {
        return o_.utf8 ? TextToUtf8(text) : TextToAnsi(text);
    }

    void Line(std::string_view s) {
        out_ += s;
        out_ += "\r\n";
    }
    void Raw(std::string_view s) { out_ += s; }
    void End() { out_ += "\r\n"; }

    // Numbers as Jw_cad writes them: many drawn on a 1 mm or 0.5 mm grid, the rest the full
    // digits of a computed point.
    void Num(double v, bool blankFirst = true) {
        char buf[40];
        std::to_chars_result r;
        // Style 0–3 (40%) rounds to whole units, 4–5 to halves, and 6–9 keeps 15 significant
        // digits. For 1234.567 that gives "1235", "1234.5" or "1234.567".
        const int style = rnd_.Below(10);
        if (style < 4)
            r = std::to_chars(buf, buf + sizeof buf, std::round(v), std::chars_format::fixed, 0);
        else if (style < 6)
            r = std::to_chars(buf, buf + sizeof buf, std::round(v * 2) / 2,
                              std::chars_format::general, 15);
        else
            r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
        // Passing false omits the leading blank, for a record that begins with a number, such as a
        // plain line.
        if (blankFirst) out_ += ' ';
        out_.append(buf, r.ptr);
    }
    // Angles and direction vectors: always the full digits.
    void Exact(double v) {
        char buf[40];
        const std::to_chars_result r =
            std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
        out_ += ' ';
        out_.append(buf, r.ptr);
    }
    void Int(long long v) {
        out_ += ' ';
        out_ += std::to_string(v);
    }
    void Nums(std::initializer_list<double> vs) {
        for (double v : vs) Num(v);
    }

    double X() { return rnd_.Real(-20000, 20000); }
    double Y() { return rnd_.Real(-15000, 15000); }
    double Length() { return rnd_.Real(10, 3000); }

    void Header() {
        // Index 23 is the last room text, used here as part of a file name.
        if (o_.allKinds)
            Line("file=C:\\jww\\" + rooms_[23] + Encode(u" 集合住宅.jww"));
        else
            Line("hq");
        Line("hk 0");
        Raw("hs");
        // Sixteen values: the first four groups get 100 and the other twelve get 50.
        for (int g = 0; g < 16; ++g) Int(g < 4 ? 100 : 50);
        End();
        Line("hzs 841 594");
        Line("hcw 2 2.5 3 3.5 4 5 6 7 8 10");
        Line("hch 2 2.5 3 3.5 4 5 6 7 8 10");
        Line("hcd 0 0 0 0.5 0.5 0.5 1 1 1 1");
        Line("hcc 1 1 2 2 3 3 4 4 5 5");
        if (!o_.allKinds) Line("bz");
        Line("hn -20000 -15000 20000 15000");
        Raw("hrgb");
        // Sixteen random colour values, each below 2^24.
        for (int i = 0; i < 16; ++i) Int(static_cast<long long>(rnd_.Next() % 16777216));
        End();
        const char hex[] = "0123456789ABCDEF";
        // Writes 16 groups with 8 layers each, indexed by one hex digit. Group 0 and layer 0 of
        // each group get 2, the rest 1. Names are added only with allKinds.
        for (int g = 0; g < 16; ++g) {
            Line(std::string("lg") + hex[g] + ' ' + std::to_string(g == 0 ? 2 : 1));
            if (o_.allKinds) Line("lgn " + groups_[static_cast<size_t>(g)]);
            for (int l = 0; l < 8; ++l) {
                Line(std::string("ly") + hex[l] + ' ' + std::to_string(l == 0 ? 2 : 1));
                if (o_.allKinds) Line("lyn " + layers_[static_cast<size_t>(l)]);
            }
        }
        Raw("hp1");
        Nums({X(), Y()});
        End();
        Raw("hp2ln");
        Nums({X(), Y()});
        End();
        Raw("hp3ci");
        Nums({X(), Y()});
        End();
        Line("lg0");
        Line("ly0");
        Line("lc1");
        Line("lt1");
        Line("cn\"$" + Encode(u"ＭＳ ゴシック"));
        Line("cn3");
        Line("cc0");
        Line("pn2");
    }

    void Attributes() {
        const char hex[] = "0123456789ABCDEF";
        if (rnd_.Chance(10)) Line(std::string("lg") + hex[rnd_.Below(4)]);
        if (rnd_.Chance(60)) Line(std::string("ly") + hex[rnd_.Below(8)]);
        if (rnd_.Chance(60)) Line("lc" + std::to_string(rnd_.Between(1, 9)));
        if (rnd_.Chance(30)) Line("lt" + std::to_string(rnd_.Between(1, 9)));
        // Produces a width of 0, 10, 20 or 30.
        if (rnd_.Chance(8)) Line("lw" + std::to_string(rnd_.Below(4) * 10));
        if (rnd_.Chance(10)) {
            if (rnd_.Chance(30))
                Line("cn0 2.5 2.5 0.5 " + std::to_string(rnd_.Between(1, 9)));
            else
                Line("cn" + std::to_string(rnd_.Between(1, 10)));
        }
        if (rnd_.Chance(5)) Line("cc" + std::to_string(rnd_.Below(9)));
        if (rnd_.Chance(5)) Line("pn" + std::to_string(rnd_.Between(1, 9)));
    }

    // A line record is its four numbers alone.
    void PlainLine(double x1, double y1, double x2, double y2) {
        Num(x1, false);
        Nums({y1, x2, y2});
        End();
    }
    // A wall or an edge of a floor plan: mostly along the axes.
    void PlainLine() {
        const double x = X(), y = Y(), len = Length();
        // 40% horizontal, 30% vertical, and 30% at a random angle, all with length 10–3000.
        const int dir = rnd_.Below(10);
        if (dir < 4) {
            PlainLine(x, y, x + len, y);
        } else if (dir < 7) {
            PlainLine(x, y, x, y + len);
        } else {
            const double a = rnd_.Real(0, kTurn);
            PlainLine(x, y, x + len * std::cos(a), y + len * std::sin(a));
        }
    }

    void Point() {
        Raw("pt");
        Nums({X(), Y()});
        End();
    }
    void Marker() {
        Raw("pt");
        Nums({X(), Y()});
        Int(1);
        // Eighty percent of markers stay unrotated. The rest take an angle in [0, 360), written
        // with full digits.
        Exact(rnd_.Chance(80) ? 0 : rnd_.Real(0, 360));
        Int(rnd_.Between(-7, 11));
        End();
    }

    // One entity, or a curve of several lines; returns how many entities it wrote.
    int Other(int budget) {
        // Without allKinds, the remapping below leaves plain lines at 52%, circles at 21%, arcs at
        // 9% and texts at 18% of these draws.
        int kind = rnd_.Below(100);
        // What k802.bat keeps out of the hand-over: a curve becomes lines, a dimension a text,
        // a solid a circle and a block an arc.
        if (!o_.allKinds) {
            if (kind >= 40 && kind < 52) kind = 0;
            if (kind >= 82 && kind < 88) kind = 70;
            if (kind >= 88 && kind < 99) kind = 52;
            if (kind >= 99) kind = 62;
        }
        if (kind < 40) {
            PlainLine();
        } else if (kind < 52) {
            // A curve of 3 to 8 chained segments between "pl" and "#". With a budget of 2 and a
            // draw of 5, only 2 segments are written.
            const int n = std::min(budget, rnd_.Between(3, 8));
            Line("pl");
            double x = X(), y = Y();
            for (int i = 0; i < n; ++i) {
                const double a = rnd_.Real(0, kTurn), len = rnd_.Real(5, 400);
                const double nx = x + len * std::cos(a), ny = y + len * std::sin(a);
                PlainLine(x, y, nx, ny);
                x = nx;
                y = ny;
            }
            Line("#");
            // Each segment counts as one entity toward the total.
            return n;
        } else if (kind < 62) {
            Raw("ci");
            Nums({X(), Y(), rnd_.Real(5, 1500)});
            End();
        } else if (kind < 70) {
            Raw("ci");
            const double sa = rnd_.Real(0, kTurn);
            Nums({X(), Y(), rnd_.Real(5, 1500)});
            Exact(sa);
            Exact(sa + rnd_.Real(0.1, 3.14159));
            Int(1);
            Int(0);
            End();
        } else if (kind < 82) {
            Raw(kTextKeywords[rnd_.Below(8)]);
            const double a = rnd_.Chance(80) ? 0 : rnd_.Real(0, kTurn);
            Nums({X(), Y()});
            Exact(std::cos(a));
            Exact(std::sin(a));
            out_ += " \"";
            out_ += rooms_[static_cast<size_t>(rnd_.Below(static_cast<int>(rooms_.size())))];
            End();
        } else if (kind < 88) {
            Line("msg");
            // The length is rounded, so the text written after the line states that length
            // exactly. The line and text together count as one entity.
            const double x = X(), y = Y(), len = std::round(Length());
            PlainLine(x, y, x + len, y);
            Raw("cs");
            Nums({x + len / 2, y + 100});
            Int(1);
            Int(0);
            out_ += " \"";
            out_ += std::to_string(static_cast<long long>(len));
            End();
        } else if (kind < 99) {
            Solid();
        } else {
            Raw("BL");
            Nums({X(), Y()});
            out_ += " \"";
            out_ += blocks_[static_cast<size_t>(rnd_.Below(static_cast<int>(blocks_.size())))];
            End();
        }
        return 1;
    }

    // Writes a random RGB colour line before each solid. Two in five solids are quadrilaterals,
    // one in five triangles, one in five "sc" records and one in five "so" records with an extra
    // half-width number.
    void Solid() {
        Raw("lc10");
        Int(static_cast<long long>(rnd_.Next() % 16777216));
        End();
        // Tells the main loop to write a plain colour index before the next entity.
        colourIsSolid_ = true;
        const double x = X(), y = Y(), w = Length(), h = Length();
        switch (rnd_.Below(5)) {
        case 0:
        case 1:
            Raw("sl");
            Nums({x, y, x + w, y, x + w, y + h, x, y + h});
            break;
        case 2:
            Raw("sl");
            Nums({x, y, x + w, y, x, y + h});
            break;
        case 3:
            Raw("sc");
            Nums({x, y, w});
            for (double v : {1.0, 0.0, 0.0, kTurn}) Exact(v);
            Int(rnd_.Chance(50) ? 0 : 100);
            break;
        default:
            Raw("so");
            Nums({x, y, w});
            for (double v : {1.0, 0.0, 0.0, kTurn}) Exact(v);
            Num(w / 2);
            break;
        }
        End();
    }

    const TExchangeGenOptions& o_;
    TRandom rnd_;
    std::string out_;
    std::vector<std::string> rooms_, groups_, layers_, blocks_;
    // Set only by Solid and cleared by the main loop once it has written the restoring colour
    // line.
    bool colourIsSolid_ = false;
};

} // namespace

// The generator is a temporary, so no state carries over between calls and equal options give
// equal output.
std::string GenerateExchange(const TExchangeGenOptions& options) {
    return TGen(options).Run();
}

} // namespace k802
