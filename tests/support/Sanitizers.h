#pragma once
// KORVANE_TEST_UNDER_ASAN is 1 in a build under AddressSanitizer, where the
// whole-game tests play fewer turns. GCC announces the sanitizer with
// __SANITIZE_ADDRESS__; clang 14 only through __has_feature.

#if defined(__SANITIZE_ADDRESS__)
#define KORVANE_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANE_TEST_UNDER_ASAN 1
#endif
#endif

#ifndef KORVANE_TEST_UNDER_ASAN
#define KORVANE_TEST_UNDER_ASAN 0
#endif
