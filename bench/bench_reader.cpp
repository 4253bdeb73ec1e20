// Loading a generated exchange file of a million entities (CP932, as Jw_cad writes it), with the
// figures the reader is held to: MB/s, peak memory against the file size, and time linear in the
// file size (100k against 1M entities). Two baselines on the same file: reading its bytes, and
// decoding it into a list of lines.
//   bench_reader --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// After the table a summary gives medians and ratios. Peak memory is measured as a run of the tool
// sees it: a fresh process (this program, started again with --load-once) loads the file once,
// and its peak resident set above what it held before loading is compared with the file size.
#include "bench/gen/ExchangeGen.h"
#include "exchange/JwwGaibu.h"
#include "util/TextFile.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <string>
#include <vector>

// ---- heap accounting: every allocation of the process goes through these, so the peak of the
// bytes held while a file loads is exact (usable sizes, the allocator's rounding included).

namespace {
std::size_t gHeapNow = 0, gHeapPeak = 0;

void* Allocate(std::size_t n) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (!p) throw std::bad_alloc();
    gHeapNow += malloc_usable_size(p);
    gHeapPeak = std::max(gHeapPeak, gHeapNow);
    return p;
}
void Release(void* p) noexcept {
    if (!p) return;
    gHeapNow -= malloc_usable_size(p);
    std::free(p);
}
} // namespace

void* operator new(std::size_t n) {
    return Allocate(n);
}
void* operator new[](std::size_t n) {
    return Allocate(n);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}

namespace {

using namespace k802;

// One generated file per entity count, written once to the temporary folder and removed at exit.
struct TInput {
    std::string path;
    std::u16string name;
    std::size_t bytes = 0;
};

const TInput& Input(int entities) {
    static std::map<int, TInput> inputs;
    static const struct TCleanup {
        ~TCleanup() {
            for (auto& [n, in] : inputs) std::remove(in.path.c_str());
        }
    } cleanup;
    TInput& in = inputs[entities];
    if (in.path.empty()) {
        TExchangeGenOptions options;
        options.entities = entities;
        options.points = entities / 10;
        options.markers = entities / 10;
        options.allKinds = true; // the reader reads every kind
        const std::string bytes = GenerateExchange(options);
        in.path = (std::filesystem::temp_directory_path() /
                   ("k802-bench-reader-" + std::to_string(entities) + ".txt"))
                      .string();
        std::ofstream(in.path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        in.name = Utf8ToText(in.path);
        in.bytes = bytes.size();
    }
    return in;
}

void BM_ReadBytes(benchmark::State& state) {
    const TInput& in = Input(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::ifstream file(in.path, std::ios::binary);
        std::string bytes(in.bytes, '\0');
        file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.bytes));
}

void BM_DecodeLines(benchmark::State& state) {
    const TInput& in = Input(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const TTextLoad load = LoadTextLines(in.name);
        benchmark::DoNotOptimize(load.lines.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.bytes));
}

void BM_OpenTempFile(benchmark::State& state) {
    const TInput& in = Input(static_cast<int>(state.range(0)));
    std::size_t peak = 0, kept = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const std::size_t before = gHeapNow;
        gHeapPeak = gHeapNow;
        {
            TJGdata g;
            g.OpenTempFile(in.name);
            benchmark::DoNotOptimize(g.EntN);
            kept = gHeapNow - before;
            peak = gHeapPeak - before;
            state.PauseTiming(); // the store's release is not part of loading
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.bytes));
    state.counters["file_MB"] = static_cast<double>(in.bytes) / 1e6;
    state.counters["peak/file"] = static_cast<double>(peak) / static_cast<double>(in.bytes);
    state.counters["store/file"] = static_cast<double>(kept) / static_cast<double>(in.bytes);
}

constexpr int kSmall = 100'000;
constexpr int kLarge = 1'000'000;

BENCHMARK(BM_ReadBytes)->Arg(kLarge)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeLines)->Arg(kLarge)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenTempFile)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the real and the CPU time of each run (the median where there are repetitions) for the
// summary. On a machine shared with other work the CPU time is the steadier of the two.
class TSummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            const bool median = run.aggregate_name == "median";
            if ((run.run_type == Run::RT_Iteration && !times_.count(name)) || median)
                times_[name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double Time(const std::string& name) const {
        const auto it = times_.find(name);
        return it == times_.end() ? 0 : it->second.first;
    }
    double CpuTime(const std::string& name) const {
        const auto it = times_.find(name);
        return it == times_.end() ? 0 : it->second.second;
    }

private:
    std::map<std::string, std::pair<double, double>> times_;
};

// ---- a fresh process's single load

double Milliseconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

// The child's side: loads the file once and prints wall time, CPU time (user, system), the peak
// resident set before and after loading (kB) and the number of entities.
int LoadOnce(const char* path) {
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    std::size_t entities = 0;
    {
        TJGdata g;
        const std::string name(path);
        g.OpenTempFile(Utf8ToText(name));
        entities = static_cast<std::size_t>(g.EntN);
        const auto end = std::chrono::steady_clock::now();
        getrusage(RUSAGE_SELF, &after);
        std::printf("%.3f %.3f %.3f %ld %ld %zu\n",
                    std::chrono::duration<double, std::milli>(end - start).count(),
                    Milliseconds(after.ru_utime) - Milliseconds(before.ru_utime),
                    Milliseconds(after.ru_stime) - Milliseconds(before.ru_stime), before.ru_maxrss,
                    after.ru_maxrss, entities);
    }
    return 0;
}

struct TFreshLoad {
    double wallMs = 0, userMs = 0, sysMs = 0;
    long baselineKb = 0, peakKb = 0;
};

// The parent's side: the median (by wall time) of `runs` fresh processes loading the input.
bool FreshLoad(const std::string& self, const TInput& in, int runs, TFreshLoad& median) {
    std::vector<TFreshLoad> loads;
    for (int i = 0; i < runs; ++i) {
        const std::string command = "'" + self + "' --load-once '" + in.path + "'";
        std::FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return false;
        TFreshLoad load;
        std::size_t entities = 0;
        const int got = std::fscanf(pipe, "%lf %lf %lf %ld %ld %zu", &load.wallMs, &load.userMs,
                                    &load.sysMs, &load.baselineKb, &load.peakKb, &entities);
        if (pclose(pipe) != 0 || got != 6) return false;
        loads.push_back(load);
    }
    std::sort(loads.begin(), loads.end(),
              [](const TFreshLoad& a, const TFreshLoad& b) { return a.wallMs < b.wallMs; });
    median = loads[loads.size() / 2];
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--load-once") return LoadOnce(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TSummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const std::string large = std::to_string(kLarge), small = std::to_string(kSmall);
    const std::string loadName = "BM_OpenTempFile/" + large + "/real_time";
    const std::string loadSmallName = "BM_OpenTempFile/" + small + "/real_time";
    const double load = reporter.Time(loadName), loadCpu = reporter.CpuTime(loadName);
    const double loadSmall = reporter.Time(loadSmallName);
    const double loadSmallCpu = reporter.CpuTime(loadSmallName);
    const double read = reporter.Time("BM_ReadBytes/" + large + "/real_time");
    const double decode = reporter.Time("BM_DecodeLines/" + large + "/real_time");
    const double mb = static_cast<double>(Input(kLarge).bytes) / 1e6;
    const double mbSmall = static_cast<double>(Input(kSmall).bytes) / 1e6;
    std::printf("\nsummary: a CP932 file of %d entities, %.1f MB (%d entities: %.2f MB)\n", kLarge,
                mb, kSmall, mbSmall);
    if (load > 0) {
        std::printf("  in this process, medians:\n");
        std::printf("    OpenTempFile   real %6.0f ms = %5.1f MB/s; CPU %6.0f ms = %5.1f MB/s   "
                    "(target >= 50 MB/s)\n",
                    load, mb / (load / 1e3), loadCpu, mb / (loadCpu / 1e3));
        if (read > 0)
            std::printf("    reading the bytes  real %6.0f ms (the load takes %.2f x that)\n", read,
                        load / read);
        if (decode > 0)
            std::printf("    decoding as lines  real %6.0f ms (the load takes %.2f x that)\n",
                        decode, load / decode);
    }
    if (load > 0 && loadSmall > 0) {
        std::printf("  linearity, %d / %d entities: %.2f x the bytes in %.2f x the real time, "
                    "%.2f x the CPU time\n",
                    kLarge, kSmall, mb / mbSmall, load / loadSmall, loadCpu / loadSmallCpu);
        std::printf("    time per byte %.2f x (real), %.2f x (CPU)   (1.00 is linear)\n",
                    (load / mb) / (loadSmall / mbSmall), (loadCpu / mb) / (loadSmallCpu / mbSmall));
    }

    // Fresh processes, one load each: what a run of the tool costs, page faults and all.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    for (const int entities : {kSmall, kLarge}) {
        TFreshLoad fresh;
        const TInput& in = Input(entities);
        const double fileMb = static_cast<double>(in.bytes) / 1e6;
        if (!FreshLoad(self, in, 3, fresh)) {
            std::printf("  fresh process, %d entities: could not run %s --load-once\n", entities,
                        self.c_str());
            continue;
        }
        const double cpu = fresh.userMs + fresh.sysMs;
        const double peakMb = static_cast<double>(fresh.peakKb - fresh.baselineKb) * 1024 / 1e6;
        std::printf("  fresh process, %d entities, median of 3 (by wall time):\n", entities);
        std::printf("    load %.0f ms wall = %.1f MB/s; CPU %.0f ms (user %.0f, system %.0f) = "
                    "%.1f MB/s\n",
                    fresh.wallMs, fileMb / (fresh.wallMs / 1e3), cpu, fresh.userMs, fresh.sysMs,
                    fileMb / (cpu / 1e3));
        std::printf("    peak RSS %.1f MB above the %.1f MB before loading = %.2f x the file   "
                    "(target <= 4 x)\n",
                    peakMb, static_cast<double>(fresh.baselineKb) * 1024 / 1e6, peakMb / fileMb);
    }
    benchmark::Shutdown();
    return 0;
}
