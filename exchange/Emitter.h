// The command writer's commands as one template over where their lines go, so that the same code
// writes a whole re-emission into the store's buffer, writes a piece of it on another thread into
// memory of its own, or only follows what the attribute commands would send without composing a
// line. The commands and the per-kind emitters of the re-emission are defined in Commands.cpp, in
// one unit, so that an emitter that writes nothing compiles down to the comparisons it makes.
#pragma once

#include "exchange/JwwGaibu.h"

#include "util/LineBuffer.h"
#include "util/LineToWrite.h"
#include "util/SharedText.h"
#include "util/TextFile.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace k802::command {

// The writer's memory of what it sent last: the working attributes as S_Init hands them to the
// writer, under their names in the store, as a value of its own. A piece of a re-emission starts
// from a copy of the memory at its first entry, so pieces can be made apart from one another and
// apart from the store.
struct TSentMemory {
    bool w_FlgLGrp, w_FlgLay, w_FlgCol, w_FlgLtp, w_FlgWid, w_FlgMjs, w_FlgMbs, w_FlgFont,
        w_FlgPCol, w_FlgSCol;
    int w_LGrp, w_Lay, w_Col, w_Ltp, w_Wid, w_Mjs;
    double w_MjsW, w_MjsH, w_MjsD;
    int w_MjsC, w_Mbs;
    TSharedText w_Font;
    int w_PtCol, w_SlCol;

    static TSentMemory Of(const TJGdata& g) noexcept;
    void Into(TJGdata& g) const noexcept;
};

// The live record i of a kind array, or nullptr for an index outside it.
template <class T>
const T* Rec(const std::vector<T>& array, int count, int i) {
    if (i < 0 || i >= count || static_cast<size_t>(i) >= array.size()) return nullptr;
    return &array[static_cast<size_t>(i)];
}

// The order entries that name something: EntN, within the order list's length.
inline int LiveEntries(const TJGdata& jg) {
    return std::clamp(jg.EntN, 0, static_cast<int>(std::min<size_t>(jg.EntNo.size(), 0x7fffffff)));
}

// The override arguments a1..a8 of S_EntAll and S_EntAllp.
struct TOverrides {
    int a1, a2, a3, a4, a5, a6, a7, a8;
};

// Where the lines go. A sink with kLines false is never handed a line: the commands then only
// update the memory, as they would by sending, which is how a re-emission finds the memory at the
// start of each of its pieces without writing anything.
struct TStoreSink { // the store's command buffer, or the command file it streams to
    static constexpr bool kLines = true;
    TJGdata& jg;
    void operator()(TLineToWrite line) const;
};
struct TNoLines {
    static constexpr bool kLines = false;
    void operator()(TLineToWrite) const {}
};
// The lines of a piece of a re-emission, made apart from the store: encoded as the command file
// holds them when the store streams its lines to the file, else as its buffer holds them.
class TPieceLines {
public:
    // Empties it; what it allocated stays for the next piece.
    void Start(bool stream, bool utf8) {
        stream_ = stream;
        count_ = 0;
        if (stream)
            encoded_.Start(utf8);
        else
            lines_.resize(0);
    }
    void Add(TLineToWrite line) {
        if (stream_)
            encoded_.Line(line);
        else
            lines_.Set(static_cast<std::size_t>(count_), line);
        ++count_;
    }
    int Count() const { return count_; }
    const TEncodedLines& Encoded() const { return encoded_; }
    const TLineBuffer& Buffered() const { return lines_; }

private:
    bool stream_ = false;
    int count_ = 0;
    TEncodedLines encoded_;
    TLineBuffer lines_;
};
struct TPieceSink {
    static constexpr bool kLines = true;
    TPieceLines& piece;
    void operator()(TLineToWrite line) const { piece.Add(line); }
};

// The commands of TJGdata under their own names, on a memory and a sink of their own. They read
// the store (its settings, current values and entity arrays) and never change it, so emitters on
// several threads may share one store while nothing else changes it. Memory running out comes out
// as std::bad_alloc; every attribute command records a value as sent only once its line is stored.
template <class Sink>
class TEmitter {
public:
    TEmitter(const TJGdata& g, TSentMemory& memory, const Sink& sink)
        : g_(g), m_(memory), out_(sink) {}

    // ---- attribute commands
    void S_LGrp(int lgrp);
    void S_Lay(int lay);
    void S_Col(int col, int mode);
    void S_Ltp(int ltp, int mode);
    void S_Wid(int wid);
    void S_Mjs(int mjs, double mw, double mh, double md, int col, int mode);
    void S_Mbs(int mbs);
    void S_Font(const std::u16string& fnt);
    void S_Font(const TSharedText& fnt); // shares the text it records instead of copying it
    void S_PCol(int col, int mode);
    void S_SCol(int col);
    void S_SColRGB(int r, int g, int b);
    void S_Attr(int att);
    void S_Area();

    // ---- entity commands
    void S_Line(double x1, double y1, double x2, double y2);
    void S_Ten(double x, double y);
    void S_Mark(double x, double y, double bai, double ang, int cod);
    void S_Circle(double x, double y, double r);
    void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);
    void S_Text(int no, double x1, double y1, double x2, double y2, const std::u16string& m);
    void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
               double ty2, const std::u16string& m);
    void S_Solid2(double x1, double y1, double x2, double y2);
    void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
    void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4);
    void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int cod);
    void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int cod);
    void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                  double ri);
    void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                  double ri);
    void S_PLineStart();
    void S_PLineEnd();

    // ---- the re-emission: one order entry with its attributes (kinds without an emitter write
    // nothing), and a line of S_EntAllp with its curve state s
    void S_EntOne(const TJwwEntNo& e, const TOverrides& o);
    void S_EntLinep(int i, int next, const TOverrides& o, int& s);

private:
    void S_EntLine(int i, const TOverrides& o);
    void S_EntCircle(int i, const TOverrides& o);
    void S_EntArc(int i, const TOverrides& o);
    void S_EntText(int i, const TOverrides& o);
    void S_EntPnt(int i, const TOverrides& o);
    void S_EntMark(int i, const TOverrides& o);
    void S_EntDim(int i, const TOverrides& o);
    void S_EntSld2(int i, const TOverrides& o);
    void S_EntSld3(int i, const TOverrides& o);
    void S_EntSld4(int i, const TOverrides& o);
    void S_EntSldC(int i, const TOverrides& o);
    void S_EntSldE(int i, const TOverrides& o);
    void S_EntSldO(int i, const TOverrides& o);
    void S_EntSldG(int i, const TOverrides& o);
    // The attribute steps the emitters share.
    void SendLayer(const TJwwEntAttr& at, const TOverrides& o);
    void SendLineAttr(const TJwwEntAttr& at, const TOverrides& o);
    void SendPointAttr(const TJwwEntAttr& at, const TOverrides& o);
    void SendSolidColour(const TJwwEntAttr& at, int color, const TOverrides& o);
    void SendTextAttr(const TJwwEntText& t, const TOverrides& o);

    template <class T, class V, size_t N, class Add>
    bool SendOnChange(bool& due, T& sent, const V& value, const char (&keyword)[N], Add add);
    template <size_t N>
    void SendNumbers(const char (&keyword)[N], std::span<const double> values);
    template <size_t N>
    void SendNumbers(const char (&keyword)[N], std::initializer_list<double> values);
    template <size_t N>
    void SendNumbers(const char (&keyword)[N], std::initializer_list<double> values, int code);

    const TJGdata& g_;
    TSentMemory& m_;
    const Sink& out_;
};

extern template class TEmitter<TStoreSink>;
extern template class TEmitter<TNoLines>;
extern template class TEmitter<TPieceSink>;

} // namespace k802::command
