// The Escape key as a test wants it: a source installed for as long as the guard lives, removed
// when it goes, so that a failed assertion or an early return cannot leave Escape held for the
// tests that run after it.
#pragma once

#include "util/Platform.h"

#include <functional>
#include <utility>

namespace k802::test {

class TEscapeSource {
public:
    explicit TEscapeSource(std::function<bool()> source = {}) { Install(std::move(source)); }
    ~TEscapeSource() { SetEscapeSource({}); }
    TEscapeSource(const TEscapeSource&) = delete;
    TEscapeSource& operator=(const TEscapeSource&) = delete;

    // Replaces the source while the guard lives; an empty function reads the keyboard again.
    void Install(std::function<bool()> source) { SetEscapeSource(std::move(source)); }
};

} // namespace k802::test
