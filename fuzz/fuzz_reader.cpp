// libFuzzer target over the exchange-file reader. Each input is used three ways:
//  1. as a whole exchange file, written to a temporary file and loaded by OpenTempFile, and the
//     store then written back as commands, as a run of the tool does;
//  2. as the same file read line by line (ReadTextLines), which must give exactly the encoding
//     and the lines of decoding its bytes in one go;
//  3. as lines for the parser: the lines of the decoded file, and the raw input read as UTF-16
//     code units (lone surrogates, controls and all) as one line; that store is written back
//     with its curves as polylines.
// Every store must stay consistent: counts within their arrays, every order entry naming a live
// element of its kind. A mismatch or an inconsistency aborts, which libFuzzer reports as a crash.
#include "JGAccess.h"
#include "exchange/JwwGaibu.h"
#include "util/TextFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using namespace k802;

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz_reader: %s\n", what);
    std::abort();
}

template <class T>
bool CountFits(int count, const std::vector<T>& array) {
    return count >= 0 && static_cast<std::size_t>(count) <= array.size();
}

int CountOfKind(const TJGdata& g, int kind) {
    switch (kind) {
    case EntKindLine: return g.EntLineN;
    case EntKindCircle: return g.EntCircN;
    case EntKindArc: return g.EntArcN;
    case EntKindText: return g.EntTextN;
    case EntKindPoint: return g.EntPntN;
    case EntKindMark: return g.EntMarkN;
    case EntKindDim: return g.EntDimN;
    case EntKindBlock: return g.EntBlkN;
    case EntKindSolid2: return g.EntSld2N;
    case EntKindSolid3: return g.EntSld3N;
    case EntKindSolid4: return g.EntSld4N;
    case EntKindSolidC: return g.EntSldCN;
    case EntKindSolidD: return g.EntSldEN;
    case EntKindSolidO: return g.EntSldON;
    case EntKindSolidG: return g.EntSldGN;
    default: return -1;
    }
}

void CheckStore(TJGdata& g) {
    Check(CountFits(g.EntN, g.EntNo) && CountFits(g.EntLineN, g.EntLine) &&
              CountFits(g.EntCircN, g.EntCirc) && CountFits(g.EntArcN, g.EntArc) &&
              CountFits(g.EntTextN, g.EntText) && CountFits(g.EntPntN, g.EntPnt) &&
              CountFits(g.EntMarkN, g.EntMark) && CountFits(g.EntDimN, g.EntDim) &&
              CountFits(g.EntBlkN, g.EntBlk) && CountFits(g.EntSld2N, g.EntSld2) &&
              CountFits(g.EntSld3N, g.EntSld3) && CountFits(g.EntSld4N, g.EntSld4) &&
              CountFits(g.EntSldCN, g.EntSldC) && CountFits(g.EntSldEN, g.EntSldE) &&
              CountFits(g.EntSldON, g.EntSldO) && CountFits(g.EntSldGN, g.EntSldG),
          "a count outside its array");
    int total = 0;
    for (int kind = EntKindLine; kind <= EntKindSolidG; ++kind) total += CountOfKind(g, kind);
    Check(total == g.EntN, "the order list and the counts disagree");
    // Entries of one kind name its elements 0, 1, 2, ... in order.
    std::vector<int> next(EntKindSolidG + 1, 0);
    for (int i = 0; i < g.EntN; ++i) {
        const TJwwEntNo& e = g.EntNo[static_cast<std::size_t>(i)];
        Check(e.yn >= EntKindLine && e.yn <= EntKindSolidG, "an order entry of no kind");
        Check(e.no == next[static_cast<std::size_t>(e.yn)]++, "an order entry out of sequence");
    }
    using A = TJGdataAccess;
    Check(A::w_LGrp(g) >= 0 && A::w_LGrp(g) < 16 && A::w_Lay(g) >= 0 && A::w_Lay(g) < 16,
          "layer group or layer outside 0..15");
    Check(A::w_Mbs(g) >= 0 && A::w_Mbs(g) <= 8, "text code outside 0..8");
    Check(g.IPointN >= 0 && !g.IPoints.at(0).flg, "indicated point 0 written");
}

// The counts and the order list of two stores, which must match when both read the same lines.
void CheckSameEntities(const TJGdata& a, const TJGdata& b) {
    Check(a.EntN == b.EntN, "the two stores hold different numbers of entities");
    for (int kind = EntKindLine; kind <= EntKindSolidG; ++kind)
        Check(CountOfKind(a, kind) == CountOfKind(b, kind), "a kind counted differently");
    for (int i = 0; i < a.EntN; ++i) {
        const TJwwEntNo &x = a.EntNo[static_cast<std::size_t>(i)],
                        &y = b.EntNo[static_cast<std::size_t>(i)];
        Check(x.yn == y.yn && x.no == y.no, "the order lists differ");
    }
    Check(a.ZumenFile == b.ZumenFile && a.CurFont == b.CurFont && a.IPointN == b.IPointN &&
              a.LGrpName == b.LGrpName && a.LayName == b.LayName,
          "the header records differ");
}

std::string gPath;
std::u16string gName;

void RemoveTempFile() {
    if (!gPath.empty()) std::remove(gPath.c_str());
}

void WriteTempFile(std::string_view bytes) {
    if (gPath.empty()) {
        const char* dir = std::getenv("TMPDIR");
        gPath = std::string(dir && *dir ? dir : "/tmp") + "/k802-fuzz-" +
                std::to_string(static_cast<long>(getpid())) + ".txt";
        gName.assign(gPath.begin(), gPath.end()); // the folder is taken to be ASCII
        std::atexit(RemoveTempFile);
    }
    std::FILE* f = std::fopen(gPath.c_str(), "wb");
    Check(f != nullptr, "cannot create the temporary file");
    Check(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size(), "cannot write it");
    Check(std::fclose(f) == 0, "cannot close it");
}

void CheckLineByLine(std::string_view bytes) {
    const TTextLoad whole = DecodeTextLines(bytes);
    int starts = 0;
    std::size_t at = 0;
    const bool read = ReadTextLines(
        gName,
        [&](const TTextStart& start) {
            Check(starts++ == 0 && at == 0, "the start was not told once, before the lines");
            Check(start.encoding == whole.encoding, "the file was read in another encoding");
        },
        [&](std::u16string_view line) {
            Check(at < whole.lines.size(), "the file gave more lines");
            Check(line == whole.lines[at], "the file gave another line");
            ++at;
        });
    Check(read && starts == 1, "the file was not read");
    Check(at == whole.lines.size(), "the file gave fewer lines");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // 1. The file as the tool reads and writes it back.
    WriteTempFile(bytes);
    TJGdata file;
    Check(file.OpenTempFile(gName), "an existing file was not read");
    CheckStore(file);
    file.S_Init();
    file.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);

    // 2. The same file line by line.
    CheckLineByLine(bytes);

    // 3. The decoded lines one by one through the parser must fill the store as the file did;
    // then the raw bytes as UTF-16 units, as one more line.
    const TTextLoad load = DecodeTextLines(bytes);
    TJGdata lines;
    for (const std::u16string& line : load.lines) TJGdataAccess::ParseTempLine(lines, line);
    CheckStore(lines);
    CheckSameEntities(file, lines);

    std::u16string raw(size / 2, u'\0');
    for (std::size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    TJGdataAccess::ParseTempLine(lines, raw);
    CheckStore(lines);
    lines.S_Init();
    lines.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    return 0;
}
