#include "track/turnout/TurnoutPlugIn.h"

#include "objects/ProgramServices.h"
#include "platform/core/PlugInLibrary.h"
#include "testsupport/TempFolder.h"
#include "track/tests/BoxServices.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <sys/stat.h>

using namespace qvx::turnout;
namespace fs = std::filesystem;

namespace {

using qvx::test::BoxServices;

// A plug-in folder holding the test plug-in under the program's plug-in name.
struct PlugInFolder {
    qvx::test::TempFolder folder;
    std::string Path() const { return folder.Path().string() + "/"; }
    std::string File() const { return folder.File(kPlugInFileName); }
    // Both modes are set explicitly, so the result does not depend on the umask or on the mode of
    // the copied file.
    PlugInFolder()
    {
        ::chmod(folder.Path().c_str(), 0755);
        fs::copy_file(TURNOUT_TEST_PLUGIN, File());
        ::chmod(File().c_str(), 0755);
    }
};

WZTurnoutData OfType(int type)
{
    WZTurnoutData d;
    d.type = type;
    return d;
}

} // namespace

TEST(TurnoutPlugIn, TheRecordIsPackedAsTheLibraryReadsIt)
{
    // The offsets are part of the binary contract with the library: 88 bytes come before the
    // scale, and its eight bytes put the type at 96.
    EXPECT_EQ(offsetof(TurnoutPlugInRecord, modelScale), 88u);
    EXPECT_EQ(offsetof(TurnoutPlugInRecord, type), 96u);
    WZTurnoutData d = OfType(5);
    // The frog values now count as angles in degrees. The zero angle is raised to 0.001 in the
    // record, and the untouched second value of 6 becomes 6 * pi / 180, about 0.1047 radians.
    d.frogIsNumber = 0;
    d.frogValue = 0.0;
    const TurnoutPlugInRecord r = MakePlugInRecord(d, 87.0);
    EXPECT_EQ(r.frogAngle, 0.001);
    EXPECT_NEAR(r.frogAngle2, 6.0 * 3.141592653589793 / 180.0, 1e-15);
    EXPECT_EQ(r.modelScale, 87.0);
    EXPECT_EQ(r.type, 5);
    for (std::uint8_t b : r.unused)
        EXPECT_EQ(b, 0);
}

TEST(TurnoutPlugIn, AnswersAreCheckedBeforeTheyCount)
{
    PlugInFolder folder;
    std::string reason;
    const auto plugIn = TurnoutPlugIn::LoadFrom(folder.Path(), reason);
    ASSERT_NE(plugIn, nullptr) << reason;
    BoxServices services;

    // Supports answers without a message, whereas Calculate also tells the user.
    WZTurnoutData crossing = OfType(6);
    EXPECT_FALSE(plugIn->Supports(crossing, 87.0));
    EXPECT_EQ(plugIn->Calculate(crossing, 87.0, services), TurnoutPlugIn::Outcome::Unsupported);
    EXPECT_EQ(services.boxes.back(), "This style of Turnout is not supported");

    WZTurnoutData straight = OfType(0);
    ASSERT_EQ(plugIn->Calculate(straight, 87.0, services), TurnoutPlugIn::Outcome::Applied);
    EXPECT_DOUBLE_EQ(straight.entryLength, 2 * WZTurnoutData().entryLength);
    // The frog goes out as an angle and comes back as a number, so 6 is compared with a tolerance.
    EXPECT_NEAR(straight.frogValue, 6.0, 1e-9);

    for (int type : {2, 4, 5}) {
        WZTurnoutData d = OfType(type);
        const std::size_t before = services.boxes.size();
        EXPECT_EQ(plugIn->Calculate(d, 87.0, services), TurnoutPlugIn::Outcome::Refused) << type;
        // A refused answer must not leave part of its values in the design.
        EXPECT_EQ(d, OfType(type));
        EXPECT_EQ(services.boxes.size(), before + 1);
    }
}

TEST(TurnoutPlugIn, OnlyASafeFileInTheFolderLoads)
{
    std::string reason;
    // With custom turnouts switched off the reason names the switch.
    EXPECT_EQ(TurnoutPlugIn::Load(false, reason), nullptr);
    EXPECT_EQ(reason, "custom turnouts are switched off");
    {
        // Only the file is writable by others at first. Its mode is then put back before the
        // folder's is opened up, so each refusal has a single cause.
        PlugInFolder folder;
        ::chmod(folder.File().c_str(), 0777);
        EXPECT_EQ(TurnoutPlugIn::LoadFrom(folder.Path(), reason), nullptr);
        EXPECT_NE(reason.find("other users"), std::string::npos) << reason;
        ::chmod(folder.File().c_str(), 0755);
        ::chmod(folder.folder.Path().c_str(), 0777);
        EXPECT_EQ(TurnoutPlugIn::LoadFrom(folder.Path(), reason), nullptr);
        EXPECT_NE(reason.find("folder"), std::string::npos) << reason;
        ::chmod(folder.folder.Path().c_str(), 0755);
    }
    {
        PlugInFolder folder;
        // The link leads to the very library that loads elsewhere, in the same folder, so the
        // refusal can rest only on its being a link.
        fs::rename(folder.File(), folder.folder.File("real.so"));
        fs::create_symlink(folder.folder.File("real.so"), folder.File());
        EXPECT_EQ(TurnoutPlugIn::LoadFrom(folder.Path(), reason), nullptr);
        EXPECT_NE(reason.find("link"), std::string::npos) << reason;
    }
    {
        qvx::test::TempFolder folder;
        ::chmod(folder.Path().c_str(), 0755);
        // A directory under the expected name exists but is not a regular file.
        fs::create_directory(folder.File(kPlugInFileName));
        EXPECT_EQ(TurnoutPlugIn::LoadFrom(folder.Path().string() + "/", reason), nullptr);
        EXPECT_NE(reason.find("regular"), std::string::npos) << reason;
    }
    {
        // A library without the two exports.
        qvx::test::TempFolder folder;
        ::chmod(folder.Path().c_str(), 0755);
        std::string dummy;
        EXPECT_EQ(qvx::PlugInLibrary::OpenInFolder(folder.Path().string() + "/", "../x.so", dummy), nullptr);
        EXPECT_EQ(TurnoutPlugIn::LoadFrom(folder.Path().string() + "/", reason), nullptr);
    }
}
