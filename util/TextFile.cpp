// Text files read line by line through one line splitter, and written line by line a chunk at a
// time.

#include "util/TextFile.h"

#include "util/Bytes.h"
#include "util/FileIO.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>

namespace k802 {

namespace {

using TStartSink = std::function<void(const TTextStart&)>;
using TLineSink = std::function<void(const TLineRead&)>;
using TTextSink = std::function<void(std::u16string_view)>;

// What may follow the NUL that ends a text without anything being left unread: more NULs and
// line breaks, as some programs pad a file with.
template <class Unit>
constexpr bool IsPadding(Unit c) {
    return c == 0 || c == Unit('\r') || c == Unit('\n');
}

// The first CR, LF or NUL in [p, end), or end.
const char* FindBreak(const char* p, const char* end) {
    const auto* const bytes = reinterpret_cast<const unsigned char*>(p);
    return p + (FindBreakByte(bytes, reinterpret_cast<const unsigned char*>(end)) - bytes);
}
const char16_t* FindBreak(const char16_t* p, const char16_t* end) {
    while (p != end && *p != u'\r' && *p != u'\n' && *p != 0) ++p;
    return p;
}

// The one line splitter, for bytes and for UTF-16 units alike: a text fed piece by piece is cut
// at CR LF, a lone CR or a lone LF, and a NUL ends it. A line that lies whole in a piece is handed
// on where it lies; only a line cut by the end of a piece is gathered, and a CR at the end of a
// piece waits to see whether the next one opens with its LF. A NUL hands on the line before it
// only when that line holds something, as a text's end does.
template <class Unit>
class TBreakSplitter {
public:
    using TView = std::basic_string_view<Unit>;

    template <class Emit>
    void Feed(const Unit* p, const Unit* end, const Emit& emit) {
        if (ended_) return NoteAfterNul(p, end);
        if (p == end) return;
        if (afterCr_) {
            afterCr_ = false;
            if (*p == Unit('\n')) ++p;
        }
        while (p != end) {
            const Unit* const stop = FindBreak(p, end);
            if (stop == end) {
                pending_.append(p, static_cast<std::size_t>(end - p));
                return;
            }
            const bool nul = *stop == 0;
            if (pending_.empty()) {
                if (!nul || stop != p) emit(TView(p, static_cast<std::size_t>(stop - p)));
            } else {
                pending_.append(p, static_cast<std::size_t>(stop - p));
                emit(TView(pending_));
                pending_.clear();
            }
            if (nul) {
                ended_ = true;
                return NoteAfterNul(stop + 1, end);
            }
            p = stop + 1;
            if (*stop == Unit('\r')) {
                if (p == end) {
                    afterCr_ = true; // the LF of a CR LF may open the next piece
                    return;
                }
                if (*p == Unit('\n')) ++p;
            }
        }
    }

    // Hands on the last line when no break ended it.
    template <class Emit>
    void Finish(const Emit& emit) {
        if (!ended_ && !pending_.empty()) emit(TView(pending_));
        pending_.clear();
    }

    // Whether a NUL ended the text before its end: something other than padding came after it,
    // and was not handed on.
    bool LeftAfterNul() const { return leftAfterNul_; }

private:
    void NoteAfterNul(const Unit* p, const Unit* end) {
        leftAfterNul_ = leftAfterNul_ || std::any_of(p, end, [](Unit c) { return !IsPadding(c); });
    }

    std::basic_string<Unit> pending_; // a line not yet ended
    bool afterCr_ = false;            // the last line ended with CR: a LF next belongs to it
    bool ended_ = false;              // a NUL was met
    bool leftAfterNul_ = false;
};

// Turns the bytes of a text, fed block by block, into lines handed on one at a time, so that
// nothing held grows with the file but the longest line. In UTF-8 and in the double-byte code
// pages CR, LF and NUL bytes are never part of another character: a byte text is split before it
// is decoded, and a line is decoded only when its reader asks for its text. UTF-16 is decoded a
// slice at a time and split as text. Only a code page the table cannot describe is gathered whole
// and decoded in one go.
class TLineSplitter {
public:
    TLineSplitter(std::uint64_t size, const TStartSink& start, const TLineSink& line)
        : size_(size), start_(start), line_(line) {}

    void Feed(const unsigned char* p, std::size_t n) {
        if (started_) {
            Process(p, p + n);
        } else if (head_.empty() && n >= 3) {
            Start(p, p + n);
        } else {
            head_.append(reinterpret_cast<const char*>(p), n);
            if (head_.size() >= 3) StartWithHead();
        }
    }

    bool LeftAfterNul() const { return bytes_.LeftAfterNul() || units_.LeftAfterNul(); }

    void Finish() {
        if (!started_) StartWithHead();
        if (whole_) {
            std::u16string text;
            DecodeAnsi(gathered_, text);
            std::string().swap(gathered_);
            units_.Feed(text.data(), text.data() + text.size(), TextLine());
        } else if (utf16_ && carried_ > 0) {
            // Half a unit, or a high surrogate with nothing after it: each stands for a character.
            DecodeUnits(carry_, carry_ + carried_);
            carried_ = 0;
        }
        bytes_.Finish(ByteLine());
        units_.Finish(TextLine());
    }

private:
    // UTF-16 is decoded this many bytes at a time.
    static constexpr std::size_t kSlice = 32 * 1024;

    void StartWithHead() {
        const std::string head = std::move(head_);
        const auto* p = reinterpret_cast<const unsigned char*>(head.data());
        Start(p, p + head.size());
    }

    // The signature is told from the first bytes, at least three unless the text is shorter.
    void Start(const unsigned char* p, const unsigned char* end) {
        started_ = true;
        const auto has = [&](std::initializer_list<unsigned char> signature) {
            return static_cast<std::size_t>(end - p) >= signature.size() &&
                   std::memcmp(p, signature.begin(), signature.size()) == 0;
        };
        TTextEncoding encoding = TTextEncoding::Ansi;
        if (has({0xEF, 0xBB, 0xBF})) {
            encoding = TTextEncoding::Utf8;
            p += 3;
        } else if (has({0xFF, 0xFE})) {
            encoding = TTextEncoding::Utf16LE;
            p += 2;
        } else if (has({0xFE, 0xFF})) {
            encoding = TTextEncoding::Utf16BE;
            p += 2;
        }
        if (encoding == TTextEncoding::Ansi) {
            ansi_ = &AnsiTable();
            whole_ = ansi_->viaSystem;
            utf8_ = ansi_->utf8;
            asciiAsIs_ = ansi_->utf8 || ansi_->asciiIdentity;
        } else if (encoding == TTextEncoding::Utf8) {
            utf8_ = true;
            asciiAsIs_ = true;
        } else {
            utf16_ = true;
            bigEndian_ = encoding == TTextEncoding::Utf16BE;
            decoded_ = std::make_unique<char16_t[]>(kSlice / 2);
        }
        start_(TTextStart{
            encoding,
            std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p)),
            size_});
        Process(p, end);
    }

    void Process(const unsigned char* p, const unsigned char* end) {
        if (whole_)
            gathered_.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
        else if (utf16_)
            ProcessUtf16(p, end);
        else
            bytes_.Feed(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(end),
                        ByteLine());
    }

    // The bytes of a unit or of a surrogate pair that the end of a block cut wait in carry_ and
    // are completed from the next block first.
    void ProcessUtf16(const unsigned char* p, const unsigned char* end) {
        while (carried_ > 0 && p != end) {
            unsigned char joined[4];
            std::memcpy(joined, carry_, carried_);
            const std::size_t take = std::min(4 - carried_, static_cast<std::size_t>(end - p));
            std::memcpy(joined + carried_, p, take);
            p += take;
            const std::size_t n = carried_ + take;
            carried_ = 0;
            WholeUnits(joined, joined + n);
        }
        if (p != end) WholeUnits(p, end);
    }

    // Decodes the whole units of [p, end) but for a high surrogate at the end, whose low one may
    // open the next block; what is left waits in carry_ (which is empty on entry).
    void WholeUnits(const unsigned char* p, const unsigned char* end) {
        const unsigned char* stop = p + ((end - p) & ~std::ptrdiff_t{1});
        if (stop - p >= 2 && IsHighSurrogate(UnitAt(stop - 2))) stop -= 2;
        carried_ = static_cast<std::size_t>(end - stop);
        std::memcpy(carry_, stop, carried_);
        while (p != stop) {
            // Nor does a slice end in a high surrogate: one that then ends a slice is followed
            // by another high surrogate, and is lone.
            const unsigned char* cut = stop - p > std::ptrdiff_t{kSlice} ? p + kSlice : stop;
            if (cut != stop && IsHighSurrogate(UnitAt(cut - 2))) cut -= 2;
            DecodeUnits(p, cut);
            p = cut;
        }
    }

    // Decodes by the rules of DecodeUtf16 and splits what it gives.
    void DecodeUnits(const unsigned char* p, const unsigned char* end) {
        char16_t* const out = decoded_.get();
        units_.Feed(out, DecodeUtf16(p, end, bigEndian_, out), TextLine());
    }

    char16_t UnitAt(const unsigned char* q) const {
        return static_cast<char16_t>(bigEndian_ ? (q[0] << 8) | q[1] : q[0] | (q[1] << 8));
    }

    // Hand a line on: bytes, to be decoded when their text is asked for, or text.
    struct TByteLine {
        const TLineSplitter* self;
        void operator()(std::string_view bytes) const {
            self->line_(TLineRead(bytes, self->asciiAsIs_, &DecodeLine, self));
        }
    };
    struct TUnitLine {
        const TLineSplitter* self;
        void operator()(std::u16string_view text) const { self->line_(TLineRead(text)); }
    };
    TByteLine ByteLine() const { return {this}; }
    TUnitLine TextLine() const { return {this}; }

    static std::u16string_view DecodeLine(const void* self, std::string_view bytes) {
        return static_cast<const TLineSplitter*>(self)->Decode(bytes);
    }

    std::u16string_view Decode(std::string_view bytes) const {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        const unsigned char* const end = p + bytes.size();
        if (scratch_.size() < bytes.size())
            scratch_.resize(std::max(bytes.size(), scratch_.size() * 2));
        char16_t* const out = scratch_.data();
        const char16_t* const outEnd =
            utf8_ ? DecodeUtf8(p, end, out) : DecodeAnsiTable(*ansi_, p, end, out);
        return std::u16string_view(out, static_cast<std::size_t>(outEnd - out));
    }

    const std::uint64_t size_;
    const TStartSink& start_;
    const TLineSink& line_;
    const TAnsiTable* ansi_ = nullptr;
    bool started_ = false;
    bool whole_ = false;     // gather everything, decode at the end
    bool utf8_ = false;      // byte lines are UTF-8, else the ANSI table
    bool asciiAsIs_ = false; // an ASCII byte is its own character and part of no other
    bool utf16_ = false;
    bool bigEndian_ = false;
    std::string head_;     // the first bytes, until the signature can be told
    std::string gathered_; // the whole text of a code page decoded in one go
    TBreakSplitter<char> bytes_;
    TBreakSplitter<char16_t> units_;
    std::unique_ptr<char16_t[]> decoded_; // UTF-16: a slice decoded
    unsigned char carry_[3] = {};         // UTF-16: the bytes a block's end cut off
    std::size_t carried_ = 0;
    mutable std::u16string scratch_;
};

// Reads the file block by block into the splitter.
TReadResult ReadLines(const std::u16string& fileName, const TStartSink& start,
                      const TLineSink& line) {
    try {
        TInFile file;
        switch (file.Open(fileName)) {
        case TFileStatus::Ok: break;
        case TFileStatus::NotFound: return TReadResult::NotFound;
        case TFileStatus::Failed: return TReadResult::Failed;
        }
        constexpr std::size_t kBlock = 256 * 1024;
        const std::unique_ptr<unsigned char[]> block(new unsigned char[kBlock]);
        TLineSplitter splitter(file.Size(), start, line);
        std::uint64_t total = 0;
        for (;;) {
            const std::ptrdiff_t got = file.Read(block.get(), kBlock);
            if (got < 0) return TReadResult::Failed;
            total += static_cast<std::uint64_t>(got);
            splitter.Feed(block.get(), static_cast<std::size_t>(got));
            if (static_cast<std::size_t>(got) < kBlock) break;
        }
        splitter.Finish();
        if (!file.WholeAt(total)) return TReadResult::Failed;
        return splitter.LeftAfterNul() ? TReadResult::StoppedAtNul : TReadResult::Read;
    } catch (const std::bad_alloc&) {
        return TReadResult::OutOfMemory;
    } catch (...) {
        return TReadResult::Failed;
    }
}

// Takes the encoding and gathers the lines into load, with room from the start for as many
// lines as the first bytes suggest, so that the list rarely moves (room never used costs no
// memory until it is touched).
struct TLoadSinks {
    explicit TLoadSinks(TTextLoad& load)
        : start([&load](const TTextStart& s) {
              load.encoding = s.encoding;
              if (s.head.empty() || s.size == 0 || s.encoding == TTextEncoding::Utf16LE ||
                  s.encoding == TTextEncoding::Utf16BE)
                  return;
              std::uint64_t breaks = 0;
              for (char c : s.head) breaks += c == '\n' || c == '\r';
              const std::uint64_t expected =
                  (breaks + 1) * (s.size / s.head.size() + 1) * 5 / 4 + 16;
              try {
                  load.lines.reserve(
                      static_cast<std::size_t>(std::min<std::uint64_t>(expected, s.size + 1)));
              } catch (...) {
                  // Growing as it goes works too.
              }
          }),
          line([&load](const TLineRead& text) { load.lines.emplace_back(text.Text()); }) {}

    const TStartSink start;
    const TLineSink line;
};

} // namespace

void TByteBuffer::Enlarge(std::size_t n) {
    const std::size_t capacity = std::max({size_ + n, 2 * capacity_, std::size_t{4096}});
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
}

namespace {

// The first bytes of a text read before its pieces, as much as the line splitter's first block:
// its encoding, and what the reader estimates the rest of the file from.
constexpr std::size_t kHeadBytes = 256 * 1024;

// Where a piece may end: just after its last break that is known to end a line. A CR at the very
// end is not known to, as the LF of a CR LF may follow it. 0 when there is no such break.
std::size_t LastLineEnd(std::string_view bytes) {
    std::size_t i = bytes.size();
    if (i > 0 && bytes[i - 1] == '\r') --i;
    for (; i > 0; --i)
        if (bytes[i - 1] == '\n' || bytes[i - 1] == '\r') return i;
    return 0;
}

} // namespace

TTextPieces::TTextPieces() = default;
TTextPieces::~TTextPieces() = default;

TReadResult TTextPieces::Open(const std::u16string& fileName, std::uint64_t from) {
    try {
        file_ = std::make_unique<TInFile>();
        switch (file_->Open(fileName)) {
        case TFileStatus::Ok: break;
        case TFileStatus::NotFound: return result_ = TReadResult::NotFound;
        case TFileStatus::Failed: return result_ = TReadResult::Failed;
        }
        start_.size = file_->Size();
        if (start_.size < from) return TReadResult::Read;
        return Begin() ? TReadResult::Read : result_;
    } catch (const std::bad_alloc&) {
        return result_ = TReadResult::OutOfMemory;
    } catch (...) {
        return result_ = TReadResult::Failed;
    }
}

TReadResult TTextPieces::Open(std::string_view bytes, std::uint64_t from) {
    try {
        memory_ = bytes;
        start_.size = bytes.size();
        if (start_.size < from) return TReadResult::Read;
        return Begin() ? TReadResult::Read : result_;
    } catch (const std::bad_alloc&) {
        return result_ = TReadResult::OutOfMemory;
    }
}

std::ptrdiff_t TTextPieces::ReadSource(char* out, std::size_t n) {
    if (file_) {
        const std::ptrdiff_t got = file_->Read(reinterpret_cast<unsigned char*>(out), n);
        if (got > 0) total_ += static_cast<std::uint64_t>(got);
        return got;
    }
    const std::size_t got = std::min(n, memory_.size());
    std::memcpy(out, memory_.data(), got);
    memory_.remove_prefix(got);
    return static_cast<std::ptrdiff_t>(got);
}

std::ptrdiff_t TTextPieces::Read(char* out, std::size_t n) {
    std::size_t got = 0;
    if (headAt_ < head_.size()) {
        got = std::min(n, head_.size() - headAt_);
        std::memcpy(out, head_.data() + headAt_, got);
        headAt_ += got;
        if (headAt_ == head_.size()) {
            std::string().swap(head_); // the text's start is not needed again
            headAt_ = 0;
        }
    }
    if (got == n || sourceEnded_) return static_cast<std::ptrdiff_t>(got);
    const std::ptrdiff_t more = ReadSource(out + got, n - got);
    if (more < 0) return -1;
    if (static_cast<std::size_t>(more) < n - got) sourceEnded_ = true;
    return static_cast<std::ptrdiff_t>(got) + more;
}

bool TTextPieces::Begin() {
    // No more than the text holds, where its size is known: the head is read whole.
    head_.resize(start_.size > 0 ? std::min<std::uint64_t>(start_.size, kHeadBytes) : kHeadBytes);
    const std::ptrdiff_t got = ReadSource(head_.data(), head_.size());
    if (got < 0) {
        result_ = TReadResult::Failed;
        return false;
    }
    if (static_cast<std::size_t>(got) < head_.size()) sourceEnded_ = true;
    head_.resize(static_cast<std::size_t>(got));
    const auto has = [this](std::string_view signature) {
        return std::string_view(head_).substr(0, signature.size()) == signature;
    };
    std::size_t signature = 0;
    if (has("\xEF\xBB\xBF")) {
        start_.encoding = TTextEncoding::Utf8;
        signature = 3;
        utf8_ = asciiAsIs_ = pieceable_ = true;
    } else if (has("\xFF\xFE") || has("\xFE\xFF")) {
        start_.encoding = head_[0] == '\xFF' ? TTextEncoding::Utf16LE : TTextEncoding::Utf16BE;
    } else {
        start_.encoding = TTextEncoding::Ansi;
        ansi_ = &AnsiTable();
        utf8_ = ansi_->utf8;
        asciiAsIs_ = ansi_->utf8 || ansi_->asciiIdentity;
        pieceable_ = !ansi_->viaSystem;
    }
    headAt_ = signature;
    start_.head = std::string_view(head_).substr(signature);
    return true;
}

void TTextPieces::ReadPastNul(std::string_view rest) {
    const auto padding = [](std::string_view bytes) {
        return std::all_of(bytes.begin(), bytes.end(),
                           [](char c) { return c == 0 || c == '\r' || c == '\n'; });
    };
    bool left = !padding(rest);
    char block[4096];
    for (;;) {
        const std::ptrdiff_t got = Read(block, sizeof block);
        if (got < 0) {
            result_ = TReadResult::Failed;
            return;
        }
        left = left || !padding(std::string_view(block, static_cast<std::size_t>(got)));
        if (static_cast<std::size_t>(got) < sizeof block) break;
    }
    if (left) result_ = TReadResult::StoppedAtNul;
}

bool TTextPieces::Next(TByteBuffer& piece, std::size_t size) {
    piece.Clear();
    if (ended_) return false;
    try {
        size = std::max<std::size_t>(size, 1);
        if (!carry_.empty()) {
            std::memcpy(piece.Room(carry_.size()), carry_.data(), carry_.size());
            piece.Added(carry_.size());
            carry_.clear();
        }
        for (;;) {
            if (textEnded_) {
                ended_ = true;
                // The file read as a whole, once, as ReadTextLines checks it: a change while it
                // was read fails it, whatever else was found.
                if (file_ && result_ != TReadResult::Failed && !file_->WholeAt(total_))
                    result_ = TReadResult::Failed;
                return piece.Size() > 0;
            }
            const std::size_t before = piece.Size();
            const std::ptrdiff_t got = Read(piece.Room(size), size);
            if (got < 0) {
                result_ = TReadResult::Failed;
                ended_ = true;
                piece.Clear();
                return false;
            }
            piece.Added(static_cast<std::size_t>(got));
            const std::string_view fresh = piece.View().substr(before);
            if (const void* nul = std::memchr(fresh.data(), 0, fresh.size())) {
                const std::size_t at =
                    static_cast<std::size_t>(static_cast<const char*>(nul) - piece.View().data());
                ReadPastNul(piece.View().substr(at + 1));
                piece.Cut(at);
                textEnded_ = true;
                continue;
            }
            if (static_cast<std::size_t>(got) < size) {
                textEnded_ = true;
                continue;
            }
            const std::size_t cut = LastLineEnd(piece.View());
            if (cut == 0) continue; // no line has ended yet: a long one
            carry_.assign(piece.View().substr(cut));
            piece.Cut(cut);
            return true;
        }
    } catch (const std::bad_alloc&) {
        result_ = TReadResult::OutOfMemory;
    } catch (...) {
        result_ = TReadResult::Failed;
    }
    ended_ = true;
    piece.Clear();
    return false;
}

char16_t* TTextPieces::Decode(std::string_view bytes, char16_t* out) const {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    return utf8_ ? DecodeUtf8(p, end, out) : DecodeAnsiTable(*ansi_, p, end, out);
}

TReadResult ReadTextLines(const std::u16string& fileName, const TStartSink& start,
                          const TLineSink& line) {
    return ReadLines(fileName, start, line);
}

TReadResult ReadTextLines(const std::u16string& fileName, const TStartSink& start,
                          const TTextSink& line) {
    return ReadLines(fileName, start, [&line](const TLineRead& l) { line(l.Text()); });
}

TReadResult ReadTextLines(std::string_view bytes, std::size_t block, const TStartSink& start,
                          const TLineSink& line) {
    try {
        TLineSplitter splitter(bytes.size(), start, line);
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        std::size_t left = bytes.size();
        if (block == 0) block = std::max<std::size_t>(left, 1);
        do {
            const std::size_t n = std::min(block, left);
            splitter.Feed(p, n);
            p += n;
            left -= n;
        } while (left > 0);
        splitter.Finish();
        return splitter.LeftAfterNul() ? TReadResult::StoppedAtNul : TReadResult::Read;
    } catch (const std::bad_alloc&) {
        return TReadResult::OutOfMemory;
    } catch (...) {
        return TReadResult::Failed;
    }
}

TReadResult ReadTextLines(std::string_view bytes, std::size_t block, const TStartSink& start,
                          const TTextSink& line) {
    return ReadTextLines(bytes, block, start,
                         TLineSink([&line](const TLineRead& l) { line(l.Text()); }));
}

TTextLoad LoadTextLines(const std::u16string& fileName) {
    TTextLoad load;
    const TLoadSinks sinks(load);
    const TReadResult result = ReadLines(fileName, sinks.start, sinks.line);
    if (result != TReadResult::Read && result != TReadResult::StoppedAtNul) load = TTextLoad();
    load.result = result;
    return load;
}

TTextLoad DecodeTextLines(std::string_view bytes) {
    TTextLoad load;
    try {
        const TLoadSinks sinks(load);
        TLineSplitter splitter(bytes.size(), sinks.start, sinks.line);
        splitter.Feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        splitter.Finish();
        load.result = TReadResult::Read;
    } catch (...) {
        load.lines.clear();
        load.result = TReadResult::OutOfMemory;
    }
    return load;
}

bool SaveTextLines(const std::u16string& fileName, const std::vector<std::u16string>& lines,
                   bool utf8, char32_t* unencodable) {
    return SaveTextLines(
        fileName, lines.size(), [&lines](std::size_t i) { return std::u16string_view(lines[i]); },
        utf8, unencodable);
}

bool SaveTextLines(const std::u16string& fileName, std::size_t count,
                   const std::function<TLineToWrite(std::size_t)>& line, bool utf8,
                   char32_t* unencodable) {
    if (unencodable) *unencodable = 0;
    TTextFileWriter out;
    if (!out.Open(fileName, utf8)) return false;
    // Once a character is refused nothing more is written; the lines are not asked for either.
    for (std::size_t i = 0; i < count && out.Unencodable() == 0; ++i) {
        out.Line(line(i));
    }
    if (unencodable) *unencodable = out.Unencodable();
    return out.Commit();
}

TTextFileWriter::TTextFileWriter() = default;
TTextFileWriter::~TTextFileWriter() = default;

bool TTextFileWriter::Open(const std::u16string& fileName, bool utf8) {
    try {
        utf8_ = utf8;
        unencodable_ = 0;
        chunk_.Start(utf8);
        chunk_.Reserve(kChunkRoom);
        file_ = std::make_unique<TReplacement>();
        ok_ = file_->Open(fileName);
        if (ok_ && utf8) chunk_.Raw("\xEF\xBB\xBF");
        return ok_;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        ok_ = false;
        return false;
    }
}

void TTextFileWriter::Flush() {
    const std::string_view bytes = chunk_.Bytes();
    if (ok_ && !bytes.empty()) ok_ = file_->Write(bytes.data(), bytes.size());
    chunk_.Clear();
}

namespace {

// A reader of the file ends a line at CR or LF and the text at NUL, so one of them inside a line
// would turn the rest of it into a command of its own, or cut off every line after it. Each is
// written as a blank: a line given is a line read back.
bool IsBreakUnit(char16_t c) {
    return c == u'\r' || c == u'\n' || c == 0;
}

void BlankBreaks(char* p, char* end) {
    auto* q = reinterpret_cast<unsigned char*>(p);
    const auto* e = reinterpret_cast<const unsigned char*>(end);
    while ((q = const_cast<unsigned char*>(FindBreakByte(q, e))) != e) *q++ = ' ';
}

} // namespace

void TTextFileWriter::Encoded(const TEncodedLines& lines) {
    if (!ok_ || unencodable_ != 0) return;
    const std::string_view bytes = lines.Bytes();
    // A piece of some size goes to the file as it lies, rather than copied into the chunk first.
    if (bytes.size() >= kChunk / 16) {
        Flush();
        if (ok_) ok_ = file_->Write(bytes.data(), bytes.size());
    } else {
        chunk_.Raw(bytes);
        if (chunk_.Bytes().size() >= kChunk) Flush();
    }
    unencodable_ = lines.Unencodable();
}

void TEncodedLines::Start(bool utf8) {
    // ASCII stands for itself in UTF-8 and in the ANSI code page whenever the loader reads ASCII
    // as itself; only other lines go through an encoder. Every encoding here is stateless, so a
    // line encoded on its own gives the bytes it gives inside the whole text.
    bytes_.Clear();
    utf8_ = utf8;
    asciiAsIs_ = utf8 || AnsiTable().utf8 || AnsiTable().asciiIdentity;
    unencodable_ = 0;
}

void TEncodedLines::Reserve(std::size_t bytes) {
    if (bytes > bytes_.Size()) bytes_.Room(bytes - bytes_.Size());
}

void TEncodedLines::Raw(std::string_view bytes) {
    if (!bytes.empty()) std::memcpy(Grow(bytes.size()), bytes.data(), bytes.size());
}

char* TEncodedLines::Grow(std::size_t n) {
    char* const at = bytes_.Room(n);
    bytes_.Added(n);
    return at;
}

void TEncodedLines::Line(TLineToWrite line) {
    if (unencodable_ != 0) return;
    if (line.Wide()) return Text(line.Text());
    const std::string_view ascii = line.Ascii();
    if (!asciiAsIs_) {
        widened_.assign(ascii.begin(), ascii.end());
        return Text(widened_);
    }
    char* const out = Grow(ascii.size() + 2);
    if (!ascii.empty()) std::memcpy(out, ascii.data(), ascii.size());
    BlankBreaks(out, out + ascii.size());
    out[ascii.size()] = '\r';
    out[ascii.size() + 1] = '\n';
}

void TEncodedLines::Text(std::u16string_view text) {
    if (std::any_of(text.begin(), text.end(), IsBreakUnit)) {
        blanked_.assign(text);
        std::replace_if(blanked_.begin(), blanked_.end(), IsBreakUnit, u' ');
        text = blanked_;
    }
    if (asciiAsIs_ && IsAscii(text)) {
        char* const out = Grow(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(text[i]);
    } else {
        encoded_.clear();
        unencodable_ = utf8_ ? AppendUtf8(encoded_, text) : AppendAnsi(encoded_, text);
        if (unencodable_ != 0) return;
        if (!encoded_.empty()) std::memcpy(Grow(encoded_.size()), encoded_.data(), encoded_.size());
    }
    std::memcpy(Grow(2), "\r\n", 2);
}

void TTextFileWriter::Restart() {
    chunk_.Start(utf8_);
    unencodable_ = 0; // it was in a line now dropped
    if (ok_) ok_ = file_->Rewind();
    if (ok_ && utf8_) chunk_.Raw("\xEF\xBB\xBF");
}

bool TTextFileWriter::Commit() {
    if (!file_) return false;
    if (unencodable_ != 0) {
        Discard();
        return false;
    }
    Flush();
    const bool committed = ok_ && file_->Commit();
    file_.reset();
    ok_ = false;
    return committed;
}

void TTextFileWriter::Discard() noexcept {
    file_.reset();
    ok_ = false;
    chunk_.Clear();
}

} // namespace k802
