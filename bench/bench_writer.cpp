// Writing a store back as a command file: a million mixed entities re-emitted (S_EntAll) and saved
// (SaveTempFile), in MB of command file per second, beside a baseline that writes the same bytes
// with one fwrite; and S_EntAllp on 10k and 100k curves of five lines, whose time must grow
// tenfold, not a hundredfold.
//   bench_writer --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "exchange/JwwGaibu.h"
#include "util/MyFunc.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <time.h>

namespace {

using namespace k802;

constexpr int kEntities = 1'000'000;

const std::string& OutFile() {
    static const std::string name =
        (std::filesystem::temp_directory_path() / "k802_bench_writer.txt").string();
    return name;
}

// A floor plan's worth of entities through the appenders, with a fixed seed: mostly lines, then
// circles, arcs, texts, dimensions, points, markers and solids, the attributes changing every
// few entities as they do between the layers of a drawing. Half of the coordinates have three
// decimals, half the full fifteen digits.
TJGdata& MixedStore() {
    static TJGdata* store = [] {
        auto* g = new TJGdata;
        std::mt19937_64 rng(802);
        std::uniform_real_distribution<double> coord(-5000.0, 5000.0);
        std::uniform_int_distribution<int> pick(0, 99);
        auto c = [&] {
            const double v = coord(rng);
            return pick(rng) < 50 ? std::round(v * 1000.0) / 1000.0 : v;
        };
        const std::u16string texts[] = {u"居間", u"寝室 2", u"W=1800", u"玄関ホール", u"A-1"};
        g->WidF = true;
        for (int i = 0; i < kEntities; ++i) {
            if (i % 8 == 0) {
                g->A_LGrp(pick(rng) % 4);
                g->A_Lay(pick(rng) % 16);
                g->A_Col(1 + pick(rng) % 9, 0);
                g->A_Ltp(1 + pick(rng) % 4, 0);
                g->A_Wid(pick(rng) % 3);
                g->A_Mjs(pick(rng) % 2 == 0 ? 0 : 3, 2.5, 2.5, 0, 2, 0);
                g->A_SCol(pick(rng) * 100000);
            }
            const int k = pick(rng);
            const double x = c(), y = c();
            if (k < 45)
                g->A_Line(x, y, c(), c());
            else if (k < 60)
                g->A_Circle(x, y, 1 + std::fabs(c()) / 10);
            else if (k < 68)
                g->A_Arc(x, y, 1 + std::fabs(c()) / 10, 0, 90, 1, 0);
            else if (k < 78)
                g->A_Text(0, x, y, 1, 0, texts[static_cast<size_t>(k % 5)]);
            else if (k < 83)
                g->A_Dim(x, y, x + 1800, y, x + 900, y + 50, 1, 0, u"");
            else if (k < 88)
                g->A_Ten(x, y);
            else if (k < 91)
                g->A_Mark(x, y, 1, 0, k % 11);
            else if (k < 95)
                g->A_Solid3(x, y, x + 10, y, x, y + 10);
            else if (k < 98)
                g->A_Solid4(x, y, x + 10, y, x + 10, y + 10, x, y + 10);
            else
                g->A_SolidC(x, y, 50, 1, 0, 0, 360, 0);
        }
        return g;
    }();
    return *store;
}

// Freeing the previous run's lines is not part of the next run, whose tool starts empty. The
// freed memory goes back to the system whatever its size, so that every run, small or large,
// takes fresh pages as the tool does; otherwise a small run reuses warm memory that a large one
// has handed back, and their ratio says more about the allocator than about the writer.
void DropLines(benchmark::State& state, TJGdata& g) {
    state.PauseTiming();
    g.StopJwwGaibu();
    malloc_trim(0);
    state.ResumeTiming();
}

void Emit(TJGdata& g) {
    g.S_Init();
    g.SendMem(u"hd");
    g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
}

double FileBytes() {
    std::error_code ec;
    return static_cast<double>(std::filesystem::file_size(OutFile(), ec));
}

double CpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

double WallNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// The whole of what the tool does after OK: re-emit, then save. range(0): 1 for UTF-8, 0 for the
// ANSI code page (the tool's case for a CP932 exchange file). Reports MB (10^6 bytes) of command
// file per second over this thread's CPU time (user and system) and over the wall clock, which
// also counts waiting for the other processes of a shared machine. Target: 50 MB/s.
void BM_EntAllAndSave(benchmark::State& state) {
    TJGdata& g = MixedStore();
    g.MojiCode = state.range(0) == 1;
    const std::u16string fn(OutFile().begin(), OutFile().end());
    double cpuNs = 0, wallNs = 0;
    for (auto _ : state) {
        DropLines(state, g);
        const double cpu = CpuNs(), wall = WallNs();
        Emit(g);
        benchmark::DoNotOptimize(g.SaveTempFile(fn));
        cpuNs += CpuNs() - cpu;
        wallNs += WallNs() - wall;
    }
    const double mb = FileBytes() / 1e6 * static_cast<double>(state.iterations());
    state.counters["MB_per_s_cpu"] = mb / (cpuNs / 1e9);
    state.counters["MB_per_s_wall"] = mb / (wallNs / 1e9);
    state.counters["file_MB"] = FileBytes() / 1e6;
    state.counters["lines"] = g.t_MemN;
}

// The two halves on their own.
void BM_EntAll(benchmark::State& state) {
    TJGdata& g = MixedStore();
    for (auto _ : state) {
        DropLines(state, g);
        Emit(g);
        benchmark::DoNotOptimize(g.t_MemN);
    }
    g.MojiCode = true;
    g.SaveTempFile(std::u16string(OutFile().begin(), OutFile().end()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileBytes()));
}

void BM_SaveTempFile(benchmark::State& state) {
    TJGdata& g = MixedStore();
    g.MojiCode = state.range(0) == 1;
    g.StopJwwGaibu();
    Emit(g);
    const std::u16string fn(OutFile().begin(), OutFile().end());
    for (auto _ : state) benchmark::DoNotOptimize(g.SaveTempFile(fn));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileBytes()));
}

// Baseline: the same command file's bytes written to the same place in one go.
void BM_WriteSameBytes(benchmark::State& state) {
    TJGdata& g = MixedStore();
    g.MojiCode = true;
    g.StopJwwGaibu();
    Emit(g);
    g.SaveTempFile(std::u16string(OutFile().begin(), OutFile().end()));
    std::string bytes;
    {
        std::ifstream in(OutFile(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (auto _ : state) {
        std::FILE* f = std::fopen(OutFile().c_str(), "wb");
        if (f == nullptr) {
            state.SkipWithError("cannot write the output file");
            break;
        }
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// range(0) curves of five lines each, the curves in store order with a circle after every
// second one, the lines of one curve sharing their attributes.
TJGdata CurveStore(int curves) {
    TJGdata g;
    std::mt19937_64 rng(802);
    std::uniform_real_distribution<double> coord(-5000.0, 5000.0);
    for (int c = 1; c <= curves; ++c) {
        g.A_Col(1 + c % 9, 0);
        double x = coord(rng), y = coord(rng);
        for (int j = 0; j < 5; ++j) {
            const double nx = x + 10, ny = y + j;
            g.A_Line(x, y, nx, ny);
            g.EntLine[static_cast<size_t>(g.EntLineN) - 1].CrvNo = c;
            x = nx;
            y = ny;
        }
        if (c % 2 == 0) g.A_Circle(x, y, 5);
    }
    return g;
}

// One re-emission of g, in nanoseconds of this thread's CPU time.
template <bool polylines>
double EmitCurves(benchmark::State& state, TJGdata& g) {
    DropLines(state, g);
    const double start = CpuNs();
    g.S_Init();
    if (polylines)
        g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    else
        g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    benchmark::DoNotOptimize(g.t_MemN);
    return CpuNs() - start;
}

// 10k and 100k curves re-emitted in the same iteration: the ratio of their times is about 10 for
// work linear in the order list (100 for one pass per curve number). S_EntAll on the same stores
// shows what the ten times larger buffer costs on its own.
template <bool polylines>
void RunCurves(benchmark::State& state) {
    TJGdata small = CurveStore(10'000), large = CurveStore(100'000);
    double smallNs = 0, largeNs = 0;
    for (auto _ : state) {
        smallNs += EmitCurves<polylines>(state, small);
        largeNs += EmitCurves<polylines>(state, large);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["ns_per_line_10k"] = smallNs / iterations / 50'000;
    state.counters["ns_per_line_100k"] = largeNs / iterations / 500'000;
    state.counters["ratio_100k_10k"] = largeNs / smallNs;
}

void BM_EntAllpCurves(benchmark::State& state) {
    RunCurves<true>(state);
}
void BM_EntAllCurves(benchmark::State& state) {
    RunCurves<false>(state);
}

BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntAllAndSave)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTempFile)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntAllpCurves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntAllCurves)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
