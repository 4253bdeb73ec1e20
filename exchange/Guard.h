// The out-of-memory guard of the store's operations: the only exception that can arise in them is
// running out of memory while a line is composed or stored or a record is filled, and it must not
// reach the caller, who learns of it from OutOfMemory instead.
#pragma once

#include "exchange/JwwGaibu.h"

namespace k802 {

// Runs body; true when it ran through, false (with OutOfMemory set) when it threw.
template <class Body>
bool Guarded(TJGdata& jg, Body&& body) noexcept {
    try {
        body();
        return true;
    } catch (...) {
        jg.OutOfMemory = true;
        return false;
    }
}

} // namespace k802
