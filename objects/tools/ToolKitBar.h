#pragma once
// IToolKitBar: the tool kit bar as toolkit entries and tools use it. The toolbar issue implements it
// on the main frame's bar; tests use a fake that keeps the button list.

#include "platform/core/Types.h"

class IToolKitBar {
public:
    virtual ~IToolKitBar() = default;

    // A button for the command, or a separator, at the position; a position past the end appends.
    // wrap false re-lays the bar out at once.
    virtual void InsertButton(int position, int commandId, bool separator, bool wrap) = 0;
    // Removes the button at the index; an index outside the bar is ignored.
    virtual void RemoveButton(int index) = 0;
    virtual int ButtonCount() const = 0;
    // False while the bar has no window: every change is then skipped.
    virtual bool HasWindow() const = 0;
    // Lays the bar out again at its most recently used width.
    virtual void CalcDynamicLayout() = 0;
    // Adds one button image to the bar's image list; answers its index.
    virtual int AddBitmap(int bitmapId) = 0;
    // Adds a button with an image of the list (enabled at once), or a separator, at the end.
    virtual void AddButton(int imageIndex, int commandId, bool hidden, bool separator) = 0;
};
