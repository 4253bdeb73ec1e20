#include "app/Form1.h"

#include "app/Settings.h"
#include "util/MyFunc.h"
#include "util/Platform.h"
#include "util/TextFile.h"

#include <algorithm>

namespace k802 {

std::u16string ExeDir;

namespace {

bool IsPathSeparator(char16_t c) {
#ifdef _WIN32
    return c == u'\\' || c == u'/' || c == u':';
#else
    return c == u'/';
#endif
}

// The folder part of a path with its trailing separator; empty when the path names no folder.
std::u16string FolderOf(const std::u16string& path) {
    for (size_t i = path.size(); i > 0; --i)
        if (IsPathSeparator(path[i - 1])) return path.substr(0, i);
    return {};
}

// The path with the extension of its last component replaced, or ext appended when it has none;
// a full stop in a folder name does not count.
std::u16string ChangeFileExt(const std::u16string& path, const std::u16string& ext) {
    for (size_t i = path.size(); i > 0; --i) {
        if (IsPathSeparator(path[i - 1])) break;
        if (path[i - 1] == u'.') return path.substr(0, i - 1) + ext;
    }
    return path + ext;
}

// Empties the order entries of kind `kind` that name elements 0..count-1, the first entry for
// each element only, in one pass over the order list (a scan per element would make a large
// selection quadratic). Entries naming no element of the array are left alone.
void EmptyOrderEntries(TJGdata& jg, int kind, int count) {
    std::vector<bool> done(static_cast<size_t>(count), false);
    const int n = std::min(jg.EntN, static_cast<int>(jg.EntNo.size()));
    for (int j = 0; j < n; ++j) {
        TJwwEntNo& e = jg.EntNo[static_cast<size_t>(j)];
        if (e.yn != kind || e.no < 0 || e.no >= count) continue;
        if (done[static_cast<size_t>(e.no)]) continue;
        done[static_cast<size_t>(e.no)] = true;
        e.yn = EntKindNone;
    }
}

// Replaces the first count objects of `sources` (points or markers) by circles appended at the
// end of the circle array and the order list, which then end exactly at their new counts.
template <class TSource>
void AppendCircles(TJGdata& jg, int kind, const std::vector<TSource>& sources, int count,
                   int lineType, int width, double radius) {
    count = std::min(count, static_cast<int>(sources.size()));
    if (count <= 0) return;
    EmptyOrderEntries(jg, kind, count);
    const int c0 = jg.EntCircN, o0 = jg.EntN;
    jg.EntCircN += count;
    jg.EntN += count;
    jg.EntCirc.resize(static_cast<size_t>(jg.EntCircN));
    jg.EntNo.resize(static_cast<size_t>(jg.EntN));
    for (int i = 0; i < count; ++i) {
        const TSource& s = sources[static_cast<size_t>(i)];
        TJwwEntCircle& c = jg.EntCirc[static_cast<size_t>(c0 + i)];
        TJGdata::CopyEntAttr(c.att, s.att);
        c.att.Ltp = lineType;
        c.att.Wid = width;
        c.cx = s.px;
        c.cy = s.py;
        c.cr = radius;
        jg.EntNo[static_cast<size_t>(o0 + i)] = TJwwEntNo{EntKindCircle, c0 + i};
    }
}

} // namespace

std::vector<std::u16string> LineTypeItems() {
    std::vector<std::u16string> items;
    items.reserve(51);
    items.push_back(u"現在線種");
    for (int i = 1; i <= 9; ++i) items.push_back(u"線種" + IntToText(i));
    for (int i = 1; i <= 5; ++i) items.push_back(u"ランダム線" + IntToText(i));
    for (int i = 1; i <= 4; ++i) items.push_back(u"倍長線種" + IntToText(i));
    for (int i = 1; i <= 32; ++i) items.push_back(u"SXF-" + IntToText(i));
    return items;
}

const std::vector<std::u16string>& MemoLines() {
    static const std::vector<std::u16string> lines = {
        u"◇レイヤグループ",          u"　レイヤ、線色は",
        u"　同じ状態にします。",     u"　線幅は「-1」を指定",
        u"　又は未入力状態に",       u"　すると現在線幅での",
        u"　作図となります。また、", u"　「0」を指定すると基本",
        u"　線幅指定となります。",   u"",
        u"◆ブロック図形内のもの",    u"　は処理出来ませんので",
        u"　御注意下さい。",         u"　ブロック編集内で行う",
        u"　場合には、本ソフトを",   u"　Jw_cadのインストール・",
        u"　フォルダに配置して",     u"　実行を行う必要がある",
        u"　場合があります。",
    };
    return lines;
}

TForm1::TForm1(TForm1View& view, std::u16string exePath, std::u16string tempDir)
    : view_(view), exePath_(std::move(exePath)), tempDir_(std::move(tempDir)) {}

TForm1::~TForm1() = default;

std::u16string TForm1::TempFile() const {
    return (tempDir_.empty() ? ExeDir : tempDir_) + u"JWC_TEMP.TXT";
}

void TForm1::FormShow() {
    const std::u16string exePath = exePath_.empty() ? ExePath() : exePath_;
    ExeDir = FolderOf(exePath);
    DatFile = ChangeFileExt(exePath, u".dat");
    OpenDatFile();
    view_.MoveWindow(Fmx, Fmy);
    view_.SetStatusText(u"");
    OKflag = false;
    JG = std::make_unique<TJGdata>();
    JG->OpenTempFile(TempFile());
    JG->S_Init();

    view_.SetLineTypeItems(LineTypeItems());
    view_.SetPointsChecked(ch1);
    view_.SetMarkersChecked(ch2);
    view_.SetRadiusText(FloatToText(e_r));
    view_.SetLineTypeIndex(ltp);
    view_.SetStatusText(u"点数：" + IntToText(JG->EntPntN) + u" 点マーカ数：" +
                        IntToText(JG->EntMarkN));
}

void TForm1::FormClose() {
    // Without a store there is nothing to convert: FormShow never ran, or this close came twice.
    if (OKflag && JG) {
        RunGaibuProc();
        Fmx = view_.WindowLeft();
        Fmy = view_.WindowTop();
        SaveDatFile();
    }
    JG.reset();
}

bool TForm1::RunGaibuProc() {
    if (!JG) return false;
    TJGdata& jg = *JG;
    const int lineType = jg.GetLtypeItems(ltp);
    const int width = wid == -1 ? jg.CurWid : wid;

    view_.SetStatusText(u"点データ参照中です");
    if (ch1) AppendCircles(jg, EntKindPoint, jg.EntPnt, jg.EntPntN, lineType, width, e_r);
    view_.SetStatusText(u"点マーカデータ参照中です");
    if (ch2) AppendCircles(jg, EntKindMark, jg.EntMark, jg.EntMarkN, lineType, width, e_r);

    jg.SendMem(u"hd");
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    view_.SetStatusText(u"ファイル生成中です");
    return jg.SaveTempFile(TempFile());
}

void TForm1::OpenDatFile() {
    TSettings s;
    if (ExistsFile(DatFile)) {
        const TTextLoad file = LoadTextLines(DatFile);
        if (file.ok) s = ParseSettings(file.lines);
    }
    Fmx = s.Fmx;
    Fmy = s.Fmy;
    ch1 = s.ch1;
    ch2 = s.ch2;
    ltp = s.ltp;
    wid = s.wid;
    e_r = s.e_r;
}

void TForm1::SaveDatFile() {
    const std::vector<std::u16string> lines = SettingsLines({Fmx, Fmy, ch1, ch2, ltp, wid, e_r});
    // A half-written file would be read back as wrong settings; without one the next run simply
    // starts from the defaults.
    if (!SaveTextLines(DatFile, lines, true) && ExistsFile(DatFile)) RemoveFile(DatFile);
}

void TForm1::Button1Click() {
    ch1 = view_.PointsChecked();
    ch2 = view_.MarkersChecked();
    ltp = view_.LineTypeIndex();
    wid = -1;
    e_r = LimitRadius(TextToFloat(view_.RadiusText()));
    if (!ch1 && !ch2) {
        view_.ShowMessage(kNothingChosen);
        view_.FocusPoints();
        return;
    }
    OKflag = true;
    view_.CloseWindow(); // may run FormClose before it returns
}

void TForm1::Button2Click() {
    OKflag = false;
    view_.CloseWindow();
}

} // namespace k802
