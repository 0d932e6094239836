// Any text as a field expression, with and without definitions made from the text itself.

#include "partlib/BdfExpression.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    qvx::partlib::BdfMessages messages;
    qvx::partlib::DefineList defines;
    qvx::partlib::EvaluateExpression(text, defines, messages);
    // The text's first half defines a name that its second half uses.
    const std::size_t half = text.size() / 2;
    defines.Define(text.substr(0, std::min<std::size_t>(half, 8)), text.substr(0, half));
    qvx::partlib::EvaluateExpression(text.substr(half), defines, messages);
    qvx::partlib::IsNumericOrExpression(text, defines, messages);
    return 0;
}
