#include "app/Form1.h"

#include "app/Conversion.h"
#include "util/FileIO.h"
#include "util/MyFunc.h"
#include "util/Path.h"
#include "util/Platform.h"
#include "util/TextFile.h"
#include "util/TextHead.h"
#include "util/Unicode.h"

#include <algorithm>
#include <new>
#include <optional>

namespace k802 {

std::u16string ExeDir;

namespace {

// The first line of the host's file that holds c, counted from 1; 0 when none does (or the file
// can no longer be read). Asked only when a run fails, so the file is read once more.
int FirstLineHolding(const std::u16string& file, char32_t c) {
    const std::u16string wanted = CharacterText(c);
    int line = 0, found = 0;
    ReadTextLines(
        file, [](const TTextStart&) {},
        [&](std::u16string_view text) {
            ++line;
            if (found == 0 && text.find(wanted) != std::u16string_view::npos) found = line;
        });
    return found;
}

} // namespace

std::vector<std::u16string> LineTypeItems() {
    std::vector<std::u16string> items;
    items.reserve(kMaxLineType + 1);
    items.push_back(u"現在線種");
    for (int i = 1; i <= 9; ++i) items.push_back(u"線種" + IntToText(i));
    for (int i = 1; i <= 5; ++i) items.push_back(u"ランダム線" + IntToText(i));
    for (int i = 1; i <= 4; ++i) items.push_back(u"倍長線種" + IntToText(i));
    for (int i = 1; i <= 32; ++i) items.push_back(u"SXF-" + IntToText(i));
    static_assert(1 + 9 + 5 + 4 + 32 == kMaxLineType + 1);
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
    : view_(view), exePath_(std::move(exePath)), tempDir_(std::move(tempDir)) {
    UseSettings(TSettings());
}

TForm1::~TForm1() = default;

std::u16string TForm1::TempFolder() const {
    return tempDir_.empty() ? ExeDir : tempDir_;
}

std::u16string TForm1::TempFile() const {
    return TempFolder() + u"JWC_TEMP.TXT";
}

void TForm1::Refuse(TRunResult why) {
    Result = why;
    OKflag = false;
    JG.reset();
    lock_.Release();
    Tell(why);
    try {
        view_.CloseWindow();
    } catch (...) {
        // The window stays open; with no store, OK and Cancel alike end the run.
    }
}

void TForm1::Tell(TRunResult result) {
    if (RunResultMessage(result).empty()) return;
    const TMessageIcon icon = RunResultIcon(result);
    try {
        switch (result) {
        case TRunResult::Unencodable: return view_.ShowMessage(UnencodableMessage(BadChar), icon);
        case TRunResult::NotAsWritten:
        case TRunResult::NotUtf8: return view_.ShowMessage(BadLineMessage(result, BadLine), icon);
        case TRunResult::NotRedrawable: return view_.ShowMessage(NotRedrawableMessage(Kept), icon);
        default: return view_.ShowMessage(RunResultMessage(result), icon);
        }
    } catch (...) {
        // The message that names the detail needs memory; the fixed one does not.
    }
    try {
        view_.ShowMessage(RunResultMessage(result), icon);
    } catch (...) {
        // A message box that cannot be made for want of memory is lost; the result stands.
    }
}

void TForm1::FormShow() {
    Result = TRunResult::None;
    OKflag = false;
    try {
        const std::u16string exePath = exePath_.empty() ? ExePath() : exePath_;
        ExeDir = FolderOf(exePath);
        DatFile = ChangeFileExt(exePath, u".dat");
        OpenDatFile();
        view_.MoveWindow(Fmx, Fmy);
        view_.SetStatusText(u"");

        // The folder stays this run's until it ends, so that no second run reads the file
        // while this one may still replace it. Unlocked, two runs could both report success
        // with one conversion lost, so a folder that cannot be locked is left alone.
        const TFolderLock::TResult lock = lock_.Take(TempFolder());
        if (lock == TFolderLock::TResult::Busy) return Refuse(TRunResult::Busy);
        if (lock == TFolderLock::TResult::Unavailable) return Refuse(TRunResult::LockFailed);
        RemoveStaleReplacements(TempFile());
        if (FolderOf(DatFile) == TempFolder()) RemoveStaleReplacements(DatFile);

        JG = std::make_unique<TJGdata>();
        JG->OpenTempFile(TempFile());
        if (JG->OutOfMemory) return Refuse(TRunResult::OutOfMemory);
        // Started by hand, or by a batch file without "#cd": the host handed nothing over.
        if (JG->TempRead == TTempRead::Missing) return Refuse(TRunResult::Missing);
        if (JG->TempRead == TTempRead::Failed) return Refuse(TRunResult::ReadFailed);
        // The answer deletes all that was handed over and draws it again as the store holds
        // it: a line read by guess, or an object it cannot draw, would come back changed or not
        // at all.
        if ((BadLine = JG->TempNotUtf8Line) != 0) return Refuse(TRunResult::NotUtf8);
        if ((BadLine = JG->TempGuessLine) != 0) return Refuse(TRunResult::NotAsWritten);
        Kept = NotRedrawable(*JG);
        if (Kept.Any()) return Refuse(TRunResult::NotRedrawable);
        JG->S_Init();

        view_.SetLineTypeItems(LineTypeItems());
        view_.SetPointsChecked(ch1);
        view_.SetMarkersChecked(ch2);
        view_.SetRadiusText(FloatToText(e_r));
        view_.SetLineTypeIndex(ltp);
        view_.SetStatusText(u"点数：" + IntToText(JG->EntPntN) + u" 点マーカ数：" +
                            IntToText(JG->EntMarkN));
    } catch (...) {
        // Memory ran out for the store or for a text of the window.
        Refuse(TRunResult::OutOfMemory);
    }
}

void TForm1::FormClose() {
    // Without a store there is nothing to convert: FormShow refused or never ran, or this close
    // came twice.
    if (OKflag && JG) {
        const TRunResult result = RunGaibuProc();
        try {
            // The choices are worth keeping whenever the file could be composed, even if it
            // could not be put in place: the user will try again.
            if (result != TRunResult::OutOfMemory) {
                Fmx = view_.WindowLeft();
                Fmy = view_.WindowTop();
                SaveDatFile();
            }
        } catch (...) {
            // Memory ran out for the settings' texts: the old settings file stays as it was.
        }
        // The store goes first: the memory it gives back is what a message box needs.
        JG.reset();
        Tell(result);
    }
    JG.reset();
    lock_.Release();
}

TRunResult TForm1::RunGaibuProc() {
    if (!JG) return Result = TRunResult::None;
    TJGdata& jg = *JG;
    try {
        // The answer deletes everything handed over and draws it again, which for an object the
        // redraw cannot carry exactly is a loss; with nothing to convert it is a loss for nothing,
        // so the host's file stays as it is (it asks the host for nothing).
        if (!HasObjectsToConvert(jg, ch1, ch2)) return Result = TRunResult::NothingToConvert;
        const int lineType = jg.GetLtypeItems(ltp);
        const int width = wid == -1 ? jg.CurWid : wid;

        view_.SetStatusText(u"点データ参照中です");
        if (ch1) ConvertPoints(jg, lineType, width, e_r);
        view_.SetStatusText(u"点マーカデータ参照中です");
        if (ch2) ConvertMarkers(jg, lineType, width, e_r);

        // The commands go to the new file as they are made, so that a large selection is never
        // held a second time as command lines; JWC_TEMP.TXT itself is replaced only at the end.
        if (!jg.StreamTempFile(TempFile()))
            return Result = jg.OutOfMemory ? TRunResult::OutOfMemory : TRunResult::WriteFailed;
        const int stops = jg.t_StopN;
        // Escape held while the commands are made abandons them (the store reads no keyboard).
        jg.StopTest = EscapePressed;
        jg.SendMem(u"hd");
        // No override: every object keeps its own layer group, layer, colour, line type, width,
        // text colour and text code (-1 each), and the solid colour (a8) is not used then.
        jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        view_.SetStatusText(u"ファイル生成中です");
        // Escape abandons the lines, "hd" and all: what is left deletes nothing.
        const bool stopped = jg.t_StopN != stops;
        if (!jg.SaveTempFile(TempFile())) {
            if (jg.Unencodable != 0) {
                BadChar = {jg.Unencodable, FirstLineHolding(TempFile(), jg.Unencodable)};
                return Result = TRunResult::Unencodable;
            }
            return Result = jg.OutOfMemory ? TRunResult::OutOfMemory : TRunResult::WriteFailed;
        }
        return Result = stopped ? TRunResult::Stopped : TRunResult::Written;
    } catch (...) {
        return Result = TRunResult::OutOfMemory;
    }
}

void TForm1::OpenDatFile() {
    DatNotes.clear();
    TSettings settings;
    // A file that cannot be read leaves the defaults, as a missing one does; but settings
    // silently forgotten for want of memory would convert with choices the user never made.
    if (ExistsFile(DatFile)) {
        const TTextLoad file = LoadTextHead(DatFile, kSettingsFileBytes);
        if (file.result == TReadResult::OutOfMemory) throw std::bad_alloc();
        if (file.result == TReadResult::Read)
            settings = ParseSettings(file.lines, &DatNotes);
        else
            DatNotes.push_back({TSettingsNote::TKind::Unreadable, 0, {}, {}});
    }
    UseSettings(settings);
}

TSettings TForm1::Settings() const {
    return {Fmx, Fmy, ch1, ch2, ltp, wid, e_r};
}

void TForm1::UseSettings(const TSettings& s) {
    Fmx = s.Fmx;
    Fmy = s.Fmy;
    ch1 = s.ch1;
    ch2 = s.ch2;
    ltp = s.ltp;
    wid = s.wid;
    e_r = s.e_r;
}

void TForm1::SaveDatFile() {
    // Replaced in one step or not at all: a file that cannot be written keeps the settings it
    // holds, and nothing half-written is ever read back as settings.
    SaveTextLines(DatFile, SettingsLines(Settings()), true);
}

void TForm1::Button1Click() {
    ch1 = view_.PointsChecked();
    ch2 = view_.MarkersChecked();
    ltp = view_.LineTypeIndex();
    wid = -1;
    // A radius that is no number would make every point an invisible circle, the point gone.
    const std::optional<double> radius = RadiusFromText(view_.RadiusText());
    if (!radius) {
        view_.ShowMessage(kBadRadius, TMessageIcon::Warning);
        view_.FocusRadius();
        return;
    }
    e_r = LimitRadius(*radius);
    if (!ch1 && !ch2) {
        view_.ShowMessage(kNothingChosen, TMessageIcon::Warning);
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
