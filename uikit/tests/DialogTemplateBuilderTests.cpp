// The dialog template builder against the resource script's parser: the same statements give the
// same template, control by control.

#include <gtest/gtest.h>

#include "platform/user/ListView.h"
#include "platform/user/ScrollBar.h"
#include "platform/user/Resources.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <string>
#include <tuple>

namespace {

// Gives null for an id that was never registered, so a builder chain without its final Register
// call shows up as a failed check in ExpectSame.
const DialogTemplate* Find(UINT id)
{
    return user::FindDialogTemplate(MAKEINTRESOURCE(id));
}

// Compares field by field, so a failure names the property that differs. The ASSERTs leave just
// this function, and the caller goes on with its next pair.
void ExpectSame(UINT scripted, UINT built)
{
    const DialogTemplate* a = Find(scripted);
    const DialogTemplate* b = Find(built);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->style, b->style);
    EXPECT_EQ(a->exStyle, b->exStyle);
    EXPECT_EQ(a->cx, b->cx);
    EXPECT_EQ(a->cy, b->cy);
    EXPECT_EQ(a->caption, b->caption);
    EXPECT_EQ(a->fontName, b->fontName);
    EXPECT_EQ(a->pointSize, b->pointSize);
    // Must stop on a mismatch: the loop below uses one index for both lists.
    ASSERT_EQ(a->items.size(), b->items.size());
    for (size_t i = 0; i < a->items.size(); ++i) {
        SCOPED_TRACE("control " + std::to_string(i));
        const DialogItemTemplate& x = a->items[i];
        const DialogItemTemplate& y = b->items[i];
        EXPECT_EQ(x.className, y.className);
        EXPECT_EQ(x.text, y.text);
        EXPECT_EQ(x.style, y.style);
        EXPECT_EQ(x.exStyle, y.exStyle);
        EXPECT_EQ(x.id, y.id);
        // Position and size are compared as one tuple, so a swapped pair such as x and y fails in
        // a single message that shows all four values.
        EXPECT_EQ(std::make_tuple(x.x, x.y, x.cx, x.cy), std::make_tuple(y.x, y.y, y.cx, y.cy));
    }
}

TEST(DialogTemplateBuilderTest, EveryStatementGivesTheTemplateTheScriptGives)
{
    std::string error;
    // The script is a raw string, so the backslashes in \" and \n reach the parser, which has to
    // resolve them. In the builder calls the compiler resolves the same escapes, and both ways
    // must end in equal text.
    ASSERT_TRUE(user::LoadResourceScript(R"(23901 DIALOG 0, 0, 200, 120
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "All \"kinds\""
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Left\nTwo", -1, 1, 2, 3, 4
    CTEXT "Centre", 11, 5, 6, 7, 8, SS_NOTIFY
    RTEXT "Right", 12, 9, 10, 11, 12, NOT WS_VISIBLE
    PUSHBUTTON "&Push", 13, 1, 1, 50, 14
    DEFPUSHBUTTON "OK", 1, 2, 2, 50, 14, BS_OWNERDRAW
    AUTOCHECKBOX "Check", 14, 3, 3, 60, 10
    AUTORADIOBUTTON "Radio", 15, 4, 4, 60, 10, WS_GROUP
    GROUPBOX "Group", -1, 5, 5, 90, 30
    EDITTEXT 17, 6, 6, 40, 12, ES_AUTOHSCROLL | NOT WS_VISIBLE
    LISTBOX 18, 7, 7, 80, 60, LBS_SORT | WS_VSCROLL
    COMBOBOX 19, 8, 8, 80, 60, CBS_DROPDOWNLIST | WS_TABSTOP
    SCROLLBAR 20, 9, 9, 8, 60, SBS_VERT
    CONTROL "List", 21, "SysListView32", LVS_REPORT | WS_BORDER, 10, 10, 100, 50
END

23903 DIALOG 0, 0, 150, 90
STYLE WS_CHILD | WS_CAPTION
CAPTION "Page"
FONT 9, "Helv"
BEGIN
END

23905 DIALOG 0, 0, 160, 60
STYLE WS_POPUP | WS_BORDER | DS_CENTER
FONT 8, "MS Sans Serif"
BEGIN
    CTEXT "Splash", -1, 10, 10, 140, 12
END
)",
                                         &error))
        << error;

    // No style or font is given here, so the builder's defaults must match the script's STYLE and
    // FONT lines. Hidden changes the control added just before it, the counterpart of NOT
    // WS_VISIBLE, so its place in the chain matters.
    uikit::DialogTemplateBuilder(23902, "All \"kinds\"", 200, 120)
        .LText("Left\nTwo", -1, {1, 2, 3, 4})
        .CText("Centre", 11, {5, 6, 7, 8}, SS_NOTIFY)
        .RText("Right", 12, {9, 10, 11, 12})
        .Hidden()
        .PushButton("&Push", 13, {1, 1, 50, 14})
        .DefPushButton("OK", 1, {2, 2, 50, 14}, BS_OWNERDRAW)
        .AutoCheckBox("Check", 14, {3, 3, 60, 10})
        .AutoRadioButton("Radio", 15, {4, 4, 60, 10}, WS_GROUP)
        .GroupBox("Group", -1, {5, 5, 90, 30})
        .EditText(17, {6, 6, 40, 12}, ES_AUTOHSCROLL)
        .Hidden()
        .ListBox(18, {7, 7, 80, 60}, LBS_SORT | WS_VSCROLL)
        .ComboBox(19, {8, 8, 80, 60}, CBS_DROPDOWNLIST | WS_TABSTOP)
        .ScrollBar(20, {9, 9, 8, 60}, SBS_VERT)
        .Control("List", 21, "SysListView32", LVS_REPORT | WS_BORDER, {10, 10, 100, 50})
        .Register();
    // Page has to yield the WS_CHILD and WS_CAPTION style of the script. The dialog has no
    // controls, so this pair tests the header fields and an empty item list.
    uikit::DialogTemplateBuilder(23904, "Page", 150, 90).Page().Font(9, "Helv").Register();
    // Style replaces the default rather than adding to it: a leftover caption or system menu bit
    // would differ from the script. An empty caption must equal a script with no CAPTION line.
    uikit::DialogTemplateBuilder(23906, "", 160, 60)
        .Style(WS_POPUP | WS_BORDER | DS_CENTER)
        .CText("Splash", -1, {10, 10, 140, 12})
        .Register();

    // Scripted dialogs have odd ids and the built counterpart is the next number, so 23901 is
    // compared with 23902.
    for (UINT id : {23901u, 23903u, 23905u}) {
        SCOPED_TRACE("dialog " + std::to_string(id));
        ExpectSame(id, id + 1);
    }
}

} // namespace
