// Appending a million entities through the appenders: appends per second and memory per stored
// entity, beside a baseline that pushes the same records onto plain vectors.
//   bench_store --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "exchange/JwwGaibu.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace k802;

constexpr int kCount = 1'000'000;

// Coordinates and short texts drawn once with a fixed seed, shared by every benchmark.
struct TInput {
    std::vector<double> v; // four numbers per entity
    std::vector<std::u16string> texts;

    static const TInput& Get() {
        static const TInput input = [] {
            TInput in;
            std::mt19937_64 rng(802);
            std::uniform_real_distribution<double> coord(-1000.0, 1000.0);
            in.v.resize(static_cast<size_t>(kCount) * 4);
            for (double& x : in.v) x = coord(rng);
            in.texts.reserve(kCount);
            for (int i = 0; i < kCount; ++i)
                in.texts.push_back(u"T" + std::u16string(1, u'0' + i % 10));
            return in;
        }();
        return input;
    }
};

// Resident set in bytes, from /proc/self/status (VmRSS now, VmHWM its peak).
long StatusKb(const char* key) {
    std::ifstream f("/proc/self/status");
    std::string word;
    while (f >> word)
        if (word == key) {
            long kb = 0;
            f >> kb;
            return kb;
        }
    return 0;
}

// Makes VmHWM start again from the present resident set, so each run has its own peak.
bool ResetPeak() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
    return static_cast<bool>(f);
}

// Runs fill on a fresh store per iteration; reports appends per second and the peak growth of the
// resident set (VmHWM after minus VmRSS before) per stored entity.
template <class Fill>
void RunAppends(benchmark::State& state, Fill fill) {
    const TInput& in = TInput::Get();
    long peakKb = 0;
    for (auto _ : state) {
        // Free memory that the allocator kept from the last run would otherwise be counted in
        // the starting point and then reused unseen.
        malloc_trim(0);
        const bool reset = ResetPeak();
        const long beforeKb = StatusKb("VmRSS:");
        {
            TJGdata g;
            fill(g, in);
            benchmark::DoNotOptimize(g.EntN);
            const long afterKb = StatusKb(reset ? "VmHWM:" : "VmRSS:");
            peakKb = std::max(peakKb, afterKb - beforeKb);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    state.counters["bytes_per_entity"] = static_cast<double>(peakKb) * 1024.0 / kCount;
}

void BM_AppendLines(benchmark::State& state) {
    RunAppends(state, [](TJGdata& g, const TInput& in) {
        const double* v = in.v.data();
        for (int i = 0; i < kCount; ++i, v += 4) g.A_Line(v[0], v[1], v[2], v[3]);
    });
    state.counters["record_bytes"] = sizeof(TJwwEntLine) + sizeof(TJwwEntNo);
}

void BM_AppendCircles(benchmark::State& state) {
    RunAppends(state, [](TJGdata& g, const TInput& in) {
        const double* v = in.v.data();
        for (int i = 0; i < kCount; ++i, v += 4) g.A_Circle(v[0], v[1], 1.0 + (v[2] + 1000.0));
    });
    state.counters["record_bytes"] = sizeof(TJwwEntCircle) + sizeof(TJwwEntNo);
}

void BM_AppendTexts(benchmark::State& state) {
    RunAppends(state, [](TJGdata& g, const TInput& in) {
        const double* v = in.v.data();
        for (int i = 0; i < kCount; ++i, v += 4)
            g.A_Text(0, v[0], v[1], 1.0, 0.0, in.texts[static_cast<size_t>(i)]);
    });
    state.counters["record_bytes"] = sizeof(TJwwEntText) + sizeof(TJwwEntNo);
}

// Baseline: the same circles and order entries pushed onto vectors, no rules, no attributes
// looked up, no block rule.
void BM_PushBackCircles(benchmark::State& state) {
    RunAppends(state, [](TJGdata&, const TInput& in) {
        std::vector<TJwwEntCircle> circles;
        std::vector<TJwwEntNo> order;
        const double* v = in.v.data();
        for (int i = 0; i < kCount; ++i, v += 4) {
            order.push_back({EntKindCircle, i});
            TJwwEntCircle c;
            c.att.Col = c.att.Ltp = 1;
            c.cx = v[0];
            c.cy = v[1];
            c.cr = 1.0 + (v[2] + 1000.0);
            circles.push_back(c);
        }
        benchmark::DoNotOptimize(circles.data());
        benchmark::DoNotOptimize(order.data());
        benchmark::ClobberMemory();
    });
    state.counters["record_bytes"] = sizeof(TJwwEntCircle) + sizeof(TJwwEntNo);
}

// Amortised growth, counted rather than timed: how often a million circle appends move the circle
// array and the order list to a new place. Doubling moves them about 10 times each; a copy per
// block of 1000 would move them 1000 times.
void BM_GrowthMoves(benchmark::State& state) {
    const TInput& in = TInput::Get();
    int moves = 0;
    for (auto _ : state) {
        TJGdata g;
        moves = 0;
        const TJwwEntCircle* circles = g.EntCirc.data();
        const TJwwEntNo* order = g.EntNo.data();
        const double* v = in.v.data();
        for (int i = 0; i < kCount; ++i, v += 4) {
            g.A_Circle(v[0], v[1], 1.0 + (v[2] + 1000.0));
            moves += (g.EntCirc.data() != circles) + (g.EntNo.data() != order);
            circles = g.EntCirc.data();
            order = g.EntNo.data();
        }
        benchmark::DoNotOptimize(g.EntN);
    }
    state.counters["array_moves"] = moves;
    state.counters["blocks_of_1000"] = 2 * kCount / 1000;
}

BENCHMARK(BM_PushBackCircles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendCircles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrowthMoves)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
