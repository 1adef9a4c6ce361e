// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small benchmark harness: cases register themselves, each prints its own
// figures and ratios measured in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using bench_fn = void (*)();
int bench_register(const char* name, bench_fn fn);

#define BENCH(name)                                                   \
  static void bench_##name();                                         \
  static const int bench_reg_##name = bench_register(#name, bench_##name); \
  static void bench_##name()

// Median wall time of fn in seconds over `reps` runs (after one warm-up).
template <class F>
double bench_median_seconds(F&& fn, int reps = 7) {
  fn();
  std::vector<double> t;
  for (int i = 0; i < reps; ++i) {
    auto a = std::chrono::steady_clock::now();
    fn();
    auto b = std::chrono::steady_clock::now();
    t.push_back(std::chrono::duration<double>(b - a).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

inline void bench_ratio(const char* what, double a_seconds, const char* a_name, double b_seconds,
                        const char* b_name) {
  std::printf("%-40s %s %.3f ms, %s %.3f ms, ratio %.2fx\n", what, a_name, a_seconds * 1e3, b_name,
              b_seconds * 1e3, b_seconds > 0 ? a_seconds / b_seconds : 0.0);
}

// Keeps the optimiser from dropping a result.
template <class T>
inline void bench_keep(const T& v) {
  asm volatile("" : : "g"(&v) : "memory");
}
