#pragma once
// WZPrototypeObject: a toolkit entry, one selectable method of a tool ("Line" of the drawing tool,
// "Copy" of the selection tool). It carries its method id, command id, menu text and button, a static
// table of sub-items with their buttons and cursors, and the current sub-item and variant (the
// cursor set the modifier keys choose). Drawing entries embed a template object; tool methods have none.

#include "objects/tools/ToolMenu.h"
#include "platform/core/Afx.h"

class IDocumentModel;
class IProgramServices;
class IToolKitBar;
class WZObject;

// One record of an entry's sub-item table. A record with variant 0 ends the table.
struct WZPrototypeKey {
    int methodId = 0;
    int subItem = 0;
    const char* picture = "";
    int variant = 0;
    int commandId = 0;
    int cursorId = 0;
};

namespace qvx {
// The system arrow, which entries show until a sub-item's cursor loads.
constexpr int kCursorArrow = 32512;
constexpr int kMethodSelect = 14;
constexpr int kMethodCopy = 15;
constexpr int kMethodParallel = 16;
constexpr int kMethodEyedropper = 49;
constexpr int kVariantSelectPlain = 227;
constexpr int kVariantCopy = 228;
constexpr int kVariantParallel = 245;
constexpr int kVariantSliceAtEnd = 270;
constexpr int kVariantSliceAtCrossing = 272;
// Position the tool kit bar clamps to its end.
constexpr int kAppendPosition = 999;
} // namespace qvx

// The constants an entry's constructor sets.
struct PrototypeConstants {
    const char* className = "";
    int methodId = 0;
    int commandId = 0;
    const char* menuText = "";
    int bitmapId = 0;
    int firstVariant = 0;
    // Variants chosen with neither Ctrl nor Alt, with Ctrl, with Alt, with both.
    int variants[4] = {0, 0, 0, 0};
    int firstSubItem = 1;
    int keyCount = 0;
    const WZPrototypeKey* keys = nullptr;
    int firstCursor = qvx::kCursorArrow;
};

class WZPrototypeObject : public CObject {
public:
    WZPrototypeObject(const PrototypeConstants& constants, IDocumentModel* doc);
    ~WZPrototypeObject() override = default;
    WZPrototypeObject(const WZPrototypeObject&) = delete;
    WZPrototypeObject& operator=(const WZPrototypeObject&) = delete;

    // Records the key states and selects the variant they choose. Answers 1.
    virtual int UpdateCursor(IDocumentModel* doc, int unused);
    int GetCommandId() const { return mCommandId; }
    int GetCursor() const { return mCursor; }
    void SetCommandId(int id) { mCommandId = id; }
    int GetSubItem() const { return mSubItem; }
    int GetKeyCount() const { return mKeyCount; }
    int GetMethodId() const { return mMethodId; }
    int GetSpareA() const { return mSpareA; }
    int GetVariant() const { return mVariant; }
    void SetVariant(int variant) { mVariant = variant; }
    // Performs the entry's whole action at once; true means the caller does not make it current.
    virtual bool RunImmediate(IDocumentModel* doc) { return false; }
    // A sub-item button's command before the sub-item is selected; true when handled.
    virtual bool HandleSubCommand(int commandId, IDocumentModel* doc) { return false; }
    // Whether the entry's command is enabled.
    virtual bool IsAvailable(IDocumentModel* doc) { return true; }
    bool IsCopyMode() const { return mVariant == qvx::kVariantCopy || mMethodId == qvx::kMethodCopy; }
    bool IsParallelMode() const { return mVariant == qvx::kVariantParallel || mMethodId == qvx::kMethodParallel; }
    bool IsCopyOrParallelMode() const { return IsCopyMode() || IsParallelMode(); }
    WZObject* GetTemplate() const { return mTemplate; }
    int GetSpareB() const { return mSpareB; }
    IDocumentModel* GetDocument() const { return mDocument; }
    const char* GetMenuText() const { return mMenuText; }
    const char* GetClassName() const { return mClassName; }
    int GetBitmapId() const { return mBitmapId; }

    // Puts the sub-item buttons on the tool kit bar after the buttons it holds.
    void Activate(IDocumentModel* doc);
    // Takes them off again.
    void RestoreToolbar(IDocumentModel* doc);
    // Adds the entry's own button, hidden until the tool kit shows it, and a separator when asked.
    int AddToolbarButton(IToolKitBar& bar, bool separator);
    void CopySettings(const WZPrototypeObject& other);
    // Appends the entry's command and menu text; answers the command id.
    int AppendMenuItem(ToolMenu& menu) const;
    // A new object made from the template (null when the entry makes none or creation failed).
    virtual WZObject* CreateFromTemplate(IDocumentModel* doc) = 0;
    void SelectSubItem(int subItem, int variant);
    virtual void SelectByCommand(int commandId);
    // The command id of the sub-item's button; 0 when the table has none.
    int CommandForKey(int subItem) const;

    bool IsCtrlDown() const { return mCtrlDown; }
    bool IsShiftDown() const { return mShiftDown; }
    bool IsAltDown() const { return mAltDown; }
    int GetButtonsBefore() const { return mButtonsBefore; }

protected:
    IProgramServices& Services() const;
    // The first record matching; null when none (the end record is never answered).
    const WZPrototypeKey* FindKey(bool byMethod, int subItem, int variant, int commandId) const;
    void TakeKey(const WZPrototypeKey& key, int subItem, int variant);
    void RecordKeys();

    WZObject* mTemplate = nullptr;
    int mMethodId = 0;
    short mImageIndex = 0;
    short mImageIndex2 = 0;
    short mButtonsBefore = 0;
    const WZPrototypeKey* mKeys = nullptr;
    int mVariant = 0;
    int mCommandId = 0;
    int mKeyCount = 0;
    int mBitmapId = 0;
    const char* mMenuText = "";
    const char* mClassName = "";
    int mCursor = qvx::kCursorArrow;
    int mSpareA = 0;
    int mSubItem = 1;
    int mPlainVariant = 0;
    int mCtrlVariant = 0;
    int mAltVariant = 0;
    int mCtrlAltVariant = 0;
    bool mCtrlDown = false;
    bool mShiftDown = false;
    bool mAltDown = false;
    IDocumentModel* mDocument = nullptr;
    int mSpareB = 0;
};
