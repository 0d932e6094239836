// Feeds arbitrary bytes to the line splitters and parsers that read outside files.

#include "foundation/DateTime.h"
#include "foundation/TextHelpers.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The input serves as text for the parsers and then, bytewise, as a number for the date code.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The copy adds the terminating zero that c_str() readers need. Parsing stops at an embedded
    // zero byte.
    const std::string text(reinterpret_cast<const char*>(data), size);
    CsvLine csv;
    if (size > 0)
        csv.SetDelimiter(static_cast<char>(data[0] & 1 ? '\t' : ','));
    csv.Split(text.c_str());
    for (int i = 0; i < csv.GetCount(); ++i)
        (void)std::strlen(csv.GetField(i));
    TokenLine tokens;
    tokens.Split(text.c_str());
    for (int i = 0; i < tokens.GetCount(); ++i)
        (void)std::strlen(tokens.GetField(i));
    GeoPosition position;
    ParseGpsPosition(position, text.c_str());
    // Fewer than 8 bytes cannot fill the double; memcpy avoids a misaligned read.
    if (size >= sizeof(double)) {
        double jd = 0.0;
        std::memcpy(&jd, data, sizeof jd);
        (void)DateTime::FromJulian(jd).Format(2);
    }
    return 0;
}
