// LeakSanitizer would report the GL driver's own allocations in these tests.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
