// Whether this build runs with AddressSanitizer, whose runtime must come
// first in every process and so rules out a preloaded allocator and
// valgrind.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define SUITE_WITH_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SUITE_WITH_ASAN 1
#endif
#endif

namespace dialogue {

#ifdef SUITE_WITH_ASAN
inline constexpr bool kWithAddressSanitizer = true;
#else
inline constexpr bool kWithAddressSanitizer = false;
#endif

}  // namespace dialogue
