// The tokens of a line of the exchange file, as the record rules read them: the split of one line
// into blank-separated tokens, with the quote and equals-sign rules.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace k802 {

constexpr int TempTokenSlots = 400;

// The tokens of one line, of text (Unit char16_t) or of ASCII bytes (Unit char). A token is a view
// into the line itself, or, when a character inside it was dropped (a control character, the
// first double quote), into scratch, which holds such tokens end to end. The views last until the
// line or the next split changes.
template <class Unit>
struct TTokensOf {
    std::array<std::basic_string_view<Unit>, TempTokenSlots> slot;
    int n = 0; // token count of the last line split; 0 when that line is to be ignored
    std::basic_string<Unit> scratch;
};
using TTempTokens = TTokensOf<char16_t>;

// Splits line into tokens. Blanks and tabs separate tokens until the first double quote (dropped)
// or the first equals sign (kept), after which the rest of the line, blanks included, stays in the
// current token; control characters are dropped. A blank or tab after the last token leaves an
// empty last token, which counts. A line of more than 400 tokens keeps its first 400 and loses the
// rest. Slots from n on are empty afterwards.
void SplitTokens(std::u16string_view line, TTempTokens& tokens);
// The same for a line of ASCII bytes.
void SplitTokens(std::string_view line, TTokensOf<char>& tokens);

} // namespace k802
