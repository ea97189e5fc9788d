// The sanitized tests' runtime options: Qt and fontconfig keep caches until
// the process ends, which the leak checker would report as leaks.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
