#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

/// A few threads that share independent pieces of one draw (row strips of the target).
/// `run` returns when every piece is done; the caller's thread works too.
class RowWorkers {
public:
    static RowWorkers& instance();
    ~RowWorkers();

    /// Total threads taking part, the caller's included (1: everything on the caller's thread).
    void setThreadCount(int count);
    int threadCount() const { return static_cast<int>(threads_.size()) + 1; }
    /// Calls `piece(i)` for every i in [0, count), possibly on several threads at once.
    void run(int count, const std::function<void(int)>& piece);

private:
    RowWorkers();
    void stopThreads();
    void workerLoop();
    void takePieces();

    std::mutex runMutex_; // one run at a time
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::vector<std::thread> threads_;
    const std::function<void(int)>* piece_ = nullptr;
    int count_ = 0;
    std::atomic<int> next_{0};
    int busy_ = 0;
    uint64_t generation_ = 0;
    bool stop_ = false;
};

} // namespace engine
