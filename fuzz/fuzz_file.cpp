// A whole exchange file from memory: the input's bytes are read as OpenTempFile reads a file (the
// same decoding and line splitter, here fed from memory), into a store, which is then written
// back as the tool writes it ("hd", then S_EntAll) and also with its curves as polylines
// (S_EntAllp). Properties:
//  - the lines are the same read in one piece, one byte at a time (every place a block boundary)
//    and in blocks of a size taken from the input, and they are the lines of the text decoded
//    whole and then split at its line breaks;
//  - the store is consistent;
//  - every line written is a command of the command set, and the command file read back gives
//    the objects the round-trip rules expect;
//  - S_EntAllp writes the same entity lines as S_EntAll, only in another order;
//  - read in pieces and written in pieces on two threads, the reader's notes and the command
//    lines are the same as read and written on one.
#include "FuzzCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace k802;
using namespace k802::fuzz;
using Lines = std::vector<std::u16string>;

struct TRead {
    TTextEncoding encoding = TTextEncoding::Ansi;
    int starts = 0;
    Lines lines;
    bool stopped = false; // a NUL ended the text with more than padding after it
};

TRead ReadInBlocks(std::string_view bytes, std::size_t block) {
    TRead r;
    const TReadResult result = ReadTextLines(
        bytes, block,
        [&r](const TTextStart& start) {
            Check(r.lines.empty(), "the start was told after a line");
            ++r.starts;
            r.encoding = start.encoding;
        },
        [&r](std::u16string_view line) { r.lines.emplace_back(line); });
    const bool read = result == TReadResult::Read || result == TReadResult::StoppedAtNul;
    Check(read && r.starts == 1, "the text was not read, or its start not told once");
    r.stopped = result == TReadResult::StoppedAtNul;
    return r;
}

// The text decoded in one go, by the signature's encoding, cut at a NUL and split at CR LF, CR
// and LF, written here without the splitter.
TRead DecodeThenSplit(std::string_view bytes) {
    TRead r;
    std::u16string text;
    const auto has = [&bytes](std::string_view signature) {
        return bytes.substr(0, signature.size()) == signature;
    };
    if (has("\xEF\xBB\xBF")) {
        r.encoding = TTextEncoding::Utf8;
        text = Utf8ToText(bytes.substr(3));
    } else if (has("\xFF\xFE") || has("\xFE\xFF")) {
        const bool big = bytes[0] == '\xFE';
        r.encoding = big ? TTextEncoding::Utf16BE : TTextEncoding::Utf16LE;
        const auto unitAt = [&](std::size_t i) {
            const auto a = static_cast<unsigned char>(bytes[i]),
                       b = static_cast<unsigned char>(bytes[i + 1]);
            return static_cast<char16_t>(big ? a << 8 | b : b << 8 | a);
        };
        const auto high = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
        const auto low = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
        std::size_t i = 2;
        for (; i + 1 < bytes.size(); i += 2) {
            const char16_t c = unitAt(i);
            if (high(c) && i + 3 < bytes.size() && low(unitAt(i + 2))) {
                text += c;
                text += unitAt(i + 2);
                i += 2;
            } else {
                text += high(c) || low(c) ? u'\uFFFD' : c;
            }
        }
        if (i < bytes.size()) text += u'\uFFFD';
    } else {
        text = AnsiToText(bytes);
    }
    const std::size_t nul = std::min(text.find(u'\0'), text.size());
    r.stopped = std::any_of(text.begin() + static_cast<std::ptrdiff_t>(nul), text.end(),
                            [](char16_t c) { return c != 0 && c != u'\r' && c != u'\n'; });
    text.resize(nul);
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        r.lines.push_back(text.substr(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) r.lines.push_back(text.substr(start));
    return r;
}

void CheckSameRead(const TRead& a, const TRead& b, const char* what) {
    Check(a.encoding == b.encoding, what);
    Check(a.lines == b.lines, what);
    Check(a.stopped == b.stopped, what);
}

// The lines an entity sends, whatever the attribute state: all but attribute lines and the marks
// of curve blocks, sorted.
Lines EntityLines(const TWritten& w) {
    Lines out;
    for (std::size_t i = 0; i < w.lines.size(); ++i) {
        const TCmd c = w.cmds[i];
        if ((IsAttributeCmd(c) && c != TCmd::Attr) || c == TCmd::PLineStart || c == TCmd::PLineEnd)
            continue;
        out.push_back(w.lines[i]);
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const TRead whole = ReadInBlocks(bytes, 0);
    CheckSameRead(whole, DecodeThenSplit(bytes), "the splitter and the whole text disagree");
    CheckSameRead(whole, ReadInBlocks(bytes, 1), "read a byte at a time, the lines differ");
    // and in blocks of a size the input chooses, from 2 to 64 bytes
    const std::size_t block = 2 + (size == 0 ? 0 : data[size / 2] % 63);
    CheckSameRead(whole, ReadInBlocks(bytes, block), "read in blocks, the lines differ");

    TJGdata g;
    g.Sharing.threads = 1;
    // The same text read in pieces of a size the input chooses, and written in pieces of a few
    // entries, on two threads.
    TJGdata shared;
    shared.Sharing.threads = 2;
    shared.Sharing.readFrom = 0;
    shared.Sharing.readPiece = 1 + (size == 0 ? 0 : data[size / 3] % 64);
    shared.Sharing.writeFrom = 0;
    shared.Sharing.writePiece = 1 + (size == 0 ? 0 : data[size / 4] % 7);
    const bool sharedRead = TJGdataAccess::OpenTempText(shared, bytes, 0);
    const auto checkSameRead = [&](bool read) {
        Check(read == sharedRead && g.TempRead == shared.TempRead &&
                  g.TempGuessLine == shared.TempGuessLine &&
                  g.TempNotUtf8Line == shared.TempNotUtf8Line && g.EntN == shared.EntN &&
                  g.MojiCode == shared.MojiCode,
              "read in pieces on two threads, the store differs");
    };
    if (whole.stopped) {
        // Records after the NUL were never read: the file is refused, never answered.
        Check(!TJGdataAccess::OpenTempText(g, bytes, 0) && g.TempRead == TTempRead::Failed,
              "a text cut short by a NUL was taken as whole");
        checkSameRead(false);
        return 0;
    }
    const bool read = TJGdataAccess::OpenTempText(g, bytes, 0);
    checkSameRead(read);
    if (!read) {
        // Refused only for a font name longer than the reader takes: a line "cn..." that long.
        const bool longFont =
            std::any_of(whole.lines.begin(), whole.lines.end(), [](const auto& l) {
                return l.size() > kMaxFontName && l.find(u"cn") != std::u16string::npos;
            });
        Check(longFont && g.TempRead == TTempRead::Failed && !g.OutOfMemory,
              "text in memory was not read");
        return 0;
    }
    Check(g.MojiCode == (whole.encoding == TTextEncoding::Utf8), "MojiCode not set by signature");
    CheckStore(g);
    CheckReaderStore(g);

    const TWritten all = WriteStore(g, false);
    CheckRoundTrip(g, all);
    Check(WriteStore(shared, false).lines == all.lines,
          "read and written in pieces on two threads, the command lines differ");
    // Writing leaves the entities as they were: the same store again, with polylines.
    const TWritten curves = WriteStore(g, true);
    Check(EntityLines(all) == EntityLines(curves),
          "S_EntAllp and S_EntAll wrote different entities");
    return 0;
}
