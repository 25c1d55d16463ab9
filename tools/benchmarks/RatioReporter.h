#ifndef BW_RATIO_REPORTER_H
#define BW_RATIO_REPORTER_H

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

/// Prints the usual table, then the ratios between pairs of benchmarks of the same run
/// (a ratio whose two benchmarks did not both run is left out).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Ratio {
    std::string label;
    /// A benchmark's name and arguments, e.g. "WorldUpdate/5000", or one of its counters,
    /// e.g. "DrawTurnAbout:full_ms".
    std::string numerator;
    std::string denominator;
    double target;          ///< the largest ratio wanted; 0 for none
    bool cpu_time = false;  ///< compare CPU times even of benchmarks timed in real time
  };

  explicit RatioReporter(std::vector<Ratio> ratios);

  void ReportRuns(const std::vector<Run> &reports) override;
  void Finalize() override;

 private:
  std::vector<Ratio> ratios;
  /// Time per iteration by benchmark: real time for those measured in real time, else CPU;
  /// and the value of each counter, by benchmark and counter name.
  std::map<std::string, double> times;
  std::map<std::string, double> cpu_times;
};

#endif
