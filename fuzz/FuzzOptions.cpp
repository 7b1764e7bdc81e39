// Sanitizer defaults of every fuzz target, so that running one by hand stops
// at the first report just as the fuzz runs do.

extern "C" const char* __ubsan_default_options() {
  return "halt_on_error=1:print_stacktrace=1:suppressions=" VRAKEL_FUZZ_DIR "/ubsan.supp";
}
