// Loading an exchange file: its lines read from a file or from memory, parsed ASCII line by ASCII
// line where the encoding allows and as text otherwise, with room made in the store beforehand.
#include "exchange/JwwGaibu.h"

#include "exchange/Guard.h"
#include "exchange/Records.h"
#include "util/Bytes.h"
#include "util/MyFunc.h"
#include "util/Platform.h"
#include "util/TextFile.h"
#include "util/WorkLine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace k802 {

namespace {

// Lines by the kind of record they may make, per byte of the file, as its first block has them;
// index 0 counts the order list's entries.
using TRecordRates = std::array<double, EntKindSolidG + 1>;

// Room in each entity array for the records of its kind that the file may hold, so that a large
// file's arrays are not copied again and again as they grow: token 0 of each line in the first
// block read, classed by the record rules' own table, scaled to the size of the file. A guess in
// both directions: a kind whose rows differ only in their token count ("ci", "pt", "sl") gets room
// for all of its lines in each array, and room that is never used costs address space only; an
// array that fills up still grows as before. Returns the rates the guess was made from.
TRecordRates ReserveForRecords(TJGdata& g, const TTextStart& start) {
    TRecordRates rates{};
    if (start.encoding == TTextEncoding::Utf16LE || start.encoding == TTextEncoding::Utf16BE ||
        start.head.empty())
        return rates; // UTF-16: no byte stands for a character here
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
        if (more >= 1000 && more < 1e12) {
            array.reserve(static_cast<std::size_t>(count) + static_cast<std::size_t>(more) + 1000);
            // Filled in 2 MB pages the store takes a million entities with a few dozen page faults
            // instead of some twenty thousand, at the cost of each array's last page held whole.
            AdviseLargePages(array.data(), array.capacity() * sizeof(*array.data()));
        }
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
    for (size_t kind = 0; kind < rates.size(); ++kind)
        rates[kind] = static_cast<double>(seen[kind]) / static_cast<double>(start.head.size());
    return rates;
}

// The pages of the store's arrays that the next records will fill, written first by the helper
// threads while the thread that parses in order has other work: a page costs most on its first
// write, and on a million entities those first writes took more of that thread than the parsing.
// The calling thread hands out jobs of pages beyond the bytes it holds, as many as the next
// bytes of the file may fill (by the rates of its first block, a quarter to spare); the helpers
// take them (Work); and before the parser writes bytes it has not held (Growing), a job among them
// still waiting is taken back and one being done is waited for, so that no byte is ever written
// by two threads at once. An array that moves to new memory takes every job of its own back first.
class TPageTouching final : public TGrowthWatch {
public:
    // Calling thread: jobs for what `bytes` more of the file may fill.
    void HandOut(const TJGdata& g, const TRecordRates& rates, std::uint64_t bytes) {
        const auto handOut = [&](int index, const auto& array) {
            using T = typename std::decay_t<decltype(array)>::value_type;
            TArray& a = arrays_[static_cast<size_t>(index)];
            const auto base = reinterpret_cast<std::uintptr_t>(array.data());
            if (base != a.base) a = {base, array.size() * sizeof(T), array.size() * sizeof(T)};
            a.handed = std::max(a.handed, a.held);
            const double more =
                rates[static_cast<size_t>(index)] * static_cast<double>(bytes) * 1.25 * sizeof(T) +
                kJobBytes;
            const std::size_t want =
                std::min(array.capacity() * sizeof(T), a.held + static_cast<std::size_t>(more));
            while (a.handed < want) {
                TJob* job = FreeJob();
                if (job == nullptr) return;
                const std::size_t to = std::min(want, a.handed + kJobBytes);
                job->array = index;
                job->from = base + a.handed;
                job->to = base + to;
                job->state.store(kWaiting, std::memory_order_release);
                a.handed = to;
            }
        };
        handOut(0, g.EntNo);
        g.ForEachKind([&](int kind, int, const auto& array) {
            if (rates[static_cast<size_t>(kind)] > 0) handOut(kind, array);
        });
    }

    // Any thread: does the jobs waiting.
    void Work() {
        for (TJob& job : jobs_) {
            int waiting = kWaiting;
            if (!job.state.compare_exchange_strong(waiting, kRunning, std::memory_order_acquire))
                continue;
            // One byte of every page, as the parser will write them: zeros, into memory that no
            // object occupies yet.
            auto* p = reinterpret_cast<volatile unsigned char*>(job.from);
            const auto* const end = reinterpret_cast<volatile unsigned char*>(job.to);
            while (p < end) {
                *p = 0;
                p = reinterpret_cast<volatile unsigned char*>(
                    (reinterpret_cast<std::uintptr_t>(p) / kPage + 1) * kPage);
            }
            job.state.store(kDone, std::memory_order_release);
        }
    }

    // Calling thread, from the parser.
    void Growing(int index, std::uintptr_t base, std::size_t, std::size_t to, bool moves) override {
        TArray& a = arrays_[static_cast<size_t>(index)];
        std::uintptr_t handed = base + to; // the end of the jobs that stay
        for (TJob& job : jobs_) {
            if (job.array != index || job.state.load(std::memory_order_acquire) == kFree) continue;
            if (!moves && job.from >= base + to) {
                handed = std::max(handed, job.to);
                continue;
            }
            int waiting = kWaiting;
            if (!job.state.compare_exchange_strong(waiting, kFree, std::memory_order_acquire)) {
                while (job.state.load(std::memory_order_acquire) != kDone)
                    std::this_thread::yield();
                job.state.store(kFree, std::memory_order_relaxed);
            }
        }
        if (moves) {
            a = {};
        } else {
            a.held = std::max(a.held, to);
            // A job taken back is handed out again, as far as it reached past the bytes held.
            a.handed = std::min(a.handed, handed - base);
        }
    }

private:
    static constexpr std::size_t kJobBytes = 256u << 10;
    static constexpr std::uintptr_t kPage = 4096;
    enum : int { kFree, kWaiting, kRunning, kDone };
    struct TJob {
        std::atomic<int> state{kFree};
        int array = 0;
        std::uintptr_t from = 0, to = 0;
    };
    // Where the calling thread knows an array to be, and the bytes it holds and has handed out.
    struct TArray {
        std::uintptr_t base = 0;
        std::size_t held = 0, handed = 0;
    };

    // A job slot to fill: a free one, or a done one, whose pages the parser has not reached yet
    // but will find written.
    TJob* FreeJob() {
        for (TJob& job : jobs_) {
            const int state = job.state.load(std::memory_order_acquire);
            if (state == kFree || state == kDone) return &job;
        }
        return nullptr;
    }

    std::array<TJob, 64> jobs_;
    std::array<TArray, EntKindSolidG + 1> arrays_{};
};

// ---- a large file read in pieces shared among threads: each piece cut into lines, the lines
// decoded where they are not ASCII, split into tokens, classed by the dispatch table and their
// reals read, on any thread; then the pieces parsed into the store in file order on the calling
// thread.

// A line of a piece as it was classed: where its tokens begin in the piece's list of byte tokens,
// or of text tokens for a line read as text (kText), and its reals in the list of reals; how many
// tokens it has, and the row that takes it.
struct TClassedLine {
    std::uint32_t token;
    std::uint32_t real;
    std::uint16_t n;
    std::int8_t row;
    std::uint8_t flags;
};
constexpr std::uint8_t kText = 1;    // decoded and split as text
constexpr std::uint8_t kNotUtf8 = 2; // a line of a UTF-8 file with bytes that are not UTF-8
static_assert(TempTokenSlots < 65536);

// The tokens of a piece's lines of one kind, end to end, and the reals its rows read. A token that
// the splitter had to put together (a character dropped from it) is kept here, in room made for
// the whole piece, so that no view moves.
template <class Unit>
struct TTokenList {
    using View = std::basic_string_view<Unit>;
    std::vector<View> views;
    std::vector<TNumberRead<double>> reals;
    std::basic_string<Unit> kept;
    TTokensOf<Unit> split; // the line being split

    void Start(std::size_t room) {
        views.clear();
        reals.clear();
        kept.clear();
        kept.reserve(room);
    }

    // Splits line and classes it.
    void Add(View line, TClassedLine& classed) {
        split.scratch.clear(); // so that a line that left it empty had no token put together
        SplitTokens(line, split);
        const int n = split.n;
        const int row = TTempParser<Unit>::RowOf(split.slot.data(), n);
        classed.token = static_cast<std::uint32_t>(views.size());
        classed.real = static_cast<std::uint32_t>(reals.size());
        classed.n = static_cast<std::uint16_t>(n);
        classed.row = static_cast<std::int8_t>(row);
        if (row != TTempParser<Unit>::kNoRow) {
            const TReals r = TTempParser<Unit>::RealsOf(row);
            for (int i = r.from; i <= r.to && i < n; ++i)
                reals.push_back(TryTextToFloat(split.slot[static_cast<size_t>(i)]));
        }
        views.insert(views.end(), split.slot.begin(), split.slot.begin() + n);
        if (split.scratch.empty()) return;
        const Unit* const scratch = split.scratch.data();
        const Unit* const scratchEnd = scratch + split.scratch.size();
        for (auto t = views.end() - n; t != views.end(); ++t) {
            if (t->empty() || std::less<const Unit*>()(t->data(), scratch) ||
                !std::less<const Unit*>()(t->data(), scratchEnd))
                continue;
            // A piece's scratch tokens are no longer than its lines, which kept has room for.
            if (kept.capacity() - kept.size() < t->size()) throw std::length_error("kept");
            const std::size_t at = kept.size();
            kept.append(*t);
            *t = View(kept.data() + at, t->size());
        }
    }
};

struct TReadPiece {
    TByteBuffer bytes;
    std::vector<TClassedLine> lines;
    TTokenList<char> ascii;
    TTokenList<char16_t> text;
    std::u16string decoded; // the piece's lines read as text, end to end
};

// Cuts a piece into lines at CR LF, CR and LF, and classes each line as the file parser parses
// it: an ASCII line from its bytes, where the encoding allows, any other from its text.
void ClassLines(TReadPiece& p, const TTextPieces& text) {
    const std::string_view bytes = p.bytes.View();
    p.lines.clear();
    p.ascii.Start(bytes.size());
    p.text.Start(bytes.size());
    p.decoded.clear();
    p.decoded.reserve(bytes.size()); // a byte gives at most one unit: no view into it moves
    const auto* q = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = q + bytes.size();
    while (q != end) {
        const unsigned char* const stop = FindBreakByte(q, end);
        const std::string_view line(reinterpret_cast<const char*>(q),
                                    static_cast<std::size_t>(stop - q));
        TClassedLine& classed = p.lines.emplace_back();
        classed.flags = 0;
        if (text.AsciiAsIs() && AllAscii(line)) {
            p.ascii.Add(line, classed);
        } else {
            // Only a line with a non-ASCII byte can hold a byte that is not UTF-8.
            if (text.Utf8() && text.AsciiAsIs() && !IsUtf8(line)) classed.flags |= kNotUtf8;
            const std::size_t at = p.decoded.size();
            p.decoded.resize(at + line.size());
            const char16_t* const decodedEnd = text.Decode(line, p.decoded.data() + at);
            p.decoded.resize(static_cast<std::size_t>(decodedEnd - p.decoded.data()));
            p.text.Add(std::u16string_view(p.decoded.data() + at, p.decoded.size() - at), classed);
            classed.flags |= kText;
        }
        if (stop == end) break;
        q = stop + 1;
        if (*stop == '\r' && q != end && *q == '\n') ++q;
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
    void Watch(TGrowthWatch* watch) {
        bytes_.Watch(watch);
        text_.Watch(watch);
    }
    void Parse(const TLineRead& line) {
        ++lineNo_;
        if (line.HasBytes() && AllAscii(line.Bytes())) return bytes_.Parse(line.Bytes());
        // Only a line with a non-ASCII byte can hold a byte that is not UTF-8.
        if (utf8_ && g_.TempNotUtf8Line == 0 && line.HasBytes() && !IsUtf8(line.Bytes()))
            g_.TempNotUtf8Line = lineNo_;
        text_.Parse(line.Text());
    }
    // The lines of a piece classed by ClassLines, the same as Parse of each.
    void Parse(const TReadPiece& p) {
        for (const TClassedLine& line : p.lines) {
            ++lineNo_;
            if ((line.flags & kText) == 0) {
                bytes_.Apply(line.row, p.ascii.views.data() + line.token, line.n,
                             p.ascii.reals.data() + line.real);
                continue;
            }
            if ((line.flags & kNotUtf8) != 0 && g_.TempNotUtf8Line == 0)
                g_.TempNotUtf8Line = lineNo_;
            text_.Apply(line.row, p.text.views.data() + line.token, line.n,
                        p.text.reals.data() + line.real);
        }
    }

private:
    TJGdata& g_;
    bool utf8_ = false;
    int lineNo_ = 0; // of the line being parsed, from 1, as the record rules count them too
    TTempParser<char> bytes_;
    TTempParser<char16_t> text_;
};

// Before the first line of an exchange file, whatever reads it.
TRecordRates StartTempText(TJGdata& g, TFileParser& parser, const TTextStart& start) {
    g.MojiCode = start.encoding == TTextEncoding::Utf8;
    parser.Start(g.MojiCode);
    return ReserveForRecords(g, start);
}

// How the reading of an exchange file ended, into the store: true when the whole text was
// parsed; otherwise TempRead (and OutOfMemory) say why.
bool EndTempText(TJGdata& g, TReadResult result) {
    // The pages written past each array's end are not needed: the last 2 MB page held whole where
    // the arrays have large ones, and the pages the helpers wrote ahead. The circle array and the
    // order list keep theirs, as the tool's circles go there next.
    g.ForEachKind([](int kind, int, const auto& array) {
        if (kind != EntKindCircle)
            ReleaseUnusedPages(array.data() + array.size(), array.data() + array.capacity());
    });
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

// What OpenTempFile does with the text of an exchange file read line by line: read hands the
// text's start and lines to the two callbacks and says how the reading ended.
template <class Read>
bool LoadTempText(TJGdata& g, TFileParser& parser, Read read) {
    return EndTempText(
        g, read([&g, &parser](const TTextStart& start) { StartTempText(g, parser, start); },
                [&parser](const TLineRead& line) { parser.Parse(line); }));
}

// The same for a text read in pieces, which are cut into lines and classed on `threads` threads
// and parsed in order on this one.
bool LoadTempPieces(TJGdata& g, TFileParser& parser, TTextPieces& text, int threads) {
    const TRecordRates rates = StartTempText(g, parser, text.Start());
    const std::size_t size = std::max<std::size_t>(g.Sharing.readPiece, 1);
    TReadResult result = TReadResult::Read;
    try {
        TWorkLine<TReadPiece> work(threads, static_cast<std::size_t>(threads) + 2);
        const auto touching = std::make_unique<TPageTouching>();
        parser.Watch(touching.get());
        std::uint64_t made = 0, parsed = 0; // bytes of the pieces made, and parsed
        work.Run(
            [&](TReadPiece& p) {
                if (!text.Next(p.bytes, size)) return false;
                made += p.bytes.Size();
                // The pieces before this one, not yet parsed, and this one fill the arrays next.
                touching->HandOut(g, rates, made - parsed);
                return true;
            },
            [&](TReadPiece& p) {
                touching->Work();
                ClassLines(p, text);
            },
            [&](TReadPiece& p) {
                parser.Parse(p);
                parsed += p.bytes.Size();
                return true;
            });
        parser.Watch(nullptr);
        result = text.Result();
    } catch (const std::bad_alloc&) {
        result = TReadResult::OutOfMemory;
    } catch (...) {
        result = TReadResult::Failed;
    }
    // The pieces are gone; what they held is not needed until the store is written.
    ReturnFreedMemory();
    return EndTempText(g, result);
}

} // namespace

namespace {

// The one body of OpenTempFile and OpenTempText: present says whether there is a text at all,
// read gives its start and lines to the two callbacks, as ReadTextLines does, and open opens it
// for reading in pieces (TTextPieces::Open), which a text large enough for it to pay is.
template <class Present, class Read, class Open>
bool OpenTemp(TJGdata& g, Present present, Read read, Open open) {
    g.MojiCode = false;
    g.TempRead = TTempRead::Missing;
    TTempParser<char>::StartOfFile(g);
    try {
        if (!present()) return false;
        const auto parser = std::make_unique<TFileParser>(g);
        bool inPieces = false;
        if (const int threads = g.Sharing.Threads(); threads > 1) {
            auto text = std::make_unique<TTextPieces>();
            const TReadResult opened = open(*text, g.Sharing.readFrom);
            if (opened != TReadResult::Read) return EndTempText(g, opened);
            // A text read line by line is opened again: this one is closed first, as a run may
            // have file handles for one open file only.
            inPieces = text->Pieceable();
            if (inPieces && LoadTempPieces(g, *parser, *text, threads)) return true;
        }
        if (!inPieces && LoadTempText(g, *parser, read)) return true;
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
        [&fn](const auto& start, const auto& line) { return ReadTextLines(fn, start, line); },
        [&fn](TTextPieces& text, std::uint64_t from) { return text.Open(fn, from); });
}

bool TJGdata::OpenTempText(std::string_view bytes, std::size_t block) {
    return OpenTemp(
        *this, [] { return true; },
        [bytes, block](const auto& start, const auto& line) {
            return ReadTextLines(bytes, block, start, line);
        },
        [bytes](TTextPieces& text, std::uint64_t from) { return text.Open(bytes, from); });
}

void TJGdata::ParseTempLine(const std::u16string& line) {
    // A line left out (memory ran out, or it is no host's record) is something the store must not
    // keep quiet about.
    Guarded(*this, [&] { TTempParser<char16_t>(*this).Parse(line); });
}

} // namespace k802
