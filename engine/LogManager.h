#ifndef BW_LOG_MANAGER_H
#define BW_LOG_MANAGER_H

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

#include "GameSetup.h"
#include "Manager.h"

namespace bw {

/// Appends time-stamped lines to the log file: the setup's log file name in the working
/// directory unless set otherwise.
class LogManager : public Manager {
 public:
  /// The one log manager of the program.
  static LogManager &getInstance();
  ~LogManager() override;

  /// Opens the log file for appending; -1, with the reason on standard error, when it
  /// cannot be opened.
  int startUp() override;
  /// Closes the log file.
  void shutDown() override;

  /// Whether every line is flushed to the file as it is written.
  void setFlush(bool do_flush = true);

  /// The file the next startUp opens; its folder must exist. Empty (the default) is the
  /// setup's log file name in the working directory.
  void setLogFile(std::string path);
  /// The file the next startUp opens.
  std::string getLogFile() const;

  /// Also hands every message, without its time stamp, to the sink, whether or not the log
  /// is started: a tool shows what the engine says as it says it. An empty sink stops that.
  void setSink(std::function<void(const std::string &message)> new_sink);

  /// Writes one line "HH:MM:SS: message" (and gives the message to the sink), whole even when
  /// a worker thread (the router's port mapping) writes at the same time; returns the
  /// characters written to the file, or -1. The first failed write or flush is reported on
  /// standard error.
  int writeLog(const char *format, ...) const __attribute__((format(printf, 2, 3)));

 private:
  LogManager();

  bool do_flush;
  FILE *log_file;
  std::string log_path;
  std::function<void(const std::string &message)> sink;
  /// One line at a time, from whichever thread.
  mutable std::mutex writing;
  /// Whether a failure to open or write the log has been told on standard error since the
  /// log was last shut down.
  mutable bool failure_reported;
};

}  // namespace bw

#endif
