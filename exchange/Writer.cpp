// The command writer: command lines gathered in memory and written to the command file in one go,
// attribute commands that are sent only when a value changes, entity commands that drop
// degenerate objects, and the re-emission of the whole store in host order.
//
// The public operations use function-try-blocks: the only exception that can arise in them is
// running out of memory while a line is composed or stored, and it must not reach the caller.
// Every attribute command records what it sent only after the line is in the buffer, so an
// operation cut short that way leaves the memory matching the buffer.
#include "exchange/JwwGaibu.h"

#include "exchange/Geometry.h"

#include "util/MyFunc.h"
#include "util/TextFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace k802 {
namespace {

// The text of a number, as FloatToText writes it. A drawing's lines share their end points and its
// objects their sizes, so the same numbers come again and again: the texts of the numbers met
// last are kept, one per slot chosen by the number's bits, and a repeated number costs a copy.
struct TRealSlot {
    std::uint64_t bits;
    std::uint8_t size; // 0: empty
    char text[23];     // FloatToText writes at most 22 characters
};

const TRealSlot& RealText(double v) {
    thread_local std::array<TRealSlot, 4096> slots{};
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    TRealSlot& slot = slots[(bits ^ bits >> 29 ^ bits >> 47) & (slots.size() - 1)];
    if (slot.size == 0 || slot.bits != bits) {
        char digits[kFloatTextMax];
        const auto n = static_cast<std::uint8_t>(FloatToText(v, digits) - digits);
        std::memcpy(slot.text, digits, n);
        slot.bits = bits;
        slot.size = n;
    }
    return slot;
}

// One command line being composed: as ASCII bytes while every character is ASCII, which is every
// line but a text's with characters of its own, and as UTF-16 from the first other character on.
// It stays in a buffer on the stack while it fits; only long texts spill.
class TLine {
public:
    TLine() = default;
    explicit TLine(std::string_view keyword) { Add(keyword); }
    // A keyword written in the code: copied as a whole.
    template <size_t N>
    explicit TLine(const char (&keyword)[N]) {
        static_assert(N - 1 <= kSmall);
        std::memcpy(small_, keyword, N - 1);
        n_ = N - 1;
    }
    TLine(const TLine&) = delete;
    TLine& operator=(const TLine&) = delete;

    // ASCII only.
    void Add(std::string_view ascii) {
        if (wide_) {
            text_.append(ascii.begin(), ascii.end());
        } else if (!spilled_ && n_ + ascii.size() <= kSmall) {
            // Pieces are a few bytes long: a loop costs less than a call to memcpy.
            for (const char c : ascii) small_[n_++] = c;
        } else {
            Spill();
            large_.append(ascii);
        }
    }
    void Add(char c) {
        if (!wide_ && !spilled_ && n_ < kSmall)
            small_[n_++] = c;
        else
            Add(std::string_view(&c, 1));
    }
    // Any text.
    void Add(std::u16string_view text) {
        if (!wide_ && !IsAscii(text)) {
            const std::string_view ascii = Ascii();
            text_.reserve(ascii.size() + text.size());
            text_.assign(ascii.begin(), ascii.end());
            wide_ = true;
        }
        if (wide_) {
            text_.append(text);
            return;
        }
        char narrow[kSmall];
        while (!text.empty()) {
            const size_t k = std::min(text.size(), kSmall);
            for (size_t i = 0; i < k; ++i) narrow[i] = static_cast<char>(text[i]);
            Add(std::string_view(narrow, k));
            text.remove_prefix(k);
        }
    }

    // A number token, set off by one blank from whatever precedes it.
    void Real(double v) {
        Blank();
        const TRealSlot& real = RealText(v);
        if (!wide_ && !spilled_ && n_ + sizeof real.text <= kSmall) {
            // The whole slot in one move of a fixed size; only its first characters count.
            std::memcpy(small_ + n_, real.text, sizeof real.text);
            n_ += real.size;
        } else {
            Add(std::string_view(real.text, real.size));
        }
    }
    void Int(int v) {
        Blank();
        Glued(v);
    }
    // An integer glued to what precedes it, as in "lc5".
    void Glued(int v) {
        char digits[16];
        const char* end = std::to_chars(digits, digits + sizeof digits, v).ptr;
        Add(std::string_view(digits, static_cast<size_t>(end - digits)));
    }
    // Layer groups and layers: upper-case hexadecimal of the value as an unsigned 32-bit number.
    void Hex(int v) {
        char digits[8];
        int n = 8;
        auto u = static_cast<unsigned>(v);
        do {
            digits[--n] = "0123456789ABCDEF"[u & 15u];
            u >>= 4;
        } while (u != 0);
        Add(std::string_view(digits + n, static_cast<size_t>(8 - n)));
    }
    // The text token that ends a text or dimension line: a blank, a double quote and the text
    // itself, with no closing quote (the host reads the rest of the line as the text).
    void TextToken(std::u16string_view text) {
        Add(" \"");
        Add(text);
    }

    bool Wide() const { return wide_; }
    std::string_view Ascii() const {
        return spilled_ ? std::string_view(large_) : std::string_view(small_, n_);
    }
    std::u16string_view Text() const { return text_; }

private:
    void Blank() {
        if (wide_ ? !text_.empty() : !Ascii().empty()) Add(' ');
    }
    void Spill() {
        if (spilled_) return;
        large_.reserve(n_ + 64);
        large_.assign(small_, n_);
        spilled_ = true;
    }

    static constexpr size_t kSmall = 240;
    char small_[kSmall];
    size_t n_ = 0;
    bool spilled_ = false;
    std::string large_;
    bool wide_ = false;
    std::u16string text_;
};

// Stores a command line: straight into the command file when one is being streamed, else into
// the next slot of the buffer. The count is raised only once the line is stored, so a failed
// allocation leaves the buffer as it was.
template <class Line>
void Store(TJGdata& jg, Line line) {
    const int n = std::max(jg.t_MemN, 0) + 1;
    if (TTextFileWriter* stream = jg.t_Stream.Writer()) {
        stream->Line(line);
        jg.t_MemN = n;
        return;
    }
    // The length grows in blocks of 1000 lines, as the entity arrays do; this also covers a count
    // moved past the buffer by hand.
    const size_t length = BlockLength(static_cast<size_t>(n));
    if (jg.t_Mem.size() < length) jg.t_Mem.resize(length);
    if constexpr (std::is_same_v<Line, std::string_view>)
        jg.t_Mem.SetAscii(static_cast<size_t>(n) - 1, line);
    else
        jg.t_Mem.Set(static_cast<size_t>(n) - 1, line);
    jg.t_MemN = n;
}

void PutLine(TJGdata& jg, std::u16string_view s) {
    Store(jg, s);
}

void PutLine(TJGdata& jg, std::string_view ascii) {
    Store(jg, ascii);
}

void PutLine(TJGdata& jg, const TLine& line) {
    if (line.Wide())
        Store(jg, line.Text());
    else
        Store(jg, line.Ascii());
}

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

// ---------------------------------------------------------------- command buffer and file

void TJGdata::S_Init() {
    ResetAttributeMemory();
}

void TJGdata::SendMem(const std::u16string& s) try { PutLine(*this, s); } catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_Comment(const std::u16string& s) try {
    TLine line("h#");
    line.Add(s);
    PutLine(*this, line);
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::StopJwwGaibu() {
    t_MemN = 0;
    t_Mem.clear();
    ++t_StopN;
    if (TTextFileWriter* stream = t_Stream.Writer()) stream->Restart();
}

bool TJGdata::StreamTempFile(const std::u16string& fn) {
    try {
        auto writer = std::make_unique<TTextFileWriter>();
        if (!writer->Open(fn, MojiCode)) return false;
        t_Stream.Start(std::move(writer), fn);
        return true;
    } catch (...) {
        OutOfMemory = true;
        return false;
    }
}

bool TJGdata::SaveTempFile(const std::u16string& fn) {
    Unencodable = 0;
    if (TTextFileWriter* stream = t_Stream.Writer(); stream && t_Stream.FileName() == fn) {
        // The lines are in the new file already; what is left is to finish it, or to give it up.
        bool written = false;
        try {
            if (!OutOfMemory) {
                if (t_MemN <= 0) stream->Line(std::string_view("hq"));
                written = stream->Commit();
                Unencodable = stream->Unencodable();
            }
        } catch (...) {
            OutOfMemory = true;
        }
        t_Stream.Close();
        return written;
    }
    if (OutOfMemory) return false;
    try {
        const size_t n = std::min(static_cast<size_t>(std::max(t_MemN, 0)), t_Mem.size());
        if (n == 0) return SaveTextLines(fn, {u"hq"}, MojiCode, &Unencodable);
        // ASCII lines go out as the bytes the buffer holds; the few others are read back into
        // text for the encoder.
        std::u16string text;
        return SaveTextLines(
            fn, n,
            [this, &text](size_t i) -> TSaveLine {
                if (const std::optional<std::string_view> ascii = t_Mem.Ascii(i)) return *ascii;
                text = t_Mem[i];
                return std::u16string_view(text);
            },
            MojiCode, &Unencodable);
    } catch (const std::bad_alloc&) {
        OutOfMemory = true;
        return false;
    } catch (...) {
        return false;
    }
}

TCommandStream::TCommandStream() = default;
TCommandStream::TCommandStream(const TCommandStream&) noexcept {}
TCommandStream& TCommandStream::operator=(const TCommandStream& other) noexcept {
    if (this != &other) Close();
    return *this;
}
TCommandStream::~TCommandStream() = default;

void TCommandStream::Start(std::unique_ptr<TTextFileWriter> writer, std::u16string fileName) {
    writer_ = std::move(writer);
    fileName_ = std::move(fileName);
}

void TCommandStream::Close() noexcept {
    writer_.reset();
    fileName_.clear();
}

// ---------------------------------------------------------------- attribute commands

void TJGdata::S_LGrp(int lgrp) try {
    if (!w_FlgLGrp && lgrp == w_LGrp) return;
    TLine line("lg");
    line.Hex(lgrp);
    PutLine(*this, line);
    w_LGrp = lgrp;
    w_FlgLGrp = false;
    // The host treats a layer number as relative to the group: after a new group the layer
    // has to be sent again, even if its number is the same.
    w_FlgLay = true;
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_Lay(int lay) try {
    if (!w_FlgLay && lay == w_Lay) return;
    TLine line("ly");
    line.Hex(lay);
    PutLine(*this, line);
    w_Lay = lay;
    w_FlgLay = false;
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_Col(int col, int mode) try {
    if (mode == 1) col = GetColorItems(col);
    if (!w_FlgCol && col == w_Col) return;
    TLine line("lc");
    line.Glued(col);
    PutLine(*this, line);
    w_Col = col;
    w_FlgCol = false;
    w_FlgSCol = false;
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_Ltp(int ltp, int mode) try {
    if (mode == 1) ltp = GetLtypeItems(ltp);
    if (!w_FlgLtp && ltp == w_Ltp) return;
    TLine line("lt");
    line.Glued(ltp);
    PutLine(*this, line);
    w_Ltp = ltp;
    w_FlgLtp = false;
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_Wid(int wid) try {
    // A host that sent no width gets none back: its drawing may not know widths at all.
    if (!WidF) return;
    if (wid == -1) wid = CurWid;
    if (wid < 0 || wid > 30000) wid = 0;
    if (!w_FlgWid && wid == w_Wid) return;
    TLine line("lw");
    line.Glued(wid);
    PutLine(*this, line);
    w_Wid = wid;
    w_FlgWid = false;
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_Mjs(int mjs, double mw, double mh, double md, int col, int mode) try {
    if (mode == 1) col = GetColorItems(col);
    if (mjs < 0 || mjs > 10) {
        mjs = CurMjs;
        if (mjs == 0) {
            mw = CurMjsW;
            mh = CurMjsH;
            md = CurMjsD;
            col = CurMjsC;
        }
    }
    const bool sizesDiffer =
        mjs == 0 && (mw != w_MjsW || mh != w_MjsH || md != w_MjsD || col != w_MjsC);
    if (!w_FlgMjs && mjs == w_Mjs && !sizesDiffer) return;
    TLine line("cn");
    if (mjs == 0) {
        line.Add('0');
        line.Real(mw);
        line.Real(mh);
        line.Real(md);
        line.Real(static_cast<double>(col));
        PutLine(*this, line);
        w_MjsW = mw;
        w_MjsH = mh;
        w_MjsD = md;
        w_MjsC = col;
    } else {
        // Styles 1..10 take their sizes and colour from the host's own style table. (A current
        // style outside 0..10 read from the exchange file is passed on in the same form.)
        line.Glued(mjs);
        PutLine(*this, line);
    }
    w_Mjs = mjs;
    w_FlgMjs = false;
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_Mbs(int mbs) try {
    if (mbs < 0 || mbs > 8) mbs = 0;
    if (!w_FlgMbs && mbs == w_Mbs) return;
    TLine line("cc");
    line.Glued(mbs);
    PutLine(*this, line);
    w_Mbs = mbs;
    w_FlgMbs = false;
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_Font(const std::u16string& fnt) try {
    const std::u16string& font = fnt.empty() || fnt == u"<>" ? CurFont : fnt;
    if (!w_FlgFont && font == w_Font) return;
    // The quote turns the host's token separator off, so a font name may hold blanks.
    TLine line("cn\"$");
    line.Add(font);
    PutLine(*this, line);
    w_Font = font;
    w_FlgFont = false;
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_PCol(int col, int mode) try {
    if (mode == 1) col = GetColorItems(col);
    if (!w_FlgPCol && col == w_PtCol) return;
    TLine line("pn");
    line.Glued(col);
    PutLine(*this, line);
    w_PtCol = col;
    w_FlgPCol = false;
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_SCol(int col) try {
    if (col < 0 || col > 0xFFFFFF) col = 0;
    // "lc10 c" sets the line colour to 10 as well, so it is due whenever another line colour
    // was sent last, even when the RGB value is unchanged.
    if (!w_FlgCol && w_Col == 10 && !w_FlgSCol && col == w_SlCol) return;
    TLine line("lc10");
    line.Int(col);
    PutLine(*this, line);
    w_SlCol = col;
    w_FlgSCol = false;
    w_Col = 10;
    w_FlgCol = false;
} catch (...) {
    OutOfMemory = true;
}

// The line of S_SCol, but with only the solid colour tested and recorded: the line colour memory is
// left alone although the host's line colour is 10 afterwards. Callers set a solid's colour with it
// between objects whose line colour they send themselves, and their next S_Col is then written or
// suppressed against what they sent, as it always has been.
void TJGdata::S_SColRGB(int r, int g, int b) try {
    if (r < 0 || r > 255) r = 0;
    if (g < 0 || g > 255) g = 0;
    if (b < 0 || b > 255) b = 0;
    const int c = r + 256 * g + 65536 * b;
    if (!w_FlgSCol && c == w_SlCol) return;
    TLine line("lc10");
    line.Int(c);
    PutLine(*this, line);
    w_SlCol = c;
    w_FlgSCol = false;
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_Attr(int att) {
    S_Attr((att & 1) != 0, (att & 2) != 0, (att & 4) != 0, (att & 8) != 0, (att & 16) != 0);
}

void TJGdata::S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5) try {
    if (at1) PutLine(*this, std::string_view("z1"));
    if (at2) PutLine(*this, std::string_view("z2"));
    if (at3) PutLine(*this, std::string_view("z3"));
    // z5 includes what z4 says, so z4 is never sent beside it.
    if (at4 && !at5) PutLine(*this, std::string_view("z4"));
    if (at5) PutLine(*this, std::string_view("z5"));
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_Attr(int at1, int at2, int at3, int at4, int at5) {
    S_Attr(at1 != 0, at2 != 0, at3 != 0, at4 != 0, at5 != 0);
}

void TJGdata::S_Area() try {
    TLine line("hn");
    line.Real(AreaX1);
    line.Real(AreaY1);
    line.Real(AreaX2);
    line.Real(AreaY2);
    PutLine(*this, line);
} catch (...) {
    OutOfMemory = true;
}

// ---------------------------------------------------------------- entity commands

void TJGdata::S_Line(double x1, double y1, double x2, double y2) try {
    if (!DrawsLine(x1, y1, x2, y2)) return;
    TLine line;
    line.Real(x1);
    line.Real(y1);
    line.Real(x2);
    line.Real(y2);
    PutLine(*this, line);
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_Ten(double x, double y) try {
    TLine line("pt");
    line.Real(x);
    line.Real(y);
    PutLine(*this, line);
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_Mark(double x, double y, double bai, double ang, int cod) try {
    if (cod < -7 || cod > 11) cod = -3;
    if (std::fabs(bai) <= kTolerance) bai = 1;
    TLine line("pt");
    line.Real(x);
    line.Real(y);
    line.Real(bai);
    line.Real(ang);
    line.Int(cod);
    PutLine(*this, line);
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_Circle(double x, double y, double r) try {
    if (!DrawsCircle(r)) return;
    TLine line("ci");
    line.Real(x);
    line.Real(y);
    line.Real(r);
    PutLine(*this, line);
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) try {
    if (!DrawsArc(r, h)) return;
    TLine line("ci");
    line.Real(x);
    line.Real(y);
    line.Real(r);
    line.Real(sa);
    line.Real(ea);
    line.Real(h);
    line.Real(ka);
    PutLine(*this, line);
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_Text(int no, double x1, double y1, double x2, double y2,
                     const std::u16string& m) try {
    static constexpr std::string_view keywords[] = {"ch", "cv", "cs", "cr", "co",
                                                    "cp", "ct", "ck", "cz", "c2"};
    if (!DrawsText(x2, y2, m)) return;
    TLine line(keywords[no >= 1 && no <= 9 ? no : 0]);
    line.Real(x1);
    line.Real(y1);
    line.Real(x2);
    line.Real(y2);
    line.TextToken(m);
    PutLine(*this, line);
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, const std::u16string& m) try {
    if (!DrawsDim(lx1, ly1, lx2, ly2, tx2, ty2)) return;
    TLine text("cs");
    text.Real(tx1);
    text.Real(ty1);
    text.Real(tx2);
    text.Real(ty2);
    if (IsBlankText(m)) {
        text.TextToken(MeasuredLengthText(lx1, ly1, lx2, ly2));
    } else {
        text.TextToken(m);
    }
    TLine dimLine;
    dimLine.Real(lx1);
    dimLine.Real(ly1);
    dimLine.Real(lx2);
    dimLine.Real(ly2);
    PutLine(*this, std::string_view("msg"));
    PutLine(*this, dimLine);
    PutLine(*this, text);
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) try {
    if (!DrawsLine(x1, y1, x2, y2)) return;
    TLine line("sl");
    line.Real(x1);
    line.Real(y1);
    line.Real(x2);
    line.Real(y2);
    PutLine(*this, line);
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) try {
    if (!DrawsSolid3(x1, y1, x2, y2, x3, y3)) return;
    TLine line("sl");
    line.Real(x1);
    line.Real(y1);
    line.Real(x2);
    line.Real(y2);
    line.Real(x3);
    line.Real(y3);
    PutLine(*this, line);
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) try {
    // A quadrilateral with two equal corners is a triangle; equal opposite corners (1 and 3,
    // 2 and 4) leave no area worth sending.
    if (Coincide(x1, y1, x2, y2)) return S_Solid3(x1, y1, x3, y3, x4, y4);
    if (Coincide(x1, y1, x3, y3)) return;
    if (Coincide(x1, y1, x4, y4)) return S_Solid3(x1, y1, x2, y2, x3, y3);
    if (Coincide(x2, y2, x3, y3)) return S_Solid3(x1, y1, x2, y2, x4, y4);
    if (Coincide(x2, y2, x4, y4)) return;
    if (Coincide(x3, y3, x4, y4)) return S_Solid3(x1, y1, x2, y2, x3, y3);
    TLine line("sl");
    line.Real(x1);
    line.Real(y1);
    line.Real(x2);
    line.Real(y2);
    line.Real(x3);
    line.Real(y3);
    line.Real(x4);
    line.Real(y4);
    PutLine(*this, line);
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                       int cod) try {
    if (!DrawsSolidC(r, h, cod)) return;
    TLine line("sc");
    for (double v : {x, y, r, h, ka, sa, da}) line.Real(v);
    line.Int(cod);
    PutLine(*this, line);
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                       int cod) try {
    if (!DrawsSolidD(r, h, cod)) return;
    TLine line("se");
    for (double v : {x, y, r, h, ka, sa, da}) line.Real(v);
    line.Int(cod);
    PutLine(*this, line);
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) try {
    if (!DrawsRing(r, h, ri)) return;
    TLine line("so");
    for (double v : {x, y, r, h, ka, sa, da, ri}) line.Real(v);
    PutLine(*this, line);
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) try {
    if (!DrawsRing(r, h, ri)) return;
    TLine line("sg");
    for (double v : {x, y, r, h, ka, sa, da, ri}) line.Real(v);
    PutLine(*this, line);
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_PLineStart() try { PutLine(*this, std::string_view("pl")); } catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_PLineEnd() try { PutLine(*this, std::string_view("#")); } catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_PLineSet(double px1, double py1, double px2, double py2) try {
    const int n = std::max(t_PLineN, 0) + 1;
    t_PLine.resize(static_cast<size_t>(n));
    t_PLine.back() = TJwwPLine{px1, py1, px2, py2};
    t_PLineN = n;
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_PLine() try {
    const size_t n = std::min(static_cast<size_t>(std::max(t_PLineN, 0)), t_PLine.size());
    if (n == 0) return;
    if (n == 1) return S_Line(t_PLine[0].x1, t_PLine[0].y1, t_PLine[0].x2, t_PLine[0].y2);
    S_PLineStart();
    for (size_t i = 0; i < n; ++i)
        S_Line(t_PLine[i].x1, t_PLine[i].y1, t_PLine[i].x2, t_PLine[i].y2);
    S_PLineEnd();
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_PLineReset() {
    t_PLineN = 0;
    std::vector<TJwwPLine>().swap(t_PLine);
}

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

void TJGdata::S_EntAll(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) try {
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
} catch (...) {
    OutOfMemory = true;
}

void TJGdata::S_EntAllp(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) try {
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
                S_EntLinep(EntNo[static_cast<size_t>(order[j])].no, next, a1, a2, a3, a4, a5, s);
            }
        }
    }

    if (stopped) StopJwwGaibu();
    S_LGrp(CurLGrp);
    S_Lay(CurLay);
} catch (...) {
    OutOfMemory = true;
}

} // namespace k802
