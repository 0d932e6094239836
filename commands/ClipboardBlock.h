#pragma once
// The block the program trades objects in through the clipboard: a 64-byte header (the copied
// area in metres, the source document's scale and its scale-entry switch) and a state-record
// buffer (the source's layer table, then one state record per copied object). The reader checks a
// whole block before anything is pasted from it: blocks come from outside the document.

#include "foundation/WZVector3.h"
#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class ByteBuffer;
class WZLayer;

namespace qvx {

// The name the format is registered under; programs that register the same name share blocks.
constexpr const char* kClipboardFormatName = "qvx Object v8";
constexpr std::size_t kClipboardHeaderSize = 64;

struct ClipboardHeader {
    // The copied area: the union of the objects' plan rectangles divided by the zoom. bottom is the
    // rectangle's bottom edge, its larger plan y.
    double width = 0.0;
    double height = 0.0;
    double left = 0.0;
    double bottom = 0.0;
    // The source document's model scale and its scale-entry switch.
    double scale = 1.0;
    bool scaleEntry = false;
};

// Appends the layer table (count, then key and name of each layer in list order); false when the
// buffer cannot grow.
bool WriteLayerTable(ByteBuffer& buffer, const std::vector<const WZLayer*>& layers);

// Header followed by the buffer's bytes.
std::vector<BYTE> MakeClipboardBlock(const ClipboardHeader& header, const ByteBuffer& buffer);

struct CheckedClipboardBlock {
    ClipboardHeader header;
    // Layer key (as the state records carry it) to layer name.
    std::map<std::uint64_t, CString> layerNames;
    const BYTE* records = nullptr;
    const BYTE* end = nullptr;
    int recordCount = 0;
};

// Checks the header, the layer table (count against the bytes left, each name's length) and every
// object record (each is read into a scratch model that is then thrown away: kind, lengths and the
// chain up to the record that says none follows). Nothing when any of it does not hold.
std::optional<CheckedClipboardBlock> CheckClipboardBlock(const BYTE* data, std::size_t size);

// The factor pasted objects are scaled by: the source scale over this document's; 1 when either
// is not a positive normal number (zero, negative, subnormal, infinite, NaN) or the quotient is not.
double PasteScaleFactor(double sourceScale, double documentScale);

} // namespace qvx
