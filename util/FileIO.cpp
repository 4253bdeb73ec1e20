// The file read block by block and the file replaced in one step, with the temporary names the
// replacement writes under.

#include "util/FileIO.h"

#include "util/Path.h"
#include "util/Platform.h"

#include <atomic>
#include <memory>
#include <string_view>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace k802 {

namespace {

// A replacement is named after its target, the process and a counter, so that neither a second
// run nor a second save of this run can pick the same name, and a stale one is known by its form.
constexpr std::u16string_view kTempMark = u".k802-";
constexpr std::u16string_view kTempEnd = u".tmp";

void AppendDigits(std::u16string& s, std::uint64_t v) {
    char16_t digits[20];
    int n = 0;
    do {
        digits[n++] = static_cast<char16_t>(u'0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (n > 0) s.push_back(digits[--n]);
}

std::uint64_t ProcessId() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<std::uint64_t>(getpid());
#endif
}

std::u16string TempName(const std::u16string& target) {
    static std::atomic<std::uint64_t> counter{0};
    std::u16string name = target;
    name.append(kTempMark);
    AppendDigits(name, ProcessId());
    name.push_back(u'-');
    AppendDigits(name, counter++);
    name.append(kTempEnd);
    return name;
}

// Whether name is one of the replacement names of the file called base: base, the mark, digits,
// a dash, digits, the end.
bool IsTempNameOf(std::u16string_view name, std::u16string_view base) {
    if (!name.starts_with(base)) return false;
    name.remove_prefix(base.size());
    if (!name.starts_with(kTempMark) || !name.ends_with(kTempEnd)) return false;
    name.remove_prefix(kTempMark.size());
    name.remove_suffix(kTempEnd.size());
    const auto dash = name.find(u'-');
    if (dash == 0 || dash == std::u16string_view::npos || dash + 1 == name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (i != dash && (name[i] < u'0' || name[i] > u'9')) return false;
    return true;
}

} // namespace

// ---- reading

TInFile::~TInFile() {
#ifdef _WIN32
    if (h_ != nullptr) CloseHandle(h_);
#else
    if (fd_ >= 0) close(fd_);
#endif
}

TFileStatus TInFile::Open(const std::u16string& fileName) {
    if (!UsableFileName(fileName)) return TFileStatus::NotFound;
#ifdef _WIN32
    HANDLE h = CreateFileW(Wide(fileName), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? TFileStatus::NotFound
                   : TFileStatus::Failed;
    }
    h_ = h;
    if (GetFileType(h) == FILE_TYPE_DISK) {
        if (!StateNow(opened_)) return TFileStatus::Failed;
        name_ = fileName;
        sized_ = true;
        size_ = opened_.size;
    }
#else
    std::string name = NativePath(fileName);
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? TFileStatus::NotFound : TFileStatus::Failed;
    fd_ = fd;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) return TFileStatus::Failed;
    sized_ = S_ISREG(st.st_mode);
    if (st.st_size > 0) size_ = static_cast<std::uint64_t>(st.st_size);
    if (sized_ && !StateNow(opened_)) return TFileStatus::Failed;
    name_ = std::move(name);
#endif
    return TFileStatus::Ok;
}

bool TInFile::StateNow(TFileState& state) const {
#ifdef _WIN32
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h_, &info)) return false;
    state.device = info.dwVolumeSerialNumber;
    state.file = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
    state.size = std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
    state.modified =
        static_cast<std::int64_t>(std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32 |
                                  info.ftLastWriteTime.dwLowDateTime);
    state.modifiedNs = 0;
#else
    struct stat st;
    if (fstat(fd_, &st) != 0) return false;
    state.device = static_cast<std::uint64_t>(st.st_dev);
    state.file = static_cast<std::uint64_t>(st.st_ino);
    state.size = static_cast<std::uint64_t>(st.st_size);
    state.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    state.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
#endif
    return true;
}

std::ptrdiff_t TInFile::Read(unsigned char* buffer, std::size_t n) {
    std::size_t done = 0;
#ifdef _WIN32
    if (h_ == nullptr) return -1;
    while (done < n) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(h_, buffer + done, chunk, &got, nullptr)) return -1;
        if (got == 0) break;
        done += got;
    }
#else
    if (fd_ < 0) return -1;
    while (done < n) {
        const ssize_t got = read(fd_, buffer + done, n - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
#endif
    return static_cast<std::ptrdiff_t>(done);
}

bool TInFile::WholeAt(std::uint64_t bytesRead) const {
    if (!sized_) return true;
    TFileState now;
    if (!StateNow(now)) return false;
    // A file that says it is empty before and after, yet gives bytes, is one whose length tells
    // nothing (the kernel's own files); a file that was empty and has grown is caught by now.
    if (size_ == 0 && now.size == 0) return true;
    // The same length is not the same file: a rewrite in place changes the modification time,
    // and a file put in the name's place meanwhile (written beside, then renamed over it) leaves
    // the one read intact but no longer the one the name stands for.
    if (bytesRead != size_ || !(now == opened_)) return false;
#ifdef _WIN32
    HANDLE h = CreateFileW(Wide(name_), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const BOOL ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    return ok && info.dwVolumeSerialNumber == opened_.device &&
           (std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow) == opened_.file;
#else
    struct stat named;
    return stat(name_.c_str(), &named) == 0 &&
           static_cast<std::uint64_t>(named.st_dev) == opened_.device &&
           static_cast<std::uint64_t>(named.st_ino) == opened_.file;
#endif
}

// ---- replacing

TReplacement::~TReplacement() {
    Discard();
}

void TReplacement::Discard() noexcept {
#ifdef _WIN32
    if (h_ != nullptr) CloseHandle(h_);
    h_ = nullptr;
    if (!temp_.empty()) DeleteFileW(Wide(temp_));
#else
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!tempPath_.empty()) unlink(tempPath_.c_str());
    tempPath_.clear();
#endif
    temp_.clear();
}

bool TReplacement::Open(const std::u16string& target) {
    Discard();
    failed_ = false;
    if (!UsableFileName(target)) return false;
    target_ = target;
#ifndef _WIN32
    // The new file is never readable by more users than the old one, not even while it is
    // written; Commit gives it the old one's bits exactly.
    struct stat st;
    const mode_t mode = stat(NativePath(target).c_str(), &st) == 0 ? st.st_mode & 0777 : 0666;
#endif
    // A name can only be taken by a file left from a run whose process number this one now has.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::u16string temp = TempName(target);
#ifdef _WIN32
        // No sharing: while this run writes it, no other can open or remove the new file.
        HANDLE h = CreateFileW(Wide(temp), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            h_ = h;
            temp_ = std::move(temp); // a move cannot fail, so the new file is never lost track of
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
#else
        std::string path = NativePath(temp);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            fd_ = fd;
            // Moves cannot fail, so the new file is never lost track of.
            temp_ = std::move(temp);
            tempPath_ = std::move(path);
            return true;
        }
        if (errno != EEXIST) return false;
#endif
    }
    return false;
}

bool TReplacement::Write(const char* bytes, std::size_t n) {
    if (failed_ || temp_.empty()) return false;
    std::size_t done = 0;
#ifdef _WIN32
    while (done < n) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(h_, bytes + done, chunk, &written, nullptr) || written != chunk) {
            failed_ = true;
            return false;
        }
        done += written;
    }
#else
    while (done < n) {
        const ssize_t written = write(fd_, bytes + done, n - done);
        if (written < 0 && errno == EINTR) continue;
        // A write that takes nothing would take nothing the next time too.
        if (written <= 0) {
            failed_ = true;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    written_ += n;
#ifdef __linux__
    // The bytes written so far start on their way to the disk now, without waiting for them, so
    // that the disk writes while the rest is made and Commit's fsync finds little left to do.
    // Only a start: fsync still reports whether they got there.
    constexpr std::uint64_t kSendEvery = 4u << 20;
    if (written_ - sent_ >= kSendEvery) {
        sync_file_range(fd_, static_cast<off_t>(sent_), static_cast<off_t>(written_ - sent_),
                        SYNC_FILE_RANGE_WRITE);
        sent_ = written_;
    }
#endif
#endif
    return true;
}

bool TReplacement::Rewind() {
    if (failed_ || temp_.empty()) return false;
#ifdef _WIN32
    LARGE_INTEGER zero{};
    failed_ = !SetFilePointerEx(h_, zero, nullptr, FILE_BEGIN) || !SetEndOfFile(h_);
#else
    failed_ = ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) != 0;
    written_ = sent_ = 0;
#endif
    return !failed_;
}

bool TReplacement::Commit() {
    if (failed_ || temp_.empty()) {
        Discard();
        return false;
    }
#ifdef _WIN32
    const bool flushed = FlushFileBuffers(h_) != 0;
    const bool closed = CloseHandle(h_) != 0;
    h_ = nullptr;
    // Not every implementation of MoveFileEx refuses a read-only target on its own.
    const DWORD attributes = GetFileAttributesW(Wide(target_));
    const bool mayReplace =
        attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0;
    if (!flushed || !closed || !mayReplace ||
        !MoveFileExW(Wide(temp_), Wide(target_),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Discard();
        return false;
    }
#else
    // The new file takes the old one's permission bits, which the creation mask may have cut.
    // Where a file system keeps no bits, the new file is left as it was made.
    const std::string target = NativePath(target_);
    struct stat st;
    if (stat(target.c_str(), &st) == 0) fchmod(fd_, st.st_mode & 0777);
    // close() reports a write that failed late, on a full disk or a network share.
    const bool synced = fsync(fd_) == 0;
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    // rename() would replace a read-only file too; the owner of one meant it to stay.
    const bool mayReplace =
        faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT;
    if (!synced || !closed || !mayReplace || rename(tempPath_.c_str(), target.c_str()) != 0) {
        Discard();
        return false;
    }
    // The rename itself reaches the disk with the folder. If that fails the file is in place
    // all the same, old or new, never half; and the replacement has happened, so nothing may be
    // reported as failed from here on.
    try {
        const std::u16string folder = target_.substr(0, NameStart(target_));
        const int dir = open(folder.empty() ? "." : NativePath(folder).c_str(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
    } catch (...) {}
    tempPath_.clear();
#endif
    temp_.clear();
    return true;
}

void RemoveStaleReplacements(const std::u16string& target) {
    if (!UsableFileName(target)) return;
    const auto nameStart = NameStart(target);
    const std::u16string folder = target.substr(0, nameStart);
    const std::u16string base = target.substr(nameStart);
    if (base.empty()) return;
#ifdef _WIN32
    WIN32_FIND_DATAW found;
    std::u16string pattern = target;
    pattern.append(kTempMark).push_back(u'*');
    HANDLE first = FindFirstFileW(Wide(pattern), &found);
    if (first == INVALID_HANDLE_VALUE) return;
    const std::unique_ptr<void, BOOL (*)(HANDLE)> find(first, FindClose);
    do {
        const std::u16string name(reinterpret_cast<const char16_t*>(found.cFileName));
        if (IsTempNameOf(name, base)) DeleteFileW(Wide(std::u16string(folder).append(name)));
    } while (FindNextFileW(find.get(), &found));
#else
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(
        opendir(folder.empty() ? "." : NativePath(folder).c_str()), closedir);
    if (dir == nullptr) return;
    const std::string baseBytes = NativePath(base);
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        // Compared as bytes, as the names are: a name that is not UTF-8 is never one of ours.
        if (!name.starts_with(baseBytes)) continue;
        const std::u16string text = folder + PathText(std::string(name));
        if (IsTempNameOf(text.substr(nameStart), base)) unlink(NativePath(text).c_str());
    }
#endif
}

} // namespace k802
