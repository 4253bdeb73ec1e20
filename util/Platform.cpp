#include "util/Platform.h"

#include "util/MyFunc.h"
#include "util/TextFile.h"

#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace k802 {

namespace {

std::function<bool()>& EscapeSource() {
    static std::function<bool()> source;
    return source;
}

#ifdef _WIN32
const wchar_t* Wide(const std::u16string& name) {
    return reinterpret_cast<const wchar_t*>(name.c_str());
}
#endif

} // namespace

std::u16string ExePath() {
#ifdef _WIN32
    std::u16string path(MAX_PATH, u'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(path.size());
        const DWORD n = GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(path.data()), size);
        if (n == 0) return {};
        if (n < size) {
            path.resize(n);
            return path;
        }
        if (size >= 32768) return {};
        path.resize(path.size() * 2);
    }
#else
    std::string path(PATH_MAX, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
    path.resize(static_cast<std::size_t>(n));
    return Utf8ToText(path);
#endif
}

std::u16string ExeFolder() {
    const std::u16string path = ExePath();
#ifdef _WIN32
    const std::size_t slash = path.find_last_of(u"\\/");
#else
    const std::size_t slash = path.rfind(u'/');
#endif
    return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
}

std::string NativePath(const std::u16string& name) {
    return TextToUtf8(name);
}

bool UsableFileName(const std::u16string& name) {
    if (name.empty() || name.find(u'\0') != std::u16string::npos) return false;
#ifndef _WIN32
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        if (c >= 0xDC00 && c <= 0xDFFF) return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 == name.size() || name[i + 1] < 0xDC00 || name[i + 1] > 0xDFFF) return false;
            ++i;
        }
    }
#endif
    return true;
}

void SetEscapeSource(std::function<bool()> source) {
    EscapeSource() = std::move(source);
}

bool EscapePressed() {
    const std::function<bool()>& source = EscapeSource();
    if (source) {
        try {
            return source();
        } catch (...) {
            return false;
        }
    }
#ifdef _WIN32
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
    // unlink, not remove(): remove() would also take an empty folder away.
    return unlink(NativePath(name).c_str()) == 0;
#endif
}

} // namespace k802
