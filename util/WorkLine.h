// Work shared among threads in order: pieces made one after another on the calling thread, done on
// any thread, and finished one after another, in the order they were made, on the calling thread
// again. The reader of a large exchange file and the writer of a large command file run on it: the
// parts of their work that depend on what came before stay in order on one thread, the rest is
// spread over the processors.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace k802 {

// The threads a call may share its work among: the processors this process may run on (those its
// affinity allows, as taskset sets them), at most kMaxWorkThreads, at least 1.
int WorkThreads();
inline constexpr int kMaxWorkThreads = 8;

// Runs pieces through three steps: make(piece) on the calling thread, which fills the next piece
// and returns false when there is none left; work(piece) on any thread, the calling one included;
// and finish(piece) on the calling thread in the order the pieces were made, which returns false
// to stop the run (no piece is made or finished after it). At most `window` pieces are made and
// not yet finished at any time, so what they hold is bounded; a piece object is used again for a
// later piece, keeping what it allocated. An exception from work comes out of Run when its piece
// would be finished, as it would have from a loop of the three steps; one from make or finish at
// once. Either way the helpers are joined before Run returns or throws.
//
// Up to threads - 1 helpers are started for the run; one that cannot be started (the system
// refuses a thread, memory runs out) leaves its share to the others, and with none the run is the
// plain loop make, work, finish on the calling thread.
template <class Piece>
class TWorkLine {
public:
    TWorkLine(int threads, std::size_t window)
        : threads_(threads < 1 ? 1 : threads), pieces_(window < 1 ? 1 : window),
          state_(pieces_.size(), TState::Free) {}

    // The pieces, to be prepared before Run (each is handed to make as it is).
    std::vector<Piece>& Pieces() { return pieces_; }

    template <class Make, class Work, class Finish>
    void Run(Make make, Work work, Finish finish);

    // How many helpers the last Run started.
    int Helpers() const { return helpers_; }

private:
    enum class TState { Free, Made, Working, Done };

    Piece& At(std::size_t k) { return pieces_[k % pieces_.size()]; }
    TState& StateOf(std::size_t k) { return state_[k % pieces_.size()]; }
    void Stop(std::vector<std::thread>& helpers, std::unique_lock<std::mutex>& lock);

    const int threads_;
    std::vector<Piece> pieces_;
    std::vector<TState> state_;
    std::vector<std::exception_ptr> failed_; // a throw from work, by slot
    std::mutex mutex_;
    std::condition_variable workToDo_; // a piece was made, or the run ends
    std::condition_variable workDone_; // a piece was done
    std::size_t made_ = 0, started_ = 0, finished_ = 0;
    bool ending_ = false;
    int helpers_ = 0;
};

template <class Piece>
void TWorkLine<Piece>::Stop(std::vector<std::thread>& helpers, std::unique_lock<std::mutex>& lock) {
    ending_ = true;
    lock.unlock();
    workToDo_.notify_all();
    for (std::thread& t : helpers) t.join();
}

template <class Piece>
template <class Make, class Work, class Finish>
void TWorkLine<Piece>::Run(Make make, Work work, Finish finish) {
    made_ = started_ = finished_ = 0;
    ending_ = false;
    failed_.assign(pieces_.size(), nullptr);
    std::fill(state_.begin(), state_.end(), TState::Free);

    // Works the oldest piece made and not yet started; called and left with the lock held.
    const auto workOne = [&](std::unique_lock<std::mutex>& lock) {
        const std::size_t k = started_++;
        StateOf(k) = TState::Working;
        lock.unlock();
        std::exception_ptr failure;
        try {
            work(At(k));
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        failed_[k % pieces_.size()] = failure;
        StateOf(k) = TState::Done;
    };

    std::vector<std::thread> helpers;
    std::unique_lock<std::mutex> lock(mutex_);
    try {
        helpers.reserve(static_cast<std::size_t>(threads_ - 1));
        for (int i = 1; i < threads_; ++i)
            helpers.emplace_back([this, &workOne] {
                std::unique_lock<std::mutex> held(mutex_);
                for (;;) {
                    workToDo_.wait(held, [this] { return ending_ || started_ < made_; });
                    if (ending_) return;
                    workOne(held);
                    workDone_.notify_one();
                }
            });
    } catch (...) {
        // Fewer helpers, or none: the others, and the calling thread, do their share.
    }
    helpers_ = static_cast<int>(helpers.size());

    try {
        bool more = true;
        for (;;) {
            if (finished_ < made_ && StateOf(finished_) == TState::Done) {
                const std::size_t k = finished_;
                if (failed_[k % pieces_.size()])
                    std::rethrow_exception(failed_[k % pieces_.size()]);
                lock.unlock();
                const bool go = finish(At(k));
                lock.lock();
                StateOf(k) = TState::Free;
                ++finished_;
                if (!go) break;
            } else if (more && made_ - finished_ < pieces_.size()) {
                const std::size_t k = made_;
                lock.unlock();
                more = make(At(k));
                lock.lock();
                if (more) {
                    StateOf(k) = TState::Made;
                    ++made_;
                    workToDo_.notify_one();
                }
            } else if (started_ < made_) {
                workOne(lock);
            } else if (!more && finished_ == made_) {
                break;
            } else {
                workDone_.wait(lock);
            }
        }
    } catch (...) {
        // Pieces still being worked belong to the helpers until they are joined.
        if (!lock.owns_lock()) lock.lock();
        Stop(helpers, lock);
        throw;
    }
    Stop(helpers, lock);
}

} // namespace k802
