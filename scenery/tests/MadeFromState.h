#pragma once
// The object a state record makes again, as undo and the clipboard make it.

#include "foundation/WZVector3.h"
#include "objects/ByteBuffer.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/WZObject.h"

#include <memory>

namespace qvx::test {

// Null when the record is refused.
inline std::unique_ptr<WZObject> MadeFromState(const ByteBuffer& buffer)
{
    const BYTE* begin = buffer.GetData();
    WZObject* made = nullptr;
    BOOL last = FALSE;
    bool failed = true;
    CreateObjectOfKind(begin, begin + buffer.GetLength(), WZVector3(), nullptr, &made, &last, &failed);
    std::unique_ptr<WZObject> owned(made);
    if (failed)
        return nullptr;
    return owned;
}

} // namespace qvx::test
