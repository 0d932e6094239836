/*
 * Keeps a toolkit entry's current sub-item, variant and cursor in step with the modifier keys and
 * the button commands, and puts the entry's buttons on the tool kit bar and takes them off. Key
 * changes arrive through UpdateCursor and button commands through SelectByCommand; both end in
 * SelectSubItem, which searches the static key table and stores the result through TakeKey.
 * Activate has to run before RestoreToolbar, because it records the button count that the bar is
 * cut back to.
 */
#include "objects/tools/WZPrototypeObject.h"

#include "objects/DocumentModel.h"
#include "objects/tools/ToolKitBar.h"
#include "objects/tools/WZToolSet.h"

// Stores the starting state without loading a cursor; that waits for the first TakeKey. The key
// table and the texts are kept as pointers, so they must outlive the entry. The template stays
// null here and is left to derived classes.
WZPrototypeObject::WZPrototypeObject(const PrototypeConstants& c, IDocumentModel* doc)
    : mMethodId(c.methodId), mKeys(c.keys), mVariant(c.firstVariant), mCommandId(c.commandId),
      mKeyCount(c.keyCount), mBitmapId(c.bitmapId), mMenuText(c.menuText), mClassName(c.className),
      mCursor(c.firstCursor), mSubItem(c.firstSubItem), mPlainVariant(c.variants[0]),
      mCtrlVariant(c.variants[1]), mAltVariant(c.variants[2]), mCtrlAltVariant(c.variants[3]), mDocument(doc)
{
}

// Gives callers a usable service object even when the entry has no document, so they need no null
// check.
IProgramServices& WZPrototypeObject::Services() const
{
    return mDocument != nullptr ? mDocument->Services() : NullServices();
}

// A 0 for sub-item, variant or command means "any", and the first record in table order wins. In
// the line table, variant 224 with command 34002 and any sub-item finds the record of sub-item 4.
const WZPrototypeKey* WZPrototypeObject::FindKey(bool byMethod, int subItem, int variant, int commandId) const
{
    if (mKeys == nullptr)
        return nullptr;
    for (const WZPrototypeKey* key = mKeys; key->variant != 0; ++key) {
        if (byMethod && key->methodId != mMethodId)
            continue;
        if (subItem != 0 && key->subItem != subItem)
            continue;
        if (variant != 0 && key->variant != variant)
            continue;
        if (commandId != 0 && key->commandId != commandId)
            continue;
        return key;
    }
    return nullptr;
}

void WZPrototypeObject::TakeKey(const WZPrototypeKey& key, int subItem, int variant)
{
    // If the cursor fails to load, the old one is kept, but the sub-item and variant change all
    // the same.
    if (Services().SetCursorResource(key.cursorId))
        mCursor = key.cursorId;
    mSubItem = subItem;
    mVariant = variant;
}

// Tries the exact pair of sub-item and variant first, then the variant's first record; variant 0
// means the current one. On the line entry, sub-item 4 with variant 221 finds cursor 327. On the
// polygon entry a sub-item missing from the table with variant 313 falls back to sub-item 17. When
// nothing matches, the state stays as it was.
void WZPrototypeObject::SelectSubItem(int subItem, int variant)
{
    if (variant == 0)
        variant = mVariant;
    if (variant != 0) {
        if (const WZPrototypeKey* key = FindKey(true, subItem, variant, 0)) {
            // The selection method keeps a slicing variant against the plain request of a key change.
            if (mMethodId == qvx::kMethodSelect && mVariant == qvx::kVariantSliceAtEnd &&
                key->variant == qvx::kVariantSelectPlain)
                return;
            TakeKey(*key, subItem, variant);
            return;
        }
    } else if (const WZPrototypeKey* key = FindKey(true, subItem, 0, 0)) {
        TakeKey(*key, subItem, key->variant);
        return;
    }
    // With no variant to go by, the fallback would match just any record, so the search ends here.
    if (variant == 0)
        return;
    if (const WZPrototypeKey* key = FindKey(true, 0, variant, 0))
        TakeKey(*key, key->subItem, variant);
}

void WZPrototypeObject::RecordKeys()
{
    IProgramServices& services = Services();
    mCtrlDown = services.IsCtrlHeld();
    mShiftDown = services.IsShiftHeld();
    mAltDown = services.IsAltHeld();
}

int WZPrototypeObject::UpdateCursor(IDocumentModel* doc, int)
{
    RecordKeys();
    // While handles are being edited, Ctrl leaves the selection method's variant unchanged.
    if (mCtrlDown && mMethodId == qvx::kMethodSelect) {
        const WZToolSet* tools = mDocument != nullptr ? mDocument->Tools() : nullptr;
        if (tools != nullptr && tools->Host().IsEditingHandles())
            return 1;
    }
    // Shift is recorded but has no part in the choice. Ctrl and Alt pick one of four variants, and
    // the current sub-item is kept if that variant has it.
    if (mCtrlDown)
        SelectSubItem(mSubItem, mAltDown ? mCtrlAltVariant : mCtrlVariant);
    else
        SelectSubItem(mSubItem, mAltDown ? mAltVariant : mPlainVariant);
    return 1;
}

void WZPrototypeObject::SelectByCommand(int commandId)
{
    if (commandId == 0 || mVariant == 0)
        return;
    // Variants share command ids, so the current variant is part of the search; otherwise the
    // first variant's record would be found even with Alt held.
    if (const WZPrototypeKey* key = FindKey(false, 0, mVariant, commandId))
        SelectSubItem(key->subItem, key->variant);
}

// Ignores the variant and answers from the first record of the sub-item, for example 34026 for
// turnout sub-item 13.
int WZPrototypeObject::CommandForKey(int subItem) const
{
    if (mKeys == nullptr)
        return 0;
    for (const WZPrototypeKey* key = mKeys; key->variant != 0; ++key) {
        if (key->methodId == mMethodId && key->subItem == subItem)
            return key->commandId;
    }
    return 0;
}

void WZPrototypeObject::Activate(IDocumentModel* doc)
{
    RecordKeys();
    // Set before Services is called below, which takes the services from this document.
    mDocument = doc;
    IProgramServices& services = Services();
    if (!services.HasMainFrame())
        return;
    IToolKitBar* bar = services.ToolKitBar();
    const bool live = bar != nullptr && bar->HasWindow();
    // RestoreToolbar cuts the bar back to this count; 0 tells it there is nothing to take off.
    mButtonsBefore = static_cast<short>(live ? bar->ButtonCount() : 0);
    if (mKeyCount == 0 || mKeys == nullptr)
        return;
    if (bar == nullptr || !bar->HasWindow())
        return;
    bar->InsertButton(qvx::kAppendPosition, 0, true, true);
    // The count covers one variant, so the second variant's records, which repeat the same
    // commands, add no further buttons. The end record stops the loop if the count is too large.
    for (int i = 0; i < mKeyCount && mKeys[i].variant != 0; ++i) {
        if (bar->HasWindow())
            bar->InsertButton(qvx::kAppendPosition, mKeys[i].commandId, false, i + 1 < mKeyCount);
    }
}

void WZPrototypeObject::RestoreToolbar(IDocumentModel*)
{
    if (mButtonsBefore == 0)
        return;
    IToolKitBar* bar = Services().ToolKitBar();
    while (bar != nullptr && bar->HasWindow() && bar->ButtonCount() > mButtonsBefore) {
        const int before = bar->ButtonCount();
        // Removing at the same position each time works because later buttons move up. With 12
        // buttons before, the line entry's separator and 9 buttons make 22, and position 12 is
        // removed ten times.
        bar->RemoveButton(mButtonsBefore);
        if (bar->ButtonCount() >= before)
            break; // a bar that refuses the removal must not hold us here
    }
}

int WZPrototypeObject::AddToolbarButton(IToolKitBar& bar, bool separator)
{
    // The bitmap is added once and its index reused; 0 stands for "not added yet".
    if (mImageIndex == 0)
        mImageIndex = static_cast<short>(bar.AddBitmap(mBitmapId));
    bar.AddButton(mImageIndex, mCommandId, true, false);
    if (separator)
        bar.AddButton(0, 0, true, true);
    return 0;
}

int WZPrototypeObject::AppendMenuItem(ToolMenu& menu) const
{
    menu.push_back(ToolMenuItem{mCommandId, mMenuText});
    return mCommandId;
}

// Takes over the method, table, selection and appearance. The template, document, recorded key
// states and button count stay this entry's own, so no template ends up shared between two
// entries.
void WZPrototypeObject::CopySettings(const WZPrototypeObject& other)
{
    mMethodId = other.mMethodId;
    mSubItem = other.mSubItem;
    mKeyCount = other.mKeyCount;
    mCursor = other.mCursor;
    mCommandId = other.mCommandId;
    mBitmapId = other.mBitmapId;
    mKeys = other.mKeys;
    mSpareB = other.mSpareB;
    mVariant = other.mVariant;
    mPlainVariant = other.mPlainVariant;
    mCtrlVariant = other.mCtrlVariant;
    mAltVariant = other.mAltVariant;
    mCtrlAltVariant = other.mCtrlAltVariant;
    mImageIndex = other.mImageIndex;
    mImageIndex2 = other.mImageIndex2;
    mMenuText = other.mMenuText;
    mClassName = other.mClassName;
}
