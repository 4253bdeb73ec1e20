// The store's own operations: defaults, release, the order list and the attribute blocks.
#include "exchange/JwwGaibu.h"

#include "util/WorkLine.h"

#include <algorithm>

namespace k802 {

int TWorkSharing::Threads() const {
    return threads > 0 ? std::min(threads, kMaxWorkThreads) : WorkThreads();
}

TJGdata::TJGdata() {
    DataInit();
}

TJGdata::~TJGdata() {
    DataFree();
}

void TJGdata::ResetAttributeMemory() {
    w_FlgLGrp = w_FlgLay = w_FlgCol = w_FlgLtp = w_FlgWid = true;
    w_FlgMjs = w_FlgMbs = w_FlgFont = w_FlgPCol = w_FlgSCol = true;
    w_LGrp = 0;
    w_Lay = 0;
    w_Col = 1;
    w_Ltp = 1;
    w_Wid = 0;
    w_Mjs = 1;
    w_MjsW = 2.0;
    w_MjsH = 2.0;
    w_MjsD = 0.0;
    w_MjsC = 1;
    w_Mbs = 0;
    try {
        w_Font = u"<ＭＳ ゴシック>";
    } catch (...) {
        OutOfMemory = true;
    }
    w_PtCol = 1;
    w_SlCol = 0;
}

void TJGdata::DataInit() {
    OutOfMemory = false; // before anything that may set it again
    ResetAttributeMemory();
    w_IPNo = 0;
    w_Attr = 0;
    w_CrvNo = 0;
    w_CrvFl = false;
    w_DimFl = false;

    MojiCode = false;
    Jikukaku = 0.0;
    ZumenFile.clear();
    LGrpScale.fill(1.0);
    ZumenXsize = 1189.0;
    ZumenYsize = 841.0;
    // Element 0 is not a style; it stays cleared so that nothing reads a stale value from it.
    Mojisyu.fill(TJwwMojisyu{3.0, 3.0, 0.0, 2});
    Mojisyu[0] = TJwwMojisyu{};
    // RGB is left alone: it keeps whatever an "hrgb" record put there.
    Zusun = false;
    AreaX1 = AreaY1 = AreaX2 = AreaY2 = 0.0;
    CurLGrp = 0;
    CurLay = 0;
    CurCol = 1;
    CurLtp = 1;
    CurWid = 0;
    CurMjs = 1;
    CurMjsW = 2.0;
    CurMjsH = 2.0;
    CurMjsD = 0.0;
    CurMjsC = 1;
    CurFont.clear();
    IPoints.assign(100, TJwwIndPoint{});
    IPointN = 0;
    WidF = false;
    LGrpStat.assign(16, 0);
    LGrpName.assign(16, std::u16string());
    LayStat.assign(256, 0);
    LayName.assign(256, std::u16string());

    EntN = 0;
    EntNo.clear();
    ForEachKind([](int, int& count, auto& array) {
        count = 0;
        array.clear();
    });
    EntSunLine = TJwwEntLine{};
    EntSunLine.att.Col = 1;
    EntSunLine.att.Ltp = 1;
    EntSunLine.x2 = 1.0;

    t_MemN = 0;
    t_Mem.clear();
    t_Stream.Close();
    t_StopN = 0;
    t_PLineN = 0;
    t_PLine.clear();

    aCol = 0;
    aSCol = 0;
    TempRead = TTempRead::None;
    TempGuessLine = 0;
    TempNotUtf8Line = 0;
    r_LineNo = 0;
    r_HeldLine = 0;
}

namespace {

template <class T>
void Release(std::vector<T>& array, int& count) {
    std::vector<T>().swap(array);
    count = 0;
}

template <class T>
void Release(std::vector<T>& array) {
    std::vector<T>().swap(array);
}

} // namespace

void TJGdata::DataFree() {
    Release(LGrpStat);
    Release(LGrpName);
    Release(LayStat);
    Release(LayName);
    Release(IPoints, IPointN);
    Release(EntNo, EntN);
    ForEachKind([](int, int& count, auto& array) { Release(array, count); });
    t_Mem.clear();
    t_MemN = 0;
    t_Stream.Close();
    Release(t_PLine, t_PLineN);
}

void TJGdata::SetEntNo(int a_yn, int a_no) {
    // Grown before counting, so that a failed growth leaves the list as it was.
    try {
        GrowForCount(EntNo, EntN + 1);
    } catch (...) {
        OutOfMemory = true;
        return;
    }
    EntNo[static_cast<size_t>(EntN)] = TJwwEntNo{a_yn, a_no};
    ++EntN;
}

void TJGdata::SetEntAttr(TJwwEntAttr& at) const {
    at.IPNo = w_IPNo;
    at.LGrp = w_LGrp;
    at.Lay = w_Lay;
    at.Col = w_Col;
    at.Ltp = w_Ltp;
    at.Wid = w_Wid;
    at.Attr = w_Attr;
}

void TJGdata::CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) {
    a1 = a2;
}

} // namespace k802
