// The lock that keeps a second run of the tool off a folder while this one may rewrite files in
// it.
#pragma once

#include <string>

namespace k802 {

// Keeps a second run off a folder while this one may rewrite files in it: taken before the
// exchange file is read, held until the run has written what it writes. The lock belongs to the
// process and goes with it however the process ends, so a killed run never leaves the folder
// locked.
// On Linux the folder is locked with flock. Wherever that cannot be had for any reason but
// another holder (a file system without locks, as some network shares; an I/O error; a folder
// that may be written but not opened for reading), the lock is a file, k802.lock, made only if
// there is none and naming the run that made it: a run killed before it could remove it leaves
// it behind, and the next run on the same machine sees that its maker is gone and takes the
// folder over. One made on another machine cannot be checked and keeps the folder busy until it
// is removed. On Windows the lock is always that file, opened with no sharing and removed when
// its handle goes.
// A folder where neither can be had is never worked in unlocked: Unavailable. The lock file can
// be made wherever the command file could be, so this refuses only where a run could not have
// written anyway (a folder that is missing or read-only), or where something else stands under
// the lock file's name (a folder, a link, a file this run may not read).
class TFolderLock {
public:
    enum class TResult {
        Held,        // this run has the folder to itself
        Busy,        // another run holds it
        Unavailable, // neither flock nor the lock file k802.lock can be had; not held
    };

    TFolderLock() = default;
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;
    ~TFolderLock() { Release(); }

    // folder: with or without its trailing separator; empty for the current folder.
    TResult Take(const std::u16string& folder);
    void Release() noexcept;
    bool Held() const;

private:
#ifdef _WIN32
    void* h_ = nullptr;
#else
    TResult TakeLockFile(const std::string& folder);

    int fd_ = -1;
    std::string lockFile_; // the lock file's name while the lock is one, else empty
#endif
};

} // namespace k802
