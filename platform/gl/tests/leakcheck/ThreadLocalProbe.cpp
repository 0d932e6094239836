// Loads the GL driver, then gives each thread-local block of every loaded library, on a thread of
// its own, the heap place that the sanitizer runtime once misread: 16 bytes into a page. The thread
// stays alive into the leak check at exit, which must still end the program cleanly. Prints how
// many blocks were placed there.

#include "platform/gl/OffscreenGLContext.h"

#include <elf.h>
#include <link.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>
#include <vector>

extern "C" void* __tls_get_addr(void* index);

namespace {

constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kMisreadOffset = 16;

struct TlsIndex {
    unsigned long module;
    unsigned long offset;
};

struct ThreadLocalModule {
    unsigned long id = 0;
    std::size_t size = 0;
};

std::vector<ThreadLocalModule> ThreadLocalModules()
{
    std::vector<ThreadLocalModule> modules;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& header = info->dlpi_phdr[i];
                if (header.p_type == PT_TLS && info->dlpi_tls_modid != 0 && header.p_memsz > 0)
                    static_cast<std::vector<ThreadLocalModule>*>(found)->push_back(
                        {info->dlpi_tls_modid, header.p_memsz});
            }
            return 0;
        },
        &modules);
    return modules;
}

// Allocates blocks of the module's size until the next one would start at the misread place, so
// that the C library's allocation of this thread's block lands there. Fillers stay allocated.
void PlaceNextBlock(std::size_t size, std::vector<void*>& fillers)
{
    auto at = [](void* p) { return reinterpret_cast<std::uintptr_t>(p); };
    fillers.push_back(std::malloc(size));
    for (int i = 0; i < 4 * static_cast<int>(kPage); ++i) {
        fillers.push_back(std::malloc(size));
        const std::uintptr_t last = at(fillers.back());
        const std::uintptr_t stride = last - at(fillers[fillers.size() - 2]);
        if (stride > 0 && stride < kPage && (last + stride) % kPage == kMisreadOffset)
            return;
    }
}

// Reports the count of blocks placed, then waits for the process to end: a thread that ended would
// take its blocks out of the leak check's sight.
[[noreturn]] void TouchEveryBlock(std::promise<int>& placed)
{
    std::vector<void*> fillers;
    fillers.reserve(64 * kPage);
    int count = 0;
    for (const ThreadLocalModule& module : ThreadLocalModules()) {
        PlaceNextBlock(module.size, fillers);
        TlsIndex index{module.id, 0};
        if (reinterpret_cast<std::uintptr_t>(__tls_get_addr(&index)) % kPage == kMisreadOffset)
            ++count;
    }
    placed.set_value(count);
    for (;;)
        pause();
}

} // namespace

int main()
{
    COffscreenGLContext context;
    if (!context.Create(8, 8)) {
        std::fprintf(stderr, "no GL context: %s\n", context.LastError().c_str());
        return 2;
    }
    static std::promise<int> placed;
    std::thread(TouchEveryBlock, std::ref(placed)).detach();
    std::printf("placed %d\n", placed.get_future().get());
    std::fflush(stdout);
    return 0;
}
