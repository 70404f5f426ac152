#pragma once
// Rounds of a bench: each benchmark runs once a round, and the rounds of all benchmarks are
// interleaved in a random order, so that a figure and the yardstick it is held against are
// measured at the same moments of a shared machine; each is judged by its median.
#include <benchmark/benchmark.h>

#include <cstring>
#include <exception>
#include <vector>

#include "times_reporter.h"
#include "verdicts.h"

namespace bench {

// `b` timed in milliseconds of wall time, one iteration a round, `rounds` rounds.
inline benchmark::internal::Benchmark* Rounds(benchmark::internal::Benchmark* b, int rounds) {
  return b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(rounds)->ReportAggregatesOnly(true);
}

// The command line for benchmark::Initialize, with the rounds interleaved when `interleave`,
// unless it says otherwise. The texts stay argv's own.
inline std::vector<char*> CommandLine(int argc, char** argv, bool interleave) {
  static char interleaved[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args(argv, argv + argc);
  bool chosen = false;
  for (int i = 1; i < argc; ++i) chosen = chosen || std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0;
  if (interleave && !chosen) args.push_back(interleaved);
  return args;
}

// A bench's main: the command line taken (rounds interleaved when `interleave`), then `body`,
// which makes what the benchmarks work on, runs them (benchmark::RunSpecifiedBenchmarks with
// the reporter given) and judges their figures. Whatever `body` throws is a failed check, and
// what it made in its own scope is gone before the verdicts are printed. Returns the exit
// status.
template <typename Body>
int RunBench(int argc, char** argv, Verdicts& verdicts, bool interleave, Body body) {
  std::vector<char*> args = CommandLine(argc, argv, interleave);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  try {
    TimesReporter reporter;
    body(reporter);
  } catch (const std::exception& e) {
    verdicts.Failed(e.what());
  }
  benchmark::Shutdown();
  return verdicts.Finish();
}

}  // namespace bench
