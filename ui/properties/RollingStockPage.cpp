#include "ui/properties/RollingStockPage.h"

#include "animation/CarSpeed.h"
#include "animation/WZRollingStockData.h"
#include "document/CDocInfo.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "ui/properties/PropertyResources.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CGroupRollingStockPage, CPropertyPage)

namespace {

enum : int {
    kRollingStockCheck = 3376, kLeadingPivot = 3378, kTrailingPivot = 3380, kLocomotiveCheck = 3388,
    kMaxSpeedEdit = 3391, kSpeedUnit = 3136,
};

constexpr double kKmhPerMph = 1.609344;
constexpr double kMphPerKmhFactor = 0.621371192237334;

WZRollingStockData* CarRecord(const WZGroup& group)
{
    return dynamic_cast<WZRollingStockData*>(group.GetRollingStockData());
}

bool IsPivotKind(const WZObject& object)
{
    return object.GetKind() == qvx::kKindLine || object.GetKind() == qvx::kKindPoint;
}

} // namespace

namespace qvx::ui {

double ScaleSpeedOf(double storedMaxSpeed, double modelScale, bool metric)
{
    return storedMaxSpeed * modelScale * 216.0 * (metric ? 1.0 : kMphPerKmhFactor);
}

bool TypedMaximumSpeed(const CString& text, bool metric, double& scaleSpeed)
{
    const char* start = text.GetString();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    while (end != nullptr && *end == ' ')
        ++end;
    if (end == start || end == nullptr || *end != '\0' || !std::isfinite(value) || !(value > 0.0))
        return false;
    const double limit = CGroupRollingStockPage::kSpeedLimitMph * (metric ? kKmhPerMph : 1.0);
    scaleSpeed = std::min(value, limit);
    return true;
}

} // namespace qvx::ui

BEGIN_MESSAGE_MAP(CGroupRollingStockPage, CPropertyPage)
    ON_BN_CLICKED(kRollingStockCheck, OnSwitchClicked)
    ON_BN_CLICKED(kLocomotiveCheck, OnSwitchClicked)
    ON_CBN_SELCHANGE(kLeadingPivot, OnEdited)
    ON_CBN_SELCHANGE(kTrailingPivot, OnEdited)
    ON_EN_CHANGE(kMaxSpeedEdit, OnEdited)
END_MESSAGE_MAP()

CGroupRollingStockPage::CGroupRollingStockPage(WZGroup* group)
    : CPropertyPage(qvx::ui::kRollingStockPageTemplate), mGroup(group),
      mDoc(group != nullptr ? dynamic_cast<CDocInfo*>(group->GetDocument()) : nullptr)
{
    qvx::ui::LoadPropertyResources();
}

bool CGroupRollingStockPage::Metric() const
{
    return mDoc != nullptr && mDoc->mUnitMode > 5;
}

void CGroupRollingStockPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, kRollingStockCheck, mRollingStock);
    DDX_Check(pDX, kLocomotiveCheck, mLocomotive);
    DDX_Text(pDX, kMaxSpeedEdit, mMaxSpeed);
}

BOOL CGroupRollingStockPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (mGroup == nullptr)
        return TRUE;
    mRollingStock = mGroup->IsRollingStock() || mGroup->IsTruck() ? 1 : 0;
    mLocomotive = mGroup->IsLocomotive() ? 1 : 0;
    const WZRollingStockData* record = CarRecord(*mGroup);
    const double stored = record != nullptr ? record->mMaxSpeed : WZRollingStockData::kDefaultMaxSpeed;
    const double scale = mDoc != nullptr ? mDoc->mModelScale : 87.0;
    mMaxSpeed.Format("%d", static_cast<int>(std::lround(qvx::ui::ScaleSpeedOf(stored, scale, Metric()))));
    SetDlgItemText(kSpeedUnit, Metric() ? "KPH" : "MPH");
    // A new car takes its first two points or lines as pivots until others are chosen.
    FillPivotList(kLeadingPivot, record != nullptr ? record->mPivotNumber1 : 0, 0);
    FillPivotList(kTrailingPivot, record != nullptr ? record->mPivotNumber2 : 0, 1);
    mShownSpeed = mMaxSpeed;
    UpdateData(FALSE);
    UpdateEnabling();
    return TRUE;
}

void CGroupRollingStockPage::FillPivotList(int id, int selectedNumber, int fallbackIndex)
{
    int selected = -1;
    int index = 0;
    for (POSITION pos = mGroup->GetFirstMemberPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(mGroup->mMembers.GetNext(pos));
        if (!IsPivotKind(*member))
            continue;
        CString name;
        member->GetDisplayName(name);
        SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
        SendDlgItemMessage(id, CB_SETITEMDATA, index, member->GetNumber());
        if (member->GetNumber() == selectedNumber && selectedNumber != 0)
            selected = index;
        ++index;
    }
    if (selected < 0 && selectedNumber == 0 && fallbackIndex < index)
        selected = fallbackIndex;
    SendDlgItemMessage(id, CB_SETCURSEL, selected, 0);
}

int CGroupRollingStockPage::SelectedPivot(int id) const
{
    const auto item = static_cast<int>(const_cast<CGroupRollingStockPage*>(this)->SendDlgItemMessage(id, CB_GETCURSEL, 0, 0));
    if (item < 0)
        return 0;
    return static_cast<int>(const_cast<CGroupRollingStockPage*>(this)->SendDlgItemMessage(id, CB_GETITEMDATA, item, 0));
}

void CGroupRollingStockPage::UpdateEnabling()
{
    const bool car = mRollingStock != 0;
    for (int id : {kLeadingPivot, kTrailingPivot, kLocomotiveCheck})
        GetDlgItem(id)->EnableWindow(car);
    GetDlgItem(kMaxSpeedEdit)->EnableWindow(car && mLocomotive != 0);
}

void CGroupRollingStockPage::OnSwitchClicked()
{
    UpdateData(TRUE);
    SetModified();
    UpdateEnabling();
}

void CGroupRollingStockPage::OnEdited()
{
    SetModified();
}

void CGroupRollingStockPage::OnOK()
{
    if (mGroup == nullptr)
        return;
    UpdateData(TRUE);
    mGroup->SetRollingStock(mRollingStock != 0);
    mGroup->SetLocomotive(mRollingStock != 0 && mLocomotive != 0);
    if (mRollingStock == 0) {
        CPropertyPage::OnOK();
        return;
    }
    if (CarRecord(*mGroup) == nullptr) {
        delete mGroup->mRollingStock;
        mGroup->mRollingStock = new WZRollingStockData();
    }
    WZRollingStockData& record = *CarRecord(*mGroup);
    // A list without a choice keeps the stored pivot.
    for (int which : {0, 1}) {
        const int number = SelectedPivot(which == 0 ? kLeadingPivot : kTrailingPivot);
        if (number != 0)
            record.SetPivot(which, mGroup->FindByNumber(number));
    }
    if (record.mFrontCoupler == nullptr && record.mRearCoupler == nullptr)
        mGroup->FindCouplers(nullptr);
    double speed = 0.0;
    // Only a changed text is taken: the shown speed is rounded.
    if (mMaxSpeed != mShownSpeed && qvx::ui::TypedMaximumSpeed(mMaxSpeed, Metric(), speed))
        qvx::SetMaximumSpeed(record, speed, mDoc != nullptr ? mDoc->mModelScale : 87.0, Metric());
    CPropertyPage::OnOK();
}
