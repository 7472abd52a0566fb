#include "engine/base/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {

namespace {
struct LogState {
    std::mutex mutex;
    // Held while sinks run and while one is removed, so a removed sink (a test's capture about
    // to be destroyed) is never called afterwards from another thread. Recursive: a sink may log.
    std::recursive_mutex calling;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    LogLevel minimum = LogLevel::Debug;
    bool toStderr = true;
};

LogState& state() {
    static LogState s;
    return s;
}

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "D";
    case LogLevel::Info: return "I";
    case LogLevel::Warning: return "W";
    case LogLevel::Error: return "E";
    }
    return "?";
}
} // namespace

std::string Log::formatV(const char* fmt, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (needed < 0) return std::string(fmt);
    std::string out(static_cast<size_t>(needed) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(static_cast<size_t>(needed));
    return out;
}

std::string Log::format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string s = formatV(fmt, args);
    va_end(args);
    return s;
}

void Log::write(LogLevel level, const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    writeV(level, tag, fmt, args);
    va_end(args);
}

void Log::writeV(LogLevel level, const char* tag, const char* fmt, va_list args) {
    LogState& s = state();
    bool toStderr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (level < s.minimum) return;
        toStderr = s.toStderr;
    }
    LogRecord record{level, tag ? tag : "", formatV(fmt, args)};
    if (toStderr) std::fprintf(stderr, "%s/%s: %s\n", levelName(level), record.tag.c_str(), record.message.c_str());
    std::lock_guard<std::recursive_mutex> calling(s.calling);
    std::vector<std::pair<int, Sink>> sinks;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        sinks = s.sinks;
    }
    for (auto& [id, sink] : sinks) {
        bool stillThere;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            stillThere = std::any_of(s.sinks.begin(), s.sinks.end(), [id = id](const auto& e) { return e.first == id; });
        }
        // A sink removed by an earlier sink of this same line is skipped.
        if (stillThere) sink(record);
    }
}

int Log::addSink(Sink sink) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> calling(s.calling);
    std::lock_guard<std::mutex> lock(s.mutex);
    for (auto it = s.sinks.begin(); it != s.sinks.end(); ++it) {
        if (it->first == id) {
            s.sinks.erase(it);
            return;
        }
    }
}

void Log::setMinimumLevel(LogLevel level) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().minimum = level;
}

void Log::setStderrEnabled(bool enabled) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().toStderr = enabled;
}

LogCapture::LogCapture() {
    id_ = Log::addSink([this](const LogRecord& r) {
        std::lock_guard<std::mutex> lock(mutex_);
        records_.push_back(r);
    });
}

LogCapture::~LogCapture() { Log::removeSink(id_); }

std::vector<LogRecord> LogCapture::records() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    records_.clear();
}

bool LogCapture::contains(const std::string& text, LogLevel level) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& r : records_) {
        if (r.level >= level && r.message.find(text) != std::string::npos) return true;
    }
    return false;
}

} // namespace engine
