// The snapshot bar's work on a document: snapshots of one name are renamed and removed together.

#include "document/tests/DocFixture.h"
#include "ui/bars/SnapshotBar.h"

namespace {

// A snapshot record that keeps its name and view in plain members, so a test can look at them
// directly.
class NamedView : public CObject, public ISnapshotRecord {
public:
    explicit NamedView(const char* name) : mName(name) {}
    void ShiftY(double) override {}
    const CString& GetName() const override { return mName; }
    void TakeView(const CString& name, double fieldOfView, const WZVector3& target, const WZVector3& eye) override
    {
        mName = name;
        mFieldOfView = fieldOfView;
        mTarget = target;
        mEye = eye;
    }
    void GetView(double& fieldOfView, WZVector3& target, WZVector3& eye) const override
    {
        fieldOfView = mFieldOfView;
        target = mTarget;
        eye = mEye;
    }
    bool AddLight(const WZObject&, const CString&) override { return false; }

    CString mName;
    double mFieldOfView = 45.0;
    // Target and eye differ in every coordinate, so a view that was reset or mixed up would show.
    WZVector3 mTarget{1.0, 2.0, 3.0};
    WZVector3 mEye{4.0, 5.0, 6.0};
};

class SnapshotNamesTest : public DocTest {};

} // namespace

// Two of the three snapshots share a name. Renaming and removing act on both, report how many they
// touched and leave the one between them alone.
TEST_F(SnapshotNamesTest, SnapshotsOfOneNameAreRenamedAndRemovedTogether)
{
    auto doc = NewDoc();
    auto* first = new NamedView("Yard");
    doc->mSnapshots.AddTail(first);
    doc->mSnapshots.AddTail(new NamedView("Bridge"));
    doc->mSnapshots.AddTail(new NamedView("Yard"));
    // Cleared after the setup, so only the renames below can set it.
    doc->mModified = false;

    EXPECT_EQ(qvx::bars::RenameSnapshots(*doc, "Nowhere", "Station"), 0);
    EXPECT_FALSE(doc->mModified) << "nothing renamed, nothing changed";
    EXPECT_EQ(qvx::bars::RenameSnapshots(*doc, "Yard", "Station"), 2);
    // The list keeps its order: both Yards become Station in their old places.
    EXPECT_EQ(qvx::bars::SnapshotNames(*doc), (std::vector<CString>{"Station", "Bridge", "Station"}));
    EXPECT_TRUE(doc->mModified);
    // The pointer is read after the rename, so the record has to be renamed in place and not
    // replaced.
    EXPECT_DOUBLE_EQ(first->mEye.y, 5.0) << "the view stays";
    EXPECT_DOUBLE_EQ(first->mFieldOfView, 45.0);

    EXPECT_EQ(qvx::bars::RemoveSnapshots(*doc, "Station"), 2);
    EXPECT_EQ(qvx::bars::SnapshotNames(*doc), (std::vector<CString>{"Bridge"}));
    // A name no longer in the list gives 0.
    EXPECT_EQ(qvx::bars::RemoveSnapshots(*doc, "Station"), 0);
}
