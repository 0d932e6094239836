/*
 * Assembles and runs the property sheets of drawing objects. ShowObjectSheet builds a sheet and
 * passes it to the object's ShowProperties; RunSharedPages adds the pages that fit the object's
 * class and kind, then runs the sheet modally. Each page lives on the stack or in a local vector,
 * and a SharedPage declared after it takes it off the sheet before it is destroyed. Changes that
 * must wait for OK, namely the texture of a group or grid and a label made for the page, are
 * settled after DoModal returns.
 */
#include "ui/properties/ObjectSheet.h"

#include "document/CDocInfo.h"
#include "objects/WZGroup.h"
#include "objects/WZMath.h"
#include "objects/WZObject.h"
#include "objects/WZSymbol.h"
#include "objects/WZTextureRef.h"
#include "scenery/grid/WZGrid.h"
#include "scenery/sprite/WZSprite.h"
#include "scenery/water/WZWater.h"
#include "terrain/mesh/WZMesh.h"
#include "track/polygon/WZPolygon.h"
#include "track/turnout/CWZTurnoutSymbolPage.h"
#include "ui/properties/AppearancePage.h"
#include "ui/properties/DimensionPage.h"
#include "ui/properties/ElevationPage.h"
#include "ui/properties/GroupPage.h"
#include "ui/properties/LineStylePage.h"
#include "ui/properties/MathPage.h"
#include "ui/properties/RollingStockPage.h"
#include "ui/properties/SpritePage.h"
#include "ui/properties/TexturePropertyPage.h"

#include <memory>
#include <optional>
#include <utility>

namespace qvx::ui {

namespace {

// A page on the sheet for one run: taken off again before it goes.
class SharedPage {
public:
    // Holds references only, so the sheet and the page must both outlive this object. Declare it
    // after its page: locals are destroyed in reverse order, which removes the page from the sheet
    // while it still exists.
    SharedPage(CPropertySheet& sheet, CPropertyPage& page) : mSheet(sheet), mPage(page) { sheet.AddPage(&page); }
    ~SharedPage() { mSheet.RemovePage(&mPage); }
    // A copy would remove the same page a second time.
    SharedPage(const SharedPage&) = delete;
    SharedPage& operator=(const SharedPage&) = delete;

private:
    CPropertySheet& mSheet;
    CPropertyPage& mPage;
};

// Where an object that can carry a texture keeps its reference; null for the others.
std::unique_ptr<WZTextureRef>* TextureSlotOf(WZObject& object)
{
    // The address of the object's own pointer is returned, so the texture page works on the object
    // directly and nothing has to be handed back. The object must stay alive while the sheet runs.
    if (auto* polygon = dynamic_cast<WZPolygon*>(&object))
        return &polygon->mTextureRef;
    if (auto* mesh = dynamic_cast<WZMesh*>(&object))
        return &mesh->mTextureRef;
    if (auto* water = dynamic_cast<WZWater*>(&object))
        return &water->mTexture;
    if (auto* body = dynamic_cast<WZMath*>(&object))
        return body->TextureSlot();
    return nullptr;
}

// Groups and grids keep their reference their own way: the page edits a copy, which goes back to
// the object when the sheet closes with OK.
class TextureCopy {
public:
    explicit TextureCopy(WZObject& object)
    {
        // Stays null for an object without a texture, and then the copy is empty too. Slot still
        // gives the page a place to put a new reference.
        const WZTextureRef* own = nullptr;
        if (auto* group = dynamic_cast<WZGroup*>(&object)) {
            mGroup = group;
            own = group->mTexture;
        } else if (auto* grid = dynamic_cast<WZGrid*>(&object)) {
            mGrid = grid;
            own = grid->Texture();
        }
        if (own != nullptr)
            mCopy = std::make_unique<WZTextureRef>(*own);
    }
    bool Applies() const { return mGroup != nullptr || mGrid != nullptr; }
    std::unique_ptr<WZTextureRef>* Slot() { return &mCopy; }
    // Call this once at most, and only after OK. The copy is given away here, so a second call
    // would replace the new texture with none.
    void GiveBack()
    {
        if (mGroup != nullptr) {
            // The group owns its texture through a plain pointer: the old one is deleted and
            // release passes ownership of the copy. An empty copy leaves the group without a
            // texture.
            delete mGroup->mTexture;
            mGroup->mTexture = mCopy.release();
        } else if (mGrid != nullptr) {
            mGrid->SetTexture(std::move(mCopy));
        }
    }

private:
    WZGroup* mGroup = nullptr;
    WZGrid* mGrid = nullptr;
    std::unique_ptr<WZTextureRef> mCopy;
};

// Straights (unless a coupler's), arcs, helices, clothoids and spirals choose how their line is drawn.
bool HasLineStyles(const WZObject& object)
{
    switch (object.GetKind()) {
    case qvx::kKindLine: return !object.IsCoupler();
    case qvx::kKindCircle:
    case qvx::kKindHelix:
    case qvx::kKindClothoid:
    case qvx::kKindSpiral: return true;
    default: return false;
    }
}

GroupPageMaker& GroupPages()
{
    // Built on first use, so a registration made during static initialisation works whatever the
    // order of the source files. It is empty until then, and RunSharedPages tests for that.
    static GroupPageMaker maker;
    return maker;
}

} // namespace

void RegisterGroupPages(GroupPageMaker maker)
{
    // The latest maker replaces an earlier one; they do not add up.
    GroupPages() = std::move(maker);
}

int RunSharedPages(CPropertySheet& sheet, WZObject& object)
{
    // The shared pages need a CDocInfo. An object in no such document gets the sheet with only the
    // pages it already holds.
    auto* doc = dynamic_cast<CDocInfo*>(object.GetDocument());
    if (doc == nullptr)
        return static_cast<int>(sheet.DoModal());
    // A sprite's own page comes first.
    std::optional<CWZSpritePropertyPage> sprite;
    // Each page is an optional followed by its optional SharedPage. The page has to be emplaced
    // first, since the SharedPage adds it to the sheet at once, and the sequence of these blocks
    // is the order of the tabs.
    std::optional<SharedPage> spriteShown;
    if (auto* asSprite = dynamic_cast<WZSprite*>(&object)) {
        sprite.emplace(doc, asSprite);
        spriteShown.emplace(sheet, *sprite);
    }
    std::optional<CWZGroupPropertyPage> group;
    std::optional<SharedPage> groupShown;
    WZGroup* madeLabelOf = nullptr;
    std::optional<CWZTurnoutSymbolPage> symbol;
    std::optional<SharedPage> symbolShown;
    std::optional<CGroupRollingStockPage> rollingStock;
    std::optional<SharedPage> rollingStockShown;
    std::vector<std::unique_ptr<CPropertyPage>> groupPages;
    // Declared after groupPages, so that these are destroyed first and the pages leave the sheet
    // before they are freed.
    std::vector<std::unique_ptr<SharedPage>> groupPagesShown;
    if (auto* asGroup = dynamic_cast<WZGroup*>(&object)) {
        group.emplace(asGroup);
        groupShown.emplace(sheet, *group);
        // A label made for the page goes again unless the sheet is confirmed.
        madeLabelOf = asGroup->mSymbol == nullptr ? asGroup : nullptr;
        // EnsureSymbol may fill mSymbol, so the line above has to look at it first. A symbol of
        // another class gets no page.
        if (auto* label = dynamic_cast<WZSymbol*>(asGroup->EnsureSymbol())) {
            symbol.emplace();
            symbol->Bind(*label, *doc);
            symbolShown.emplace(sheet, *symbol);
        }
        rollingStock.emplace(asGroup);
        rollingStockShown.emplace(sheet, *rollingStock);
        if (GroupPages())
            groupPages = GroupPages()(*asGroup);
        for (const auto& page : groupPages)
            groupPagesShown.push_back(std::make_unique<SharedPage>(sheet, *page));
    }
    TextureCopy textureCopy(object);
    std::optional<CMathPropertyPage> math;
    std::optional<SharedPage> mathShown;
    if (auto* body = dynamic_cast<WZMath*>(&object)) {
        math.emplace(body, doc);
        mathShown.emplace(sheet, *math);
    }
    std::optional<CWZTexturePropertyPage> texture;
    std::optional<SharedPage> textureShown;
    // For a group or grid the slot is never null, so the texture page appears even when there is
    // no texture yet. For other objects a null slot means no page.
    if (std::unique_ptr<WZTextureRef>* slot = textureCopy.Applies() ? textureCopy.Slot() : TextureSlotOf(object)) {
        texture.emplace(doc, &object, slot);
        textureShown.emplace(sheet, *texture);
    }
    // A straight that is not a coupler shows its length and the document's dimension style.
    std::optional<CDimensionPage> dimensions;
    std::optional<SharedPage> dimensionsShown;
    if (object.GetKind() == qvx::kKindLine && !object.IsCoupler()) {
        dimensions.emplace(doc, &object);
        dimensionsShown.emplace(sheet, *dimensions);
    }
    std::optional<CLineStylePage> lineStyles;
    std::optional<SharedPage> lineStylesShown;
    if (HasLineStyles(object)) {
        lineStyles.emplace(doc, &object);
        lineStylesShown.emplace(sheet, *lineStyles);
    }
    // A text has no ends to raise.
    CElevationPage elevation(doc, &object);
    std::optional<SharedPage> elevationShown;
    if (object.GetKind() != qvx::kKindText)
        elevationShown.emplace(sheet, elevation);
    // Added after all the others to make it the last tab.
    CWZObjectPropertyPage appearance(doc, &object);
    const SharedPage last(sheet, appearance);
    const int result = static_cast<int>(sheet.DoModal());
    // The pages write into the object while DoModal handles OK; the texture copy follows here.
    // After any other answer the copy is dropped with textureCopy, and a label that did not exist
    // before is removed.
    if (result == IDOK)
        textureCopy.GiveBack();
    else if (madeLabelOf != nullptr)
        madeLabelOf->mSymbol.reset();
    return result;
}

int ShowObjectSheet(WZObject& object, const char* name, CWnd* parent)
{
    CString caption;
    object.GetDisplayName(caption);
    CExtPropertySheet sheet(caption, name, parent);
    // Pages write into the object on OK only: no Apply.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    return object.ShowProperties(&sheet);
}

// Runs the one page without RunSharedPages, so no other tab joins it. A null object is allowed: it
// keeps the fixed caption and is passed on to the page as null.
int ShowElevationSheet(CDocInfo& doc, WZObject* object, CWnd* parent)
{
    CString caption = "Set path properties";
    if (object != nullptr)
        object->GetDisplayName(caption);
    CExtPropertySheet sheet(caption, "Elevation and Grade", parent);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    CElevationPage elevation(&doc, object);
    const SharedPage shown(sheet, elevation);
    return static_cast<int>(sheet.DoModal());
}

} // namespace qvx::ui
