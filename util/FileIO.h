// Files as the tool reads and writes them: a file read block by block, and a file replaced in one
// step. The host carries out whatever it finds under JWC_TEMP.TXT, so no file is ever rewritten
// in place: the new content goes to a file of its own beside the old one, and only once it is
// complete and on the disk does one rename put it in the old one's place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace k802 {

enum class TFileStatus {
    Ok,
    NotFound, // no file of that name (or its folder is missing)
    Failed,   // any other reason: no permission, a folder, a read error
};

// A file open for reading; closed when it goes out of scope.
class TInFile {
public:
    TInFile() = default;
    TInFile(const TInFile&) = delete;
    TInFile& operator=(const TInFile&) = delete;
    ~TInFile();

    TFileStatus Open(const std::u16string& fileName);
    std::uint64_t Size() const { return size_; } // 0 when unknown or empty
    // Fills buffer with n bytes unless the file ends first; the number of bytes read, or -1 for
    // a read error.
    std::ptrdiff_t Read(unsigned char* buffer, std::size_t n);
    // Whether the bytes read are the file as it stood, whole: it was, when opened, and still is
    // as long as the bytes read from it, its modification time is still the one it had when
    // opened, and its name still names the file that was opened. Another program that shortened
    // or lengthened it meanwhile, rewrote it in place at the same length, or put another file in
    // its place makes what was read a part of no whole. True for what has no length to compare
    // (a pipe, a device).
    bool WholeAt(std::uint64_t bytesRead) const;

private:
    // What tells one state of a file from another: which file it is, its length and when it
    // was last written, to the nanosecond where the system keeps that.
    struct TFileState {
        std::uint64_t device = 0, file = 0; // Windows: the volume's serial number and file ID
        std::uint64_t size = 0;
        std::int64_t modified = 0, modifiedNs = 0; // Windows: 100 ns units, in modified only
        bool operator==(const TFileState&) const = default;
    };
    bool StateNow(TFileState& state) const;

#ifdef _WIN32
    void* h_ = nullptr;
    std::u16string name_;
#else
    int fd_ = -1;
    std::string name_; // the name as the system takes it, to see it still names this file
#endif
    std::uint64_t size_ = 0;
    bool sized_ = false; // a regular file, whose length means something
    TFileState opened_;  // the file as it was when opened
};

// The new content of a file. Open creates a file of its own beside the target, under a name no
// other run uses; Commit puts it in the target's place. Until then the target stays exactly as it
// was, and a replacement that is given up (any failure, or going out of scope uncommitted) is
// removed again.
class TReplacement {
public:
    TReplacement() = default;
    TReplacement(const TReplacement&) = delete;
    TReplacement& operator=(const TReplacement&) = delete;
    ~TReplacement();

    bool Open(const std::u16string& target);
    bool Write(const char* bytes, std::size_t n);
    // Drops what was written so far: the new file is empty again.
    bool Rewind();
    // Flushes the new file to the disk and renames it over the target in one step. False when a
    // step failed, the write before it included; the target is then as it was. A target that
    // may not be written (read-only) is not replaced.
    bool Commit();

private:
    void Discard() noexcept;

    std::u16string target_, temp_;
#ifdef _WIN32
    void* h_ = nullptr;
#else
    int fd_ = -1;
    std::string tempPath_; // temp_ as the system names it, made once: giving up must not allocate
    // Bytes written, and how many of them are on their way to the disk already.
    std::uint64_t written_ = 0, sent_ = 0;
#endif
    bool failed_ = false;
};

// Removes what replacements of target left beside it when their run was killed or lost power
// before it could give them up. Only for a run that holds the folder's lock (TFolderLock), so
// that no live run is still writing one of them.
void RemoveStaleReplacements(const std::u16string& target);

} // namespace k802
