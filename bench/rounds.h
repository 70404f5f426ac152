#pragma once
// Rounds of a bench: each benchmark runs once a round, and the rounds of all benchmarks are
// interleaved in a random order, so that a figure and the yardstick it is held against are
// measured at the same moments of a shared machine; each is judged by its median.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace bench {

// `b` timed in milliseconds of wall time, one iteration a round, `rounds` rounds.
inline benchmark::internal::Benchmark* Rounds(benchmark::internal::Benchmark* b, int rounds) {
  return b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(rounds)->ReportAggregatesOnly(true);
}

// The command line for benchmark::Initialize, with the rounds interleaved unless it says
// otherwise. The texts stay argv's own.
inline std::vector<char*> InterleavedRounds(int argc, char** argv) {
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args(argv, argv + argc);
  bool chosen = false;
  for (int i = 1; i < argc; ++i) chosen = chosen || std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0;
  if (!chosen) args.push_back(interleave);
  args.push_back(nullptr);
  return args;
}

}  // namespace bench
