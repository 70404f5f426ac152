#pragma once
// Google Benchmark's console table, keeping each benchmark's wall time, and the counters it
// set, for the verdicts that follow it; and the CPU time a benchmark can count.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class TimesReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& reports) override {
    for (const Run& r : reports) {
      if (r.error_occurred) continue;
      const std::string name = r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
      const double ms = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
      // Repeated, the median stands for the benchmark; the single runs only until it comes.
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name == "median") {
          Keep(name, ms, r);
          aggregated_[name] = true;
        }
      } else if (!aggregated_[name]) {
        Keep(name, ms, r);
      }
    }
    ConsoleReporter::ReportRuns(reports);
  }

  // Milliseconds of wall time per iteration by name ("BM_Name" or "BM_Name/args", without the
  // iteration count); false when the benchmark did not run or failed.
  bool Ms(const std::string& name, double& ms) const {
    auto it = ms_.find(name);
    if (it == ms_.end()) return false;
    ms = it->second;
    return true;
  }
  // The value of the benchmark's counter `counter`, as Ms has its time.
  bool Counter(const std::string& name, const std::string& counter, double& value) const {
    auto it = counters_.find(name);
    if (it == counters_.end()) return false;
    auto c = it->second.find(counter);
    if (c == it->second.end()) return false;
    value = c->second;
    return true;
  }

 private:
  void Keep(const std::string& name, double ms, const Run& r) {
    ms_[name] = ms;
    for (const auto& [counter, c] : r.counters) counters_[name][counter] = c.value;
  }

  std::map<std::string, double> ms_;
  std::map<std::string, std::map<std::string, double>> counters_;
  std::map<std::string, bool> aggregated_;
};

// Milliseconds of CPU, user and system, of every thread of this process (RUSAGE_SELF) or of
// the children it has waited for (RUSAGE_CHILDREN).
inline double CpuMs(int who = RUSAGE_SELF) {
  rusage u{};
  getrusage(who, &u);
  return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec)) * 1e3 +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

}  // namespace bench
