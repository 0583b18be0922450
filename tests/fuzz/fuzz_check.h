#pragma once
// What every fuzz target asserts: a violated expectation stops the run where it is,
// under libFuzzer as under the replay driver.
#include <cstdio>
#include <cstdlib>

#define FUZZ_EXPECT(cond)                                                         \
  do {                                                                            \
    if (!(cond)) {                                                                \
      std::fprintf(stderr, "%s:%d: expectation failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                               \
    }                                                                             \
  } while (0)
