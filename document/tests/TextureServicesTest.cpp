// The document's texture list: duplicates, keys, the in-use rule (objects, layers, undo rings,
// file transfers) and removal codes.

#include "document/tests/DocFixture.h"
#include "document/tests/HousekeepingObjects.h"
#include "document/tests/QvxFileTestRecords.h"

#include "document/ForgetEverywhere.h"
#include "document/QvxFileRecords.h"
#include "objects/WZGroup.h"
#include "objects/WZTextureBase.h"

#include <cstdlib>

namespace {

// A texture told by its name: the same name is the same picture; its key is the number the name
// starts with.
class NamedTexture : public WZTextureBase {
public:
    // "1 rock.bmp" gives key 1, because atoi stops at the first character that isn't a digit. Two
    // textures with one number but different names share a key without being equal.
    explicit NamedTexture(const char* name) : mName(name) {}
    bool HasPixels() const override { return true; }
    bool IsEqual(const WZTextureBase& other) const override { return other.GetName() == mName; }
    DWORD GetKey() const override { return static_cast<DWORD>(std::atoi(mName)); }
    CString GetName() const override { return mName; }
    bool WriteState(ByteBuffer&) const override { return false; }
    const BYTE* ReadState(const BYTE*, const BYTE*) override { return nullptr; }

    CString mName;
};

WZTextureBase* NewTexture(const char* name) { return new NamedTexture(name); }

class TextureServicesTest : public DocTest {};

TEST_F(TextureServicesTest, AddingAnEqualTextureAnswersTheListedOne)
{
    auto doc = NewDoc();
    // The document takes over the texture it is handed. Callers must go on with the returned
    // pointer, since an equal texture already listed causes the new one to be freed.
    WZTextureBase* rock = doc->AddTexture(NewTexture("1 rock.bmp"));
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(doc->AddTexture(NewTexture("1 rock.bmp")), rock) << "the new one is freed (ASan checks)";
    // Passing in the listed object itself is a separate case: it equals an entry, but freeing it
    // would leave the list with a dead pointer.
    EXPECT_EQ(doc->AddTexture(rock), rock) << "adding a listed texture again keeps it";
    WZTextureBase* grass = doc->AddTexture(NewTexture("2 grass.bmp"));
    EXPECT_NE(grass, rock);
    EXPECT_EQ(doc->mTextures.GetCount(), 2);
    // Null is answered with null and adds nothing.
    EXPECT_EQ(doc->AddTexture(nullptr), nullptr);

    EXPECT_EQ(doc->FindTextureByKey(2), grass);
    EXPECT_EQ(doc->FindTextureByKey(3), nullptr);
    // GetFirstTexture sets this position and GetNextTexture moves it on. Past the last entry the
    // answer is null, which is how a caller knows to stop.
    POSITION pos = nullptr;
    EXPECT_EQ(doc->GetFirstTexture(pos), rock);
    EXPECT_EQ(doc->GetNextTexture(pos), grass);
    EXPECT_EQ(doc->GetNextTexture(pos), nullptr);

    auto empty = NewDoc();
    EXPECT_EQ(empty->FindTextureByKey(1), nullptr);
    // An empty list gives null at once, even though pos was used on another document before.
    EXPECT_EQ(empty->GetFirstTexture(pos), nullptr);
}

TEST_F(TextureServicesTest, InUseByObjectsLayersAndUndoRings)
{
    auto doc = NewDoc();
    WZTextureBase* texture = doc->AddTexture(NewTexture("5 wall.bmp"));
    EXPECT_FALSE(doc->IsTextureInUse(texture));

    auto* user = new CountingObject(doc.get(), qvx::kKindPoint);
    user->texture = texture;
    // The object is numbered, put in the list and then recorded, so that it is both a live user of
    // the texture and known to undo.
    doc->AssignObjectNumber(user, TRUE, nullptr);
    doc->AddObject(user, TRUE, TRUE);
    doc->RecordChange(nullptr, user, FALSE);
    EXPECT_TRUE(doc->IsTextureInUse(texture));
    // The return code is 0 although nothing is removed, so 0 can't be read as "gone"; the count on
    // the next line tells the difference.
    EXPECT_EQ(doc->RemoveTexture(texture), 0);
    EXPECT_EQ(doc->mTextures.GetCount(), 1) << "a texture in use stays";

    // Deleted, the object lives on in the undo ring, which keeps the texture in use.
    doc->RemoveObject(user, TRUE, TRUE);
    // A change from the object to nothing is a deletion. From here the undo ring is the one place
    // where the texture still has a user.
    doc->RecordChange(user, nullptr, FALSE);
    EXPECT_TRUE(doc->IsTextureInUse(texture));
    doc->mFileTransfer = true;
    EXPECT_FALSE(doc->IsTextureInUse(texture)) << "during a file transfer the rings do not count";
    doc->mFileTransfer = false;
    // Emptying the rings takes away the last user, this time with the transfer flag off again.
    doc->ClearUndo();
    EXPECT_FALSE(doc->IsTextureInUse(texture));

    auto* layer = static_cast<WZLayer*>(doc->mLayers.GetHead());
    // A layer counts as a user through its texture reference, without an object being involved.
    layer->mBallastTexture = std::make_unique<WZTextureRef>();
    layer->mBallastTexture->mTexture = texture;
    EXPECT_TRUE(doc->IsTextureInUse(texture));
    // Dropping the reference frees the texture for removal.
    layer->mBallastTexture.reset();

    // The same code 0 as for the refused removal above, but now the list really ends up empty.
    EXPECT_EQ(doc->RemoveTexture(texture), 0);
    EXPECT_TRUE(doc->mTextures.IsEmpty());
}

TEST_F(TextureServicesTest, ATextureUsedOutsideAnOpenGroupStaysInUse)
{
    auto doc = NewDoc();
    WZTextureBase* texture = doc->AddTexture(NewTexture("3 roof.bmp"));
    auto* user = new CountingObject(doc.get(), qvx::kKindPoint);
    user->texture = texture;
    doc->AssignObjectNumber(user, TRUE, nullptr);
    doc->AddObject(user, TRUE, TRUE);
    auto* group = new WZGroup(doc.get());
    // The member carries no texture, so the object outside the group is the sole user and the
    // check can't succeed through the group.
    group->AddMember(new CountingObject(doc.get(), qvx::kKindPoint));
    doc->AssignObjectNumber(group, TRUE, nullptr);
    doc->AddObject(group, TRUE, TRUE);

    // Opening a group makes its member list the current one. The user sits in mObjects, so a
    // search limited to the current list would miss it and let a needed texture be removed.
    doc->mCurrentList = &group->Members();
    EXPECT_TRUE(doc->IsTextureInUse(texture));
    EXPECT_EQ(doc->RemoveTexture(texture), 0);
    EXPECT_EQ(doc->mTextures.GetCount(), 1);
    // Points back at the document's own list, so the document isn't torn down with a group still
    // open.
    doc->mCurrentList = &doc->mObjects;
}

// A texture that goes away is dropped by objects inside groups and by layers; while an undo level
// still holds a user it must stay, and once that level is gone it can be removed.
TEST_F(TextureServicesTest, ForgettingATextureEverywhere)
{
    auto doc = NewDoc();
    WZTextureBase* texture = doc->AddTexture(NewTexture("4 slate.bmp"));
    WZTextureBase* other = doc->AddTexture(NewTexture("6 tile.bmp"));
    auto* group = new WZGroup(doc.get());
    auto* member = new CountingObject(doc.get(), qvx::kKindPoint);
    member->texture = texture;
    // A neighbour with a different texture, there to show that forgetting touches matching
    // references alone.
    auto* keeps = new CountingObject(doc.get(), qvx::kKindPoint);
    keeps->texture = other;
    group->AddMember(member);
    group->AddMember(keeps);
    doc->AssignObjectNumber(group, TRUE, nullptr);
    doc->AddObject(group, TRUE, TRUE);
    auto* layer = static_cast<WZLayer*>(doc->mLayers.GetHead());
    // The lower ballast reference is a separate slot from the one in the in-use test, and has to
    // be cleared as well.
    layer->mLowerBallastTexture = std::make_unique<WZTextureRef>();
    layer->mLowerBallastTexture->mTexture = texture;
    auto* deleted = new CountingObject(doc.get(), qvx::kKindPoint);
    deleted->texture = texture;
    doc->AssignObjectNumber(deleted, TRUE, nullptr);
    doc->AddObject(deleted, TRUE, TRUE);
    // Taken out and recorded as deleted, so this object can be reached through the undo ring but
    // not through the list.
    doc->RemoveObject(deleted, TRUE, TRUE);
    doc->RecordChange(deleted, nullptr, FALSE);

    // The answer false doesn't mean that nothing happened: the group member and the layer have
    // already dropped the texture, as the following checks show. It tells the caller that the
    // texture must not be removed yet.
    EXPECT_FALSE(qvx::ForgetObjectEverywhere(*doc, texture)) << "the deleted object in the undo ring uses it";
    EXPECT_EQ(member->texture, nullptr);
    EXPECT_EQ(keeps->texture, other);
    EXPECT_EQ(layer->mLowerBallastTexture->mTexture, nullptr);
    doc->ClearUndo();
    // Asked again once the undo level is gone, the answer turns to true, and the removal that
    // follows leaves just the other texture.
    EXPECT_TRUE(qvx::ForgetObjectEverywhere(*doc, texture));
    EXPECT_EQ(doc->RemoveTexture(texture), 0);
    EXPECT_EQ(doc->mTextures.GetCount(), 1);
    // Forgetting null succeeds at once. The cast gives the bare nullptr a type, which the call
    // needs to know what kind of thing is meant.
    EXPECT_TRUE(qvx::ForgetObjectEverywhere(*doc, static_cast<WZTextureBase*>(nullptr)));
}

TEST_F(TextureServicesTest, RemovingATextureThatIsNotListed)
{
    auto doc = NewDoc();
    // Lives on the stack, so the document must refuse it without freeing it. The refusal has its
    // own code, unlike a texture in use, which gives 0.
    NamedTexture stray("9 stray.bmp");
    EXPECT_EQ(doc->RemoveTexture(&stray), 5032);
}

TEST_F(TextureServicesTest, TheWriterKeepsOnlyTexturesInUse)
{
    auto doc = NewDoc();
    WZTextureBase* used = doc->AddTexture(NewTexture("1 used.bmp"));
    // Listed in the document but given to no object, so being in the list isn't enough to count as
    // used.
    WZTextureBase* unused = doc->AddTexture(NewTexture("2 unused.bmp"));
    auto* user = new CountingObject(doc.get(), qvx::kKindPoint);
    user->texture = used;
    doc->AssignObjectNumber(user, TRUE, nullptr);
    doc->AddObject(user, TRUE, TRUE);
    EXPECT_TRUE(qvx::TextureInUse(*doc, used));
    EXPECT_FALSE(qvx::TextureInUse(*doc, unused));
}

} // namespace
