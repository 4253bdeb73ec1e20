// The exchange file as the reader sees it: its bytes decoded a block of lines at a time, and each
// line split into tokens. OpenTempFile is built from these two; they are exposed on their own for
// the tests, the fuzz target and the benchmarks.
#pragma once

#include "util/TextFile.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace k802 {

constexpr int TempTokenSlots = 400;

// The token slots of one line, reused from line to line so that a whole file costs no allocation
// per line once the slots have grown to the longest tokens.
struct TTempTokens {
    std::array<std::u16string, TempTokenSlots> slot;
    int n = 0; // token count of the last line split; 0 when that line is to be ignored
};

// Splits line into tokens. Blanks and tabs separate tokens until the first double quote (dropped)
// or the first equals sign (kept), after which the rest of the line, blanks included, stays in the
// current token; control characters are dropped. A blank or tab after the last token leaves an
// empty last token, which counts. A line of more than 400 tokens keeps its first 400 and loses the
// rest. Slots from n on are empty afterwards.
void SplitTokens(std::u16string_view line, TTempTokens& tokens);

// A piece of a file's bytes, held in memory that was not cleared before the file was read into it.
struct TTempPiece {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
};

// Decodes the bytes of a text file into lines by the rules of DecodeTextLines, one block of whole
// lines at a time, so that a large file never sits in memory as a single list of lines.
class TTempLineBlocks {
public:
    // Over bytes that the caller holds and that outlive the reader. blockBytes is the size a
    // block aims at; a block always ends after a line break (or at the end of the text), so a
    // longer line makes a longer block.
    explicit TTempLineBlocks(std::string_view bytes, std::size_t blockBytes = 1 << 20);
    // Over a file read into memory as pieces of any size, in order. A piece is released as soon as
    // every line in it has been decoded, so the text read and the store filled from it are not
    // both held whole at the same time.
    explicit TTempLineBlocks(std::vector<TTempPiece> pieces, std::size_t blockBytes = 1 << 20);
    // The same over pieces given as strings (copied).
    explicit TTempLineBlocks(const std::vector<std::string>& pieces,
                             std::size_t blockBytes = 1 << 20);

    TTextEncoding Encoding() const { return encoding_; }

    // The lines of the next block, replacing what lines held; false once the text has ended. The
    // lines stay valid until the next call.
    bool Next(std::vector<std::u16string_view>& lines);

private:
    void Start();
    unsigned char ByteAt(std::size_t i) const;
    bool UnitIs(std::size_t i, char16_t c) const;
    bool BreakAt(std::size_t i) const;
    std::size_t BlockEnd(std::size_t from) const;

    std::vector<TTempPiece> owned_;        // the pieces, when the reader holds them
    std::vector<std::string_view> pieces_; // the bytes, in order
    std::vector<std::size_t> starts_;      // offset of each piece; the last entry is the size
    std::size_t size_ = 0;
    mutable std::size_t piece_ = 0; // the piece of the byte looked at last
    std::size_t blockBytes_;
    TTextEncoding encoding_ = TTextEncoding::Ansi;
    std::size_t unit_ = 1;                   // bytes per code unit: 2 for UTF-16
    std::string bom_;                        // the signature
    std::size_t pos_ = 0;                    // start of the next block
    std::size_t released_ = 0;               // pieces released so far
    bool ended_ = false;                     // a NUL ended the text, or every byte has been decoded
    std::string block_;                      // the bytes of the block being decoded
    std::u16string text_;                    // the block decoded, which the lines view
    std::vector<std::u16string> utf16Lines_; // the lines of a UTF-16 block
};

} // namespace k802
