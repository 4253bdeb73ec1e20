// The folder lock: on Windows a lock file no other run may open; on Linux flock on the folder,
// or a lock file naming its run where the file system has no locks.

#include "util/FolderLock.h"

#include "util/Path.h"
#include "util/Platform.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace k802 {

namespace {

#ifndef _WIN32
// The run that made a lock file: its process, when that process started (so that a process
// that got the same number later is not taken for it) and its machine.
struct TLockHolder {
    long pid = 0;
    unsigned long long started = 0; // in clock ticks after boot; 0 when not known
    std::string host;

    static const TLockHolder& This() {
        static const TLockHolder self = [] {
            TLockHolder h;
            h.pid = static_cast<long>(getpid());
            h.started = StartTime(h.pid).value_or(0);
            char host[256] = {};
            if (gethostname(host, sizeof host - 1) == 0) h.host = host;
            if (h.host.empty()) h.host = "-";
            return h;
        }();
        return self;
    }

    // Whether the process still runs: not when there is no such process, when it has ended
    // and only waits for its parent, or when the number now belongs to a later process.
    bool Alive() const {
        if (pid <= 0) return false;
        if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return false;
        char state = 0;
        const std::optional<unsigned long long> now = StartTime(pid, &state);
        if (!now) return true; // no /proc to ask: the process exists
        return state != 'Z' && state != 'X' && (started == 0 || *now == started);
    }

    // The start time from /proc/<pid>/stat, and the process's state.
    static std::optional<unsigned long long> StartTime(long pid, char* state = nullptr) {
        const std::string file = "/proc/" + std::to_string(pid) + "/stat";
        const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return std::nullopt;
        char buffer[1024];
        const ssize_t n = read(fd, buffer, sizeof buffer - 1);
        close(fd);
        if (n <= 0) return std::nullopt;
        buffer[n] = '\0';
        // The name in parentheses may hold anything; the fields follow the last ')'. The state
        // is the third field, the start time the twenty-second.
        const char* p = std::strrchr(buffer, ')');
        if (p == nullptr) return std::nullopt;
        ++p;
        for (int field = 3; field < 22; ++field) {
            while (*p == ' ') ++p;
            if (*p == '\0') return std::nullopt;
            if (field == 3 && state != nullptr) *state = *p;
            while (*p != ' ' && *p != '\0') ++p;
        }
        char* end = nullptr;
        const unsigned long long started = std::strtoull(p, &end, 10);
        if (end == p) return std::nullopt;
        return started;
    }
};

std::string LockFileText(const TLockHolder& h) {
    return std::to_string(h.pid) + " " + std::to_string(h.started) + " " + h.host + "\n";
}

// The holder a lock file's text names; nothing for a text that is empty or cut short.
std::optional<TLockHolder> ParseLockFile(const std::string& text) {
    if (text.empty() || text.back() != '\n') return std::nullopt;
    TLockHolder h;
    char host[256] = {};
    if (std::sscanf(text.c_str(), "%ld %llu %255s", &h.pid, &h.started, host) != 3)
        return std::nullopt;
    h.host = host;
    return h;
}

// The lock file's text (its first bytes, all a whole one has) and which file it was. A link or a
// folder under its name is no lock file any run made (runs make it with O_EXCL, which never
// follows a link): false, with errno ELOOP or EISDIR, so that the folder counts as one that
// cannot be locked rather than as one a run is holding.
bool ReadLockFile(const std::string& name, struct stat& st, std::string& text) {
    const int fd = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[512];
    ssize_t n = -1;
    if (fstat(fd, &st) == 0) {
        if (S_ISREG(st.st_mode))
            n = read(fd, buffer, sizeof buffer);
        else
            errno = EISDIR;
    }
    const int error = errno;
    close(fd);
    errno = error;
    if (n < 0) return false;
    text.assign(buffer, static_cast<std::size_t>(n));
    return true;
}
#endif

} // namespace

TFolderLock::TResult TFolderLock::Take(const std::u16string& folder) {
    Release();
#ifdef _WIN32
    // A lock file that nobody may open while a run holds it, and that the system removes when
    // the run's handle goes, whatever ends the run.
    const std::u16string name = WithSeparator(folder) + u"k802.lock";
    // A folder or a link under its name is no lock file a run made: opened, the link would lead
    // elsewhere and be removed on close. The folder cannot be locked.
    const DWORD attributes = GetFileAttributesW(Wide(name));
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
        return TResult::Unavailable;
    for (int attempt = 0;; ++attempt) {
        HANDLE h = CreateFileW(Wide(name), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            h_ = h;
            return TResult::Held;
        }
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION) return TResult::Busy;
        // A lock file that its last holder is just giving up refuses access for a moment.
        if (error != ERROR_ACCESS_DENIED || attempt == 20) return TResult::Unavailable;
        Sleep(10);
    }
#else
    // The folder itself is locked: nothing is left in it, and flock goes with the process.
    const std::string name = folder.empty() ? std::string(".") : NativePath(folder);
    const int fd = open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return TResult::Held;
        }
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) return TResult::Busy;
    }
    // Whatever kept flock from us but another holder (a file system without locks, an I/O
    // error, a folder we may write but not list), a run that went on unlocked could lose a
    // second run's conversion: the lock file stands in. It can be made wherever the command file
    // can, so where it cannot, the run could not have written anyway.
    return TakeLockFile(name);
#endif
}

#ifndef _WIN32
TFolderLock::TResult TFolderLock::TakeLockFile(const std::string& folder) {
    const std::string name = folder + (folder.back() == '/' ? "k802.lock" : "/k802.lock");
    const std::string mine = LockFileText(TLockHolder::This());
    int unreadable = 0; // times a lock file was found without its whole text
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            if (write(fd, mine.data(), mine.size()) != static_cast<ssize_t>(mine.size())) {
                close(fd);
                unlink(name.c_str());
                return TResult::Unavailable;
            }
            fd_ = fd;
            lockFile_ = name;
            return TResult::Held;
        }
        if (errno != EEXIST) return TResult::Unavailable;

        struct stat found;
        std::string text;
        if (!ReadLockFile(name, found, text)) {
            if (errno == ENOENT) continue; // its holder just removed it
            return TResult::Unavailable;
        }
        const std::optional<TLockHolder> holder = ParseLockFile(text);
        if (!holder) {
            // Its maker writes the text at once after making it: given a second, an empty or
            // cut text was left by a run killed in between.
            if (++unreadable < 50) {
                usleep(20000);
                continue;
            }
        } else if (holder->host != TLockHolder::This().host || holder->Alive()) {
            return TResult::Busy;
        }
        unreadable = 0;

        // Moved aside under a name of this run's own, so that the one removed is certainly the
        // stale file read above and never a lock another run has made since.
        const std::string aside = name + "." + std::to_string(getpid()) + ".stale";
        if (rename(name.c_str(), aside.c_str()) != 0) {
            if (errno == ENOENT) continue;
            return TResult::Unavailable;
        }
        struct stat moved;
        if (stat(aside.c_str(), &moved) == 0 && moved.st_dev == found.st_dev &&
            moved.st_ino == found.st_ino) {
            unlink(aside.c_str());
            continue;
        }
        // A live run's lock: back in its place, where link refuses to overwrite one made since.
        if (link(aside.c_str(), name.c_str()) == 0 || errno == EEXIST)
            unlink(aside.c_str());
        else
            rename(aside.c_str(), name.c_str());
        return TResult::Busy;
    }
    return TResult::Busy;
}
#endif

void TFolderLock::Release() noexcept {
#ifdef _WIN32
    if (h_ != nullptr) CloseHandle(h_);
    h_ = nullptr;
#else
    if (!lockFile_.empty()) {
        // Removed only while it is still this run's own file.
        struct stat held, named;
        if (fstat(fd_, &held) == 0 && stat(lockFile_.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            unlink(lockFile_.c_str());
        lockFile_.clear();
    }
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
#endif
}

bool TFolderLock::Held() const {
#ifdef _WIN32
    return h_ != nullptr;
#else
    return fd_ >= 0;
#endif
}

} // namespace k802
