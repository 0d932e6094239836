#include "render3d/GLReport.h"

#include "platform/gl/OffscreenGLContext.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using qvx::view3d::FormatGLReport;
using qvx::view3d::GLReportData;

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

TEST(GLReportTest, HeadLineAndNamesWrappedAt80)
{
    GLReportData data;
    data.major = 4;
    data.minor = 5;
    for (int i = 0; i < 30; ++i)
        data.extensions.push_back("GL_EXT_name_" + std::to_string(i));
    data.extensions.push_back(std::string(95, 'L'));
    data.extensions.push_back("GL_last");
    const std::vector<std::string> lines = Lines(FormatGLReport(data));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "OpenGL version 4.5, 32 extensions");
    int longLines = 0;
    std::string names;
    for (std::size_t i = 4; i < lines.size(); ++i) {
        if (lines[i].size() > 80) {
            ++longLines;
            EXPECT_EQ(lines[i], std::string(95, 'L')) << "only a name longer than a line stands alone past 80";
        }
        names += lines[i] + " ";
    }
    EXPECT_EQ(longLines, 1);
    // Every name is there once, in order.
    std::istringstream in(names);
    std::size_t index = 0;
    for (std::string name; in >> name; ++index)
        ASSERT_EQ(name, data.extensions.at(index));
    EXPECT_EQ(index, data.extensions.size());
}

TEST(GLReportTest, WrittenOnceForEachRequestAndNeverWithoutAFolder)
{
    COffscreenGLContext context;
    if (!context.Create(4, 4))
        GTEST_SKIP() << context.LastError();
    qvx::test::TempFolder folder;
    std::string error;
    qvx::view3d::RequestGLReport(false);
    EXPECT_FALSE(qvx::view3d::WriteRequestedGLReport(folder.File(""), error)) << "not asked for";
    EXPECT_FALSE(std::filesystem::exists(folder.File("OpenGL.txt")));

    qvx::view3d::RequestGLReport(true);
    EXPECT_FALSE(qvx::view3d::WriteRequestedGLReport("", error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(qvx::view3d::GLReportRequested()) << "a report not written stays asked for";

    ASSERT_TRUE(qvx::view3d::WriteRequestedGLReport(folder.File(""), error)) << error;
    std::ifstream in(folder.File("OpenGL.txt"));
    std::string head;
    std::getline(in, head);
    EXPECT_EQ(head.rfind("OpenGL version ", 0), 0u) << head;
    EXPECT_FALSE(qvx::view3d::GLReportRequested());
    std::filesystem::remove(folder.File("OpenGL.txt"));
    EXPECT_FALSE(qvx::view3d::WriteRequestedGLReport(folder.File(""), error)) << "one report per request";
    EXPECT_FALSE(std::filesystem::exists(folder.File("OpenGL.txt")));
}
