#pragma once

// Marks the code a benchmark times, for instruction counts under callgrind: run with
//   valgrind --tool=callgrind --collect-atstart=no robocity_bench --benchmark_filter=...
// and the counts cover the timed code only (no loading, warm-up or reference runs); the
// program says on its error stream how many zones it ran (every run of the benchmark's
// iteration search included), so the instructions per iteration are the total over that.
// Outside valgrind a zone costs a few instructions; without valgrind's header, nothing.

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define ROBOCITY_COUNTED_ZONE_TOGGLE() CALLGRIND_TOGGLE_COLLECT
#else
#define ROBOCITY_COUNTED_ZONE_TOGGLE() \
  do {                                 \
  } while (0)
#endif

namespace bench {

/// Zones entered so far.
extern long countedZones;

/// Collects instruction counts while it lives.
struct CountedZone {
  CountedZone() {
    ++countedZones;
    ROBOCITY_COUNTED_ZONE_TOGGLE();
  }
  ~CountedZone() { ROBOCITY_COUNTED_ZONE_TOGGLE(); }
  CountedZone(const CountedZone&) = delete;
  CountedZone& operator=(const CountedZone&) = delete;
};

/// True when references measured besides the timed benchmark are skipped
/// (ROBOCITY_BENCH_NO_REFERENCES set): for runs under callgrind, whose slopes and ratios come
/// from the instruction counts of separate benchmarks instead.
bool skipReferences();

}  // namespace bench
