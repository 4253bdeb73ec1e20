// The messages of a program run from a command line, written as that system's console programs
// write theirs.
#pragma once

#include <cstdio>
#include <string>

namespace k802 {

// Writes the line and a line break to the stream (stdout, stderr or an open file), then flushes
// it. On Windows a console takes the text as UTF-16 (WriteConsoleW), so that the console's code
// page, which belongs to the user's session, is never changed; a file or a pipe takes the bytes of
// the ANSI code page (CP_ACP), which is what the tools that read a console program's output there
// expect, with "?" for a character the code page cannot hold. Off Windows the bytes NativePath
// gives: UTF-8, and the bytes of a file name that are not UTF-8 as those bytes, so that a name
// printed is the name on the disk. What cannot be written is lost, unreported.
void PrintLine(std::FILE* stream, const std::u16string& line);

} // namespace k802
