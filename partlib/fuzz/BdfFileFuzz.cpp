// Any bytes as a part-library definition file, read into an in-memory library with no chooser.

#include "document/QvxDoc.h"
#include "partlib/BdfReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CQvxDoc library;
    library.mAsLibrary = true;
    if (!library.OnNewDocument())
        return 0;
    qvx::partlib::BdfRun warnings;
    qvx::partlib::ReadBdfText(std::string_view(reinterpret_cast<const char*>(data), size), library.mDocInfo, warnings);
    return 0;
}
