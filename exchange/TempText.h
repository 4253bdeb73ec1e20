// A line of the exchange file split into tokens, as OpenTempFile splits each line it reads;
// exposed on its own for the tests.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace k802 {

constexpr int TempTokenSlots = 400;

// The token slots of one line, reused from line to line so that a whole file costs no allocation
// per line once the slots have grown to the longest tokens.
struct TTempTokens {
    std::array<std::u16string, TempTokenSlots> slot;
    int n = 0; // token count of the last line split; 0 when that line is to be ignored
};

// Splits line into tokens. Blanks and tabs separate tokens until the first double quote (dropped)
// or the first equals sign (kept), after which the rest of the line, blanks included, stays in the
// current token; control characters are dropped. A blank or tab after the last token leaves an
// empty last token, which counts. A line of more than 400 tokens keeps its first 400 and loses the
// rest. Slots from n on are empty afterwards.
void SplitTokens(std::u16string_view line, TTempTokens& tokens);

} // namespace k802
