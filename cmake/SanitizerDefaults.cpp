// Linked into every program of the sanitizer build (qvx_sanitizer_defaults in QvxHelpers.cmake).
//
// GCC 12's address sanitizer watches __tls_get_addr to learn where each dlopen'ed library's
// thread-local block lies. This C library allocates those blocks with malloc, which the runtime
// cannot tell: it records them with size 0 (never scanned), except a block that happens to start
// 16 bytes into a page, which it takes for an old C library's own allocation, reading the two words
// before it (here the allocator's chunk header) as the block's start and size. The leak checker
// then scans that range of garbage and crashes at exit. Mesa's driver, loaded through EGL by the
// 3D tests, has such blocks; where they land depends on the heap's layout, so on the machine and
// on how the program is started.
//
// Without the interception nothing the leak checker scans changes but that misfire. Leak checking
// stays on; ASAN_OPTIONS still overrides this.
extern "C" const char* __asan_default_options();

extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
