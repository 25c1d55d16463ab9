#include "LogManager.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

namespace bw {

namespace {

/// The local time of day as "HH:MM:SS" in a buffer shared by every call.
const char *getTimeString() {
  static char time_str[30];
  const time_t now = time(nullptr);
  const struct tm *local = localtime(&now);
  if (local == nullptr) return "00:00:00";
  snprintf(time_str, sizeof(time_str), "%02d:%02d:%02d", local->tm_hour, local->tm_min,
           local->tm_sec);
  return time_str;
}

/// Tells standard error that log lines are being lost (disk full, device gone), once until
/// the log is opened again; the program goes on without its log. Reads errno; returns -1.
int reportWriteFailure(const std::string &path, bool &reported) {
  if (!reported) {
    fprintf(stderr, "Cannot write to log file %s: %s. Log lines are being lost.\n", path.c_str(),
            strerror(errno));
  }
  reported = true;
  return -1;
}

/// The message that the format and arguments make.
std::string formatted(const char *format, va_list args) {
  va_list measuring;
  va_copy(measuring, args);
  const int length = vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  if (length <= 0) return "";
  std::string text(static_cast<size_t>(length) + 1, '\0');
  vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(length));
  return text;
}

}  // namespace

LogManager::LogManager() : do_flush(false), log_file(nullptr), log_path(), failure_reported(false) {
  setType("LogManager");
}

LogManager::~LogManager() { LogManager::shutDown(); }

LogManager &LogManager::getInstance() {
  static LogManager *log_manager = new LogManager;
  return *log_manager;
}

int LogManager::startUp() {
  setType("LogManager");
  // A second start-up reopens the file; the earlier handle is closed so it does not leak.
  const bool reopening = log_file != nullptr;
  if (reopening) fclose(log_file);
  log_file = fopen(getLogFile().c_str(), "a");
  if (log_file == nullptr) {
    // Nothing can be logged, so say why on standard error, once for repeated tries.
    if (!failure_reported) {
      fprintf(stderr, "Cannot open log file %s: %s\n", getLogFile().c_str(), strerror(errno));
    }
    failure_reported = true;
    return -1;
  }
  // A log that opens after failing to is a new log: its first failure is told. A reopened
  // log is the same log, whose failure was told already.
  if (!reopening) failure_reported = false;
  return Manager::startUp();
}

void LogManager::shutDown() {
  if (log_file != nullptr) {
    if (fflush(log_file) != 0) reportWriteFailure(getLogFile(), failure_reported);
    fclose(log_file);
    log_file = nullptr;
  }
  // The program starts the log twice; a failure is told once until the log is shut down.
  failure_reported = false;
  Manager::shutDown();
}

void LogManager::setFlush(bool new_do_flush) { do_flush = new_do_flush; }

void LogManager::setSink(std::function<void(const std::string &message)> new_sink) {
  sink = std::move(new_sink);
}

void LogManager::setLogFile(std::string path) { log_path = std::move(path); }

std::string LogManager::getLogFile() const {
  return log_path.empty() ? GameSetup::getInstance().getLogFileName() : log_path;
}

int LogManager::writeLog(const char *format, ...) const {
  const std::lock_guard<std::mutex> one_line(writing);
  if (sink) {
    va_list args;
    va_start(args, format);
    sink(formatted(format, args));
    va_end(args);
  }
  if (log_file == nullptr) return -1;

  const int stamp_count = fprintf(log_file, "%s: ", getTimeString());
  if (stamp_count < 0) return reportWriteFailure(getLogFile(), failure_reported);

  va_list args;
  va_start(args, format);
  const int message_count = vfprintf(log_file, format, args);
  va_end(args);
  if (message_count < 0) return reportWriteFailure(getLogFile(), failure_reported);

  const int end_count = fprintf(log_file, "\n");
  if (end_count < 0) return reportWriteFailure(getLogFile(), failure_reported);

  if (do_flush && fflush(log_file) != 0) return reportWriteFailure(getLogFile(), failure_reported);
  return stamp_count + message_count + end_count;
}

}  // namespace bw
