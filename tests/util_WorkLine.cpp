// Work shared among threads in order: every piece made is worked once and finished in the order it
// was made, never more than the window ahead; a throw from work comes out at its piece's turn, and
// a finish that says stop ends the run with nothing made or finished after it.
#include "util/WorkLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace k802 {
namespace {

struct TPiece {
    int number = -1;
    long value = 0;
    std::thread::id worker;
};

// Runs pieces 0..count-1 through a line of the given threads and window; each piece's value is
// worked out from its number alone, so the order of finishing shows any mix-up.
struct TRun {
    std::vector<int> finished;
    std::size_t mostAhead = 0;
    int made = 0;
    bool otherThread = false;
};

TRun RunLine(int threads, std::size_t window, int count, int stopAfter = -1, int throwAt = -1) {
    TWorkLine<TPiece> line(threads, window);
    TRun r;
    const std::thread::id caller = std::this_thread::get_id();
    line.Run(
        [&](TPiece& p) {
            if (r.made == count) return false;
            p.number = r.made++;
            r.mostAhead =
                std::max(r.mostAhead, static_cast<std::size_t>(r.made) - r.finished.size());
            return true;
        },
        [&](TPiece& p) {
            if (p.number == throwAt) throw std::runtime_error("piece");
            long v = 0;
            for (int i = 0; i <= p.number * 1000; ++i) v += i % 7;
            p.value = v;
            p.worker = std::this_thread::get_id();
        },
        [&](TPiece& p) {
            long v = 0;
            for (int i = 0; i <= p.number * 1000; ++i) v += i % 7;
            EXPECT_EQ(p.value, v) << p.number;
            r.otherThread = r.otherThread || p.worker != caller;
            r.finished.push_back(p.number);
            return static_cast<int>(r.finished.size()) != stopAfter;
        });
    return r;
}

std::vector<int> Upto(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(i);
    return v;
}

TEST(TWorkLine, FinishesEveryPieceInOrderWithinTheWindow) {
    struct Row {
        int threads;
        std::size_t window;
        int count;
    };
    const Row rows[] = {
        {1, 1, 0}, {1, 1, 5},  {1, 4, 9}, // one thread: the plain loop
        {2, 1, 7}, {2, 2, 50}, {3, 6, 200}, {8, 3, 40},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.threads << " threads, window " << r.window << ", "
                                        << r.count << " pieces");
        const TRun run = RunLine(r.threads, r.window, r.count);
        EXPECT_EQ(run.finished, Upto(r.count));
        EXPECT_LE(run.mostAhead, r.window);
        if (r.threads == 1) {
            EXPECT_FALSE(run.otherThread);
        }
    }
}

TEST(TWorkLine, HelpersWorkPieces) {
    // The calling thread, working a piece, waits until a helper has worked one: with a helper
    // started and pieces made, one does, however the threads are scheduled.
    TWorkLine<TPiece> line(2, 4);
    std::atomic<int> worked{0};
    std::atomic<bool> helped{false};
    int made = 0;
    const std::thread::id caller = std::this_thread::get_id();
    line.Run([&](TPiece& p) { return (p.number = made++) < 40; },
             [&](TPiece&) {
                 ++worked;
                 if (std::this_thread::get_id() != caller) {
                     helped = true;
                     return;
                 }
                 const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                 while (line.Helpers() > 0 && !helped && std::chrono::steady_clock::now() < until)
                     std::this_thread::yield();
             },
             [](TPiece&) { return true; });
    EXPECT_EQ(worked, 40);
    if (line.Helpers() > 0) {
        EXPECT_TRUE(helped);
    }
}

TEST(TWorkLine, AFinishThatSaysStopEndsTheRun) {
    for (const int threads : {1, 2, 4}) {
        const TRun run = RunLine(threads, 3, 20, 5);
        EXPECT_EQ(run.finished, Upto(5)) << threads;
        EXPECT_LE(run.made, 5 + 3) << threads;
    }
}

TEST(TWorkLine, AThrowFromWorkComesOutAtItsPiecesTurn) {
    for (const int threads : {1, 2, 4}) {
        std::vector<int> finished;
        try {
            TWorkLine<TPiece> line(threads, 4);
            int made = 0;
            line.Run([&](TPiece& p) { return (p.number = made++) < 30; },
                     [&](TPiece& p) {
                         if (p.number == 12) throw std::runtime_error("twelve");
                     },
                     [&](TPiece& p) {
                         finished.push_back(p.number);
                         return true;
                     });
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "twelve");
        }
        EXPECT_EQ(finished, Upto(12)) << threads;
    }
}

TEST(TWorkLine, AThrowFromMakeOrFinishComesOutAtOnce) {
    for (const int threads : {1, 3}) {
        TWorkLine<TPiece> line(threads, 2);
        int made = 0, finished = 0;
        EXPECT_THROW(line.Run(
                         [&](TPiece& p) {
                             if (made == 6) throw std::logic_error("make");
                             p.number = made++;
                             return true;
                         },
                         [](TPiece&) {}, [&](TPiece&) { return ++finished > 0; }),
                     std::logic_error);
        EXPECT_LE(finished, 6);
        made = finished = 0;
        EXPECT_THROW(line.Run([&](TPiece& p) { return (p.number = made++) < 10; }, [](TPiece&) {},
                              [&](TPiece& p) {
                                  if (p.number == 4) throw std::logic_error("finish");
                                  ++finished;
                                  return true;
                              }),
                     std::logic_error);
        EXPECT_EQ(finished, 4);
    }
}

TEST(WorkThreads, AtLeastOneAndBounded) {
    const int n = WorkThreads();
    EXPECT_GE(n, 1);
    EXPECT_LE(n, kMaxWorkThreads);
}

} // namespace
} // namespace k802
