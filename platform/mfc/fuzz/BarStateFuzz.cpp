// Stored bar layouts are outside data: archives and profile entries of any shape are read and applied.

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/mfc/fuzz/BarStateInput.h"
#include "platform/user/Desktop.h"

namespace {

CWinApp& app()
{
    static CWinApp theApp("QvxBarStateFuzz");
    return theApp;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A registry of its own, never the user's.
    static std::string store = "/tmp/qvx-bar-state-fuzz-" + std::to_string(::getpid());
    setenv("QVX_REGISTRY", store.c_str(), 1);
    user::SetDesktopSize(1024, 768);
    app();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qvx_fuzz::ReadBarStateInput(app(), data, size);
    user::ResetWindowSystem();
    CWnd::DeleteTempMap();
    return 0;
}
