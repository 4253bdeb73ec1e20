// How many threads a call may share its work among.

#include "util/WorkLine.h"

#include <algorithm>
#include <bit>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

namespace k802 {

int WorkThreads() {
    // The processors the machine has are not all this process's to use: taskset, a container's
    // cpuset or a job object may hold it to fewer, and more threads than that only take turns.
    int usable = 0;
#ifdef _WIN32
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
        usable = std::popcount(static_cast<unsigned long long>(process));
#else
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) usable = CPU_COUNT(&set);
#endif
    if (usable <= 0) usable = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(usable, 1, kMaxWorkThreads);
}

} // namespace k802
