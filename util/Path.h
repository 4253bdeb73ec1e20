// Paths as the tool builds them: which characters end a folder on the system it runs on, the
// folder of a path, and the name of a file beside another. One rule, so that the settings file,
// the exchange file and the lock file all find the same folder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace k802 {

#ifdef _WIN32
inline constexpr char16_t kPathSeparator = u'\\';
// A drive's colon ends a folder too: "C:k802.exe" is k802.exe in drive C's current folder.
inline constexpr std::u16string_view kPathSeparators = u"\\/:";
#else
inline constexpr char16_t kPathSeparator = u'/';
inline constexpr std::u16string_view kPathSeparators = u"/";
#endif

inline bool IsPathSeparator(char16_t c) {
    return kPathSeparators.find(c) != std::u16string_view::npos;
}

// Where the last component's name starts: after the last separator, or 0.
inline std::size_t NameStart(std::u16string_view path) {
    const std::size_t at = path.find_last_of(kPathSeparators);
    return at == std::u16string_view::npos ? 0 : at + 1;
}

// The folder part of a path with its trailing separator; empty when the path names no folder.
inline std::u16string FolderOf(std::u16string_view path) {
    return std::u16string(path.substr(0, NameStart(path)));
}

// The folder ready to have a name appended: with a trailing separator, "." standing for an
// empty one.
inline std::u16string WithSeparator(std::u16string_view folder) {
    std::u16string out;
    out.reserve(folder.size() + 2);
    out.append(folder.empty() ? u"." : folder);
    if (!IsPathSeparator(out.back())) out.push_back(kPathSeparator);
    return out;
}

// The path with the extension of its last component replaced, or ext appended when it has none;
// a full stop in a folder name does not count.
inline std::u16string ChangeFileExt(std::u16string_view path, std::u16string_view ext) {
    const std::size_t dot = path.find_last_of(u'.');
    const std::size_t cut =
        dot != std::u16string_view::npos && dot >= NameStart(path) ? dot : path.size();
    return std::u16string(path.substr(0, cut)).append(ext);
}

} // namespace k802
