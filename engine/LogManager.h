#ifndef BW_LOG_MANAGER_H
#define BW_LOG_MANAGER_H

#include <cstdio>
#include <string>

#include "Manager.h"

namespace bw {

const std::string LOGFILE_NAME = "brimwick.log";

/// Appends time-stamped lines to the log file, LOGFILE_NAME in the working directory unless
/// set otherwise.
class LogManager : public Manager {
 public:
  static LogManager &getInstance();
  ~LogManager() override;

  /// Opens the log file for appending; -1, with the reason on standard error, when it
  /// cannot be opened.
  int startUp() override;
  void shutDown() override;

  void setFlush(bool do_flush = true);

  /// The file the next startUp opens; its folder must exist.
  void setLogFile(std::string path);
  std::string getLogFile() const;

  /// Writes one line "HH:MM:SS: message"; returns the characters written, or -1. The first
  /// failed write or flush is reported on standard error.
  int writeLog(const char *format, ...) const __attribute__((format(printf, 2, 3)));

 private:
  LogManager();

  bool do_flush;
  FILE *log_file;
  std::string log_path;
  /// Whether a failure to open or write the log has been told on standard error since the
  /// log was last shut down.
  mutable bool failure_reported;
};

}  // namespace bw

#endif
