// The few calls that differ between Windows and Linux, behind plain functions.
#pragma once

#include <functional>
#include <string>

namespace k802 {

// Full path of the running executable ("" if it cannot be found).
std::u16string ExePath();
// Folder of the running executable with its trailing separator ("" if it cannot be found).
std::u16string ExeFolder();

// A file name as UTF-8 bytes, the form the Linux file API takes (a lone surrogate becomes
// U+FFFD). On Windows the wide API takes the UTF-16 text as it is.
std::string NativePath(const std::u16string& name);

// False for a name that no file can have: the empty name, one holding a NUL (the system would
// cut it short and reach another file) and, off Windows, one with a lone surrogate, which has no
// UTF-8 form.
bool UsableFileName(const std::u16string& name);

// Where EscapePressed reads the key from: a window front end without a Windows keyboard state
// installs its own source, a test one that answers true. While a source is installed it is asked
// instead of the keyboard; an empty function removes it.
void SetEscapeSource(std::function<bool()> source);

} // namespace k802
