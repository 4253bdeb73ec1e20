// A library preloaded into k802-batch by the fault tests (LD_PRELOAD): it makes one kind of file
// call fail from its n-th use on, as a full disk, a failing drive or a network share would.
//   K802_FAULT=CALL:N:ERRNO   CALL is read, write, fsync, close, rename or flock
// read counts reads of regular files open for reading; write, fsync and close count those calls
// on regular files open for writing (the new command file); rename and flock count every such
// call. The n-th such call and every later one fail with ERRNO and do nothing; ERRNO 0 makes a
// read or write return 0 instead, taking no bytes.
//   K802_READ_TOTAL=FILE   when the program ends, FILE is given the number of bytes it read from
// regular files open for reading, as decimal digits: what reading its files cost it.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct TFault {
    char call[16] = {};
    long from = 0; // 0: no fault
    int error = 0;
    long seen = 0;
};

TFault& Fault() {
    static TFault fault = [] {
        TFault f;
        const char* cue = std::getenv("K802_FAULT");
        if (cue == nullptr) return f;
        char call[16] = {};
        long from = 0;
        int error = 0;
        if (std::sscanf(cue, "%15[a-z]:%ld:%d", call, &from, &error) == 3) {
            std::memcpy(f.call, call, sizeof call);
            f.from = from;
            f.error = error;
        }
        return f;
    }();
    return fault;
}

// Whether fd is a regular file open in the mode that the call counts.
bool Counts(int fd, bool writing) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const int mode = fcntl(fd, F_GETFL) & O_ACCMODE;
    return writing ? mode != O_RDONLY : mode == O_RDONLY;
}

// True when this use of call is to fail; sets errno.
bool Fails(const char* call, bool counted) {
    TFault& f = Fault();
    if (f.from == 0 || !counted || std::strcmp(f.call, call) != 0) return false;
    if (++f.seen < f.from) return false;
    errno = f.error;
    return true;
}

template <class F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The bytes read, written to the cue's file when the library is unloaded at the program's end.
struct TReadTotal {
    unsigned long long bytes = 0;
    ~TReadTotal() {
        const char* file = std::getenv("K802_READ_TOTAL");
        if (file == nullptr) return;
        const int fd = open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return;
        char digits[32];
        const int n = std::snprintf(digits, sizeof digits, "%llu", bytes);
        // Past the write and close below, which may be failing on cue.
        static const auto write = Next<ssize_t (*)(int, const void*, size_t)>("write");
        static const auto close = Next<int (*)(int)>("close");
        if (write(fd, digits, static_cast<size_t>(n)) != n) std::abort();
        close(fd);
    }
} readTotal;

} // namespace

extern "C" {

ssize_t read(int fd, void* buf, size_t n) {
    static const auto next = Next<ssize_t (*)(int, void*, size_t)>("read");
    const bool counted = Counts(fd, false);
    if (Fails("read", counted)) return errno == 0 ? 0 : -1;
    const ssize_t got = next(fd, buf, n);
    if (counted && got > 0) readTotal.bytes += static_cast<unsigned long long>(got);
    return got;
}

ssize_t write(int fd, const void* buf, size_t n) {
    static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
    if (Fails("write", Counts(fd, true))) return errno == 0 ? 0 : -1;
    return next(fd, buf, n);
}

int fsync(int fd) {
    static const auto next = Next<int (*)(int)>("fsync");
    if (Fails("fsync", Counts(fd, true))) return -1;
    return next(fd);
}

int close(int fd) {
    static const auto next = Next<int (*)(int)>("close");
    // A close that fails still releases the descriptor, as the kernel's does.
    const bool fail = Fails("close", Counts(fd, true));
    const int result = next(fd);
    if (fail) {
        errno = Fault().error;
        return -1;
    }
    return result;
}

int rename(const char* from, const char* to) {
    static const auto next = Next<int (*)(const char*, const char*)>("rename");
    if (Fails("rename", true)) return -1;
    return next(from, to);
}

int flock(int fd, int operation) {
    static const auto next = Next<int (*)(int, int)>("flock");
    if (Fails("flock", true)) return -1;
    return next(fd, operation);
}

} // extern "C"
