// Loading a document from arbitrary bytes: every input reads or is refused, without crashing,
// hanging or allocating without bound.

#include "animation/AnimationOperations.h"
#include "document/QvxDoc.h"
#include "platform/core/CMemFile.h"
#include "platform/core/MessageBox.h"
#include "track/testsupport/ProgramKinds.h"

#include <cstdint>
#include <cstdlib>
#include <vector>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // One registry a process: regression runs of several builds share the machine.
    const std::string registry = "/tmp/qvx_load_fuzz-" + std::to_string(::getpid()) + ".registry";
    ::setenv("QVX_REGISTRY", registry.c_str(), 1);
    qvx::SetMessageBoxHook([](const qvx::MessageBoxRequest&) { return IDNO; });
    qvx::test::RegisterKindsForTests();
    qvx::RegisterAnimationParts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::vector<BYTE> bytes(data, data + size);
    CMemFile memory(bytes.data(), static_cast<UINT>(bytes.size()));
    CQvxDoc doc;
    try {
        CArchive ar(&memory, CArchive::load);
        ar.m_strFileName = "fuzz.qvx";
        doc.Serialize(ar);
    } catch (CException* e) {
        e->Delete();
    }
    return 0;
}
