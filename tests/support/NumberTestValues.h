// What the tests of reading and of writing numbers share: the largest double, a double read from
// text by the standard library, and how many random values a property test checks.
#pragma once

#include <charconv>
#include <limits>
#include <string_view>

namespace k802::test {

inline constexpr double kMax = std::numeric_limits<double>::max();

// The double nearest the text, as from_chars reads it; 0 for a text it does not take.
inline double FromChars(std::string_view text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The sanitizer build runs some ten times slower per value: its property tests check a sample.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

inline constexpr int kPropertyRuns = kSanitized ? 60000 : 300000;

} // namespace k802::test
