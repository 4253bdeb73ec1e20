// The few calls that differ between Windows and Linux, behind plain functions: the executable's
// path, file names, files existing and removed, and the Escape key.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace k802 {

// Full path of the running executable ("" if it cannot be found).
std::u16string ExePath();
// Folder of the running executable with its trailing separator ("" if it cannot be found).
std::u16string ExeFolder();
// The folder of the path a program was started by (argv0, its argv[0]), with its trailing
// separator: the link's folder when it was started through a symbolic link, which is where a user
// who made the link keeps the tool's files. A bare name was found on the PATH, whose folders are
// searched the same way; failing all that, and always on Windows, ExeFolder.
std::u16string StartFolder(const char* argv0);

// A file name in the form the system's file API takes. On Linux a name is bytes: UTF-8 as a rule,
// but any bytes may occur, so a byte that is not part of UTF-8 travels inside the text as the
// lone surrogate U+DC80 + byte (as PathText makes it) and comes back out as that byte. On Windows
// the wide API takes the UTF-16 text as it is.
// These and ExistsFile throw std::bad_alloc when memory runs out: an answer made up without the
// name ("there is no such file") would be taken for the truth.
std::string NativePath(const std::u16string& name);
// The text of a name the system gave as bytes (Linux): UTF-8 decoded, each byte that is not part
// of UTF-8 kept as U+DC80 + byte, so that NativePath gives back exactly the same bytes.
std::u16string PathText(const std::string& bytes);

// False for a name that no file can have: the empty name, one holding a NUL (the system would
// cut it short and reach another file) and, off Windows, one with a lone surrogate other than a
// kept byte, which has no byte form.
bool UsableFileName(const std::u16string& name);

// A regular file (a link counts when its target is one); false for the empty name.
bool ExistsFile(const std::u16string& name);
// Deletes the file; false for the empty name or when it could not be deleted. Never throws.
bool RemoveFile(const std::u16string& name);

// Hands the memory the program has freed back to the system where the allocator keeps it for
// later use (glibc keeps what threads freed in their own arenas); elsewhere it does nothing. For a
// step that freed much of what it held for a while, before a step that will need more.
void ReturnFreedMemory() noexcept;

// Asks the system to back the whole 2 MB pages inside [data, data + bytes) with large pages where
// it can (Linux's transparent huge pages), so that an array filled from start to end takes one
// page fault per 2 MB rather than one per 4 KB; elsewhere it does nothing. Memory is still taken
// only as it is written.
void AdviseLargePages(const void* data, std::size_t bytes) noexcept;

// Hands back to the system the whole pages inside [from, to), memory allocated but holding no
// object (a vector's room past its end), so that what was written there ahead of need stops
// counting; the pages read as zeros when written again. Elsewhere than Linux it does nothing.
void ReleaseUnusedPages(const void* from, const void* to) noexcept;

// The Escape key held down right now, read from the keyboard state, not from a message queue.
bool EscapePressed();
// Where EscapePressed reads the key from: a window front end without a Windows keyboard state
// installs its own source, a test one that answers true, the headless converter one that never
// does. While a source is installed it is asked instead of the keyboard; an empty function
// removes it.
void SetEscapeSource(std::function<bool()> source);

#ifdef _WIN32
// The one cast between the project's UTF-16 text and the wide-character API.
inline const wchar_t* Wide(const char16_t* text) {
    return reinterpret_cast<const wchar_t*>(text);
}
inline const wchar_t* Wide(const std::u16string& text) {
    return Wide(text.c_str());
}
#endif

} // namespace k802
