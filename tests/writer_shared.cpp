// S_EntAll shared among threads: the order list cut into pieces, each made apart from the writer's
// memory at its first entry and put into the buffer or the file in order, gives what writing entry
// by entry gives, byte for byte, with the same memory afterwards: for pieces of every size down to
// one entry (so that a piece starts at every kind of entry and on every attribute change), with
// the stop test polled where it always was, and for a file streamed as it is made.
#include "support/JGAccess.h"
#include "support/ScratchFolder.h"
#include "support/WriterLines.h"

#include "exchange/JwwGaibu.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace k802 {
namespace {

using test::Attr;
using test::BufferLines;
using test::Put;
using test::U;
using A = TJGdataAccess;

// The sharing that writes entry by entry on the calling thread.
TWorkSharing OneThread() {
    TWorkSharing s;
    s.threads = 1;
    return s;
}

// Pieces of `piece` entries on `threads` threads, whatever the size of the store.
TWorkSharing Pieces(int threads, int piece) {
    TWorkSharing s;
    s.threads = threads;
    s.writeFrom = 0;
    s.writePiece = piece;
    return s;
}

// A store of every kind the writer draws, n entries, the attributes changing now after every
// entry, now after runs of them, so that some pieces start on a change and some within a run;
// with degenerate entities (written as attribute lines only), blank and multi-line texts, texts
// outside ASCII, fonts of their own, "<>" and none, and entries of kinds that write nothing.
TJGdata MixedStore(unsigned seed, int n) {
    TJGdata g;
    g.WidF = seed % 2 == 0;
    g.CurFont = U("ＭＳ 明朝");
    g.CurWid = 3;
    std::mt19937 rng(seed);
    const auto pick = [&](int k) { return static_cast<int>(rng() % static_cast<unsigned>(k)); };
    const auto real = [&] {
        const double v = static_cast<double>(pick(20001) - 10000) / (pick(3) == 0 ? 7.0 : 4.0);
        return pick(8) == 0 ? 0.0 : v;
    };
    const std::u16string texts[] = {U("居間"), u"A-1", u"  ", U("寝室\r2"), u"W=1800 \"x\"", u""};
    const std::u16string fonts[] = {U("ＭＳ ゴシック"), u"Arial", u"<>", u""};
    TJwwEntAttr at = Attr(0, 0, 1);
    int run = 0;
    for (int i = 0; i < n; ++i) {
        if (run-- <= 0) {
            run = pick(4) == 0 ? 0 : pick(40);
            at = Attr(pick(3), pick(4), pick(11), pick(4), pick(3) * 10, pick(40));
        }
        const double x = real(), y = real();
        switch (pick(14)) {
        case 0:
        case 1:
        case 2: test::PutLine(g, at, x, y, pick(6) == 0 ? x : real(), real()); break;
        case 3: test::PutCircle(g, at, x, y, pick(6) == 0 ? 0 : std::abs(real()) + 1); break;
        case 4: {
            TJwwEntArc e;
            e.att = at;
            e.cx = x, e.cy = y, e.cr = std::abs(real()) + 1, e.sa = 0.5, e.ea = 1.5;
            e.he = pick(5) == 0 ? 0 : 1, e.ka = real();
            Put(g, EntKindArc, g.EntArcN, g.EntArc, e);
            break;
        }
        case 5:
        case 6: {
            TJwwEntText e;
            e.att = at;
            e.no = pick(12) - 1, e.cc = pick(10), e.cn = pick(12) - 1;
            e.mw = pick(3), e.mh = 2.5, e.md = pick(2) * 0.5;
            e.x1 = x, e.y1 = y, e.x2 = pick(7) == 0 ? 0 : 1, e.y2 = 0;
            e.fo = fonts[pick(4)];
            e.st = texts[pick(6)];
            Put(g, EntKindText, g.EntTextN, g.EntText, e);
            break;
        }
        case 7: {
            TJwwEntPnt e;
            e.att = at, e.px = x, e.py = y;
            Put(g, EntKindPoint, g.EntPntN, g.EntPnt, e);
            break;
        }
        case 8: {
            TJwwEntMark e;
            e.att = at, e.px = x, e.py = y, e.bai = pick(3), e.ang = 30, e.cod = pick(25) - 10;
            Put(g, EntKindMark, g.EntMarkN, g.EntMark, e);
            break;
        }
        case 9: {
            TJwwEntDim e;
            e.att = at;
            e.lin.att = Attr(0, 0, pick(9), pick(3), 5);
            e.lin.x1 = x, e.lin.y1 = y, e.lin.x2 = x + pick(3) * 100, e.lin.y2 = y;
            e.txt.att = Attr(0, 0, pick(9));
            e.txt.no = 2, e.txt.cn = pick(2) * 3, e.txt.mw = e.txt.mh = 2.5;
            e.txt.x1 = x, e.txt.y1 = y + 5, e.txt.x2 = 1;
            e.txt.fo = fonts[pick(4)];
            e.txt.st = pick(2) == 0 ? std::u16string() : U("100");
            Put(g, EntKindDim, g.EntDimN, g.EntDim, e);
            break;
        }
        case 10: {
            TJwwEntSld2 e;
            e.att = at, e.Color = pick(3) * 0x102030 - 1, e.x1 = x, e.y1 = y, e.x2 = x + 1;
            Put(g, EntKindSolid2, g.EntSld2N, g.EntSld2, e);
            break;
        }
        case 11: {
            TJwwEntSld4 e;
            e.att = at, e.Color = 255, e.x1 = x, e.y1 = y, e.x2 = x + 1, e.y2 = y;
            e.x3 = x + pick(2), e.y3 = y + 1, e.x4 = x, e.y4 = y + 1;
            Put(g, EntKindSolid4, g.EntSld4N, g.EntSld4, e);
            break;
        }
        case 12: {
            TJwwEntSldC e;
            e.att = at, e.Color = 7, e.cx = x, e.cy = y, e.cr = 3, e.he = 1, e.fl = pick(7) - 1;
            Put(g, EntKindSolidD, g.EntSldEN, g.EntSldE, e);
            break;
        }
        default:
            // Entries that write nothing: one taken out by the conversion, and an unknown kind.
            g.SetEntNo(pick(2) == 0 ? EntKindNone : 99, 0);
            break;
        }
    }
    return g;
}

// The writer's memory, every field, as text.
std::string Memory(TJGdata& g) {
    std::string s;
    for (const bool f :
         {A::w_FlgLGrp(g), A::w_FlgLay(g), A::w_FlgCol(g), A::w_FlgLtp(g), A::w_FlgWid(g),
          A::w_FlgMjs(g), A::w_FlgMbs(g), A::w_FlgFont(g), A::w_FlgPCol(g), A::w_FlgSCol(g)})
        s += f ? '1' : '0';
    for (const int v : {A::w_LGrp(g), A::w_Lay(g), A::w_Col(g), A::w_Ltp(g), A::w_Wid(g),
                        A::w_Mjs(g), A::w_MjsC(g), A::w_Mbs(g), A::w_PtCol(g), A::w_SlCol(g)})
        s += ' ' + std::to_string(v);
    for (const double v : {A::w_MjsW(g), A::w_MjsH(g), A::w_MjsD(g)}) s += ' ' + std::to_string(v);
    return s + ' ' + TextToUtf8(A::w_Font(g).str());
}

struct TWritten {
    std::vector<std::string> lines;
    int count = 0;
    std::string memory;
    int polls = 0;
};

// "hd" and S_EntAll of store into its buffer, then a second S_EntAll, which must start from the
// memory the first one left; with a stop test that says stop at the stopAt-th poll, only the
// first, whose closing lines and memory are what is left of it.
TWritten Write(const TJGdata& store, const TWorkSharing& sharing, int stopAt = 0) {
    TJGdata g = store;
    g.Sharing = sharing;
    g.S_Init();
    TWritten w;
    if (stopAt > 0) g.StopTest = [&w, stopAt] { return ++w.polls == stopAt; };
    g.SendMem(u"hd");
    g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    if (stopAt == 0) g.S_EntAll(-1, -1, 7, -1, 2, -1, -1, 0);
    w.lines = BufferLines(g);
    w.count = g.t_MemN;
    w.memory = Memory(g);
    EXPECT_FALSE(g.OutOfMemory);
    return w;
}

void ExpectSame(const TWritten& a, const TWritten& b) {
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.memory, b.memory);
    EXPECT_EQ(a.polls, b.polls);
}

TEST(WriterShared, PiecesOfEverySizeWriteWhatOneThreadWrites) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        const TJGdata store = MixedStore(seed, 700);
        const TWritten one = Write(store, OneThread());
        ASSERT_GT(one.count, 700);
        for (const int threads : {2, 3})
            for (const int piece : {1, 2, 3, 7, 64, 100, 699, 700, 5000}) {
                SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << threads
                                                << " threads, pieces of " << piece);
                ExpectSame(Write(store, Pieces(threads, piece)), one);
            }
    }
}

// With "bz" first and the overrides of layer group, colour (a solid colour with it) and the text
// colour, which every entity then shares, so that most attribute lines are suppressed.
TEST(WriterShared, OverridesAndZusun) {
    TJGdata store = MixedStore(4, 300);
    store.Zusun = true;
    const auto write = [&](const TWorkSharing& s) {
        TJGdata g = store;
        g.Sharing = s;
        g.S_Init();
        g.S_EntAll(2, 20, 10, -1, 40000, 3, 9, 0xABCDEF);
        return std::make_pair(BufferLines(g), Memory(g));
    };
    const auto one = write(OneThread());
    ASSERT_EQ(one.first.front(), "bz");
    for (const int piece : {1, 5, 33}) EXPECT_EQ(write(Pieces(2, piece)), one) << piece;
}

// A stop at each poll in turn, at entry 0, 100, ... 600: whatever piece the poll falls in, the
// buffer is abandoned with the memory as it stood at that poll, and no poll is asked after it.
// Each poll comes after an entry that changes the layer, so that a memory taken one entry early
// or late shows in the closing layer lines.
TEST(WriterShared, StopAtEachPoll) {
    TJGdata store = MixedStore(5, 650);
    for (int k = 99; k < 650; k += 100) {
        store.EntNo[static_cast<size_t>(k)] = {EntKindLine, 0};
        store.EntLine[0].att.Lay = 15;
    }
    for (int stopAt = 1; stopAt <= 8; ++stopAt) {
        const TWritten one = Write(store, OneThread(), stopAt);
        for (const int piece : {1, 30, 100, 250, 1000}) {
            SCOPED_TRACE(testing::Message()
                         << "stop at poll " << stopAt << ", pieces of " << piece);
            ExpectSame(Write(store, Pieces(2, piece), stopAt), one);
        }
    }
}

// Below writeFrom entries, or with one thread, nothing is shared; the lines are the same anyway.
TEST(WriterShared, SmallStoresAndOneThread) {
    const TJGdata store = MixedStore(6, 120);
    const TWritten one = Write(store, OneThread());
    TWorkSharing below = Pieces(2, 1);
    below.writeFrom = 121;
    ExpectSame(Write(store, below), one);
    ExpectSame(Write(store, Pieces(1, 1)), one);
    ExpectSame(Write(store, Pieces(0, 3)), one); // as many threads as the machine offers
    ExpectSame(Write(TJGdata(), Pieces(2, 1)), Write(TJGdata(), OneThread()));
}

// The command file streamed as it is made, in the ANSI code page and in UTF-8: the same bytes,
// and a character the code page cannot hold (in a piece of its own or among others) refused as
// the file writer refuses it, naming the same character, the host's file left as it was.
TEST(WriterShared, StreamedFileTheSameByteForByte) {
    test::TScratchFolder dir;
    TJGdata store = MixedStore(7, 500);
    for (const bool utf8 : {false, true}) {
        for (const bool unencodable : {false, true}) {
            store.MojiCode = utf8;
            if (unencodable) {
                store.EntText[3].st = u"caf\u00E9 \U0001F600";
                store.EntText[3].x2 = 1;
            }
            const auto write = [&](const TWorkSharing& s, const char* name) {
                const std::u16string file = dir.Name(name);
                dir.Write(name, "host");
                TJGdata g = store;
                g.Sharing = s;
                g.S_Init();
                EXPECT_TRUE(g.StreamTempFile(file));
                g.SendMem(u"hd");
                g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
                const bool saved = g.SaveTempFile(file);
                return std::make_tuple(saved, g.Unencodable, g.t_MemN, dir.Read(name));
            };
            SCOPED_TRACE(testing::Message()
                         << (utf8 ? "UTF-8" : "ANSI") << (unencodable ? ", unencodable" : ""));
            const auto one = write(OneThread(), "one.txt");
            EXPECT_EQ(std::get<0>(one), !unencodable || utf8);
            for (const int piece : {1, 4, 17, 499})
                EXPECT_EQ(write(Pieces(2, piece), "shared.txt"), one) << piece;
        }
    }
}

} // namespace
} // namespace k802
