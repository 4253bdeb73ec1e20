// The beginning of a text file, for a file of which only the first few lines matter: whatever
// follows them, reading it costs no more than the bound.
#pragma once

#include "util/TextFile.h"

#include <cstddef>
#include <string>

namespace k802 {

// Reads no more than the first maxBytes bytes of the file and decodes them by the rules of
// LoadTextLines (signature, line breaks, a NUL ends the text). A line that the bound cuts short
// is left out, so that no line is ever taken in part: the lines are those that end within the
// bound. A missing or unreadable file gives a result other than Read and no lines, as
// LoadTextLines does.
TTextLoad LoadTextHead(const std::u16string& fileName, std::size_t maxBytes);

} // namespace k802
