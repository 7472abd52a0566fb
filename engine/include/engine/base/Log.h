#pragma once

#include <cstdarg>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info, Warning, Error };

/// One logged line as a sink sees it.
struct LogRecord {
    LogLevel level;
    std::string tag;
    std::string message;
};

/// Leveled logging with a tag, printf-style formatting without truncation, to stderr and to
/// any installed sinks (tests install one to read what was logged).
class Log {
public:
    using Sink = std::function<void(const LogRecord&)>;

    static void write(LogLevel level, const char* tag, const char* fmt, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 3, 4)))
#endif
        ;
    static void writeV(LogLevel level, const char* tag, const char* fmt, va_list args);

    /// Formats like printf into a std::string of any length.
    static std::string format(const char* fmt, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;
    static std::string formatV(const char* fmt, va_list args);

    /// Adds a sink; returns an id for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int id);
    /// Lines below this level are dropped (stderr and sinks). Default: Debug.
    static void setMinimumLevel(LogLevel level);
    /// Whether lines also go to stderr (default true).
    static void setStderrEnabled(bool enabled);
};

/// Collects log lines while alive; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// A copy of the lines so far (sinks may be called from worker threads).
    std::vector<LogRecord> records() const;
    /// True when some captured line at `level` or above contains `text`.
    bool contains(const std::string& text, LogLevel level = LogLevel::Debug) const;
    void clear();

private:
    mutable std::mutex mutex_;
    int id_;
    std::vector<LogRecord> records_;
};

} // namespace engine

#define FC_LOGD(tag, ...) ::engine::Log::write(::engine::LogLevel::Debug, tag, __VA_ARGS__)
#define FC_LOGI(tag, ...) ::engine::Log::write(::engine::LogLevel::Info, tag, __VA_ARGS__)
#define FC_LOGW(tag, ...) ::engine::Log::write(::engine::LogLevel::Warning, tag, __VA_ARGS__)
#define FC_LOGE(tag, ...) ::engine::Log::write(::engine::LogLevel::Error, tag, __VA_ARGS__)
