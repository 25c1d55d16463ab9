/*
 * Gathers times and counters by name as runs are reported, then divides pairs of them once
 * everything has finished. Because the division waits until the end, a ratio may pair benchmarks
 * in any order.
 */
#include "RatioReporter.h"

#include <cstdio>
#include <ostream>
#include <utility>

RatioReporter::RatioReporter(std::vector<Ratio> ratios)
    : benchmark::ConsoleReporter(OO_Tabular), ratios(std::move(ratios)) {}

void RatioReporter::ReportRuns(const std::vector<Run> &reports) {
  benchmark::ConsoleReporter::ReportRuns(reports);
  for (const Run &run : reports) {
    // Only plain iteration runs count, not failed ones or aggregates; a repeated benchmark keeps
    // its last run.
    if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
    // The key leaves out suffixes such as the minimum time, so it stays "WorldUpdate/5000".
    std::string name = run.run_name.function_name;
    if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
    const bool real_time = !run.run_name.time_type.empty();
    // Adjusted times are in each benchmark's own unit, so both sides of a ratio need the same one.
    times[name] = real_time ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
    cpu_times[name] = run.GetAdjustedCPUTime();
    for (const auto &counter : run.counters) times[name + ":" + counter.first] = counter.second;
  }
}

void RatioReporter::Finalize() {
  std::ostream &out = GetOutputStream();
  out << "\nRatios measured in this run:\n";
  for (const Ratio &ratio : ratios) {
    const std::map<std::string, double> &measured = ratio.cpu_time ? cpu_times : times;
    const auto numerator = measured.find(ratio.numerator);
    const auto denominator = measured.find(ratio.denominator);
    if (numerator == measured.end() || denominator == measured.end()) continue;
    char line[256];
    std::snprintf(line, sizeof line, "  %-58s %9.3f", ratio.label.c_str(),
                  numerator->second / denominator->second);
    out << line;
    if (ratio.target > 0) {
      // Equality meets the target: 6 ms over 3 ms passes a target of 2.
      const bool met = numerator->second / denominator->second <= ratio.target;
      std::snprintf(line, sizeof line, "   (target <= %g: %s)", ratio.target,
                    met ? "met" : "NOT met");
      out << line;
    }
    out << "\n";
  }
  out.flush();
}
