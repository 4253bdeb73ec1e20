// Text files as lists of lines, in the encodings the host and the tool exchange.
#pragma once

#include "util/AnsiCodePage.h"
#include "util/LineToWrite.h"
#include "util/Unicode.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace k802 {

enum class TTextEncoding {
    Ansi,    // no signature: the system's ANSI code page (CP932 off Windows)
    Utf8,    // EF BB BF
    Utf16LE, // FF FE
    Utf16BE, // FE FF
};

// How reading a file ended.
enum class TReadResult {
    Read,         // every line was handed over
    StoppedAtNul, // a NUL ended the text before the end: the lines after it were not handed over
    NotFound,     // there is no such file; nothing was handed over
    Failed,       // could not be opened or read whole (permission, a folder, an I/O error, the
                  // file changed while it was read, at the same length or not)
    OutOfMemory,  // memory ran out, in the reader or in a callback
};

struct TTextLoad {
    // Read or StoppedAtNul: the file could be opened and read (up to a NUL, if one ends the
    // text); any other result comes with no lines.
    TReadResult result = TReadResult::NotFound;
    TTextEncoding encoding = TTextEncoding::Ansi;
    std::vector<std::u16string> lines;
};

// Reads the whole file. The signature picks the encoding and is not part of the text; lines end
// at CR LF, a lone CR or a lone LF; a break at the very end adds no line; a NUL ends the text.
// Malformed bytes decode to U+FFFD. A missing or unreadable file gives no lines.
TTextLoad LoadTextLines(const std::u16string& fileName);

// Decodes bytes already in memory by the same rules as LoadTextLines: the result is Read, even
// when a NUL ended the text early, or OutOfMemory, with no lines.
TTextLoad DecodeTextLines(std::string_view bytes);

// What a reader of lines learns before the first line: the encoding, and enough to estimate what
// is to come, the first bytes read (without the signature) and the size of the whole file.
struct TTextStart {
    TTextEncoding encoding = TTextEncoding::Ansi;
    std::string_view head;  // valid for the call only
    std::uint64_t size = 0; // in bytes, the signature included; 0 when not known
};

// One line as a reader of lines is handed it: its text, decoded when it is first asked for, and,
// where the encoding allows, its bytes. They are offered for UTF-8 and for an ANSI code page in
// which every ASCII byte stands for its own character and starts no other: a line whose bytes are
// all ASCII is then its own text, and a reader can take it as it is without decoding it. The views
// last for the call only.
class TLineRead {
public:
    using TDecoder = std::u16string_view (*)(const void* context, std::string_view bytes);

    explicit TLineRead(std::u16string_view text) : text_(text), decoded_(true) {}
    TLineRead(std::string_view bytes, bool asciiAsIs, TDecoder decoder, const void* context)
        : bytes_(bytes), asciiAsIs_(asciiAsIs), decoder_(decoder), context_(context) {}

    // Whether Bytes holds the line's bytes, to be read as above.
    bool HasBytes() const { return asciiAsIs_; }
    std::string_view Bytes() const { return bytes_; }
    std::u16string_view Text() const {
        if (!decoded_) {
            text_ = decoder_(context_, bytes_);
            decoded_ = true;
        }
        return text_;
    }

private:
    std::string_view bytes_;
    bool asciiAsIs_ = false;
    TDecoder decoder_ = nullptr;
    const void* context_ = nullptr;
    mutable std::u16string_view text_;
    mutable bool decoded_ = false;
};

// The same as LoadTextLines, line by line: start is called once, before the first line, and each
// line is handed to line as soon as it is split off, so the file is never held whole, decoded or
// not. Lines handed over before a late failure stay handed; only Read means that the caller has
// seen the whole file. An exception from a callback ends the reading: std::bad_alloc as
// OutOfMemory, any other as Failed.
TReadResult ReadTextLines(const std::u16string& fileName,
                          const std::function<void(const TTextStart&)>& start,
                          const std::function<void(const TLineRead&)>& line);
// The same with each line handed over as its text.
TReadResult ReadTextLines(const std::u16string& fileName,
                          const std::function<void(const TTextStart&)>& start,
                          const std::function<void(std::u16string_view)>& line);

// The same for bytes already in memory, handed to the line splitter block bytes at a time as the
// file reader hands it the blocks it reads (block 0: all in one), so that the text can be cut
// anywhere without a file; start is told the size of bytes. Read, or OutOfMemory or Failed as
// for a file when a callback throws.
TReadResult ReadTextLines(std::string_view bytes, std::size_t block,
                          const std::function<void(const TTextStart&)>& start,
                          const std::function<void(const TLineRead&)>& line);
TReadResult ReadTextLines(std::string_view bytes, std::size_t block,
                          const std::function<void(const TTextStart&)>& start,
                          const std::function<void(std::u16string_view)>& line);

class TInFile;

// Bytes held for a piece of work, kept from piece to piece: filled without being cleared first.
class TByteBuffer {
public:
    std::string_view View() const { return {data_.get(), size_}; }
    std::size_t Size() const { return size_; }
    void Clear() { size_ = 0; }
    // Room for n more bytes at the end, which the caller fills and then adds with Added.
    char* Room(std::size_t n) {
        if (capacity_ - size_ < n) Enlarge(n);
        return data_.get() + size_;
    }
    void Added(std::size_t n) { size_ += n; }
    void Cut(std::size_t size) { size_ = size; }

private:
    void Enlarge(std::size_t n);

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0, capacity_ = 0;
};

// A text read in pieces of whole lines, for a reader that cuts the pieces into lines and decodes
// them itself, on several threads at once: the pieces of a text in UTF-8 or in a code page of the
// ANSI table, in whose bytes a CR, LF or NUL stands only for itself. The lines of the pieces are
// the lines ReadTextLines hands over: a piece holds whole lines, each with its break (CR LF, CR or
// LF), except that the text's last line may lack one; a NUL ends the text, which then ends with
// the line before it; the signature is not part of the first piece.
class TTextPieces {
public:
    TTextPieces();
    ~TTextPieces();
    TTextPieces(const TTextPieces&) = delete;
    TTextPieces& operator=(const TTextPieces&) = delete;

    // Opens a file and reads its first bytes: Read, else NotFound, Failed or OutOfMemory, as
    // ReadTextLines would have ended. A file of fewer than `from` bytes is not read at all, nor
    // Pieceable.
    TReadResult Open(const std::u16string& fileName, std::uint64_t from = 0);
    // The same for bytes in memory.
    TReadResult Open(std::string_view bytes, std::uint64_t from = 0);
    // What a reader of lines learns before the first line (valid until the first Next).
    const TTextStart& Start() const { return start_; }
    // Whether the text can be read in pieces: it is not UTF-16, nor in a code page the system
    // has to decode as a whole. Otherwise ReadTextLines reads it.
    bool Pieceable() const { return pieceable_; }
    // Puts the next whole lines into piece, reading about `size` more bytes for them (the lines
    // may make a piece longer or shorter), and true; false, with piece empty, once the text has
    // ended or could not be read further (Result says which).
    bool Next(TByteBuffer& piece, std::size_t size);
    // How the reading ended, once Next has said false: Read, StoppedAtNul, Failed (a read error,
    // or the file changed while it was read) or OutOfMemory.
    TReadResult Result() const { return result_; }

    // Whether a line of ASCII bytes is its own text here, and the text of a line's bytes, into
    // out, which has room for one unit per byte; returns the end written.
    bool AsciiAsIs() const { return asciiAsIs_; }
    bool Utf8() const { return utf8_; }
    char16_t* Decode(std::string_view bytes, char16_t* out) const;

private:
    // Up to n bytes of the text into out, its first bytes from head_; the number read, or -1 for
    // a read error. ReadSource reads past the head, from the file or the memory.
    std::ptrdiff_t Read(char* out, std::size_t n);
    std::ptrdiff_t ReadSource(char* out, std::size_t n);
    // What follows a NUL that ends the text: StoppedAtNul unless it is only padding.
    void ReadPastNul(std::string_view rest);
    bool Begin();

    std::unique_ptr<TInFile> file_;
    std::string_view memory_;
    std::uint64_t total_ = 0;
    TTextStart start_;
    std::string head_;       // the first bytes, the signature included
    std::size_t headAt_ = 0; // how much of head_ the text has taken
    std::string carry_;      // the bytes of a line not ended when the last piece was cut
    const TAnsiTable* ansi_ = nullptr;
    bool pieceable_ = false, asciiAsIs_ = false, utf8_ = false;
    bool sourceEnded_ = false; // the file or memory has nothing more to read
    bool textEnded_ = false;   // nor has the text, past what Next holds: the end, or a NUL
    bool ended_ = false;       // Next has handed over the last piece
    TReadResult result_ = TReadResult::Read;
};

// Writes every line followed by CR LF: as UTF-8 with its signature, or in the ANSI code page
// without one. The file is replaced in one step once the new content is complete and on the disk
// (TReplacement): false when anything failed, and then the file is exactly as it was before the
// call. A character the encoding cannot hold (TTextFileWriter::Unencodable) is such a failure:
// unencodable, when given, receives it (0 for any other outcome), so that the caller can name it.
// Memory running out is the one failure that comes out as an exception, std::bad_alloc, so that
// the caller can tell it apart.
bool SaveTextLines(const std::u16string& fileName, const std::vector<std::u16string>& lines,
                   bool utf8, char32_t* unencodable = nullptr);

// The same for count lines taken one at a time, in order, from line(0) to line(count - 1): the
// lines need not be held as strings, and each view only has to last until the next call; ASCII
// bytes are written as they are wherever ASCII stands for itself. The
// text is encoded and written a chunk at a time, never held whole.
bool SaveTextLines(const std::u16string& fileName, std::size_t count,
                   const std::function<TLineToWrite(std::size_t)>& line, bool utf8,
                   char32_t* unencodable = nullptr);

class TReplacement;

// Lines encoded into memory as TTextFileWriter writes them, for a writer that makes a file's lines
// in pieces, perhaps on several threads, and hands each piece to TTextFileWriter::Encoded in
// order. A character the encoding cannot hold is kept out as the file writer keeps it out: the
// first one is remembered (Unencodable), its line and every later one are dropped. Memory running
// out comes out as std::bad_alloc.
class TEncodedLines {
public:
    // Empties it, for lines in UTF-8 or in the ANSI code page; what it allocated stays for reuse.
    void Start(bool utf8);
    // Empties it of its bytes only: the encoding and an unencodable character stay.
    void Clear() { bytes_.Clear(); }
    // Room for `bytes` in all before it must move.
    void Reserve(std::size_t bytes);
    // One line and its CR LF, a CR, LF or NUL inside it written as a blank.
    void Line(TLineToWrite line);
    // Bytes already encoded, such as a signature, as they are.
    void Raw(std::string_view bytes);
    std::string_view Bytes() const { return bytes_.View(); }
    char32_t Unencodable() const { return unencodable_; }

private:
    void Text(std::u16string_view text);
    // Room for n more bytes at the end, counted as written, where the caller then writes them.
    char* Grow(std::size_t n);

    TByteBuffer bytes_;
    std::string encoded_;
    bool utf8_ = false;
    bool asciiAsIs_ = false;
    char32_t unencodable_ = 0;
    std::u16string widened_;
    std::u16string blanked_;
};

// A text file written line by line as the lines are made, in the form SaveTextLines writes: each
// line is encoded into a chunk of memory (TEncodedLines), and a full chunk goes to the new file,
// which replaces the old one in one step on Commit (TReplacement). Nothing is held but the chunk.
// After a failure the lines that follow are dropped and Commit reports it. Memory running out comes
// out as std::bad_alloc; the new file is then given up when the writer goes.
//
// A character the encoding cannot hold is never written in place of another: the writer
// remembers the first (Unencodable), drops the lines that follow, and Commit leaves the old file
// as it was. In the ANSI code page that is any character outside it (every character beyond
// U+FFFF among them); in UTF-8 it is a lone surrogate, which no UTF-8 text can carry.
class TTextFileWriter {
public:
    TTextFileWriter();
    TTextFileWriter(const TTextFileWriter&) = delete;
    TTextFileWriter& operator=(const TTextFileWriter&) = delete;
    ~TTextFileWriter(); // uncommitted: the new file is removed, the old one left as it was

    // Starts the new file, with the UTF-8 signature when utf8, else in the ANSI code page.
    bool Open(const std::u16string& fileName, bool utf8);
    // One line and its CR LF. A CR, LF or NUL inside the line is written as a blank, so that the
    // line reads back as one line.
    void Line(TLineToWrite line) {
        if (!ok_ || unencodable_ != 0) return;
        chunk_.Line(line);
        unencodable_ = chunk_.Unencodable();
        if (chunk_.Bytes().size() >= kChunk) Flush();
    }
    // Lines encoded beforehand (TEncodedLines), in the order they are to stand in the file: the
    // same as handing them to Line one by one.
    void Encoded(const TEncodedLines& lines);
    // Drops every line written so far: the file begins again.
    void Restart();
    // Writes what is left and puts the file in place; true when it is. False, and the old file as
    // it was, after a failure or an unencodable character.
    bool Commit();
    // Gives the new file up; the old one stays.
    void Discard() noexcept;
    // Whether writing failed; an unencodable character is told apart by Unencodable.
    bool Failed() const { return !ok_; }
    // The first character since Open or Restart that the encoding cannot hold, as a code point
    // (a surrogate pair as the character it stands for, a lone surrogate as its own value); 0
    // when there is none. It is set by the Line call whose text held it.
    char32_t Unencodable() const { return unencodable_; }

private:
    // A chunk goes to the file once it holds kChunk bytes; its room past them takes the line that
    // crossed the mark, unless that line is a long one, without the chunk moving.
    static constexpr std::size_t kChunk = std::size_t{1} << 20;
    static constexpr std::size_t kChunkRoom = kChunk + kChunk / 16;
    void Flush();

    std::unique_ptr<TReplacement> file_;
    TEncodedLines chunk_;
    bool ok_ = false;
    bool utf8_ = false;
    char32_t unencodable_ = 0;
};

} // namespace k802
