// The writer's interface driven by a script: the input's bytes are read as a sequence of calls
// (the attribute setters and appenders, the drawing's current settings as the reader would leave
// them, the attribute and entity commands, the polyline operations, S_EntAll and S_EntAllp with
// overrides, Escape pressed part way, StopJwwGaibu, S_Comment, SendMem), with arbitrary numbers
// (NaN, infinities, huge, tiny, subnormal, negative zero) and texts (lone surrogates, control
// characters, quotes, equals signs, full-width blanks). Properties, after every call:
//  - every line the call added is a command the call may send, in the form of the command set
//    (SendMem and S_Comment add exactly the caller's line);
//  - an attribute command repeated at once with the same value sends nothing;
//  - the counts, the order list, the command buffer and the polyline buffer are consistent;
// and at the end, the store written by S_EntAll and read back gives the objects the round-trip
// rules expect.
#include "FuzzCheck.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace k802;
using namespace k802::fuzz;

// Caps the calls one input can make: a long input stops after 400 calls, and any bytes left after
// that are never read.
constexpr int kMaxCalls = 400;

// Values for the calls, taken from the input; past its end every value is 0.
class TScript {
public:
    // Keeps only a cursor and an end into the caller's buffer. Nothing is copied, so the input
    // must outlive the script.
    TScript(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}

    // The main loop stops as soon as this turns false, so an input that runs out part way through
    // a call still finishes that call, with every missing byte read as 0.
    bool More() const { return p_ != end_; }

    // Every value below is built from this one reader, so the order in which a call reads its
    // values decides which bytes feed which argument.
    std::uint8_t Byte() { return p_ == end_ ? 0 : *p_++; }

    // Only the lowest bit counts: bytes 2 and 3 give false and true.
    bool Bool() { return (Byte() & 1) != 0; }

    // The first byte picks one of three forms. 0 picks an entry from the fixed table, chosen by a
    // second byte modulo its 20 entries. 1 builds any 32-bit pattern. 2 and 3, half of all
    // choices, give one byte as a signed value in -128..127.
    int Int() {
        static constexpr int special[] = {std::numeric_limits<int>::min(),
                                          std::numeric_limits<int>::max(),
                                          -1,
                                          0,
                                          1,
                                          9,
                                          10,
                                          11,
                                          15,
                                          16,
                                          100,
                                          255,
                                          256,
                                          30000,
                                          30001,
                                          0xFFFFFF,
                                          0x1000000,
                                          -7,
                                          -8,
                                          5};
        switch (Byte() % 4) {
        case 0: return special[Byte() % std::size(special)];
        case 1: {
            std::uint32_t v = 0;
            // Big-endian assembly: the first byte read becomes the high byte, so 80 00 00 00 gives
            // the lowest int.
            for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
            return static_cast<int>(v);
        }
        // The byte is read as signed 8 bits, so 0xFF gives -1, not 255.
        default: return static_cast<std::int8_t>(Byte());
        }
    }

    // The first byte modulo 8 picks the form. 0 picks from the special table of 16. 1 takes any
    // 64-bit pattern, NaN payloads and subnormals included. 2 gives eighths in -16..15.875. The
    // other five cases give a signed 16-bit whole number plus a fraction in 1/256 steps.
    double Real() {
        static constexpr double special[] = {
            std::numeric_limits<double>::quiet_NaN(),
            std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(),
            -0.0,
            std::numeric_limits<double>::max(),
            -std::numeric_limits<double>::max(),
            std::numeric_limits<double>::min(),
            std::numeric_limits<double>::denorm_min(),
            1e-10,
            1.0000000000000002e-10,
            1e-11,
            1e15,
            999999999999999.9,
            0.00009,
            0.1,
            1e300,
        };
        switch (Byte() % 8) {
        case 0: return special[Byte() % std::size(special)];
        case 1: {
            std::uint64_t bits = 0;
            for (int i = 0; i < 8; ++i) bits = bits << 8 | Byte();
            double v;
            // memcpy reinterprets the bytes as a double without breaking aliasing rules.
            std::memcpy(&v, &bits, sizeof v);
            return v;
        }
        // Eighths: byte 0xF8 is -8 as signed 8 bits, and -8 / 8.0 gives -1.0.
        case 2: return static_cast<std::int8_t>(Byte()) / 8.0;
        default: {
            const int whole = static_cast<std::int16_t>(Byte() << 8 | Byte());
            // Bytes FF FF then 80 give whole -1 plus 128/256, so -0.5. The fraction is always
            // non-negative, so negative numbers get closer to zero.
            return whole + Byte() / 256.0;
        }
        }
    }

    std::u16string Text() {
        static constexpr char16_t special[] = {
            u'"',      u'=',      u' ',      u'\t',     u'\r',     u'\n', u'\0', u'\u3000',
            u'\uFFFD', 0xD800,    0xDC00,    u'\u30A2', u'<',      u'>',  0x7F,  0x1F,
            u'\uFF0E', u'\u00A5', u'\u3042', u'\u00A0', u'\u2028', u'\\', u'$',  u'#'};
        std::u16string s;
        // The length is 0..23 characters. Each emoji adds two code units, so a text can reach 46
        // units.
        for (int n = Byte() % 24; n > 0; --n) {
            const std::uint8_t c = Byte();
            // Below 0xA0 maps to printable ASCII 0x20..0x7E. For example, 0x41 gives 0x20 + 0x41 =
            // 'a', and 0x9F gives 0x20 + 64 = '`'.
            if (c < 0xA0) {
                s += static_cast<char16_t>(0x20 + c % 0x5F);
            } else if (c < 0xF0) {
                // Bytes 0xA0..0xEF index the 24 awkward characters, lone surrogates among them.
                s += special[c % std::size(special)];
            } else if (c < 0xF8) {
                s += u"\U0001F600"; // a surrogate pair
            } else {
                // Bytes 0xF8..0xFF read two more bytes as one raw code unit, so any 16-bit value,
                // paired or not, can appear.
                s += static_cast<char16_t>(Byte() << 8 | Byte());
            }
        }
        return s;
    }

    TJwwEntAttr Attr() {
        TJwwEntAttr a;
        // One branch keeps each field within a small range: layer group and layer 0..15, colour
        // 0..11, line type 0..9, width a byte or, one time in four, an Int. That branch leaves
        // IPNo at its default. The other branch fills all seven fields, IPNo included, with
        // arbitrary Ints.
        if (Bool()) {
            // mostly values that the command file carries
            a.LGrp = Byte() % 16;
            a.Lay = Byte() % 16;
            a.Col = Byte() % 12;
            a.Ltp = Byte() % 10;
            a.Wid = Byte() % 4 == 0 ? Int() : Byte();
            a.Attr = Byte() % 32;
        } else {
            a.IPNo = Int();
            a.LGrp = Int();
            a.Lay = Int();
            a.Col = Int();
            a.Ltp = Int();
            a.Wid = Int();
            a.Attr = Int();
        }
        return a;
    }

private:
    // The cursor only moves forward, and it never passes end_.
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

// What the lines from `from` on must be: count lines at most (at least `least`), each one of the
// allowed commands.
void CheckAdded(const TJGdata& g, int from, int least, int most,
                std::initializer_list<TCmd> allowed, const char* call) {
    // This goes negative when the call shrank the buffer, which always fails, since least is never
    // below 0.
    const int added = g.t_MemN - from;
    // The call's name and count are printed before Check aborts, so the crash log shows which call
    // broke the rule.
    if (added < least || added > most) std::fprintf(stderr, "%s added %d lines\n", call, added);
    Check(added >= least && added <= most, "a call added another number of lines");
    for (int i = from; i < g.t_MemN; ++i) {
        const std::u16string line = g.t_Mem[static_cast<std::size_t>(i)];
        const TCmd c = Classify(line);
        bool ok = false;
        // An empty allowed list accepts no line, so calls checked with most 0 fail on any line
        // they add.
        for (TCmd a : allowed) ok |= c == a;
        if (!ok) std::fprintf(stderr, "after %s\n", call);
        CheckLine(ok, "a call sent a line that is not one of its commands", line);
    }
}

void CheckBuffers(const TJGdata& g) {
    // An empty buffer passes, since its size is 0, a multiple of 1000. Unused slots past t_MemN
    // are allowed, but the polyline buffer below must match its count exactly.
    Check(g.t_MemN >= 0 && static_cast<std::size_t>(g.t_MemN) <= g.t_Mem.size() &&
              g.t_Mem.size() % 1000 == 0,
          "the command count outside its buffer, or the buffer not in blocks of 1000");
    Check(g.t_PLineN >= 0 && static_cast<std::size_t>(g.t_PLineN) == g.t_PLine.size(),
          "the polyline buffer not as long as its count");
}

// Each line as the buffer holds it is the line it hands out as text, and held as bytes when ASCII.
void CheckAsciiLines(const TJGdata& g, int from) {
    // Starting at max(from, 0) checks only the lines added since from. A line held as bytes must
    // widen unit by unit to its text. A line held wide must contain a non-ASCII unit, so pure
    // ASCII stored wide fails.
    for (int i = std::max(from, 0); i < g.t_MemN; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const std::u16string text = g.t_Mem[at];
        const TLineToWrite line = g.t_Mem.Line(at);
        if (!line.Wide())
            Check(std::u16string(line.Ascii().begin(), line.Ascii().end()) == text,
                  "a line's ASCII bytes are not its text");
        else
            Check(!IsAscii(text) && line.Text() == text,
                  "an ASCII line not held as bytes, or a line's units not its text");
    }
}

// Runs an attribute command, then the same again: the second must send nothing.
template <class Send>
void Twice(TJGdata& g, const char* call, TCmd cmd, Send send, bool again = true) {
    // The first send may add nothing, when the value is already current, but never more than one
    // line of its own command.
    const int from = g.t_MemN;
    send();
    CheckAdded(g, from, 0, 1, {cmd}, call);
    // With again false, the repeat is skipped, because a value unequal to itself would be sent
    // again legitimately.
    if (!again) return;
    const int second = g.t_MemN;
    // The same closure runs again with the captured arguments unchanged, so only the writer's
    // remembered state can differ between the two sends.
    send();
    if (g.t_MemN != second) std::fprintf(stderr, "%s twice\n", call);
    Check(g.t_MemN == second, "an attribute command sent the same value twice");
}

bool AnyNaN(std::initializer_list<double> values) {
    for (double v : values)
        if (std::isnan(v)) return true;
    return false;
}

void SetHeader(TScript& s, TJGdata& g) {
    // These fields are set directly, with no command sent. They stand for the state a reader
    // leaves behind, so later commands and re-emissions start from odd current settings.
    switch (s.Byte() % 12) {
    case 0: g.WidF = s.Bool(); break;
    case 1: g.MojiCode = s.Bool(); break;
    case 2: g.Zusun = s.Bool(); break;
    case 3:
        g.CurLGrp = s.Int();
        g.CurLay = s.Int();
        break;
    case 4: g.CurCol = s.Int(); break;
    case 5: g.CurLtp = s.Int(); break;
    case 6: g.CurWid = s.Int(); break;
    // The current text size is either a small number 0..10 or any Int.
    case 7: g.CurMjs = s.Bool() ? s.Byte() % 11 : s.Int(); break;
    case 8:
        g.CurMjsW = s.Real();
        g.CurMjsH = s.Real();
        g.CurMjsD = s.Real();
        g.CurMjsC = s.Int();
        break;
    case 9: g.CurFont = s.Text(); break;
    case 10:
        g.AreaX1 = s.Real();
        g.AreaY1 = s.Real();
        g.AreaX2 = s.Real();
        g.AreaY2 = s.Real();
        break;
    default: {
        // The index is 1 + byte % 10, so entries 1..10 are changed and entry 0 never is.
        TJwwMojisyu& m = g.Mojisyu[1 + s.Byte() % 10];
        m.W = s.Real();
        m.H = s.Real();
        m.D = s.Real();
        m.C = s.Int();
        break;
    }
    }
}

// An appender, in its plain form or with an attribute block of its own.
void Append(TScript& s, TJGdata& g) {
    // The kind and the own flag are read first, and all four coordinates after them whatever the
    // kind, so every appender consumes the same leading bytes.
    const int kind = s.Byte() % 14;
    const bool own = s.Bool();
    // Without its own block, the appender is called in its plain form, and the default attribute
    // is only a placeholder that is never passed.
    const TJwwEntAttr at = own ? s.Attr() : TJwwEntAttr{};
    const double x = s.Real(), y = s.Real(), x2 = s.Real(), y2 = s.Real();
    switch (kind) {
    case 0: own ? g.A_Line(at, x, y, x2, y2) : g.A_Line(x, y, x2, y2); break;
    case 1: own ? g.A_Ten(at, x, y) : g.A_Ten(x, y); break;
    case 2: {
        const int cod = s.Int();
        own ? g.A_Mark(at, x, y, x2, y2, cod) : g.A_Mark(x, y, x2, y2, cod);
        break;
    }
    case 3: own ? g.A_Circle(at, x, y, x2) : g.A_Circle(x, y, x2); break;
    case 4: {
        const double sa = s.Real(), ea = s.Real(), ka = s.Real();
        // The angles come before y2 in this argument list, so the same four leading values feed
        // different parameters here than in the other appenders.
        own ? g.A_Arc(at, x, y, x2, sa, ea, y2, ka) : g.A_Arc(x, y, x2, sa, ea, y2, ka);
        break;
    }
    case 5: {
        const int no = s.Int();
        const double x1 = s.Real(), y1 = s.Real();
        const std::u16string t = s.Text();
        // The text appender ignores x and y and reads its own x1 and y1 after the number, so the
        // bytes it consumes differ from the coordinates read above.
        own ? g.A_Text(at, no, x1, y1, x2, y2, t) : g.A_Text(no, x1, y1, x2, y2, t);
        break;
    }
    case 6: {
        const double tx = s.Real(), ty = s.Real(), tx2 = s.Real(), ty2 = s.Real();
        const std::u16string t = s.Text();
        own ? g.A_Dim(at, x, y, x2, y2, tx, ty, tx2, ty2, t)
            : g.A_Dim(x, y, x2, y2, tx, ty, tx2, ty2, t);
        break;
    }
    case 7: own ? g.A_Solid2(at, x, y, x2, y2) : g.A_Solid2(x, y, x2, y2); break;
    case 8: {
        const double x3 = s.Real(), y3 = s.Real();
        own ? g.A_Solid3(at, x, y, x2, y2, x3, y3) : g.A_Solid3(x, y, x2, y2, x3, y3);
        break;
    }
    case 9: {
        const double x3 = s.Real(), y3 = s.Real(), x4 = s.Real(), y4 = s.Real();
        own ? g.A_Solid4(at, x, y, x2, y2, x3, y3, x4, y4)
            : g.A_Solid4(x, y, x2, y2, x3, y3, x4, y4);
        break;
    }
    default: {
        const double ka = s.Real(), sa = s.Real(), da = s.Real();
        if (kind == 10 || kind == 11) {
            // An odd byte gives any Int. An even one picks 0, 5, 100 or -1 by a further byte.
            const int cod = s.Byte() % 2 ? s.Int() : std::array{0, 5, 100, -1}[s.Byte() % 4];
            if (kind == 10)
                own ? g.A_SolidC(at, x, y, x2, y2, ka, sa, da, cod)
                    : g.A_SolidC(x, y, x2, y2, ka, sa, da, cod);
            else
                own ? g.A_SolidD(at, x, y, x2, y2, ka, sa, da, cod)
                    : g.A_SolidD(x, y, x2, y2, ka, sa, da, cod);
        } else {
            // Kinds 12 and 13 read ri instead of cod.
            const double ri = s.Real();
            if (kind == 12)
                own ? g.A_SolidO(at, x, y, x2, y2, ka, sa, da, ri)
                    : g.A_SolidO(x, y, x2, y2, ka, sa, da, ri);
            else
                own ? g.A_SolidG(at, x, y, x2, y2, ka, sa, da, ri)
                    : g.A_SolidG(x, y, x2, y2, ka, sa, da, ri);
        }
        break;
    }
    }
}

void Setter(TScript& s, TJGdata& g) {
    // These are the appender-side setters. The mode, when there is one, is byte % 3, so 0..2.
    switch (s.Byte() % 12) {
    case 0: g.A_LGrp(s.Int()); break;
    case 1: g.A_Lay(s.Int()); break;
    case 2: {
        // The value is read into a local before the mode so that its bytes always come first. The
        // order in which function arguments are evaluated is unspecified.
        const int col = s.Int();
        g.A_Col(col, s.Byte() % 3);
        break;
    }
    case 3: {
        const int ltp = s.Int();
        g.A_Ltp(ltp, s.Byte() % 3);
        break;
    }
    case 4: g.A_Wid(s.Int()); break;
    case 5: {
        // As in SetHeader, the size number is either small, here 0..11, or any Int.
        const int mjs = s.Bool() ? s.Byte() % 12 : s.Int();
        const double w = s.Real(), h = s.Real(), d = s.Real();
        const int col = s.Int();
        g.A_Mjs(mjs, w, h, d, col, s.Byte() % 3);
        break;
    }
    case 6: g.A_Mbs(s.Int()); break;
    case 7: g.A_Font(s.Text()); break;
    case 8: {
        const int col = s.Int();
        g.A_PCol(col, s.Byte() % 3);
        break;
    }
    case 9: g.A_SCol(s.Int()); break;
    case 10: {
        const int r = s.Int(), gr = s.Int(), b = s.Int();
        g.A_SColRGB(r, gr, b);
        break;
    }
    default: g.A_Attr(s.Int()); break;
    }
}

void AttributeCommand(TScript& s, TJGdata& g) {
    // Each of the first eleven cases runs its command twice through Twice. The S_Attr forms only
    // check that at most four Attr lines are added, with no repeat test. S_Area must always send
    // exactly one line.
    switch (s.Byte() % 15) {
    case 0: {
        const int v = s.Int();
        Twice(g, "S_LGrp", TCmd::LGrp, [&] { g.S_LGrp(v); });
        break;
    }
    case 1: {
        const int v = s.Int();
        Twice(g, "S_Lay", TCmd::Lay, [&] { g.S_Lay(v); });
        break;
    }
    case 2: {
        const int v = s.Int(), mode = s.Byte() % 3;
        Twice(g, "S_Col", TCmd::Col, [&] { g.S_Col(v, mode); });
        break;
    }
    case 3: {
        const int v = s.Int(), mode = s.Byte() % 3;
        Twice(g, "S_Ltp", TCmd::Ltp, [&] { g.S_Ltp(v, mode); });
        break;
    }
    case 4: {
        const int v = s.Int();
        Twice(g, "S_Wid", TCmd::Wid, [&] { g.S_Wid(v); });
        break;
    }
    case 5: {
        const int mjs = s.Bool() ? s.Byte() % 12 : s.Int();
        const double w = s.Real(), h = s.Real(), d = s.Real();
        const int col = s.Int(), mode = s.Byte() % 3;
        // Sizes are compared exactly, so NaN sizes differ from themselves and are sent again.
        const bool again = !AnyNaN({w, h, d, g.CurMjsW, g.CurMjsH, g.CurMjsD});
        Twice(
            g, "S_Mjs", TCmd::Mjs, [&] { g.S_Mjs(mjs, w, h, d, col, mode); }, again);
        break;
    }
    case 6: {
        const int v = s.Int();
        Twice(g, "S_Mbs", TCmd::Mbs, [&] { g.S_Mbs(v); });
        break;
    }
    case 7: {
        const std::u16string font = s.Text();
        const int from = g.t_MemN;
        Twice(g, "S_Font", TCmd::Font, [&] { g.S_Font(font); });
        // Only checked when the font was actually sent. An empty name or "<>" is expected to send
        // the drawing's current font. For example, an empty font with CurFont "A" must give cn"$A.
        if (g.t_MemN > from) {
            const std::u16string& sent = font.empty() || font == u"<>" ? g.CurFont : font;
            Check(g.t_Mem[static_cast<std::size_t>(from)] == u"cn\"$" + sent,
                  "S_Font sent another font");
        }
        break;
    }
    case 8: {
        const int v = s.Int(), mode = s.Byte() % 3;
        Twice(g, "S_PCol", TCmd::PCol, [&] { g.S_PCol(v, mode); });
        break;
    }
    case 9: {
        const int v = s.Int();
        Twice(g, "S_SCol", TCmd::SCol, [&] { g.S_SCol(v); });
        break;
    }
    case 10: {
        const int r = s.Int(), gr = s.Int(), b = s.Int();
        Twice(g, "S_SColRGB", TCmd::SCol, [&] { g.S_SColRGB(r, gr, b); });
        break;
    }
    case 11: {
        const int from = g.t_MemN;
        g.S_Attr(s.Int());
        // S_Attr is not repeated: zero to four Attr lines are all allowed.
        CheckAdded(g, from, 0, 4, {TCmd::Attr}, "S_Attr");
        break;
    }
    case 12: {
        const int from = g.t_MemN;
        const bool a = s.Bool(), b = s.Bool(), c = s.Bool(), d = s.Bool(), e = s.Bool();
        g.S_Attr(a, b, c, d, e);
        CheckAdded(g, from, 0, 4, {TCmd::Attr}, "S_Attr");
        break;
    }
    case 13: {
        const int from = g.t_MemN;
        const int a = s.Int(), b = s.Int(), c = s.Int(), d = s.Int(), e = s.Int();
        g.S_Attr(a, b, c, d, e);
        CheckAdded(g, from, 0, 4, {TCmd::Attr}, "S_Attr");
        break;
    }
    default: {
        const int from = g.t_MemN;
        g.S_Area();
        CheckAdded(g, from, 1, 1, {TCmd::Area}, "S_Area");
        break;
    }
    }
}

void EntityCommand(TScript& s, TJGdata& g) {
    // The count and the four coordinates are taken before the selector byte, so every entity
    // command consumes those bytes first.
    const int from = g.t_MemN;
    const double x = s.Real(), y = s.Real(), x2 = s.Real(), y2 = s.Real();
    switch (s.Byte() % 19) {
    case 0:
        g.S_Line(x, y, x2, y2);
        // Line, circle, arc, text and solids may send nothing. A point and a mark must always send
        // one line.
        CheckAdded(g, from, 0, 1, {TCmd::Line}, "S_Line");
        break;
    case 1:
        g.S_Ten(x, y);
        CheckAdded(g, from, 1, 1, {TCmd::Point}, "S_Ten");
        break;
    case 2:
        g.S_Mark(x, y, x2, y2, s.Int());
        CheckAdded(g, from, 1, 1, {TCmd::Mark}, "S_Mark");
        break;
    case 3:
        g.S_Circle(x, y, x2);
        CheckAdded(g, from, 0, 1, {TCmd::Circle}, "S_Circle");
        break;
    case 4: {
        const double sa = s.Real(), ea = s.Real(), ka = s.Real();
        g.S_Arc(x, y, x2, sa, ea, y2, ka);
        CheckAdded(g, from, 0, 1, {TCmd::Arc}, "S_Arc");
        break;
    }
    case 5: {
        const int no = s.Int();
        const std::u16string t = s.Text();
        g.S_Text(no, x, y, x2, y2, t);
        // Text number 2 is expected as a dimension text line, any other number as plain text.
        CheckAdded(g, from, 0, 1, {no == 2 ? TCmd::DimText : TCmd::Text}, "S_Text");
        break;
    }
    case 6: {
        const double tx = s.Real(), ty = s.Real(), tx2 = s.Real(), ty2 = s.Real();
        g.S_Dim(x, y, x2, y2, tx, ty, tx2, ty2, s.Text());
        const int added = g.t_MemN - from;
        // A dimension is all or nothing: either no lines, or exactly three, in the order dimension
        // start, line, dimension text.
        Check(added == 0 || added == 3, "S_Dim did not send none or three lines");
        if (added == 3) {
            const auto line = [&g, from](int k) {
                return Classify(g.t_Mem[static_cast<std::size_t>(from + k)]);
            };
            Check(line(0) == TCmd::DimStart && line(1) == TCmd::Line && line(2) == TCmd::DimText,
                  "S_Dim sent other lines than \"msg\", a line and a \"cs\" text");
        }
        break;
    }
    case 7:
        g.S_Solid2(x, y, x2, y2);
        CheckAdded(g, from, 0, 1, {TCmd::Solid}, "S_Solid2");
        break;
    case 8: {
        const double x3 = s.Real(), y3 = s.Real();
        g.S_Solid3(x, y, x2, y2, x3, y3);
        CheckAdded(g, from, 0, 1, {TCmd::Solid}, "S_Solid3");
        break;
    }
    case 9: {
        const double x3 = s.Real(), y3 = s.Real(), x4 = s.Real(), y4 = s.Real();
        g.S_Solid4(x, y, x2, y2, x3, y3, x4, y4);
        CheckAdded(g, from, 0, 1, {TCmd::Solid}, "S_Solid4");
        break;
    }
    case 10:
    case 11:
    case 12:
    // Four selector values share one branch, and a further byte picks the solid. cod and ri are
    // both read whatever the kind, so the bytes consumed do not depend on it.
    case 13: {
        const double r = s.Real(), h = s.Real(), ka = s.Real(), sa = s.Real(), da = s.Real();
        const int kind = s.Byte() % 4;
        const int cod = s.Byte() % 2 ? s.Int() : std::array{0, 5, 100, -1}[s.Byte() % 4];
        const double ri = s.Real();
        if (kind == 0) g.S_SolidC(x, y, r, h, ka, sa, da, cod);
        if (kind == 1) g.S_SolidD(x, y, r, h, ka, sa, da, cod);
        if (kind == 2) g.S_SolidO(x, y, r, h, ka, sa, da, ri);
        if (kind == 3) g.S_SolidG(x, y, r, h, ka, sa, da, ri);
        const TCmd cmd = std::array{TCmd::SolidC, TCmd::SolidD, TCmd::SolidO,
                                    TCmd::SolidG}[static_cast<std::size_t>(kind)];
        CheckAdded(g, from, 0, 1, {cmd}, "a round solid");
        break;
    }
    case 14:
        g.S_PLineStart();
        CheckAdded(g, from, 1, 1, {TCmd::PLineStart}, "S_PLineStart");
        break;
    case 15:
        g.S_PLineEnd();
        CheckAdded(g, from, 1, 1, {TCmd::PLineEnd}, "S_PLineEnd");
        break;
    case 16: {
        const int n = g.t_PLineN;
        g.S_PLineSet(x, y, x2, y2);
        // Adding a segment sends nothing yet. It only grows the polyline buffer by one.
        CheckAdded(g, from, 0, 0, {}, "S_PLineSet");
        Check(g.t_PLineN == n + 1, "S_PLineSet did not add one segment");
        break;
    }
    case 17: {
        const int n = g.t_PLineN;
        // For example, with 3 segments at most 5 lines may appear, "pl", three lines and "#". A
        // single segment may be sent as one plain line, and none sends nothing.
        g.S_PLine();
        // one line alone, or every segment between "pl" and "#"
        CheckAdded(g, from, 0,
                   n == 1   ? 1
                   : n == 0 ? 0
                            : n + 2,
                   {TCmd::Line, TCmd::PLineStart, TCmd::PLineEnd}, "S_PLine");
        if (n >= 2) {
            Check(g.t_Mem[static_cast<std::size_t>(from)] == u"pl" &&
                      g.t_Mem[static_cast<std::size_t>(g.t_MemN - 1)] == u"#",
                  "S_PLine without its \"pl\" and \"#\"");
        }
        // Sending the polyline leaves its segments in place. Only S_PLineReset clears them.
        Check(g.t_PLineN == n, "S_PLine changed the segments");
        break;
    }
    default:
        g.S_PLineReset();
        CheckAdded(g, from, 0, 0, {}, "S_PLineReset");
        Check(g.t_PLineN == 0, "S_PLineReset left segments");
        break;
    }
}

// Whether two stores' buffers hold the same lines, and their writers the same memory.
bool SameWriter(TJGdata& a, TJGdata& b) {
    // The capacity, the out-of-memory flag and t_StopN must match as well as the count.
    if (a.t_MemN != b.t_MemN || a.t_Mem.size() != b.t_Mem.size() ||
        a.OutOfMemory != b.OutOfMemory || a.t_StopN != b.t_StopN)
        return false;
    // Every slot up to the capacity is compared, not just those below t_MemN, and each line's
    // form, bytes or wide, must match as well as its content.
    for (std::size_t i = 0; i < a.t_Mem.size(); ++i) {
        const TLineToWrite x = a.t_Mem.Line(i), y = b.t_Mem.Line(i);
        if (x.Wide() != y.Wide() || (x.Wide() ? x.Text() != y.Text() : x.Ascii() != y.Ascii()))
            return false;
    }
    using A = TJGdataAccess;
    const auto flags = [](TJGdata& g) {
        // The ten "already sent" flags of the two writers.
        return std::vector<bool>{A::w_FlgLGrp(g), A::w_FlgLay(g), A::w_FlgCol(g), A::w_FlgLtp(g),
                                 A::w_FlgWid(g),  A::w_FlgMjs(g), A::w_FlgMbs(g), A::w_FlgFont(g),
                                 A::w_FlgPCol(g), A::w_FlgSCol(g)};
    };
    const auto values = [](TJGdata& g) {
        // The thirteen remembered values, widened to double so they can be compared in one list.
        return std::vector<double>{double(A::w_LGrp(g)), double(A::w_Lay(g)), double(A::w_Col(g)),
                                   double(A::w_Ltp(g)),  double(A::w_Wid(g)), double(A::w_Mjs(g)),
                                   A::w_MjsW(g),         A::w_MjsH(g),        A::w_MjsD(g),
                                   double(A::w_MjsC(g)), double(A::w_Mbs(g)), double(A::w_PtCol(g)),
                                   double(A::w_SlCol(g))};
    };
    const auto same = [](const std::vector<double>& x, const std::vector<double>& y) {
        return std::equal(x.begin(), x.end(), y.begin(), [](double p, double q) {
            // NaN counts as equal to NaN. Two writers that both remember a NaN size are in the
            // same state, even though NaN never compares equal to itself.
            return p == q || (std::isnan(p) && std::isnan(q));
        });
    };
    return flags(a) == flags(b) && same(values(a), values(b)) &&
           A::w_Font(a).str() == A::w_Font(b).str();
}

// S_EntAll or S_EntAllp with overrides, perhaps stopped by Escape part way; S_EntAll also in
// pieces on two threads, which must give the same lines and memory.
void Reemit(TScript& s, TJGdata& g) {
    const bool polylines = s.Bool();
    int a[8];
    // Each of the eight overrides is -1 when the bit is set, otherwise any Int.
    for (int& v : a) v = s.Bool() ? -1 : s.Int();
    int escapeAt = -1;
    // One re-emission in four gets a stop test. escapeAt is a byte 0..255, and the test returns
    // true only on query number escapeAt + 1. For example, escapeAt 2 answers false, false, true.
    if (s.Byte() % 4 == 0) {
        escapeAt = s.Byte();
        g.StopTest = [n = escapeAt]() mutable { return n-- == 0; };
    }
    // The same re-emission in pieces of a few entries on two threads, into a copy of the store.
    TJGdata shared;
    if (!polylines) {
        // The copy is made before g writes anything, so both start from the same state. The stop
        // test is set before the copy is made.
        shared = g;
        shared.Sharing.threads = 2;
        shared.Sharing.writeFrom = 0;
        // Pieces of 1..5 entries.
        shared.Sharing.writePiece = 1 + s.Byte() % 5;
    }
    const int from = g.t_MemN;
    if (polylines)
        g.S_EntAllp(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    else
        g.S_EntAll(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    // Cleared so that later calls in the script are never stopped by a counter left over from this
    // one.
    g.StopTest = nullptr;
    if (!polylines) {
        shared.S_EntAll(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
        shared.StopTest = nullptr;
        Check(SameWriter(shared, g),
              "S_EntAll in pieces on two threads left another buffer or memory");
    }
    // A stopped re-emission leaves fewer lines than before it began.
    if (g.t_MemN < from) {
        // Stopped: the buffer was abandoned, and only the closing layer lines follow.
        CheckAdded(g, 0, 0, 2, {TCmd::LGrp, TCmd::Lay}, "a stopped re-emission");
        return;
    }
    std::vector<std::u16string> lines;
    for (int i = from; i < g.t_MemN; ++i) lines.push_back(g.t_Mem[static_cast<std::size_t>(i)]);
    // The lines this re-emission added, and only those, are checked against what S_EntAll or
    // S_EntAllp may write.
    CheckEntAllLines(lines, polylines);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TScript s(data, size);
    TJGdata g;
    // Per kind, the number the next order entry must carry. It is kept across calls and reset only
    // when the store is emptied.
    std::vector<int> next(EntKindSolidG + 1, 0);
    for (int calls = 0; s.More() && calls < kMaxCalls; ++calls) {
        // Counts from before the call. The checks after the switch compare against them.
        const int entities = g.EntN;
        const int lines = g.t_MemN;
        // The selector byte modulo 16 weights the calls: appenders and entity commands three in
        // sixteen each, attribute commands two in sixteen, the rest one each.
        switch (s.Byte() % 16) {
        case 0:
        case 1:
        case 2: Append(s, g); break;
        case 3: Setter(s, g); break;
        case 4: SetHeader(s, g); break;
        case 5:
        case 6: AttributeCommand(s, g); break;
        case 7:
        case 8:
        case 9: EntityCommand(s, g); break;
        case 10: Reemit(s, g); break;
        case 11: g.S_Init(); break;
        case 12:
            g.StopJwwGaibu();
            // Stopping must release the buffer entirely, capacity included, not just reset its
            // count.
            Check(g.t_MemN == 0 && g.t_Mem.size() == 0, "StopJwwGaibu left lines");
            break;
        case 13: {
            const std::u16string text = s.Text();
            g.S_Comment(text);
            // The comment line is "h#" followed by the text, which is added unescaped, quotes and
            // control characters included.
            Check(g.t_MemN == lines + 1 && g.t_Mem[static_cast<std::size_t>(lines)] == u"h#" + text,
                  "S_Comment did not add its line");
            break;
        }
        case 14: {
            const std::u16string text = s.Text();
            g.SendMem(text);
            Check(g.t_MemN == lines + 1 && g.t_Mem[static_cast<std::size_t>(lines)] == text,
                  "SendMem did not add its line");
            break;
        }
        default:
            // Everything back to its default, or the arrays released.
            if (s.Bool())
                g.DataInit();
            else
                g.DataFree();
            Check(g.EntN == 0 && g.t_MemN == 0, "the store was not emptied");
            next.assign(next.size(), 0);
            CheckOrder(g, 0, next);
            // Skips the checks below, whose counts from before the call no longer apply to an
            // emptied store.
            continue;
        }
        // Only DataInit and DataFree may lower the entity count, and they never reach here.
        Check(g.EntN >= entities, "a call took entities out of the store");
        // Given the count before the call and the per-kind counters carried across calls.
        CheckOrder(g, entities, next);
        CheckBuffers(g);
        // If the buffer shrank (S_Init, StopJwwGaibu or a stopped re-emission), every remaining
        // line is rechecked. Otherwise only the new ones are.
        CheckAsciiLines(g, g.t_MemN < lines ? 0 : lines);
    }
    // The whole order list once more, and the store as the command file carries it.
    CheckStore(g);
    // The store, written as the command file carries it and read back, must give the objects the
    // round-trip rules expect.
    CheckRoundTrip(g, WriteStore(g, false));
    return 0;
}
