// The first lines of a text file, read up to a bound and never past a line cut by it.

#include "util/TextHead.h"

#include "util/FileIO.h"

#include <new>
#include <string_view>

namespace k802 {

namespace {

// Whether the text in bytes has ended by their last byte: at a NUL, or with a line break as the
// last character. Then the last line decoded is whole, whatever the file holds after it.
bool TextEnds(std::string_view bytes, TTextEncoding encoding) {
    const auto isBreak = [](unsigned c) { return c == u'\r' || c == u'\n'; };
    if (encoding == TTextEncoding::Utf16LE || encoding == TTextEncoding::Utf16BE) {
        const bool little = encoding == TTextEncoding::Utf16LE;
        unsigned last = 0xFFFF;
        // After the two bytes of the signature; a last byte that is half a unit is no break.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto a = static_cast<unsigned char>(bytes[i]);
            const auto b = static_cast<unsigned char>(bytes[i + 1]);
            last = little ? a | b << 8 : a << 8 | b;
            if (last == 0) return true;
        }
        return bytes.size() % 2 == 0 && isBreak(last);
    }
    // ANSI (CP932 uses no byte below 0x40 inside a double-byte character) and UTF-8.
    return bytes.find('\0') != std::string_view::npos ||
           (!bytes.empty() && isBreak(static_cast<unsigned char>(bytes.back())));
}

} // namespace

TTextLoad LoadTextHead(const std::u16string& fileName, std::size_t maxBytes) {
    TTextLoad load;
    try {
        TInFile file;
        const TFileStatus status = file.Open(fileName);
        if (status != TFileStatus::Ok) {
            load.result =
                status == TFileStatus::NotFound ? TReadResult::NotFound : TReadResult::Failed;
            return load;
        }
        // One byte more than the bound tells whether the file goes on after it.
        std::string bytes(maxBytes + 1, '\0');
        const std::ptrdiff_t got =
            file.Read(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
        if (got < 0) {
            load.result = TReadResult::Failed;
            return load;
        }
        const bool cut = static_cast<std::size_t>(got) > maxBytes;
        bytes.resize(cut ? maxBytes : static_cast<std::size_t>(got));
        load = DecodeTextLines(bytes);
        if (load.result == TReadResult::Read && cut && !load.lines.empty() &&
            !TextEnds(bytes, load.encoding))
            load.lines.pop_back();
    } catch (const std::bad_alloc&) {
        load = TTextLoad();
        load.result = TReadResult::OutOfMemory;
    }
    return load;
}

} // namespace k802
