/*
 * Splits a draw into numbered pieces shared between the calling thread and a small set of waiting
 * threads. run publishes the job under mutex_, bumps generation_ to wake the workers, takes pieces
 * itself and then waits for busy_ to reach zero.
 */
#include "RowWorkers.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {

int defaultThreads() {
    // The variable wins over the hardware guess; text that is not a number reads as 0 and becomes
    // 1.
    if (const char* env = std::getenv("FC_RENDER_THREADS"); env && *env) return std::clamp(std::atoi(env), 1, 16);
    unsigned hw = std::thread::hardware_concurrency();
    // Half the hardware threads, from 1 to 4: 6 gives 3, 16 gives 4, and an unknown count of 0
    // gives 1.
    return static_cast<int>(std::clamp(hw / 2u, 1u, 4u));
}

} // namespace

RowWorkers& RowWorkers::instance() {
    static RowWorkers workers;
    return workers;
}

RowWorkers::RowWorkers() { setThreadCount(defaultThreads()); }

RowWorkers::~RowWorkers() { stopThreads(); }

void RowWorkers::stopThreads() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
    threads_.clear();
    // Reset after the joins, or threads started later would quit at once.
    stop_ = false;
}

void RowWorkers::setThreadCount(int count) {
    std::lock_guard<std::mutex> running(runMutex_);
    stopThreads();
    count = std::clamp(count, 1, 16);
    // Starts at 1 because the caller counts as a thread: a count of 4 creates 3.
    for (int i = 1; i < count; ++i) threads_.emplace_back([this] { workerLoop(); });
}

void RowWorkers::takePieces() {
    // fetch_add gives each index to one thread only.
    for (int i = next_.fetch_add(1); i < count_; i = next_.fetch_add(1)) (*piece_)(i);
}

void RowWorkers::workerLoop() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        // Pieces run unlocked; holding mutex_ would make the threads take turns.
        lock.unlock();
        takePieces();
        lock.lock();
        if (--busy_ == 0) finished_.notify_one();
    }
}

// A piece must not call run itself, since runMutex_ is held throughout.
void RowWorkers::run(int count, const std::function<void(int)>& piece) {
    if (count <= 0) return;
    std::lock_guard<std::mutex> running(runMutex_);
    if (count == 1 || threads_.empty()) {
        for (int i = 0; i < count; ++i) piece(i);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        piece_ = &piece;
        count_ = count;
        next_.store(0);
        busy_ = static_cast<int>(threads_.size());
        ++generation_;
    }
    wake_.notify_all();
    takePieces();
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return busy_ == 0; });
    piece_ = nullptr;
}

} // namespace engine
