// The tests' window onto the private working attributes of TJGdata (declared a friend there), so
// a test can set up or check a working attribute without a public setter for it.
#pragma once

#include "exchange/JwwGaibu.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace k802 {

// Each accessor returns a non-const reference to the private member of the same name, so a test
// both reads and assigns through it, e.g. A::w_CrvNo(g) = 3. The reference stays valid only as
// long as g does.
struct TJGdataAccess {
    static bool& w_FlgLGrp(TJGdata& g) { return g.w_FlgLGrp; }
    static bool& w_FlgLay(TJGdata& g) { return g.w_FlgLay; }
    static bool& w_FlgCol(TJGdata& g) { return g.w_FlgCol; }
    static bool& w_FlgLtp(TJGdata& g) { return g.w_FlgLtp; }
    static bool& w_FlgWid(TJGdata& g) { return g.w_FlgWid; }
    static bool& w_FlgMjs(TJGdata& g) { return g.w_FlgMjs; }
    static bool& w_FlgMbs(TJGdata& g) { return g.w_FlgMbs; }
    static bool& w_FlgFont(TJGdata& g) { return g.w_FlgFont; }
    static bool& w_FlgPCol(TJGdata& g) { return g.w_FlgPCol; }
    static bool& w_FlgSCol(TJGdata& g) { return g.w_FlgSCol; }
    static int& w_IPNo(TJGdata& g) { return g.w_IPNo; }
    static int& w_LGrp(TJGdata& g) { return g.w_LGrp; }
    static int& w_Lay(TJGdata& g) { return g.w_Lay; }
    static int& w_Col(TJGdata& g) { return g.w_Col; }
    static int& w_Ltp(TJGdata& g) { return g.w_Ltp; }
    static int& w_Wid(TJGdata& g) { return g.w_Wid; }
    static int& w_Mjs(TJGdata& g) { return g.w_Mjs; }
    static double& w_MjsW(TJGdata& g) { return g.w_MjsW; }
    static double& w_MjsH(TJGdata& g) { return g.w_MjsH; }
    static double& w_MjsD(TJGdata& g) { return g.w_MjsD; }
    static int& w_MjsC(TJGdata& g) { return g.w_MjsC; }
    static int& w_Mbs(TJGdata& g) { return g.w_Mbs; }
    // The font is a TSharedText, not a flag or number. The tests compare it with a UTF-16 literal
    // and take its size.
    static TSharedText& w_Font(TJGdata& g) { return g.w_Font; }
    static int& w_Attr(TJGdata& g) { return g.w_Attr; }
    static int& w_CrvNo(TJGdata& g) { return g.w_CrvNo; }
    static bool& w_CrvFl(TJGdata& g) { return g.w_CrvFl; }
    static bool& w_DimFl(TJGdata& g) { return g.w_DimFl; }
    static int& w_PtCol(TJGdata& g) { return g.w_PtCol; }
    static int& w_SlCol(TJGdata& g) { return g.w_SlCol; }

    // These forward to the private members of the same name, so a test can feed one line or a
    // whole byte buffer to the parser directly. The result of OpenTempText passes through
    // unchanged.
    static void ParseTempLine(TJGdata& g, const std::u16string& s) { g.ParseTempLine(s); }
    static bool OpenTempText(TJGdata& g, std::string_view bytes, std::size_t block) {
        return g.OpenTempText(bytes, block);
    }
};

} // namespace k802
