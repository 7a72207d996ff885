// The options each sanitized fuzz target starts with, the sanitized suites'
// own (cmake/sanitizer-options.cmake); ASAN_OPTIONS and UBSAN_OPTIONS given
// to a run override them one by one.

extern "C" const char* __asan_default_options() { return COORDENTRY_ASAN_OPTIONS; }
extern "C" const char* __ubsan_default_options() { return COORDENTRY_UBSAN_OPTIONS; }
