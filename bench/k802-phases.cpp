// The two long steps of a run on one exchange file, timed apart: the load before the window
// (OpenTempFile), and the write after OK (StreamTempFile, "hd", S_EntAll and SaveTempFile), with
// the window's default conversion between them, untimed. Of the write, the file's close
// (SaveTempFile: the last bytes, fsync and the rename over the old file) is timed apart too, as
// the disk does that part whatever the processors. For bench/cores-bench.sh, which runs it held to
// one processor and to two; the threads are the ones the tool itself would take.
//   k802-phases EXCHANGE-FILE OUTPUT-FILE
// prints "load SECONDS write SECONDS close SECONDS threads N records BYTES", or says why it could
// not. records: the bytes of the records and order entries the store holds after the conversion,
// their count times their size, which no way of loading or writing can make smaller.
#include "app/Conversion.h"
#include "app/Settings.h"
#include "exchange/JwwGaibu.h"
#include "util/Platform.h"

#include <chrono>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    using namespace k802;
    using Clock = std::chrono::steady_clock;
    if (argc != 3) {
        std::fputs("usage: k802-phases EXCHANGE-FILE OUTPUT-FILE\n", stderr);
        return 2;
    }
    const std::u16string in = PathText(argv[1]), out = PathText(argv[2]);
    const auto seconds = [](Clock::time_point since) {
        return std::chrono::duration<double>(Clock::now() - since).count();
    };

    TJGdata g;
    const Clock::time_point loadStart = Clock::now();
    const bool read = g.OpenTempFile(in);
    const double load = seconds(loadStart);
    if (!read || g.OutOfMemory) {
        std::fprintf(stderr, "k802-phases: %s could not be read\n", argv[1]);
        return 1;
    }

    const TSettings defaults;
    g.S_Init();
    const int lineType = g.GetLtypeItems(defaults.ltp);
    if (defaults.ch1) ConvertPoints(g, lineType, g.CurWid, defaults.e_r);
    if (defaults.ch2) ConvertMarkers(g, lineType, g.CurWid, defaults.e_r);

    std::size_t records = static_cast<std::size_t>(g.EntN) * sizeof(TJwwEntNo);
    g.ForEachKind([&](int, int count, const auto& array) {
        records += static_cast<std::size_t>(count) * sizeof(*array.data());
    });

    const Clock::time_point writeStart = Clock::now();
    double close = 0;
    bool written = g.StreamTempFile(out);
    if (written) {
        g.SendMem(u"hd");
        g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        const Clock::time_point closeStart = Clock::now();
        written = g.SaveTempFile(out);
        close = seconds(closeStart);
    }
    const double write = seconds(writeStart);
    if (!written) {
        std::fprintf(stderr, "k802-phases: %s could not be written\n", argv[2]);
        return 1;
    }
    std::printf("load %.4f write %.4f close %.4f threads %d records %zu\n", load, write, close,
                g.Sharing.Threads(), records);
    return 0;
}
