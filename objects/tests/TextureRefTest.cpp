/*
 * Checks how WZTextureRef is saved and restored in two forms: the archive record, whose fields
 * depend on the file version, and the state record written through ByteBuffer. Record builds the
 * expected archive bytes by hand, while StateOf turns a reference filled by Mapped into state
 * bytes. Reading a state record makes a texture by class name, so a fake is registered under that
 * name before the tests run, and TextureDoc then decides whether the new texture or a listed one
 * is used. The fixture lists key 7, which the tests expect back as mStone.
 */
#include "foundation/LogFile.h"
#include "objects/ByteBuffer.h"
#include "objects/WZPoint.h"
#include "objects/WZTextureBase.h"
#include "objects/WZTextureRef.h"
#include "objects/tests/RecordBytes.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <vector>

namespace {

using qvx::test::Bytes;
using qvx::test::RecordArchive;

// The texture class lives above objects/: these tests list a stand-in whose state record is its
// key, made by the texture class name as the real one is.
class FakeTexture : public WZTextureBase {
public:
    explicit FakeTexture(int key = 0, bool pixels = true) : mKey(key), mPixels(pixels) {}
    bool HasPixels() const override { return mPixels; }
    bool IsEqual(const WZTextureBase& other) const override { return other.GetKey() == GetKey(); }
    DWORD GetKey() const override { return static_cast<DWORD>(mKey); }
    CString GetName() const override { return "fake"; }
    bool WriteState(ByteBuffer& buffer) const override { return buffer.PushInt(mKey) != 0; }
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override { return ReadInt(pos, end, mKey); }

    int mKey;
    bool mPixels;
};

CObject* NewFakeTexture()
{
    return new FakeTexture;
}

// The initialiser runs during static initialisation, before the tests, so that ReadState can make
// a FakeTexture by the class name. The descriptor is static because its address goes to Register
// and must outlive the lambda.
const bool sFakeTextureClass = [] {
    static CRuntimeClass type = {WZTextureBase::kClassName, static_cast<int>(sizeof(FakeTexture)), 1, &NewFakeTexture,
                                 &WZTextureBase::GetThisClass};
    CRuntimeClass::Register(&type);
    return true;
}();

// A document with a texture list: keys find textures; adding one whose key is listed answers the
// listed one and frees the new one, as the document does with equal pictures.
class TextureDoc : public IDocumentModel {
public:
    WZTextureBase* FindTextureByKey(int key) const override
    {
        for (const auto& t : mList) {
            if (t->mKey == key)
                return t.get();
        }
        return nullptr;
    }
    // Ownership passes to the document when the answer is not null: the texture is listed or, if
    // its key is a duplicate, deleted, so the caller must go on with the answered pointer alone.
    // On null the texture stays the caller's to free.
    WZTextureBase* AddTexture(WZTextureBase* texture) override
    {
        if (!mTakes)
            return nullptr;
        if (WZTextureBase* listed = FindTextureByKey(static_cast<int>(texture->GetKey()))) {
            delete texture;
            return listed;
        }
        mList.emplace_back(dynamic_cast<FakeTexture*>(texture));
        return texture;
    }
    // The answered pointer stays good while the list grows, because the vector moves its
    // unique_ptrs and not the textures. Duplicate keys are not checked here; the lookup finds the
    // first.
    WZTextureBase* List(int key, bool pixels = true)
    {
        mList.push_back(std::make_unique<FakeTexture>(key, pixels));
        return mList.back().get();
    }
    std::vector<std::unique_ptr<FakeTexture>> mList;
    bool mTakes = true;
};

class TextureRefTest : public testing::Test {
protected:
    TextureRefTest()
    {
        mArchive.document = &mDoc;
        mStone = mDoc.List(7);
    }

    TextureDoc mDoc;
    RecordArchive mArchive;
    WZTextureBase* mStone = nullptr;
};

// A record as a file of the given version holds it: key 7, planes, flags replace colour, use
// alpha and cylindrical (repeat off), origin (1, 2, 3), mapping words 640 and 480, own key 99.
std::string Record(int version, DWORD key = 7)
{
    Bytes b;
    b.Put(key).Doubles({2.0, 0.0, 0.0, 0.5}).Doubles({0.0, 3.0, 0.0, 0.25});
    // 0x0D is 8 + 4 + 1, one bit for each of the three flags named above.
    b.Put(BYTE{0}).Put(BYTE{0x0D});
    // The tail grows with the version: 70 bytes in all below 112, 94 with the origin, 106 from 153
    // on.
    if (version >= 112)
        b.Doubles({1.0, 2.0, 3.0});
    if (version >= 153)
        b.Put(WORD{640}).Put(WORD{480}).Put(DWORD{99}).Put(DWORD{0});
    return b.data;
}

TEST_F(TextureRefTest, ReadsTheRecordOfEachVersion)
{
    // The versions sit on the edges of the layout: 153 is the first with mapping words and own
    // key, 152 the last without them, 111 the last without an origin. Fields a version lacks must
    // get a default, not keep an old value.
    struct Case {
        int version;
        double originX;
        BYTE repeat;
        WORD word1;
        DWORD ownKey;
    } cases[] = {
        {231, 1.0, 0, 640, 99},
        {153, 1.0, 0, 640, 99},
        {152, 1.0, 0, 0, 0},
        {111, 0.0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        WZTextureRef ref;
        // Values the record does not hold, so that a field left alone by Load shows up: version
        // 152 must turn the 5s into 0, and version 111 the origin's 8 into 0 as well.
        ref.mOwnKey = 5;
        ref.mMappingWord1 = 5;
        ref.mOrigin[0] = 8.0;
        size_t unread = 99;
        ASSERT_EQ(mArchive.Load(Record(c.version), ref, c.version, &unread), "") << c.version;
        EXPECT_EQ(unread, 0u) << c.version;
        EXPECT_EQ(ref.mTexture, mStone) << c.version;
        EXPECT_EQ(ref.mPlaneS[0], 2.0);
        EXPECT_EQ(ref.mPlaneS[3], 0.5);
        EXPECT_EQ(ref.mPlaneT[1], 3.0);
        EXPECT_EQ(ref.mPlaneT[3], 0.25);
        EXPECT_EQ(ref.mReplaceColor, 1);
        EXPECT_EQ(ref.mUseAlpha, 1);
        EXPECT_EQ(ref.mCylindrical, 1);
        EXPECT_EQ(ref.mRepeat, c.repeat) << c.version << ": files before the origin always repeat";
        EXPECT_EQ(ref.mOrigin[0], c.originX) << c.version;
        EXPECT_EQ(ref.mMappingWord1, c.word1) << c.version;
        EXPECT_EQ(ref.mOwnKey, c.ownKey) << c.version;
    }
}

TEST_F(TextureRefTest, KeysThatNameNoListedTextureReferToNone)
{
    for (DWORD key : {0u, 8u}) {
        WZTextureRef ref;
        ref.mTexture = mStone;
        ASSERT_EQ(mArchive.Load(Record(231, key), ref, 231), "");
        EXPECT_EQ(ref.mTexture, nullptr) << key;
    }
    WZTextureRef alone;
    RecordArchive archive;
    ASSERT_EQ(archive.Load(Record(231), alone, 231), "");
    EXPECT_EQ(alone.mTexture, nullptr) << "a context without textures finds none";
}

TEST_F(TextureRefTest, WritesTheRecordEachVersionReads)
{
    WZTextureRef ref;
    ASSERT_EQ(mArchive.Load(Record(231), ref, 231), "");
    EXPECT_EQ(mArchive.Store(ref), Record(231));
    // Releases of version 153 and later read the mapping words and the own key.
    EXPECT_EQ(mArchive.Store(ref, 225), Record(231));
    EXPECT_EQ(mArchive.Store(ref, 191), Record(231));
    // Version 119 lies between 112 and 153, so the origin is kept and the last 12 bytes go: 94
    // instead of 106.
    EXPECT_EQ(mArchive.Store(ref, 119), Record(119)) << "fields 7 to 10 are left out";

    ref.mTexture = nullptr;
    const std::string none = mArchive.Store(ref);
    EXPECT_EQ(none.substr(0, 4), std::string(4, '\0')) << "no texture is key 0";
}

TEST_F(TextureRefTest, CutRecordsEndInArchiveErrors)
{
    for (int version : {231, 153, 111}) {
        // The answer must be the full length, 106, 106 and 70 bytes, so no shorter cut may pass as
        // a complete record.
        EXPECT_EQ(mArchive.FirstCutWithoutEndOfData<WZTextureRef>(Record(version), version), Record(version).size())
            << version;
    }
}

TEST_F(TextureRefTest, AReferenceToATextureWithoutItsFileIsLoggedWithItsPlace)
{
    namespace fs = std::filesystem;
    const qvx::test::TempFolder folder("qvx-texref-");
    const fs::path& dir = folder.Path();
    // The log goes to the documents folder, which the environment names for this test alone.
    const char* names[] = {"XDG_DOCUMENTS_DIR", "QVX_REGISTRY"};
    std::string saved[2];
    bool had[2] = {};
    for (int i = 0; i < 2; ++i) {
        const char* value = std::getenv(names[i]);
        // Remembered apart from the value, since an unset variable and an empty one are restored
        // differently at the end.
        had[i] = value != nullptr;
        saved[i] = had[i] ? value : "";
    }
    ::setenv(names[0], dir.c_str(), 1);
    ::setenv(names[1], (dir / "registry").c_str(), 1);
    // Key 8 is found but has no pixels, which is the case to be logged.
    mDoc.List(8, false);
    WZPoint outer;
    WZPoint object;
    CString outerName;
    CString objectName;
    outer.GetDisplayName(outerName);
    object.GetDisplayName(objectName);
    std::string path;
    {
        // The log lives in this block only, so it is closed before the file is read below; the
        // path is copied out for that.
        CLogFile log("qvx", true);
        path = log.GetPath();
        WZTextureRef ref;
        ASSERT_EQ(mArchive.Load(Record(231, 8), ref, 231), "");
        ASSERT_EQ(mArchive.Load(Record(231, 7), ref, 231), "") << "a texture with pixels is not logged";
        mArchive.transfer.mGroupsBeingRead.push_back(&outer);
        mArchive.transfer.mObjectBeingRead = &object;
        ASSERT_EQ(mArchive.Load(Record(231, 8), ref, 231), "");
        ASSERT_EQ(mArchive.Load(Record(231, 8), ref, 231), "");
    }
    EXPECT_EQ(mArchive.transfer.mObjectsWithErrors, std::vector<const WZObject*>{&outer})
        << "the outermost group is tagged, once";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // Both lines are searched for as one piece, so they must follow each other directly; a line
    // for key 7, loaded between them, would break the match.
    const std::string expected = std::string("Texture file fake missing from: Unknown\n") +
                                 "Texture file fake missing from: " + outerName.GetString() + " / " +
                                 objectName.GetString() + "\n";
    EXPECT_NE(text.str().find(expected), std::string::npos) << text.str();
    for (int i = 0; i < 2; ++i) {
        if (had[i])
            ::setenv(names[i], saved[i].c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}

std::string StateOf(const WZTextureRef& ref)
{
    ByteBuffer buffer;
    EXPECT_TRUE(ref.WriteState(buffer));
    // The length is passed because the record holds zero bytes, at which a plain C string would
    // end.
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
}

// Points into s, so s must outlive the result unchanged; a temporary must not be passed.
const BYTE* Begin(const std::string& s)
{
    return reinterpret_cast<const BYTE*>(s.data());
}

// Gives the fields distinctive values, so that one lost on the way shows. The fractions are exact
// in binary, which lets the tests compare doubles with EXPECT_EQ.
WZTextureRef Mapped(WZTextureBase* texture)
{
    WZTextureRef ref;
    ref.mTexture = texture;
    ref.mReplaceColor = 1;
    ref.mRepeat = 0;
    ref.mUseAlpha = 1;
    ref.mCylindrical = 1;
    ref.mOwnKey = 77;
    ref.mMappingWord1 = 300;
    ref.mMappingWord2 = 200;
    ref.mOrigin[2] = 4.0;
    ref.mPlaneS[3] = -1.5;
    ref.mPlaneT[3] = 2.5;
    ref.mPlaneT[2] = 0.75;
    return ref;
}

TEST_F(TextureRefTest, StateRecordCarriesTheTextureAndTheDocumentKeepsItsOwn)
{
    const WZTextureRef ref = Mapped(mStone);
    const std::string state = StateOf(ref);
    // 4 for the flags, 4 for the fake's key, 8 for the own key and two mapping words, and 11
    // doubles for the origin and both planes: 104 bytes.
    ASSERT_EQ(state.size(), 4u + 4u + 8u + 11u * 8u);
    DWORD flags = 0;
    std::memcpy(&flags, state.data(), 4);
    EXPECT_EQ(flags, WZTextureRef::kStateReplaceColor | WZTextureRef::kStateTexture | WZTextureRef::kStateUseAlpha);

    WZTextureRef back;
    // The read makes a second texture with key 7; AddTexture deletes it and answers mStone, so the
    // list stays at one.
    ASSERT_EQ(back.ReadState(Begin(state), Begin(state) + state.size(), &mDoc), Begin(state) + state.size());
    EXPECT_EQ(back.mTexture, mStone) << "the listed texture replaces the one made from the record";
    EXPECT_EQ(mDoc.mList.size(), 1u);
    EXPECT_EQ(back.mReplaceColor, 1);
    EXPECT_EQ(back.mRepeat, 0);
    EXPECT_EQ(back.mUseAlpha, 1);
    EXPECT_EQ(back.mCylindrical, 0) << "the state record has no cylindrical flag";
    EXPECT_EQ(back.mOwnKey, 77u);
    EXPECT_EQ(back.mMappingWord1, 300);
    EXPECT_EQ(back.mMappingWord2, 200);
    EXPECT_EQ(back.mOrigin[2], 4.0);
    EXPECT_EQ(back.mPlaneS[0], 10.0);
    EXPECT_EQ(back.mPlaneS[3], -1.5);
    EXPECT_EQ(back.mPlaneT[2], 0.75);
    EXPECT_EQ(back.mPlaneT[3], 2.5);

    // Into another document the texture comes new; a document that takes none drops it.
    TextureDoc other;
    WZTextureRef there;
    ASSERT_NE(there.ReadState(Begin(state), Begin(state) + state.size(), &other), nullptr);
    ASSERT_EQ(other.mList.size(), 1u);
    EXPECT_EQ(there.mTexture, other.mList[0].get());
    // The reference still points to the texture of the first read, so the next two reads must
    // clear it as well as succeed.
    other.mTakes = false;
    ASSERT_NE(there.ReadState(Begin(state), Begin(state) + state.size(), &other), nullptr);
    EXPECT_EQ(there.mTexture, nullptr);
    ASSERT_NE(there.ReadState(Begin(state), Begin(state) + state.size(), nullptr), nullptr);
    EXPECT_EQ(there.mTexture, nullptr);
}

TEST_F(TextureRefTest, StateRecordWithoutATextureWithPixels)
{
    WZTextureBase* empty = mDoc.List(9, false);
    for (WZTextureBase* texture : {static_cast<WZTextureBase*>(nullptr), empty}) {
        const std::string state = StateOf(Mapped(texture));
        // The 4 bytes of the texture are gone, leaving 100, and the cleared flag tells the reader
        // to expect none.
        ASSERT_EQ(state.size(), 4u + 8u + 11u * 8u);
        DWORD flags = 0;
        std::memcpy(&flags, state.data(), 4);
        EXPECT_EQ(flags & WZTextureRef::kStateTexture, 0u);
        WZTextureRef back;
        back.mTexture = mStone;
        ASSERT_EQ(back.ReadState(Begin(state), Begin(state) + state.size(), &mDoc), Begin(state) + state.size());
        EXPECT_EQ(back.mTexture, nullptr);
        EXPECT_EQ(back.mOwnKey, 77u);
    }
}

TEST_F(TextureRefTest, CutStateRecordsLeaveTheReferenceAlone)
{
    const std::string state = StateOf(Mapped(mStone));
    // Tries each cut from 0 to 103 bytes. Fields may be set only once the whole record has been
    // read: Mapped has repeat 0 and own key 77, so the 1 and 0 expected here are still the
    // defaults.
    for (size_t length = 0; length < state.size(); ++length) {
        WZTextureRef back;
        EXPECT_EQ(back.ReadState(Begin(state), Begin(state) + length, &mDoc), nullptr) << length;
        EXPECT_EQ(back.mTexture, nullptr);
        EXPECT_EQ(back.mOwnKey, 0u);
        EXPECT_EQ(back.mRepeat, 1);
    }
    EXPECT_EQ(mDoc.mList.size(), 1u) << "nothing half-read reaches the list";
}

TEST_F(TextureRefTest, CopiesShareTheTextureAndTakeEveryValue)
{
    WZTextureRef source = Mapped(mStone);
    source.mGenerated = 1;
    const WZTextureRef copy(source);
    WZTextureRef assigned;
    assigned = source;
    for (const WZTextureRef* r : {&copy, static_cast<const WZTextureRef*>(&assigned)}) {
        EXPECT_EQ(r->mTexture, mStone);
        EXPECT_EQ(r->mGenerated, 1);
        EXPECT_EQ(r->mCylindrical, 1);
        EXPECT_EQ(r->mRepeat, 0);
        EXPECT_EQ(r->mOwnKey, 77u);
        EXPECT_EQ(r->mMappingWord2, 200);
        EXPECT_EQ(r->mPlaneS[3], -1.5);
        EXPECT_EQ(r->mPlaneT[2], 0.75);
        EXPECT_EQ(r->mOrigin[2], 4.0);
    }
    const WZTextureRef fresh;
    EXPECT_EQ(fresh.mPlaneS[0], 10.0);
    EXPECT_EQ(fresh.mPlaneT[1], 10.0);
    EXPECT_EQ(fresh.mRepeat, 1);
    EXPECT_EQ(fresh.mTexture, nullptr);
}

} // namespace
