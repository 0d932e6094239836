// WZText in exported drawings: one TEXT entity.

#include "scenery/text/WZText.h"

#include "dwgkit/core/DwgKitRecords.h"
#include "objects/DwgEntity.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Fills one drawing entity from the text, with its lengths multiplied by scale and its angle in
// radians; words too long for the record are cut.
int WZText::ExportToDwg(void* context, void* record, void* entity, void* common, double scale)
{
    qvx::DwgEntity e;
    if (!e.Begin(context, record, entity, common, kDwgKitText))
        return 0;
    const double size = GetSize();
    DwgKitTextData& text = e.data->text;
    // Down the text is (sin, -cos): at 90 degrees the baseline point lies one size to the right.
    text.insertion = DwgKitPoint3{(mStart.x + std::sin(mAngle) * size) * scale,
                                  (mStart.y - std::cos(mAngle) * size) * scale, mStart.z * scale};
    text.height = size * scale;
    text.rotation = mAngle;
    const size_t length = std::min(static_cast<size_t>(mText.GetLength()), sizeof e.data->textValue - 1);
    std::memcpy(e.data->textValue, mText.GetString(), length);
    e.data->textValue[length] = 0;
    return e.Finish(*this);
}
