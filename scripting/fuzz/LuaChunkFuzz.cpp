// Runs the input as a document script with small limits, then wakes it a few times and calls its
// hooks: whatever the bytes, the program must stay up, within its limits, and the state usable.

#include "document/CDocInfo.h"
#include "preferences/CWZPreferences.h"
#include "scripting/lua/LuaScript.h"
#include "scripting/lua/LuaScriptManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

CDocInfo& FuzzDocument()
{
    // One registry a process: regression runs of several builds share the machine.
    static const std::string path = "/tmp/qvx-lua-fuzz-" + std::to_string(::getpid()) + ".registry";
    static const bool registry = (setenv("QVX_REGISTRY", path.c_str(), 1), true);
    static CWZPreferences prefs;
    static CDocInfo doc;
    (void)registry;
    return doc;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LuaLimits limits;
    limits.entrySeconds = 0.05;
    limits.stateBytes = std::size_t{4} << 20;
    limits.patternSteps = 200000;
    limits.logLines = 20;
    CLuaScriptManager manager(FuzzDocument(), limits);
    if (!manager.HasState())
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    CLuaScript* script = manager.CreateScript();
    if (script == nullptr)
        return 0;
    manager.RunText(script, text.c_str(), "Console");
    for (int update = 1; update <= 3; ++update)
        manager.Update(update * 0.5);
    script->CallFunction("onOpen");
    script->CallOnFrame(1.0);
    if (manager.BytesInUse() > limits.stateBytes)
        std::abort();
    return 0;
}
