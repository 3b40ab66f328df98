// Linked into every test program, so that a test program run by hand behaves as it does under
// ctest: the sanitizer settings the suite is written for are compiled in rather than set by
// whoever starts the program. ASAN_OPTIONS and UBSAN_OPTIONS in the environment still override
// them, option by option. Without the sanitizers nothing calls these.
//
// allocator_may_return_null: the allocation tests ask for far more memory than exists and
// expect the refusal (a null, then the caller's own error or fatal message) that the system's
// allocator gives, not the sanitizer's report.
extern "C" {

__attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "detect_leaks=1:allocator_may_return_null=1:strict_string_checks=1";
}

__attribute__((visibility("default"), used)) const char* __ubsan_default_options() {
  return "print_stacktrace=1:halt_on_error=1";
}

}  // extern "C"
