// A text image of everything a TJGdata holds, one line per field or array element, spare array
// elements included. Two stores are the same when their images are; on a mismatch GoogleTest
// prints a line diff that names the field. Doubles are written in hexadecimal, exactly.
#pragma once

#include "JGAccess.h"
#include "exchange/JwwGaibu.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace k802::test {

inline std::string Narrow(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            // A char16_t never needs more than four hex digits, so the six characters and the
            // terminator always fit.
            char buf[12];
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out;
}

// The %a form prints the exact binary value, so two doubles that differ only in their last bit, or
// 0.0 and -0.0, give different text where rounded decimal output would not. With the usual C
// library, 1.0 prints as 0x1p+0 and 0.5 as 0x1p-1.
inline std::string Num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%a", v);
    return buf;
}

// Each overload writes a space and then its value, so a field's line reads as its name followed by
// space-separated values. A record's overload chains into those of its parts, so a dimension
// writes its own attributes, then its line and its text in full, each with their attributes.
struct TDump {
    std::ostringstream os;

    TDump& operator<<(int v) {
        os << ' ' << v;
        return *this;
    }
    TDump& operator<<(bool v) {
        os << ' ' << (v ? "true" : "false");
        return *this;
    }
    TDump& operator<<(double v) {
        os << ' ' << Num(v);
        return *this;
    }
    TDump& operator<<(std::u16string_view s) {
        os << " \"" << Narrow(s) << '"';
        return *this;
    }
    // The seven attribute values go out in a fixed order. Both stores of a comparison pass through
    // this same code, so the order only has to match on both sides.
    TDump& operator<<(const TJwwEntAttr& a) {
        return *this << a.IPNo << a.LGrp << a.Lay << a.Col << a.Ltp << a.Wid << a.Attr;
    }
    TDump& operator<<(const TJwwEntLine& e) {
        return *this << e.att << e.CrvNo << e.x1 << e.y1 << e.x2 << e.y2;
    }
    TDump& operator<<(const TJwwEntCircle& e) { return *this << e.att << e.cx << e.cy << e.cr; }
    TDump& operator<<(const TJwwEntArc& e) {
        return *this << e.att << e.cx << e.cy << e.cr << e.sa << e.ea << e.he << e.ka;
    }
    TDump& operator<<(const TJwwEntText& e) {
        return *this << e.att << e.no << e.cc << e.cn << e.mw << e.mh << e.md << e.x1 << e.y1
                     << e.x2 << e.y2 << e.fo << e.st;
    }
    TDump& operator<<(const TJwwEntPnt& e) { return *this << e.att << e.px << e.py; }
    TDump& operator<<(const TJwwEntMark& e) {
        return *this << e.att << e.px << e.py << e.bai << e.ang << e.cod;
    }
    TDump& operator<<(const TJwwEntDim& e) { return *this << e.att << e.lin << e.txt; }
    TDump& operator<<(const TJwwEntBlk& e) { return *this << e.att << e.px << e.py << e.nam; }
    TDump& operator<<(const TJwwEntSld2& e) {
        return *this << e.att << e.Color << e.x1 << e.y1 << e.x2 << e.y2;
    }
    TDump& operator<<(const TJwwEntSld3& e) {
        return *this << e.att << e.Color << e.x1 << e.y1 << e.x2 << e.y2 << e.x3 << e.y3;
    }
    TDump& operator<<(const TJwwEntSld4& e) {
        return *this << e.att << e.Color << e.x1 << e.y1 << e.x2 << e.y2 << e.x3 << e.y3 << e.x4
                     << e.y4;
    }
    TDump& operator<<(const TJwwEntSldC& e) {
        return *this << e.att << e.Color << e.cx << e.cy << e.cr << e.he << e.ka << e.sa << e.da
                     << e.fl;
    }
    TDump& operator<<(const TJwwEntSldD& e) {
        return *this << e.att << e.Color << e.cx << e.cy << e.cr << e.he << e.ka << e.sa << e.da
                     << e.ri;
    }
    // An order entry prints as its kind followed by its index into that kind's array.
    TDump& operator<<(const TJwwEntNo& e) { return *this << e.yn << e.no; }
    TDump& operator<<(const TJwwPLine& e) { return *this << e.x1 << e.y1 << e.x2 << e.y2; }
    TDump& operator<<(const TJwwIndPoint& e) { return *this << e.flg << e.x << e.y << e.sta; }
    TDump& operator<<(const TJwwMojisyu& e) { return *this << e.W << e.H << e.D << e.C; }

    template <class T>
    void Field(const char* name, const T& v) {
        os << name;
        *this << v;
        os << '\n';
    }
    // Writes a length line, then one line per element up to size() rather than up to the store's
    // count field, each labelled with its index, e.g. EntLine[0]. An empty container gives only
    // the length line, and the counts appear as fields of their own.
    template <class C>
    void Array(const char* name, const C& a) {
        os << name << " length " << a.size() << '\n';
        for (size_t i = 0; i < a.size(); ++i) {
            os << name << '[' << i << ']';
            *this << a[i];
            os << '\n';
        }
    }
};

// Everything, the private working attributes included.
inline std::string DumpStore(TJGdata& g) {
    using A = TJGdataAccess;
    TDump d;
// The working attributes are private, so K802_W reads them through the TJGdataAccess accessors of
// the same name. #f turns the member's name into the line's label.
#define K802_W(f) d.Field(#f, A::f(g))
    K802_W(w_FlgLGrp);
    K802_W(w_FlgLay);
    K802_W(w_FlgCol);
    K802_W(w_FlgLtp);
    K802_W(w_FlgWid);
    K802_W(w_FlgMjs);
    K802_W(w_FlgMbs);
    K802_W(w_FlgFont);
    K802_W(w_FlgPCol);
    K802_W(w_FlgSCol);
    K802_W(w_IPNo);
    K802_W(w_LGrp);
    K802_W(w_Lay);
    K802_W(w_Col);
    K802_W(w_Ltp);
    K802_W(w_Wid);
    K802_W(w_Mjs);
    K802_W(w_MjsW);
    K802_W(w_MjsH);
    K802_W(w_MjsD);
    K802_W(w_MjsC);
    K802_W(w_Mbs);
    K802_W(w_Font);
    K802_W(w_Attr);
    K802_W(w_CrvNo);
    K802_W(w_CrvFl);
    K802_W(w_DimFl);
    K802_W(w_PtCol);
    K802_W(w_SlCol);
#undef K802_W
// Public members are read directly. K802_A is for containers, which Array walks element by
// element.
#define K802_F(f) d.Field(#f, g.f)
#define K802_A(f) d.Array(#f, g.f)
    K802_F(MojiCode);
    K802_F(Jikukaku);
    K802_F(ZumenFile);
    K802_A(LGrpScale);
    K802_F(ZumenXsize);
    K802_F(ZumenYsize);
    K802_A(Mojisyu);
    K802_A(RGB);
    K802_F(Zusun);
    K802_F(AreaX1);
    K802_F(AreaY1);
    K802_F(AreaX2);
    K802_F(AreaY2);
    K802_F(CurLGrp);
    K802_F(CurLay);
    K802_F(CurCol);
    K802_F(CurLtp);
    K802_F(CurWid);
    K802_F(CurMjs);
    K802_F(CurMjsW);
    K802_F(CurMjsH);
    K802_F(CurMjsD);
    K802_F(CurMjsC);
    K802_F(CurFont);
    K802_A(IPoints);
    K802_F(IPointN);
    K802_F(WidF);
    K802_A(LGrpStat);
    K802_A(LGrpName);
    K802_A(LayStat);
    K802_A(LayName);
    K802_F(EntN);
    K802_A(EntNo);
    K802_F(EntLineN);
    K802_A(EntLine);
    K802_F(EntSunLine);
    K802_F(EntCircN);
    K802_A(EntCirc);
    K802_F(EntArcN);
    K802_A(EntArc);
    K802_F(EntTextN);
    K802_A(EntText);
    K802_F(EntPntN);
    K802_A(EntPnt);
    K802_F(EntMarkN);
    K802_A(EntMark);
    K802_F(EntDimN);
    K802_A(EntDim);
    K802_F(EntBlkN);
    K802_A(EntBlk);
    K802_F(EntSld2N);
    K802_A(EntSld2);
    K802_F(EntSld3N);
    K802_A(EntSld3);
    K802_F(EntSld4N);
    K802_A(EntSld4);
    K802_F(EntSldCN);
    K802_A(EntSldC);
    K802_F(EntSldEN);
    K802_A(EntSldE);
    K802_F(EntSldON);
    K802_A(EntSldO);
    K802_F(EntSldGN);
    K802_A(EntSldG);
    K802_F(t_MemN);
    K802_A(t_Mem);
    K802_F(t_PLineN);
    K802_A(t_PLine);
    K802_F(aCol);
    K802_F(aSCol);
#undef K802_F
#undef K802_A
    // The image ends with a newline after the last field written, aSCol, so every line of the diff
    // is complete.
    return d.os.str();
}

} // namespace k802::test
