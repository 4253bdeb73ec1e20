// UTF-16 text in failure messages. GoogleTest prints a std::u16string code unit by code unit, as
// escapes, which makes Japanese unreadable; tests stream Utf8(text) instead. Free of GoogleTest,
// so that the fuzz targets share it through RoundTrip.h.
#pragma once

#include "util/Unicode.h"

#include <string>
#include <string_view>

namespace k802::test {

inline std::string Utf8(std::u16string_view text) {
    return TextToUtf8(text);
}

} // namespace k802::test
