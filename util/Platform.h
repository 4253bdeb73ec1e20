// The few calls that differ between Windows and Linux, behind plain functions.
#pragma once

#include <functional>
#include <string>

namespace k802 {

// Full path of the running executable ("" if it cannot be found).
std::u16string ExePath();
// Folder of the running executable with its trailing separator.
std::u16string ExeFolder();

// A file name as the platform's file API takes it: UTF-8 bytes on Linux. (On Windows the wide
// API takes the UTF-16 text as it is.)
std::string NativePath(const std::u16string& name);

// Where EscapePressed reads the key from when no Windows keyboard state is there: a window front
// end installs its own source, a test one that answers true. An empty function means "not held".
void SetEscapeSource(std::function<bool()> source);

} // namespace k802
