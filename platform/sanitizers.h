#pragma once
// Which of the compilers' run-time checkers this build carries. GCC says so by macros, Clang by
// `__has_feature`; asking here keeps the program, the heap's set-up and their tests agreeing.

#if defined(__has_feature)
#define QB_SANITIZER_FEATURE(name) __has_feature(name)
#else
#define QB_SANITIZER_FEATURE(name) 0
#endif

namespace platform {

// The address, thread or memory checker brings its own allocator in place of the C library's.
inline constexpr bool kSanitizerAllocator =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) ||                     \
    QB_SANITIZER_FEATURE(address_sanitizer) || QB_SANITIZER_FEATURE(thread_sanitizer) || \
    QB_SANITIZER_FEATURE(memory_sanitizer)
    true;
#else
    false;
#endif

// A checker that reports what the process leaves unfreed when it ends.
inline constexpr bool kReportsLeaksAtExit = kSanitizerAllocator ||
#if QB_SANITIZER_FEATURE(leak_sanitizer)
                                            true;
#else
                                            false;
#endif

}  // namespace platform

#undef QB_SANITIZER_FEATURE
