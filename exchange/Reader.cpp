// Loading an exchange file: its lines read from a file or from memory, parsed ASCII line by ASCII
// line where the encoding allows and as text otherwise, with room made in the store beforehand.
#include "exchange/JwwGaibu.h"

#include "exchange/Guard.h"
#include "exchange/Records.h"
#include "util/Bytes.h"
#include "util/MyFunc.h"
#include "util/Platform.h"
#include "util/TextFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

namespace k802 {

namespace {

// Room in each entity array for the records of its kind that the file may hold, so that a large
// file's arrays are not copied again and again as they grow: token 0 of each line in the first
// block read, classed by the record rules' own table, scaled to the size of the file. A guess in
// both directions: a kind whose rows differ only in their token count ("ci", "pt", "sl") gets room
// for all of its lines in each array, and room that is never used costs address space only; an
// array that fills up still grows as before.
void ReserveForRecords(TJGdata& g, const TTextStart& start) {
    if (start.encoding == TTextEncoding::Utf16LE || start.encoding == TTextEncoding::Utf16BE ||
        start.head.empty())
        return; // UTF-16: no byte stands for a character here
    // Lines seen, by the kind they may make; index 0 counts the order list's entries.
    std::array<std::size_t, EntKindSolidG + 1> seen{};
    const char* p = start.head.data();
    const char* const end = p + start.head.size();
    // A line cut off at the end of the block is not counted; a guess can do without it.
    while (const void* next = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
        const auto eol = static_cast<const char*>(next);
        const char* t = p;
        while (t != eol && *t != ' ' && *t != '\t' && *t != '\r' && *t != '"') ++t;
        const std::uint32_t kinds =
            TTempParser<char>::KindsOf(std::string_view(p, static_cast<std::size_t>(t - p)));
        for (int kind = 1; kind <= EntKindSolidG; ++kind)
            if ((kinds >> kind & 1u) != 0) ++seen[static_cast<size_t>(kind)];
        // A line that may make an entity gives one order entry; a dimension's comes with its "cs"
        // line, counted as a text.
        if ((kinds & ~(1u << EntKindDim)) != 0) ++seen[0];
        p = eol + 1;
    }
    // Half as much again as the first block suggests: a file's mix changes along it, and an array
    // that outgrows its room is copied, the old and the new one held at once.
    const double scale =
        1.5 * static_cast<double>(start.size) / static_cast<double>(start.head.size());
    const auto reserve = [scale](auto& array, int count, std::size_t lines) {
        const double more = static_cast<double>(lines) * scale;
        if (more >= 1000 && more < 1e12)
            array.reserve(static_cast<std::size_t>(count) + static_cast<std::size_t>(more) + 1000);
    };
    try {
        // The tool turns points and markers into circles with order entries of their own: room
        // for them now saves copying both arrays when they are added.
        const std::size_t points = seen[EntKindPoint];
        reserve(g.EntNo, g.EntN, seen[0] + points);
        g.ForEachKind([&](int kind, int count, auto& array) {
            reserve(array, count,
                    seen[static_cast<size_t>(kind)] + (kind == EntKindCircle ? points : 0));
        });
    } catch (...) {
        // Without the room the arrays grow as they fill.
    }
}

// The parser of a whole file. Most lines of a drawing are ASCII, and where the encoding lets an
// ASCII byte stand for its character such a line is parsed from its bytes, without being decoded;
// the other lines are decoded and parsed as text. Both ways give the same records.
class TFileParser {
public:
    explicit TFileParser(TJGdata& store) : g_(store), bytes_(store), text_(store) {}

    // Before the first line: whether the file is UTF-8, whose lines are then checked.
    void Start(bool utf8) { utf8_ = utf8; }
    void Parse(const TLineRead& line) {
        ++lineNo_;
        if (line.HasBytes() && AllAscii(line.Bytes())) return bytes_.Parse(line.Bytes());
        // Only a line with a non-ASCII byte can hold a byte that is not UTF-8.
        if (utf8_ && g_.TempNotUtf8Line == 0 && line.HasBytes() && !IsUtf8(line.Bytes()))
            g_.TempNotUtf8Line = lineNo_;
        text_.Parse(line.Text());
    }

private:
    TJGdata& g_;
    bool utf8_ = false;
    int lineNo_ = 0; // of the line being parsed, from 1, as the record rules count them too
    TTempParser<char> bytes_;
    TTempParser<char16_t> text_;
};

// What OpenTempFile does with the text of an exchange file, whatever reads it: read hands the
// text's start and lines to the two callbacks and says how the reading ended. True when the whole
// text was parsed; otherwise TempRead (and OutOfMemory) say why.
template <class Read>
bool LoadTempText(TJGdata& g, TFileParser& parser, Read read) {
    const TReadResult result = read(
        [&g, &parser](const TTextStart& start) {
            g.MojiCode = start.encoding == TTextEncoding::Utf8;
            parser.Start(g.MojiCode);
            ReserveForRecords(g, start);
        },
        [&parser](const TLineRead& line) { parser.Parse(line); });
    switch (result) {
    case TReadResult::Read:
        TTempParser<char>::EndOfFile(g);
        g.TempRead = TTempRead::Whole;
        return true;
    case TReadResult::NotFound: break; // gone since it was seen: as if it had never been
    case TReadResult::OutOfMemory: g.OutOfMemory = true; [[fallthrough]];
    // The host deletes whatever it handed over, the records after a NUL too: an answer to part
    // of the file would lose them.
    case TReadResult::StoppedAtNul:
    case TReadResult::Failed: g.TempRead = TTempRead::Failed; break;
    }
    return false;
}

} // namespace

namespace {

// The one body of OpenTempFile and OpenTempText: present says whether there is a text at all, and
// read gives its start and lines to the two callbacks, as ReadTextLines does.
template <class Present, class Read>
bool OpenTemp(TJGdata& g, Present present, Read read) {
    g.MojiCode = false;
    g.TempRead = TTempRead::Missing;
    TTempParser<char>::StartOfFile(g);
    try {
        if (!present()) return false;
        const auto parser = std::make_unique<TFileParser>(g);
        if (LoadTempText(g, *parser, read)) return true;
    } catch (...) {
        g.OutOfMemory = true;
        g.TempRead = TTempRead::Failed;
    }
    // What was parsed before a failure stays, but the answer is written in ANSI as for a file
    // that was never read.
    g.MojiCode = false;
    return false;
}

} // namespace

bool TJGdata::OpenTempFile(const std::u16string& fn) {
    return OpenTemp(
        *this, [&fn] { return ExistsFile(fn); },
        [&fn](const auto& start, const auto& line) { return ReadTextLines(fn, start, line); });
}

bool TJGdata::OpenTempText(std::string_view bytes, std::size_t block) {
    return OpenTemp(
        *this, [] { return true; },
        [bytes, block](const auto& start, const auto& line) {
            return ReadTextLines(bytes, block, start, line);
        });
}

void TJGdata::ParseTempLine(const std::u16string& line) {
    // A line left out (memory ran out, or it is no host's record) is something the store must not
    // keep quiet about.
    Guarded(*this, [&] { TTempParser<char16_t>(*this).Parse(line); });
}

} // namespace k802
