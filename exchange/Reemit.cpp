// The re-emission of the whole store in host order: each object's attributes and then the object,
// through the same commands a caller uses, with the stop test asked along the way. A large store
// is written in pieces of the order list shared among threads, each made from the writer's memory
// at its first entry and the pieces put into the buffer or file in order, which gives the same
// lines as writing it entry by entry.
#include "exchange/CommandLine.h"
#include "exchange/Emitter.h"
#include "exchange/EntityRules.h"
#include "exchange/Guard.h"
#include "exchange/JwwGaibu.h"

#include "util/WorkLine.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <vector>

namespace k802 {

using command::LiveEntries;
using command::PutLine;
using command::Rec;
using command::TEmitter;
using command::TOverrides;
using command::TSentMemory;

namespace {

using command::TNoLines;
using command::TPieceLines;
using command::TPieceSink;
using command::TStoreSink;

// Room for the line offsets of a whole re-emission, taken at once: a store of a million entities
// makes well over a million lines, and letting the offsets double their way there would move them
// several times. Only the capacity changes, never the length, and a store too big to reserve for
// simply grows as usual.
void ReserveLines(TJGdata& jg, int entries) {
    if (jg.t_Stream.Writer() != nullptr) return; // the lines go to the file, not to the buffer
    jg.t_Mem.reserve(static_cast<size_t>(std::max(jg.t_MemN, 0)) +
                     2 * static_cast<size_t>(entries) + 1000);
}

// The stop test is asked once every hundred entries: the Escape key's state behind it costs far
// more to read than one entity costs to write.
constexpr int kPollEvery = 100;

bool StopPoll(const TJGdata& jg, int i) {
    return i % kPollEvery == 0 && jg.StopTest && jg.StopTest();
}

// Moves memory over the order entries [from, to) as writing them would, writing nothing.
void Follow(const TJGdata& jg, TSentMemory& memory, int from, int to, const TOverrides& o) {
    const TNoLines none;
    TEmitter<TNoLines> e(jg, memory, none);
    for (int i = from; i < to; ++i) e.S_EntOne(jg.EntNo[static_cast<size_t>(i)], o);
}

// A piece of S_EntAll's order list, [from, to), made apart from the store: the writer's memory
// at its first entry and after it, and its lines. failedAt: the entry at which memory ran out.
struct TEntPiece {
    int from = 0, to = 0;
    TSentMemory start{}, end{};
    TPieceLines lines;
    int failedAt = -1;
};

// The entries of S_EntAll, [0, n), written in pieces shared among threads and put into the store
// in order. Every poll of the stop test is asked, on the calling thread, just before its piece goes
// into the store: a stop abandons the buffer with the memory as writing entry by entry would have
// left it at that poll. memory is the writer's memory before the first entry, and after the last
// entry written on return. True when stopped.
bool WriteShared(TJGdata& jg, int n, const TOverrides& o, TSentMemory& memory, int threads) {
    const int size = std::max(jg.Sharing.writePiece, 1);
    const bool stream = jg.t_Stream.Writer() != nullptr;
    TWorkLine<TEntPiece> work(threads, 2 * static_cast<std::size_t>(threads) + 2);
    int next = 0;
    TSentMemory ahead = memory; // the memory at entry `next`
    bool stopped = false;
    work.Run(
        [&](TEntPiece& p) {
            if (next >= n) return false;
            p.from = next;
            p.to = next + std::min(size, n - next);
            next = p.to;
            p.start = ahead;
            Follow(jg, ahead, p.from, p.to, o);
            return true;
        },
        [&](TEntPiece& p) {
            p.lines.Start(stream, jg.MojiCode);
            p.end = p.start;
            p.failedAt = -1;
            const TPieceSink sink{p.lines};
            TEmitter<TPieceSink> e(jg, p.end, sink);
            int i = p.from;
            try {
                for (; i < p.to; ++i) e.S_EntOne(jg.EntNo[static_cast<size_t>(i)], o);
            } catch (const std::bad_alloc&) {
                p.failedAt = i;
            }
        },
        [&](TEntPiece& p) {
            // As the loop entry by entry, which polls no more once memory has run out.
            const int last = p.failedAt >= 0 ? p.failedAt : p.to - 1;
            for (int k = (p.from + kPollEvery - 1) / kPollEvery * kPollEvery; k <= last;
                 k += kPollEvery) {
                if (jg.StopTest && jg.StopTest()) {
                    memory = p.start;
                    Follow(jg, memory, p.from, k, o);
                    stopped = true;
                    return false;
                }
            }
            memory = p.start;
            if (TTextFileWriter* file = jg.t_Stream.Writer()) {
                file->Encoded(p.lines.Encoded());
                jg.t_MemN = std::max(jg.t_MemN, 0) + p.lines.Count();
            } else {
                for (int k = 0; k < p.lines.Count(); ++k)
                    PutLine(jg, p.lines.Buffered().Line(static_cast<size_t>(k)));
            }
            memory = p.end;
            if (p.failedAt < 0) return true;
            jg.OutOfMemory = true;
            return false;
        });
    return stopped;
}

} // namespace

// ---------------------------------------------------------------- store re-emission

void TJGdata::S_EntAll(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
    const TOverrides o{a1, a2, a3, a4, a5, a6, a7, a8};
    TSentMemory memory = TSentMemory::Of(*this);
    const TStoreSink sink{*this};
    TEmitter<TStoreSink> e(*this, memory, sink);
    Guarded(*this, [&] {
        const int n = LiveEntries(*this);
        ReserveLines(*this, n);
        if (Zusun) PutLine(*this, std::string_view("bz"));
        const int threads = Sharing.Threads();
        if (threads > 1 && n >= Sharing.writeFrom && !OutOfMemory) {
            if (WriteShared(*this, n, o, memory, threads)) StopJwwGaibu();
        } else {
            // Once a line is lost the buffer cannot be written anyway; composing the rest would
            // only hold on to more memory.
            for (int i = 0; i < n && !OutOfMemory; ++i) {
                if (StopPoll(*this, i)) {
                    StopJwwGaibu();
                    break;
                }
                Guarded(*this, [&] { e.S_EntOne(EntNo[static_cast<size_t>(i)], o); });
            }
        }
    });
    Guarded(*this, [&] { e.S_LGrp(CurLGrp); });
    Guarded(*this, [&] { e.S_Lay(CurLay); });
    memory.Into(*this);
}

void TJGdata::S_EntAllp(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
    const TOverrides o{a1, a2, a3, a4, a5, a6, a7, a8};
    TSentMemory memory = TSentMemory::Of(*this);
    const TStoreSink sink{*this};
    TEmitter<TStoreSink> e(*this, memory, sink);
    Guarded(*this, [&] {
        const int n = LiveEntries(*this);
        ReserveLines(*this, n);
        if (Zusun) PutLine(*this, std::string_view("bz"));

        // First pass: everything but the curve lines, whose (curve number, position) pairs are kept
        // in store order for the second pass.
        struct TCurveLine {
            int crv, pos;
        };
        std::vector<TCurveLine> curveLines;
        int m = 0; // the largest curve number
        bool stopped = false;
        for (int i = 0; i < n && !stopped && !OutOfMemory; ++i) {
            if (StopPoll(*this, i)) {
                stopped = true;
                break;
            }
            const TJwwEntNo& entry = EntNo[static_cast<size_t>(i)];
            if (entry.yn != EntKindLine) {
                Guarded(*this, [&] { e.S_EntOne(entry, o); });
                continue;
            }
            const TJwwEntLine* l = Rec(EntLine, EntLineN, entry.no);
            if (l == nullptr) continue;
            if (l->CrvNo <= 0) {
                int s = 0;
                Guarded(*this, [&] { e.S_EntLinep(entry.no, i + 1, o, s); });
            } else {
                curveLines.push_back({l->CrvNo, i});
                m = std::max(m, l->CrvNo);
            }
        }

        // Second pass: one polyline block per curve number, in increasing number, each holding its
        // lines in store order. The positions are grouped once, by counting when the numbers are
        // dense (as the reader numbers curves) and by sorting otherwise, rather than by searching
        // the whole order list once per curve number.
        if (!stopped && m > 0) {
            const size_t k = curveLines.size();
            std::vector<int> order(k);
            if (static_cast<size_t>(m) <= 2 * k + 1024) {
                std::vector<int> first(static_cast<size_t>(m) + 2, 0);
                for (const TCurveLine& c : curveLines) ++first[static_cast<size_t>(c.crv) + 1];
                for (size_t c = 1; c < first.size(); ++c) first[c] += first[c - 1];
                for (const TCurveLine& c : curveLines)
                    order[static_cast<size_t>(first[static_cast<size_t>(c.crv)]++)] = c.pos;
            } else {
                std::stable_sort(
                    curveLines.begin(), curveLines.end(),
                    [](const TCurveLine& a, const TCurveLine& b) { return a.crv < b.crv; });
                for (size_t j = 0; j < k; ++j) order[j] = curveLines[j].pos;
            }
            // order now lists the positions by curve number, store order within a curve.
            auto crvAt = [&](size_t j) {
                return EntLine[static_cast<size_t>(EntNo[static_cast<size_t>(order[j])].no)].CrvNo;
            };
            for (size_t j = 0; j < k && !stopped && !OutOfMemory;) {
                // The stop test is asked once per curve, before its block.
                if (StopTest && StopTest()) {
                    stopped = true;
                    break;
                }
                const int c = crvAt(j);
                int s = 0;
                size_t end = j;
                while (end < k && crvAt(end) == c) ++end;
                for (; j < end; ++j) {
                    const int next = j + 1 < end ? order[j + 1] : n;
                    Guarded(*this, [&] {
                        e.S_EntLinep(EntNo[static_cast<size_t>(order[j])].no, next, o, s);
                    });
                }
            }
        }

        if (stopped) StopJwwGaibu();
    });
    Guarded(*this, [&] { e.S_LGrp(CurLGrp); });
    Guarded(*this, [&] { e.S_Lay(CurLay); });
    memory.Into(*this);
}

} // namespace k802
