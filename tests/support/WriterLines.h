// Helpers of the writer's tests: the command buffer as UTF-8 lines, and records put into a store
// exactly as given (the appenders would correct or refuse some of them).
#pragma once

#include "exchange/JwwGaibu.h"
#include "util/TextFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace k802::test {

// The command lines in the buffer, in UTF-8 so that expectations read like the file.
inline std::vector<std::string> BufferLines(const TJGdata& jg) {
    std::vector<std::string> lines;
    for (int i = 0; i < jg.t_MemN && static_cast<size_t>(i) < jg.t_Mem.size(); ++i)
        lines.push_back(TextToUtf8(jg.t_Mem[static_cast<size_t>(i)]));
    return lines;
}

inline std::u16string U(std::string_view utf8) {
    return Utf8ToText(utf8);
}

// Stores rec as the next element of its kind with an order entry, bypassing every check.
template <class T>
void Put(TJGdata& jg, int kind, int& count, std::vector<T>& array, const T& rec) {
    jg.SetEntNo(kind, count);
    ++count;
    GrowForCount(array, count);
    array[static_cast<size_t>(count) - 1] = rec;
}

inline TJwwEntAttr Attr(int lgrp, int lay, int col, int ltp = 1, int wid = 0, int bits = 0) {
    TJwwEntAttr a;
    a.LGrp = lgrp;
    a.Lay = lay;
    a.Col = col;
    a.Ltp = ltp;
    a.Wid = wid;
    a.Attr = bits;
    return a;
}

inline void PutLine(TJGdata& jg, const TJwwEntAttr& at, double x1, double y1, double x2, double y2,
                    int crv = 0) {
    TJwwEntLine e;
    e.att = at;
    e.CrvNo = crv;
    e.x1 = x1;
    e.y1 = y1;
    e.x2 = x2;
    e.y2 = y2;
    Put(jg, EntKindLine, jg.EntLineN, jg.EntLine, e);
}

inline void PutCircle(TJGdata& jg, const TJwwEntAttr& at, double cx, double cy, double cr) {
    TJwwEntCircle e;
    e.att = at;
    e.cx = cx;
    e.cy = cy;
    e.cr = cr;
    Put(jg, EntKindCircle, jg.EntCircN, jg.EntCirc, e);
}

} // namespace k802::test
