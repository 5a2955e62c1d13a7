#pragma once
// The benchmarks of the large data root, and the run that measures the program's peak memory.

namespace bench {

// Registers every benchmark with Google Benchmark (names: operation/program|sql/full|tenth).
void registerBenchmarks();

// Does every measured operation once on the full root, as one session of the desktop program
// would, and prints the peak resident set size after each step. Returns 0 when the peak stays
// under the budget, 1 when it does not, 2 when an operation failed.
int peakMemoryRun(double budgetMiB);

} // namespace bench
