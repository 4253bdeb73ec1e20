// The command buffer and the command file: lines kept in memory or streamed, and the file written
// from them in one go.
#include "exchange/CommandLine.h"
#include "exchange/Emitter.h"
#include "exchange/Guard.h"
#include "exchange/JwwGaibu.h"

#include "util/TextFile.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <utility>

namespace k802 {

using command::PutLine;
using command::TComposer;

namespace command {

// Each composed line goes to PutLine on the data this sink holds.
void TStoreSink::operator()(TLineToWrite line) const {
    PutLine(jg, line);
}

TSentMemory TSentMemory::Of(const TJGdata& g) noexcept {
    // The ten flags and fourteen working values are taken in one snapshot that Into writes back.
    // The braces fill TSentMemory's members in declaration order, so this list must follow that
    // order.
    return {g.w_FlgLGrp, g.w_FlgLay,  g.w_FlgCol,  g.w_FlgLtp,  g.w_FlgWid, g.w_FlgMjs,
            g.w_FlgMbs,  g.w_FlgFont, g.w_FlgPCol, g.w_FlgSCol, g.w_LGrp,   g.w_Lay,
            g.w_Col,     g.w_Ltp,     g.w_Wid,     g.w_Mjs,     g.w_MjsW,   g.w_MjsH,
            g.w_MjsD,    g.w_MjsC,    g.w_Mbs,     g.w_Font,    g.w_PtCol,  g.w_SlCol};
}

void TSentMemory::Into(TJGdata& g) const noexcept {
    g.w_FlgLGrp = w_FlgLGrp;
    g.w_FlgLay = w_FlgLay;
    g.w_FlgCol = w_FlgCol;
    g.w_FlgLtp = w_FlgLtp;
    g.w_FlgWid = w_FlgWid;
    g.w_FlgMjs = w_FlgMjs;
    g.w_FlgMbs = w_FlgMbs;
    g.w_FlgFont = w_FlgFont;
    g.w_FlgPCol = w_FlgPCol;
    g.w_FlgSCol = w_FlgSCol;
    g.w_LGrp = w_LGrp;
    g.w_Lay = w_Lay;
    g.w_Col = w_Col;
    g.w_Ltp = w_Ltp;
    g.w_Wid = w_Wid;
    g.w_Mjs = w_Mjs;
    g.w_MjsW = w_MjsW;
    g.w_MjsH = w_MjsH;
    g.w_MjsD = w_MjsD;
    g.w_MjsC = w_MjsC;
    g.w_Mbs = w_Mbs;
    g.w_Font = w_Font;
    g.w_PtCol = w_PtCol;
    g.w_SlCol = w_SlCol;
}

} // namespace command

void TJGdata::S_Init() {
    ResetAttributeMemory();
}

void TJGdata::SendMem(const std::u16string& s) {
    // The line is put as given. Under Guarded, a memory failure drops it.
    Guarded(*this, [&] { PutLine(*this, s); });
}

void TJGdata::S_Comment(const std::u16string& s) {
    Guarded(*this, [&] {
        // A comment is an "h#" line followed by the text.
        TComposer line("h#");
        line.Add(s);
        PutLine(*this, line);
    });
}

void TJGdata::StopJwwGaibu() {
    // The buffer is emptied and the stop is counted. If a stream is open, its writer restarts as
    // well.
    t_MemN = 0;
    t_Mem.clear();
    ++t_StopN;
    if (TTextFileWriter* stream = t_Stream.Writer()) stream->Restart();
}

bool TJGdata::StreamTempFile(const std::u16string& fn) {
    bool opened = false;
    Guarded(*this, [&] {
        auto writer = std::make_unique<TTextFileWriter>();
        // The writer is kept only when Open succeeds; a failed open leaves t_Stream as it was.
        if (!writer->Open(fn, MojiCode)) return;
        t_Stream.Start(std::move(writer), fn);
        opened = true;
    });
    return opened;
}

bool TJGdata::SaveTempFile(const std::u16string& fn) {
    Unencodable = 0;
    // The streamed path is taken only when the open stream is for this same file name; otherwise
    // the buffer is saved.
    if (TTextFileWriter* stream = t_Stream.Writer(); stream && t_Stream.FileName() == fn) {
        // The lines are in the new file already; what is left is to finish it, or to give it up.
        bool written = false;
        Guarded(*this, [&] {
            if (OutOfMemory) return;
            // As in the buffered path, a lone "hq" is written when t_MemN shows no lines.
            if (t_MemN <= 0) stream->Line("hq");
            written = stream->Commit();
            Unencodable = stream->Unencodable();
        });
        // The stream is closed whether or not the commit worked, so a later save goes through the
        // buffer path.
        t_Stream.Close();
        return written;
    }
    if (OutOfMemory) return false;
    try {
        // n is the smaller of t_MemN, with a negative count taken as 0, and the buffer's size. For
        // example, t_MemN 5 with 3 held lines writes 3.
        const size_t n = std::min(static_cast<size_t>(std::max(t_MemN, 0)), t_Mem.size());
        if (n == 0) return SaveTextLines(fn, {u"hq"}, MojiCode, &Unencodable);
        // Each line goes out as the buffer holds it: ASCII lines as their bytes.
        return SaveTextLines(
            fn, n, [this](size_t i) { return t_Mem.Line(i); }, MojiCode, &Unencodable);
    } catch (const std::bad_alloc&) {
        OutOfMemory = true;
        return false;
    } catch (...) {
        return false;
    }
}

TCommandStream::TCommandStream() = default;
// A copy holds no writer. Assigning onto a stream closes that stream's own writer and file name.
TCommandStream::TCommandStream(const TCommandStream&) noexcept {}
TCommandStream& TCommandStream::operator=(const TCommandStream& other) noexcept {
    if (this != &other) Close();
    return *this;
}
TCommandStream::~TCommandStream() = default;

void TCommandStream::Start(std::unique_ptr<TTextFileWriter> writer, std::u16string fileName) {
    writer_ = std::move(writer);
    fileName_ = std::move(fileName);
}

void TCommandStream::Close() noexcept {
    writer_.reset();
    fileName_.clear();
}

} // namespace k802
