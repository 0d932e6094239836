// Every record class described by a field table: each field set to a value of its own comes back
// through copy, the file record and the state record, checked field by field through the table.

#include "animation/WZAnimation.h"
#include "animation/WZAnimationData.h"
#include "animation/WZRollingStockData.h"
#include "document/CDocInfo.h"
#include "document/QvxSettings.h"
#include "objects/ByteBuffer.h"
#include "objects/WZSymbol.h"
#include "objects/WZTextureRef.h"
#include "objects/tests/FieldWalk.h"
#include "objects/tests/RecordBytes.h"
#include "render3d/WZSnapshot.h"
#include "scenery/WZCatenary.h"
#include "track/turnout/WZTurnoutData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Files through Serialize.
template <class R>
struct FileOps {
    // These constants state which operations a struct offers besides Store and Load; CopyOps and
    // RecordOps hide them with true.
    static constexpr bool kHasCopy = false;
    static constexpr bool kHasState = false;
    std::unique_ptr<R> Make() const { return std::make_unique<R>(); }
    std::string Store(R& r) const
    {
        qvx::test::RecordArchive archive;
        return archive.Store(r);
    }
    void Load(const std::string& bytes, R& r) const
    {
        qvx::test::RecordArchive archive;
        // Starts at 1, so a Load that never reports a count fails the check for 0.
        size_t unread = 1;
        EXPECT_EQ(archive.Load(bytes, r, 231, &unread), "");
        EXPECT_EQ(unread, 0u) << "the whole record is read";
    }
};

// Copy through CopyFrom as well.
template <class R>
struct CopyOps : FileOps<R> {
    static constexpr bool kHasCopy = true;
    void Copy(R& to, const R& from) const { to.CopyFrom(from); }
};

// And state records through WriteState and ReadState.
template <class R>
struct RecordOps : CopyOps<R> {
    static constexpr bool kHasState = true;
    std::string WriteState(const R& r) const
    {
        ByteBuffer buffer;
        EXPECT_TRUE(r.WriteState(buffer));
        // The length is taken from the buffer, because the bytes may contain zeros.
        return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
    }
    bool ReadState(const std::string& bytes, R& r) const
    {
        const auto* begin = reinterpret_cast<const BYTE*>(bytes.data());
        const BYTE* end = begin + bytes.size();
        // ReadState returns the position where it stopped; stopping anywhere but at the end counts
        // as a failure.
        return r.ReadState(begin, end) == end;
    }
};

// Rolling-stock state records are the record's memory image.
struct StockOps : RecordOps<WZRollingStockData> {
    // Reading repairs couplers marked invalid and up vectors far from unit length.
    void Adjust(WZRollingStockData& r) const
    {
        r.mCouplersValid = true;
        // 0.6 * 0.6 + 0.8 * 0.8 = 1, so the vector already has unit length and comes back as it
        // was stored.
        r.mUpVector = WZVector3(0.0, 0.6, 0.8);
    }
    // Hides the base version. Nothing here is virtual, so the round trip must be given a StockOps
    // and not a reference to its base.
    std::string WriteState(const WZRollingStockData& r) const
    {
        ByteBuffer buffer;
        EXPECT_EQ(r.WriteImage(buffer), 1);
        // The size is asked of the class and not of the record, so it cannot depend on what the
        // fields hold.
        EXPECT_EQ(buffer.GetLength(), WZRollingStockData::ImageSize());
        return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
    }
    bool ReadState(const std::string& bytes, WZRollingStockData& r) const
    {
        const auto* begin = reinterpret_cast<const BYTE*>(bytes.data());
        const BYTE* end = begin + bytes.size();
        return r.ReadImage(begin, end) == end;
    }
};

// Texture references read state records into a document's texture list.
struct TextureRefOps : RecordOps<WZTextureRef> {
    bool ReadState(const std::string& bytes, WZTextureRef& r) const
    {
        const auto* begin = reinterpret_cast<const BYTE*>(bytes.data());
        const BYTE* end = begin + bytes.size();
        // The null stands where other callers pass a document, so the record is read without a
        // texture list.
        return r.ReadState(begin, end, nullptr) == end;
    }
};

// A light through the file record of a snapshot that holds it.
struct LightOps {
    static constexpr bool kHasCopy = false;
    static constexpr bool kHasState = false;
    std::unique_ptr<WZLightData> Make() const { return std::make_unique<WZLightData>(); }
    std::string Store(const WZLightData& light) const
    {
        WZSnapshot snapshot;
        // The light travels in slot 0 with a count of 1, and Load checks that count before it
        // takes the slot.
        snapshot.mLightCount = 1;
        snapshot.mLights[0] = light;
        return FileOps<WZSnapshot>().Store(snapshot);
    }
    void Load(const std::string& bytes, WZLightData& light) const
    {
        WZSnapshot snapshot;
        // Going through FileOps also brings its check that no bytes are left unread.
        FileOps<WZSnapshot>().Load(bytes, snapshot);
        EXPECT_EQ(snapshot.mLightCount, 1);
        light = snapshot.mLights[0];
    }
};

// The document's settings rows through the settings part of a document file.
struct SettingsOps {
    static constexpr bool kHasCopy = false;
    static constexpr bool kHasState = false;
    // The rows come from the class that also serializes them, so the test and the file format
    // share one table.
    const qvx::fields::Table<CDocInfo>& Fields() const { return QvxSettings::Rows(); }
    std::unique_ptr<CDocInfo> Make() const { return std::make_unique<CDocInfo>(); }
    // Reading refuses drawing sizes below zero.
    void Adjust(CDocInfo& doc) const { doc.mDrawingSize = WZVector3(12.0, 8.0, 1.0); }
    std::string Store(CDocInfo& doc) const
    {
        // The context is tied to the document being stored; Load makes another for the document it
        // fills.
        qvx::TransferContext transfer(&doc);
        // Load makes the same Serialize call: the direction lies in the archive, not in the
        // function.
        return qvx::test::WriteBytes(transfer, [&](CArchive& ar) { QvxSettings::Serialize(ar, doc); });
    }
    void Load(const std::string& bytes, CDocInfo& doc) const
    {
        size_t unread = 1;
        qvx::TransferContext transfer(&doc);
        // ReadBytes answers a number where RecordArchive::Load answers a text; 0 means that
        // nothing was refused.
        EXPECT_EQ(qvx::test::ReadBytes(transfer, bytes, [&](CArchive& ar) { QvxSettings::Serialize(ar, doc); }, &unread),
                  0);
        EXPECT_EQ(unread, 0u) << "the whole record is read";
    }
};

TEST(RecordFields, EveryFieldOfEveryRecordClassPassesCopyFileAndStateRecords)
{
    // Each row chooses the ops that its class supports: WZCatenary and WZSnapshot have files only,
    // WZCutAndFill has files and copy, WZSymbol has all three forms. The calls differ in type, so
    // each is wrapped in a function to fit one array. A record class without a row here is not
    // tested.
    const struct {
        const char* name;
        std::function<void()> check;
    } records[] = {
        {"WZTurnoutData", [] { qvx::test::RoundTripEveryField<WZTurnoutData>(RecordOps<WZTurnoutData>{}); }},
        {"WZAnimation", [] { qvx::test::RoundTripEveryField<WZAnimation>(RecordOps<WZAnimation>{}); }},
        {"WZAnimationData", [] { qvx::test::RoundTripEveryField<WZAnimationData>(RecordOps<WZAnimationData>{}); }},
        {"WZRollingStockData", [] { qvx::test::RoundTripEveryField<WZRollingStockData>(StockOps{}); }},
        {"WZSymbol", [] { qvx::test::RoundTripEveryField<WZSymbol>(RecordOps<WZSymbol>{}); }},
        {"WZCatenary", [] { qvx::test::RoundTripEveryField<WZCatenary>(FileOps<WZCatenary>{}); }},
        {"WZSnapshot", [] { qvx::test::RoundTripEveryField<WZSnapshot>(FileOps<WZSnapshot>{}); }},
        {"WZLightData", [] { qvx::test::RoundTripEveryField<WZLightData>(LightOps{}); }},
        {"WZTextureRef", [] { qvx::test::RoundTripEveryField<WZTextureRef>(TextureRefOps{}); }},
        {"WZCutAndFill", [] { qvx::test::RoundTripEveryField<WZCutAndFill>(CopyOps<WZCutAndFill>{}); }},
        {"CDocInfo settings", [] { qvx::test::RoundTripEveryField<CDocInfo>(SettingsOps{}); }},
    };
    for (const auto& record : records) {
        // Adds the class name to any failure, since the checks run in code shared by all rows.
        SCOPED_TRACE(record.name);
        record.check();
    }
}

} // namespace
