// Helpers of the reader's tests: a store fed line by line, as OpenTempFile feeds it from a file.
#pragma once

#include "JGAccess.h"
#include "TextPrint.h"
#include "exchange/JwwGaibu.h"
#include "util/TextFile.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace k802::test {

inline void ParseLines(TJGdata& g, std::initializer_list<std::u16string_view> lines) {
    for (std::u16string_view line : lines) TJGdataAccess::ParseTempLine(g, std::u16string(line));
}

} // namespace k802::test
