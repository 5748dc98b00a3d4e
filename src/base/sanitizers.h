#pragma once
// Which sanitizer the code is compiled under, for the few places that must
// work with it (a pool it would not see through, stacks it must be told
// about): VOMRA_ASAN and VOMRA_TSAN are defined (as 1) under the address and
// the thread sanitizer, by gcc's and clang's own signs of them.

#if defined(__SANITIZE_ADDRESS__)
#define VOMRA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VOMRA_ASAN 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define VOMRA_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VOMRA_TSAN 1
#endif
#endif
