// The Windows and the Linux side of each platform call: paths, files and the Escape key.

#include "util/Platform.h"

#include "util/Path.h"
#include "util/Unicode.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <climits>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace k802 {

namespace {

// Built on first use and shared by SetEscapeSource and EscapePressed. It stays empty until a
// source is installed.
std::function<bool()>& EscapeSource() {
    static std::function<bool()> source;
    return source;
}

#ifndef _WIN32
// A byte of a file name that is not part of UTF-8, as it travels inside the text.
constexpr char16_t kByteMark = 0xDC00;

// Only bytes 0x80 to 0xFF are kept this way, as kByteMark + byte from PathText. A byte below 0x80
// always decodes as itself.
bool IsKeptByte(char16_t c) {
    return c >= 0xDC80 && c <= 0xDCFF;
}

// The length of the well-formed UTF-8 sequence at p, or 0.
std::size_t Utf8Length(const unsigned char* p, const unsigned char* end) {
    char16_t unit[4]; // an ill-formed sequence may decode to one unit per byte
    char16_t* out = unit;
    const unsigned char b = *p;
    // The length follows the lead byte alone: below 0x80 one byte, up to 0xDF two, up to 0xEF
    // three, beyond that four. A stray continuation byte is also given two and is left for the
    // decoder to reject. Example: C3 A9 gives n = 2 and decodes to the single unit U+00E9.
    const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // Too few bytes are left for the sequence, so only the lead byte is kept, as a byte.
    if (static_cast<std::size_t>(end - p) < n) return 0;
    out = DecodeUtf8(p, p + n, out);
    // A well-formed sequence decodes to one character that is not the replacement character
    // (which well-formed input spells EF BF BD).
    const bool one = out - unit == (n == 4 ? 2 : 1);
    // A four-byte sequence must give a surrogate pair. Anything else means the decoder split or
    // replaced the bytes.
    if (!one) return 0;
    // A replacement character is accepted only when the bytes spell it literally. Otherwise it
    // stands for bytes the decoder rejected.
    if (unit[0] == kReplacementChar && !(n == 3 && p[0] == 0xEF && p[1] == 0xBF && p[2] == 0xBD))
        return 0;
    return n;
}
#endif

} // namespace

std::u16string ExePath() {
#ifdef _WIN32
    // The buffer starts at MAX_PATH and doubles each time the name filled it. After 260, 520, …
    // 33280 units it gives up.
    std::u16string path(MAX_PATH, u'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(path.size());
        const DWORD n = GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(path.data()), size);
        if (n == 0) return {};
        // When the name is cut short, n equals size, so only n < size proves the whole name fit.
        if (n < size) {
            path.resize(n);
            return path;
        }
        if (size >= 32768) return {};
        path.resize(path.size() * 2);
    }
#else
    std::string path(PATH_MAX, '\0');
    // readlink writes no terminating NUL. A result that fills the buffer may be truncated and is
    // refused.
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
    path.resize(static_cast<std::size_t>(n));
    return PathText(path);
#endif
}

std::u16string ExeFolder() {
    return FolderOf(ExePath());
}

std::u16string StartFolder([[maybe_unused]] const char* argv0) {
#ifdef _WIN32
    return ExeFolder();
#else
    const std::string name = argv0 != nullptr ? argv0 : "";
    // A name holding a slash keeps its folder as written, relative or not, unresolved. Example:
    // "bin/k802" gives "bin/".
    if (name.find('/') != std::string::npos) return PathText(name.substr(0, name.rfind('/') + 1));
    if (!name.empty()) {
        const char* path = std::getenv("PATH");
        const std::string dirs = path != nullptr ? path : "";
        // Running up to from == size counts the entry after a trailing colon. Example: "/usr/bin:"
        // tries "/usr/bin/" then "./", and an empty PATH tries "./" alone.
        for (size_t from = 0; from <= dirs.size();) {
            const size_t colon = std::min(dirs.find(':', from), dirs.size());
            // An empty entry is the current folder.
            const std::string dir =
                colon == from ? std::string("./") : dirs.substr(from, colon - from).append("/");
            struct stat st;
            const std::string candidate = std::string(dir).append(name);
            // The first PATH folder holding an executable regular file of that name wins, as it
            // would in a shell search.
            if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                access(candidate.c_str(), X_OK) == 0)
                return PathText(dir);
            from = colon + 1;
        }
    }
    return ExeFolder();
#endif
}

std::string NativePath(const std::u16string& name) {
#ifdef _WIN32
    return TextToUtf8(name);
#else
    std::string bytes;
    bytes.reserve(name.size());
    std::size_t from = 0;
    // Each run of ordinary text is encoded as UTF-8, and each kept byte is put back as its raw
    // byte. Letting i reach size flushes the last run. Example: u"a" followed by U+DCE9 gives "a"
    // then byte E9.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !IsKeptByte(name[i])) continue;
        AppendUtf8(bytes, std::u16string_view(name).substr(from, i - from));
        if (i < name.size()) bytes.push_back(static_cast<char>(name[i] - kByteMark));
        from = i + 1;
    }
    return bytes;
#endif
}

std::u16string PathText(const std::string& bytes) {
#ifdef _WIN32
    return Utf8ToText(bytes);
#else
    std::u16string text;
    text.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    while (p != end) {
        const std::size_t n = Utf8Length(p, end);
        // A byte that starts no well-formed sequence becomes one kept unit, and the scan goes on
        // at the next byte.
        if (n == 0) {
            text.push_back(static_cast<char16_t>(kByteMark + *p++));
            continue;
        }
        char16_t unit[4];
        text.append(unit, static_cast<std::size_t>(DecodeUtf8(p, p + n, unit) - unit));
        p += n;
    }
    return text;
#endif
}

bool UsableFileName(const std::u16string& name) {
    if (name.empty() || name.find(u'\0') != std::u16string::npos) return false;
#ifndef _WIN32
    // A low surrogate passes only as a kept byte, and a high surrogate needs a low one after it.
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        if (IsLowSurrogate(c) && !IsKeptByte(c)) return false;
        if (IsHighSurrogate(c)) {
            if (i + 1 == name.size() || !IsLowSurrogate(name[i + 1])) return false;
            ++i;
        }
    }
#endif
    return true;
}

void SetEscapeSource(std::function<bool()> source) {
    EscapeSource() = std::move(source);
}

void ReturnFreedMemory() noexcept {
#ifdef __GLIBC__
    // malloc_trim with 0 keeps no padding at the top of the heap.
    malloc_trim(0);
#endif
}

void AdviseLargePages(const void* data, std::size_t bytes) noexcept {
#ifdef __linux__
    constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // Start is rounded up and end down to 2 MB. Example: 5 MB from the 1 MB mark advises 2 MB to 6
    // MB, two large pages.
    const std::uintptr_t from = (start + kLarge - 1) / kLarge * kLarge;
    const std::uintptr_t to = (start + bytes) / kLarge * kLarge;
    if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

void ReleaseUnusedPages(const void* from, const void* to) noexcept {
#ifdef __linux__
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // Only whole pages are released, so objects sharing a page at either end keep their data.
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(from) + page - 1) / page * page;
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(to) / page * page;
    if (start < end) madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
#else
    (void)from;
    (void)to;
#endif
}

bool EscapePressed() {
    const std::function<bool()>& source = EscapeSource();
    if (source) {
        // An installed source replaces the keyboard, and a source that throws counts as not
        // pressed.
        try {
            return source();
        } catch (...) {
            return false;
        }
    }
#ifdef _WIN32
    // The high bit means the key is down at the moment of the call.
    return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
#else
    return false;
#endif
}

bool ExistsFile(const std::u16string& name) {
    if (!UsableFileName(name)) return false;
#ifdef _WIN32
    DWORD attributes = GetFileAttributesW(Wide(name));
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // The attributes above are the link's own; opening it follows it to the target.
        HANDLE h =
            CreateFileW(Wide(name), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        BY_HANDLE_FILE_INFORMATION info;
        const BOOL ok = GetFileInformationByHandle(h, &info);
        CloseHandle(h);
        if (!ok) return false;
        attributes = info.dwFileAttributes;
    }
    // On Windows, anything that is not a folder counts as a file.
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
#else
    struct stat st;
    return stat(NativePath(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
#endif
}

bool RemoveFile(const std::u16string& name) {
    if (!UsableFileName(name)) return false;
#ifdef _WIN32
    return DeleteFileW(Wide(name)) != 0;
#else
    // NativePath may throw std::bad_alloc. That is caught here so RemoveFile never throws.
    try {
        // unlink, not remove(): remove() would also take an empty folder away.
        return unlink(NativePath(name).c_str()) == 0;
    } catch (...) {
        return false; // no memory for the name: the file could not be deleted
    }
#endif
}

} // namespace k802
