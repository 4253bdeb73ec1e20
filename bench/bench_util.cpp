// The number helpers against the standard library's conversions on the same values and against
// their own earlier, slower forms, and loading a large CP932 file as lines against reading its
// bytes.
//
//   bench_util --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "util/MyFunc.h"
#include "util/TextFile.h"

#include "tests/support/NumberTextReference.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <time.h>

using namespace k802;

namespace {

constexpr std::size_t kValues = 4096;

// Drawing coordinates: a few digits before the point, many after, both signs.
const std::vector<double>& DrawingValues() {
    static const std::vector<double> values = [] {
        std::mt19937_64 random(802);
        std::uniform_real_distribution<double> coordinate(-100000.0, 100000.0);
        std::vector<double> v(kValues);
        for (double& x : v) x = coordinate(random);
        return v;
    }();
    return values;
}

// Every exponent, subnormals included.
const std::vector<double>& AnyValues() {
    static const std::vector<double> values = [] {
        std::mt19937_64 random(803);
        std::vector<double> v;
        while (v.size() < kValues) {
            const std::uint64_t bits = random();
            double x;
            std::memcpy(&x, &bits, sizeof x);
            if (std::isfinite(x)) v.push_back(x);
        }
        return v;
    }();
    return values;
}

// What the writer mostly formats: numbers read from an exchange file, which holds 15 digits at
// most, as the generator writes them (whole and half millimetres, full-digit coordinates, radii,
// angles, direction vectors).
const std::vector<double>& ReadValues() {
    static const std::vector<double> values = [] {
        std::mt19937_64 random(805);
        std::uniform_real_distribution<double> coordinate(-20000.0, 20000.0), radius(5.0, 1500.0),
            angle(0.0, 6.283185307179586);
        std::vector<double> v;
        while (v.size() < kValues) {
            double x = coordinate(random);
            switch (v.size() % 8) {
            case 0: x = std::round(x); break;
            case 1: x = std::round(x * 2) / 2; break;
            case 2: x = radius(random); break;
            case 3: x = angle(random); break;
            case 4: x = std::cos(angle(random)); break;
            default: break;
            }
            char buf[40];
            const auto end =
                std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15).ptr;
            std::from_chars(buf, end, x);
            v.push_back(x);
        }
        return v;
    }();
    return values;
}

// 0 drawing coordinates (full 17 digits), 1 any finite double, 2 numbers read from 15 digits.
const std::vector<double>& Values(int set) {
    return set == 0 ? DrawingValues() : set == 1 ? AnyValues() : ReadValues();
}

// Thread CPU time in nanoseconds: the other processes on a shared machine do not count.
double CpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Our conversion and another (the standard one, or ours as it was) over the same n items, both
// inside each iteration (taking turns which goes first), so that the ratio compares runs that saw
// the same machine. Reports nanoseconds per item of each (counters named by the last two
// arguments) and their ratio: against the standard conversion, the figure the target speaks of
// (at most 2).
template <class Ours, class Std>
void Compare(benchmark::State& state, std::size_t n, Ours ours, Std theirs,
             const char* oursName = "ns_ours", const char* theirsName = "ns_std") {
    double oursNs = 0, stdNs = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool runOurs = (turn == 0) == oursFirst;
            const double start = CpuNs();
            if (runOurs)
                ours();
            else
                theirs();
            (runOurs ? oursNs : stdNs) += CpuNs() - start;
        }
        oursFirst = !oursFirst;
    }
    const double items = static_cast<double>(state.iterations()) * static_cast<double>(n);
    state.counters[oursName] = oursNs / items;
    state.counters[theirsName] = stdNs / items;
    state.counters["ratio"] = oursNs / stdNs;
}

// FloatToText against to_chars in scientific form with 17 digits after the point, the 18 digits
// FloatToText starts from. range(0): 0 drawing coordinates, 1 any finite double.
void BM_FloatToText_vs_ToChars(benchmark::State& state) {
    const std::vector<double>& values = Values(static_cast<int>(state.range(0)));
    char buf[64];
    Compare(
        state, values.size(),
        [&] {
            for (double x : values) benchmark::DoNotOptimize(FloatToText(x));
        },
        [&] {
            for (double x : values) {
                const auto r =
                    std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 17);
                benchmark::DoNotOptimize(r.ptr);
                benchmark::ClobberMemory();
            }
        });
}

BENCHMARK(BM_FloatToText_vs_ToChars)->Arg(0)->Arg(1)->Arg(2);

// FloatToText against its form before the single-multiplication digits. range(0): the value set
// as above; range(1): 0 the form returning a text, 1 the form writing into a buffer (the writer's).
void BM_FloatToText_vs_Present(benchmark::State& state) {
    const std::vector<double>& values = Values(static_cast<int>(state.range(0)));
    char16_t buf[kFloatTextMax];
    if (state.range(1) == 0) {
        Compare(
            state, values.size(),
            [&] {
                for (double x : values) benchmark::DoNotOptimize(FloatToText(x));
            },
            [&] {
                for (double x : values) benchmark::DoNotOptimize(reference::FloatToText(x));
            },
            "ns_new", "ns_present");
    } else {
        Compare(
            state, values.size(),
            [&] {
                for (double x : values) {
                    benchmark::DoNotOptimize(FloatToText(x, buf));
                    benchmark::ClobberMemory();
                }
            },
            [&] {
                for (double x : values) {
                    benchmark::DoNotOptimize(reference::FloatToText(x, buf));
                    benchmark::ClobberMemory();
                }
            },
            "ns_new", "ns_present");
    }
}

BENCHMARK(BM_FloatToText_vs_Present)->ArgsProduct({{0, 1, 2}, {0, 1}});

// The texts FloatToText writes, once as UTF-16 for TextToFloat and once as bytes for from_chars.
struct TTexts {
    std::vector<std::u16string> wide;
    std::vector<std::string> narrow;
};

TTexts MakeTexts(const std::vector<std::u16string>& wide) {
    TTexts t;
    t.wide = wide;
    for (const std::u16string& w : wide) t.narrow.emplace_back(w.begin(), w.end());
    return t;
}

TTexts MakeFloatTexts(int set) {
    std::vector<std::u16string> w;
    for (double x : Values(set)) w.push_back(FloatToText(x));
    return MakeTexts(w);
}

const TTexts& FloatTexts(int set) {
    static const TTexts texts[3] = {MakeFloatTexts(0), MakeFloatTexts(1), MakeFloatTexts(2)};
    return texts[set];
}

void BM_TextToFloat_vs_FromChars(benchmark::State& state) {
    const TTexts& texts = FloatTexts(static_cast<int>(state.range(0)));
    Compare(
        state, texts.wide.size(),
        [&] {
            for (const std::u16string& t : texts.wide) benchmark::DoNotOptimize(TextToFloat(t));
        },
        [&] {
            for (const std::string& t : texts.narrow) {
                double x = 0;
                std::from_chars(t.data(), t.data() + t.size(), x);
                benchmark::DoNotOptimize(x);
            }
        });
}

BENCHMARK(BM_TextToFloat_vs_FromChars)->Arg(0)->Arg(1)->Arg(2);

// TextToFloat on views against its form before the fast path, as the reader hands it tokens.
void BM_TextToFloat_vs_Present(benchmark::State& state) {
    const TTexts& texts = FloatTexts(static_cast<int>(state.range(0)));
    const std::vector<std::u16string_view> views(texts.wide.begin(), texts.wide.end());
    Compare(
        state, views.size(),
        [&] {
            for (std::u16string_view t : views) benchmark::DoNotOptimize(TextToFloat(t));
        },
        [&] {
            for (std::u16string_view t : views) benchmark::DoNotOptimize(reference::TextToFloat(t));
        },
        "ns_new", "ns_present");
}

BENCHMARK(BM_TextToFloat_vs_Present)->Arg(0)->Arg(1)->Arg(2);

// Integers as the exchange file holds them: mostly small codes and counts, a quarter from the whole
// 32-bit range.
const TTexts& IntTexts() {
    static const TTexts texts = [] {
        std::mt19937 random(804);
        std::vector<std::u16string> w;
        for (std::size_t i = 0; i < kValues; ++i) {
            const std::uint32_t r = random();
            const int value = i % 4 == 0 ? static_cast<int>(r) : static_cast<int>(r % 2000) - 1000;
            w.push_back(IntToText(value));
        }
        return MakeTexts(w);
    }();
    return texts;
}

void BM_TextToInt_vs_FromChars(benchmark::State& state) {
    const TTexts& texts = IntTexts();
    Compare(
        state, texts.wide.size(),
        [&] {
            for (const std::u16string& t : texts.wide) benchmark::DoNotOptimize(TextToInt(t));
        },
        [&] {
            for (const std::string& t : texts.narrow) {
                int x = 0;
                std::from_chars(t.data(), t.data() + t.size(), x);
                benchmark::DoNotOptimize(x);
            }
        });
}

BENCHMARK(BM_TextToInt_vs_FromChars);

void BM_TextToInt_vs_Present(benchmark::State& state) {
    const TTexts& texts = IntTexts();
    const std::vector<std::u16string_view> views(texts.wide.begin(), texts.wide.end());
    Compare(
        state, views.size(),
        [&] {
            for (std::u16string_view t : views) benchmark::DoNotOptimize(TextToInt(t));
        },
        [&] {
            for (std::u16string_view t : views) benchmark::DoNotOptimize(reference::TextToInt(t));
        },
        "ns_new", "ns_present");
}

BENCHMARK(BM_TextToInt_vs_Present);

// A 50 MB exchange-like file in CP932: command lines of numbers, with a Japanese text line now and
// then, written once to the temporary folder.
const std::filesystem::path& Cp932File() {
    static const std::filesystem::path path = [] {
        const std::filesystem::path p =
            std::filesystem::temp_directory_path() / "k802-bench-util-cp932.txt";
        std::mt19937 random(932);
        std::uniform_real_distribution<double> coordinate(-10000.0, 10000.0);
        // "図形テキスト" and "寸法値" in CP932.
        const char* const japanese[] = {"\x90\x7D\x8C\x60\x83\x65\x83\x4C\x83\x58\x83\x67",
                                        "\x90\x6F\x96\x40\x92\x6C"};
        std::string bytes;
        bytes.reserve(51 * 1000 * 1000);
        while (bytes.size() < 50 * 1000 * 1000) {
            const std::uint32_t r = random();
            if (r % 8 == 0) {
                bytes += "ch ";
                bytes += std::to_string(r % 1000);
                bytes += " 0 1 0 \"";
                bytes += japanese[r / 8 % 2];
                bytes += japanese[r / 16 % 2];
            } else {
                bytes += r % 2 ? "ci " : " ";
                for (int i = 0; i < 4; ++i) {
                    const std::u16string t = FloatToText(coordinate(random));
                    bytes.append(t.begin(), t.end());
                    bytes += ' ';
                }
            }
            bytes += "\r\n";
        }
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }();
    return path;
}

double WallNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Runs load once per iteration and reports MB (10^6 bytes) of file per second, over this thread's
// CPU time (user and system: the figure for the machine alone) and over the wall clock (which
// also counts waiting for the other processes of a shared machine).
template <class Load>
void RunLoad(benchmark::State& state, Load load) {
    const double size = static_cast<double>(std::filesystem::file_size(Cp932File()));
    double cpuNs = 0, wallNs = 0;
    for (auto _ : state) {
        const double cpu = CpuNs(), wall = WallNs();
        load();
        cpuNs += CpuNs() - cpu;
        wallNs += WallNs() - wall;
    }
    const double mb = size / 1e6 * static_cast<double>(state.iterations());
    state.counters["MB_per_s_cpu"] = mb / (cpuNs / 1e9);
    state.counters["MB_per_s_wall"] = mb / (wallNs / 1e9);
}

void BM_LoadCp932Lines(benchmark::State& state) {
    const std::u16string name = Cp932File().u16string();
    RunLoad(state, [&] {
        const TTextLoad load = LoadTextLines(name);
        benchmark::DoNotOptimize(load.lines.size());
    });
}

// Baseline: the same bytes read into memory, nothing decoded.
void BM_ReadCp932Bytes(benchmark::State& state) {
    const auto size = static_cast<std::streamsize>(std::filesystem::file_size(Cp932File()));
    RunLoad(state, [&] {
        std::ifstream in(Cp932File(), std::ios::binary);
        std::string bytes(static_cast<std::size_t>(size), '\0');
        in.read(bytes.data(), size);
        benchmark::DoNotOptimize(bytes.data());
    });
}

BENCHMARK(BM_LoadCp932Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCp932Bytes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
