#include "LogManager.h"

#include <cstdarg>
#include <ctime>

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

}  // namespace

LogManager::LogManager() : do_flush(false), log_file(nullptr), log_path(LOGFILE_NAME) {
  setType("LogManager");
}

LogManager::~LogManager() { shutDown(); }

LogManager &LogManager::getInstance() {
  static LogManager *log_manager = new LogManager;
  return *log_manager;
}

int LogManager::startUp() {
  setType("LogManager");
  // A second start-up reopens the file; the earlier handle is closed so it does not leak.
  if (log_file != nullptr) fclose(log_file);
  log_file = fopen(log_path.c_str(), "a");
  if (log_file == nullptr) return -1;
  return Manager::startUp();
}

void LogManager::shutDown() {
  if (log_file != nullptr) {
    fflush(log_file);
    fclose(log_file);
    log_file = nullptr;
  }
  Manager::shutDown();
}

void LogManager::setFlush(bool new_do_flush) { do_flush = new_do_flush; }

void LogManager::setLogFile(std::string path) { log_path = path; }

std::string LogManager::getLogFile() const { return log_path; }

int LogManager::writeLog(const char *format, ...) const {
  if (log_file == nullptr) return -1;

  const int stamp_count = fprintf(log_file, "%s: ", getTimeString());
  if (stamp_count < 0) return -1;

  va_list args;
  va_start(args, format);
  const int message_count = vfprintf(log_file, format, args);
  va_end(args);
  if (message_count < 0) return -1;

  const int end_count = fprintf(log_file, "\n");
  if (end_count < 0) return -1;

  if (do_flush) fflush(log_file);
  return stamp_count + message_count + end_count;
}

}  // namespace bw
