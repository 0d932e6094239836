/*
 * Copies the shared system hand cursor so that each holder can destroy its own.
 */
#include "app/frame/HandCursor.h"

#include "platform/user/Cursor.h"

void CursorDestroyer::operator()(HCURSOR__* cursor) const
{
    ::DestroyCursor(cursor);
}

OwnedCursor CopyHandCursor()
{
    HCURSOR hand = ::LoadCursor(nullptr, IDC_HAND);
    return OwnedCursor(hand ? ::CopyIcon(hand) : nullptr);
}
