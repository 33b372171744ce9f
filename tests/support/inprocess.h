// Helpers for tests that drive list operations in-process: capture what
// they write to standard output, feed what they read from standard input,
// and make heap allocation fail on demand.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace support {

// Runs `action` and returns everything it wrote to standard output.
std::string captureStdout(const std::function<void()>& action);

// Makes the console library read `text` as standard input from now on,
// followed by the end of input.
void feedInput(std::string_view text);

// While one of these lives, malloc and calloc of the code under test succeed
// `allowed` more times and then return null. Needs the test executable to be
// linked with the wrapped allocator (see tests/CMakeLists.txt).
class AllocationFailure {
 public:
  explicit AllocationFailure(std::size_t allowed = 0);
  ~AllocationFailure();
  AllocationFailure(const AllocationFailure&) = delete;
  AllocationFailure& operator=(const AllocationFailure&) = delete;
  // How many allocations were refused so far.
  std::size_t refused() const;
};

// Counts the blocks the code under test allocates with malloc or calloc
// and releases with free from the moment one of these is made. Needs the
// wrapped allocator, like AllocationFailure.
class LiveBlocks {
 public:
  LiveBlocks();
  // Blocks allocated less blocks released since then: -4 after an
  // operation that released four blocks and allocated none.
  long change() const;

 private:
  long start_;
};

// Names each case of a parameterised test by its `name` field.
struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

// Names each case of a test parameterised by the allocations allowed
// before memory runs out: "Allowing0", "Allowing3".
struct AllowanceName {
  std::string operator()(const testing::TestParamInfo<int>& info) const {
    return "Allowing" + std::to_string(info.param);
  }
};

}  // namespace support
