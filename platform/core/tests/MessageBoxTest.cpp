/*
 * Checks how message boxes are answered without a window. With a hook set, each request is handed
 * to it and its return value becomes the answer; without one, the type's default button is chosen
 * and the text goes to standard error.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"

namespace {

TEST(MessageBox, HookSeesTheRequestAndChoosesTheAnswer)
{
    std::vector<qvx::MessageBoxRequest> seen;
    // The hook refers to the local vector, so the previous hook must be put back before that
    // vector goes away.
    auto previous = qvx::SetMessageBoxHook([&](const qvx::MessageBoxRequest& request) {
        seen.push_back(request);
        return IDNO;
    });
    StringTable::Set(5364, "The value in the field is not valid.");

    EXPECT_EQ(AfxMessageBox("Save changes?", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    // The id supplies both the text and the help id. IDNO comes back although the box has no such
    // button.
    EXPECT_EQ(AfxMessageBox(5364u, MB_OK | MB_ICONWARNING), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Body", "Title", MB_OKCANCEL), IDNO);
    qvx::SetMessageBoxHook(previous);

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].text, "Save changes?");
    EXPECT_EQ(seen[0].type, MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(seen[1].text, "The value in the field is not valid.");
    EXPECT_EQ(seen[1].helpId, 5364u);
    EXPECT_EQ(seen[2].caption, "Title");
}

TEST(MessageBox, WithoutHookTheDefaultButtonAnswers)
{
    // Default buttons count from the left. A fourth button on a one-button box and the unknown
    // type 0x0F both give IDOK.
    const std::pair<UINT, int> cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_DEFBUTTON4, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
        {0x0F, IDOK},
    };
    for (const auto& [type, expected] : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(AfxMessageBox("Question", type), expected) << type;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Question"), std::string::npos);
    }
}

} // namespace
