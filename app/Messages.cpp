// The texts the window shows for the outcomes of a run.
#include "app/Messages.h"

#include "util/MyFunc.h"
#include "util/Unicode.h"

namespace k802 {

// Each outcome that has a message returns a fixed text, with no detail of the run in it. Most end
// by saying the drawing is unchanged; Missing says instead how to start the tool.
std::u16string_view RunResultMessage(TRunResult result) {
    switch (result) {
    case TRunResult::Busy:
        return u"JWC_TEMP.TXT は他の k802 が使用中です。図面は変更されていません。";
    case TRunResult::ReadFailed:
        return u"JWC_TEMP.TXT を読み込めませんでした。図面は変更されていません。";
    case TRunResult::OutOfMemory:
        return u"メモリが不足したため変換できませんでした。図面は変更されていません。";
    case TRunResult::WriteFailed:
        return u"JWC_TEMP.TXT を書き込めませんでした。図面は変更されていません。";
    case TRunResult::NothingToConvert:
        return u"範囲内に、円に変換する点・点マーカがありません。図面は変更されていません。";
    case TRunResult::Unencodable:
        return u"JWC_TEMP.TXT に、書き戻すファイルの文字コードで表せない文字があります。"
               u"図面は変更されていません。";
    case TRunResult::Missing:
        return u"JWC_TEMP.TXT がありません。k802 は、Jw_cad の［その他］－［外部変形］で "
               u"k802.bat を選んで起動してください。";
    case TRunResult::NotAsWritten:
        return u"JWC_TEMP.TXT に、書かれたとおりに読み取れない行があります。"
               u"図面は変更されていません。";
    case TRunResult::NotUtf8:
        return u"JWC_TEMP.TXT に、UTF-8 として正しくないバイトがあります。"
               u"図面は変更されていません。";
    case TRunResult::NotRedrawable:
        return u"範囲内に、元のとおりには描き直せない図形（ブロック図形、曲線、寸法図形、"
               u"ソリッド）があります。図面は変更されていません。";
    case TRunResult::LockFailed:
        return u"JWC_TEMP.TXT のフォルダをロックできませんでした (k802.lock を作れません)。"
               u"図面は変更されていません。";
    // These outcomes fall through to an empty text, and Tell takes an empty text as "show no
    // message".
    case TRunResult::None:
    case TRunResult::Written:
    case TRunResult::Stopped: break;
    }
    return {};
}

// Information is used only when there was nothing to convert. Every outcome not named here,
// including those with no message, gets the error icon.
TMessageIcon RunResultIcon(TRunResult result) {
    switch (result) {
    case TRunResult::NothingToConvert: return TMessageIcon::Information;
    // The user has something to change: how the tool is started, or what the batch file keeps out.
    case TRunResult::Missing:
    case TRunResult::NotRedrawable: return TMessageIcon::Warning;
    default: return TMessageIcon::Error;
    }
}

std::u16string UnencodableMessage(const TUnencodable& bad) {
    if (bad.code == 0) return std::u16string(RunResultMessage(TRunResult::Unencodable));
    std::u16string where = u"JWC_TEMP.TXT ";
    if (bad.line > 0) where += u"の " + IntToText(bad.line) + u" 行目";
    return where + u"の文字「" + CharacterText(bad.code) + u"」(" + CodePointName(bad.code) +
           u") は、書き戻すファイルの文字コードで表せません。図面は変更されていません。";
}

// Any result other than NotUtf8 gets the "could not be read as written" wording. A line of 0 or
// less gives the fixed text instead.
std::u16string BadLineMessage(TRunResult result, int line) {
    if (line <= 0) return std::u16string(RunResultMessage(result));
    const std::u16string where = u"JWC_TEMP.TXT の " + IntToText(line) + u" 行目";
    return where +
           (result == TRunResult::NotUtf8 ? u"に、UTF-8 として正しくないバイトがあります。"
                                          : u"を、書かれたとおりに読み取れませんでした。") +
           u"図面は変更されていません。";
}

std::u16string NotRedrawableMessage(const TNotRedrawable& kept) {
    std::u16string list;
    // Kinds with a count of 0 are skipped. Blocks 2 and solids 3 give "ブロック図形 2、ソリッド 3", with the
    // separator only between entries.
    const auto add = [&list](const char16_t* what, int n) {
        if (n == 0) return;
        if (!list.empty()) list += u"、";
        // Appended piece by piece: g++ 12 sees a false overlap in what + std::u16string.
        list.append(what).append(u" ").append(IntToText(n));
    };
    add(u"ブロック図形", kept.blocks);
    add(u"曲線", kept.curves);
    add(u"寸法図形", kept.dimensions);
    add(u"ソリッド", kept.solids);
    return u"範囲内に、元のとおりには描き直せない図形（" + list +
           u"）があります。k802.bat に REM #ht10～#ht40 の行があれば、Jw_cad はこれらを渡さずに"
           u"そのまま残します。図面は変更されていません。";
}

} // namespace k802
