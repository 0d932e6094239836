// Saves of a plan of every kind the model holds, and the file and state forms of every record
// class, compared byte for byte with reference files kept under reference/. The files pin what
// earlier releases and other programs read: a change of these bytes is a change of the format.
//
// QVX_WRITE_REFERENCE=1 writes the files instead of comparing (only when a format change is meant).

#include "integration/tests/ReferencePlan.h"
#include "document/tests/QvxFileTestRecords.h"
#include "document/tests/QvxTestFolder.h"
#include "objects/ByteBuffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using qvx::test::QvxTestFolder;

std::filesystem::path ReferenceFolder()
{
    const char* source = std::getenv("QVX_SOURCE_DIR");
    return std::filesystem::path(source != nullptr ? source : ".") / "integration" / "tests" / "reference";
}

bool Writing()
{
    const char* write = std::getenv("QVX_WRITE_REFERENCE");
    return write != nullptr && std::string(write) == "1";
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The offset of the first byte that differs, for the failure message.
size_t FirstDifference(const std::string& a, const std::string& b)
{
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return i;
}

void CompareWithReference(const std::string& name, const std::string& bytes)
{
    const std::filesystem::path path = ReferenceFolder() / name;
    if (Writing()) {
        std::ofstream(path, std::ios::binary) << bytes;
        return;
    }
    const std::string expected = ReadFile(path);
    ASSERT_FALSE(expected.empty()) << path << " is missing";
    EXPECT_TRUE(bytes == expected) << name << ": " << bytes.size() << " bytes against " << expected.size()
                                   << ", first difference at " << FirstDifference(bytes, expected);
}

std::string Hex(const std::string& bytes)
{
    std::string text;
    char pair[3];
    for (unsigned char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", c);
        text += pair;
    }
    return text;
}

std::string BufferBytes(const ByteBuffer& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
}

class ReferenceFilesTest : public QvxTestFolder {};

TEST_F(ReferenceFilesTest, PlanSavesAtEveryVersionMatchTheReferenceFiles)
{
    CQvxDoc doc;
    doc.mDocInfo.SetServices(&mServices);
    ASSERT_TRUE(doc.OnNewDocument());
    qvx::test::BuildReferencePlan(doc);
    const struct {
        const char* name;
        bool CDocInfo::*flag;
    } versions[] = {{"plan-231.qvx", nullptr},
                    {"plan-225.qvx", &CDocInfo::mExport225},
                    {"plan-191.qvx", &CDocInfo::mExport191},
                    {"plan-119.qvx", &CDocInfo::mExport119}};
    for (const auto& version : versions) {
        SCOPED_TRACE(version.name);
        doc.mDocInfo.ClearExportFlags();
        if (version.flag != nullptr)
            doc.mDocInfo.*version.flag = true;
        const std::string bytes = qvx::test::Store(doc);
        doc.mDocInfo.ClearExportFlags();
        CompareWithReference(version.name, bytes);

        CQvxDoc read;
        ASSERT_EQ(qvx::test::Load(bytes, read), "");
    }
}

// One line per record: "<class> <form> <hex bytes>", the file form at the current version and at
// the export versions, then the state form where the class has one.
TEST_F(ReferenceFilesTest, RecordFormsMatchTheReferenceFile)
{
    CQvxDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    qvx::test::BuildReferencePlan(doc);
    CDocInfo& d = doc.mDocInfo;
    WZGroup* car = nullptr;
    for (POSITION pos = d.mObjects.GetHeadPosition(); pos != nullptr;) {
        if (auto* group = dynamic_cast<WZGroup*>(d.mObjects.GetNext(pos)))
            car = group;
    }
    ASSERT_NE(car, nullptr);
    auto* animation = static_cast<WZAnimation*>(car->mAnimations->GetHead());
    auto* data = static_cast<WZAnimationData*>(car->mAnimationData->GetHead());
    auto* stock = static_cast<WZRollingStockData*>(car->mRollingStock);
    auto* symbol = static_cast<WZSymbol*>(car->mSymbol.get());
    auto* turnout = static_cast<WZTurnoutData*>(d.mTurnoutSettings[3].get());
    auto* snapshot = static_cast<WZSnapshot*>(d.mSnapshots.GetHead());
    auto* catenary = static_cast<WZCatenary*>(d.mCatenary.get());
    WZTextureBase* texture = car->mTexture->mTexture;

    struct Record {
        const char* name;
        CObject* record;
        std::function<bool(ByteBuffer&)> state;
    };
    const Record records[] = {
        {"WZTurnoutData", turnout, [&](ByteBuffer& b) { return turnout->WriteState(b); }},
        {"WZAnimation", animation, [&](ByteBuffer& b) { return animation->WriteState(b); }},
        {"WZAnimationData", data, [&](ByteBuffer& b) { return data->WriteState(b); }},
        {"WZRollingStockData", stock, [&](ByteBuffer& b) { return stock->WriteImage(b) == 1; }},
        {"WZSymbol", symbol, [&](ByteBuffer& b) { return symbol->WriteState(b); }},
        {"WZTextureRef", car->mTexture, [&](ByteBuffer& b) { return car->mTexture->WriteState(b); }},
        {"WZTexture", texture, [&](ByteBuffer& b) { return texture->WriteState(b); }},
        {"WZSnapshot", snapshot, nullptr},
        {"WZCatenary", catenary, nullptr},
        {"WZCutAndFill", d.mCutAndFills.GetTail(), nullptr},
        {"WZGroup", car, nullptr}, // its state form holds addresses
    };
    std::ostringstream lines;
    for (const Record& r : records) {
        for (int version : {0, 225, 191, 119}) {
            qvx::TransferContext transfer(&d);
            transfer.mExportVersion = version;
            const std::string bytes = qvx::test::WriteBytes(transfer, *r.record);
            lines << r.name << " file-" << (version == 0 ? 231 : version) << " " << Hex(bytes) << "\n";
        }
        if (r.state) {
            ByteBuffer buffer;
            ASSERT_TRUE(r.state(buffer)) << r.name;
            lines << r.name << " state " << Hex(BufferBytes(buffer)) << "\n";
        }
    }
    CompareWithReference("records.txt", lines.str());
}

} // namespace
