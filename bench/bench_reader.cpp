// Loading a generated exchange file of a million entities (CP932, as Jw_cad writes it): MB/s,
// peak memory against the file size, and time per byte at 100k and 1M entities, beside two
// baselines on the same file: reading its bytes, and decoding it into a list of lines.
//   bench_reader --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// A summary of ratios (medians when repeated) follows the table.
#include "bench/gen/ExchangeGen.h"
#include "exchange/JwwGaibu.h"
#include "util/TextFile.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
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

// Keeps the real time of each run (the median where there are repetitions) for the summary.
class TSummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration && !times_.count(run.run_name.str()))
                times_[run.run_name.str()] = run.GetAdjustedRealTime();
            else if (median)
                times_[run.run_name.str()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double Time(const std::string& name) const {
        const auto it = times_.find(name);
        return it == times_.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TSummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const std::string large = std::to_string(kLarge), small = std::to_string(kSmall);
    const double load = reporter.Time("BM_OpenTempFile/" + large + "/real_time");
    const double loadSmall = reporter.Time("BM_OpenTempFile/" + small + "/real_time");
    const double read = reporter.Time("BM_ReadBytes/" + large + "/real_time");
    const double decode = reporter.Time("BM_DecodeLines/" + large + "/real_time");
    if (load > 0) {
        const double mb = static_cast<double>(Input(kLarge).bytes) / 1e6;
        std::printf("\nsummary (1M entities, %.1f MB):\n", mb);
        std::printf("  OpenTempFile          %8.1f MB/s\n", mb / (load / 1e3));
        if (read > 0) std::printf("  / reading the bytes   %8.2f x the time\n", load / read);
        if (decode > 0) std::printf("  / decoding as lines   %8.2f x the time\n", load / decode);
        if (loadSmall > 0) {
            const double perByteLarge = load / static_cast<double>(Input(kLarge).bytes);
            const double perByteSmall = loadSmall / static_cast<double>(Input(kSmall).bytes);
            std::printf("  time per byte, 1M / 100k: %.2f (1.00 is linear)\n",
                        perByteLarge / perByteSmall);
        }
    }
    benchmark::Shutdown();
    return 0;
}
