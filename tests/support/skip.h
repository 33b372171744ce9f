// Skipping a test from inside a helper it calls.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace support {

// Marks the current test skipped, giving `reason`, and ends it at once.
// GTEST_SKIP only returns from the function it is written in; throwing
// AssertionException is GoogleTest's documented way to end a test from a
// nested call, keeping the results recorded so far (here the skip alone).
[[noreturn]] inline void skipTest(const std::string& reason) {
  [&reason] { GTEST_SKIP() << reason; }();
  throw testing::AssertionException(
      testing::TestPartResult(testing::TestPartResult::kSkip, __FILE__, __LINE__, reason.c_str()));
}

}  // namespace support
