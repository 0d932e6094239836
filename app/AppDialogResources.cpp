/*
 * Supplies the dialogs, messages and small pictures that the program's shell shows outside a
 * drawing: the About box and its credits list, the start-up wizard, the new-version dialog and the
 * splash screen. The texts and pictures lie in one script string that the resource loader parses
 * at run time, while the dialogs are built in code, one builder chain per dialog, and become
 * available when the chain ends in Register. LoadAppDialogResources drives both halves, once per
 * run, and keeps the outcome in a local static. Control and text numbers are mostly written as
 * plain literals here, so they have to stay equal to the constants in AppIds.h through which other
 * code addresses them.
 */
#include "app/AppDialogResources.h"

#include "platform/user/ListView.h"
#include "platform/user/Resources.h"
#include "uikit/templates/DialogTemplateBuilder.h"

namespace {

// The texts of the shell's own dialogs, the About box's six pictures and the start-up wizard's.
const char kScript[] = R"script(STRINGTABLE
BEGIN
    3606 "The viewable area is limited to %d x %d"
    5036 "The document has never been saved."
    5037 "Are you sure you wish to revert to the version of file\n%1 which is stored on disk?\n\nThis command cannot be Undone!"
    5475 "Unable to check for updates at this time\n\nError %d"
    5477 "You are running the most current version of Quorvantis"
    5478 "Checking for updates..."
    5496 "Installed version: %s"
    5501 "No program could be started to show the documentation. Install a PDF viewer and a web browser (for example from your distribution's packages) and try again."
    5502 "The file Tutorial.pdf could not be found:\n%1"
    5575 "This file was saved by an earlier version of Quorvantis.\n\nBefore working on your file, you should save it with a new name.\nThis way, you can open your existing document with\nan earlier version of Quorvantis if necessary."
    5598 "The help file could not be found:\n%1"
    5599 "This address cannot be opened:\n%1\n\nOnly https addresses open in the browser."
    5635 "%d texture file%s missing.\n\nPlease review %s for details."
END

395 BITMAP 48, 36
BEGIN
    "------------------------------------------------"
    "------------------------------------------------"
    "------------------------------------------------"
    "------------------------------------------------"
    "-oooooooooooooooooooooooooooooooooooooooooooooo-"
    "-oooooooooooooooooooooooooooooooooooooooooooooo-"
    "-oooooooooooooooooooooooooooooooooooooooooooooo-"
    "-oooooooooooooooooooooooooooooooooooooooooooooo-"
    "-oooooooooooooooooooooooooooooooooooooooooooooo-"
    "-oooooooooooooooooooooooooooooooooooooooooooooo-"
    "-oooooooooooooooooooooooooooooooooooooooooooooo-"
    "-oooooooooooooooooooooooooooooooooooooooooooooo-"
    "-ooooo++oooo++oooo++oooo++oooo++oooo++oooo++ooo-"
    "-ooooo++oooo++oooo++oooo++oooo++oooo++oooo++ooo-"
    "-ooo########################################ooo-"
    "-ooooo++oooo++oooo++oooo++oooo++oooo++oooo++ooo-"
    "-ooooo++oooo++oooo++oooo++oooo++oooo++oooo++ooo-"
    "-ooooo++oooo++oooo++oooo++oooo++oooo++oooo++ooo-"
    "-ooooo++oooo++oooo++oooo++oooo++oooo++oooo++ooo-"
    "-ooooo++oooo++oooo++oooo++oooo++oooo++oooo++ooo-"
    "-ooooo++oooo++oooo++oooo++oooo++oooo++oooo++ooo-"
    "-ooo########################################ooo-"
    "-ooooo++oooo++oooo++oooo++oooo++oooo++oooo++ooo-"
    "-ooooo++oooo++oooo++oooo++oooo++oooo++oooo++ooo-"
    "-oooooooooooooooooooooooooooooooooooooooooooooo-"
    "-oooooooooooooooooooooooooooooooooooooooooooooo-"
    "-oooooooooooooooooooooooooooooooooooooooooooooo-"
    "-oooooooooooooooooooooooooooooooooooooooooooooo-"
    "-oooooooooooooooooooooooooooooooooooooooooooooo-"
    "-oooooooooooooooooooooooooooooooooooooooooooooo-"
    "-oooooooooooooooooooooooooooooooooooooooooooooo-"
    "-oooooooooooooooooooooooooooooooooooooooooooooo-"
    "------------------------------------------------"
    "------------------------------------------------"
    "------------------------------------------------"
    "------------------------------------------------"
END

7091 BITMAP 48, 24
BEGIN
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooorrrrrrrrrrrrrrrrrrrrrrrroooooooooooooo"
    "oooooooooorrrrrrrrrrrrrrrrrrrrrrrroooooooooooooo"
    "oooooooooorrrrrrrrrrrrrrrrrrrrrrrroooooooooooooo"
    "oooooooooorrrrrrrrrrrrrrrrrrrrrrrroooooooooooooo"
    "oooooooooorrrrrrrrrrrrrrrrrrrrrrrroooooooooooooo"
    "oooooooooorrrrrrrrrrrrrrrrrrrrrrrroooooooooooooo"
    "oooooooooorrrrrrrrrrrrrrrrrrrrrrrroooooooooooooo"
    "ooooooooooooo##oooo##oooo##oooo##ooooooooooooooo"
    "------------------------------------------------"
    "gggggggggggggggggggggggggggggggggggggggggggggggg"
    "gggggggggggggggggggggggggggggggggggggggggggggggg"
    "gggggggggggggggggggggggggggggggggggggggggggggggg"
    "gggggggggggggggggggggggggggggggggggggggggggggggg"
END

7187 BITMAP 48, 24
BEGIN
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooggggggggggggggggggggggggooooooooooooo"
    "oooooooooooggggggggggggggggggggggggooooooooooooo"
    "oooooooooooggggggggggggggggggggggggooooooooooooo"
    "oooooooooooggggggggggggggggggggggggooooooooooooo"
    "oooooooooooggggggggggggggggggggggggooooooooooooo"
    "oooooooooooggggggggggggggggggggggggooooooooooooo"
    "oooooooooooggggggggggggggggggggggggooooooooooooo"
    "oooooooooooooo##oooo##oooo##oooo##oooooooooooooo"
    "------------------------------------------------"
    "++++++++++++++++++++++++++++++++++++++++++++++++"
    "++++++++++++++++++++++++++++++++++++++++++++++++"
    "++++++++++++++++++++++++++++++++++++++++++++++++"
    "++++++++++++++++++++++++++++++++++++++++++++++++"
END

7188 BITMAP 48, 24
BEGIN
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooobbbbbbbbbbbbbbbbbbbbbbbboooooooooooo"
    "oooooooooooobbbbbbbbbbbbbbbbbbbbbbbboooooooooooo"
    "oooooooooooobbbbbbbbbbbbbbbbbbbbbbbboooooooooooo"
    "oooooooooooobbbbbbbbbbbbbbbbbbbbbbbboooooooooooo"
    "oooooooooooobbbbbbbbbbbbbbbbbbbbbbbboooooooooooo"
    "oooooooooooobbbbbbbbbbbbbbbbbbbbbbbboooooooooooo"
    "oooooooooooobbbbbbbbbbbbbbbbbbbbbbbboooooooooooo"
    "ooooooooooooooo##oooo##oooo##oooo##ooooooooooooo"
    "------------------------------------------------"
    "gggggggggggggggggggggggggggggggggggggggggggggggg"
    "gggggggggggggggggggggggggggggggggggggggggggggggg"
    "gggggggggggggggggggggggggggggggggggggggggggggggg"
    "gggggggggggggggggggggggggggggggggggggggggggggggg"
END

7191 BITMAP 48, 24
BEGIN
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooyyyyyyyyyyyyyyyyyyyyyyyyooooooooooo"
    "oooooooooooooyyyyyyyyyyyyyyyyyyyyyyyyooooooooooo"
    "oooooooooooooyyyyyyyyyyyyyyyyyyyyyyyyooooooooooo"
    "oooooooooooooyyyyyyyyyyyyyyyyyyyyyyyyooooooooooo"
    "oooooooooooooyyyyyyyyyyyyyyyyyyyyyyyyooooooooooo"
    "oooooooooooooyyyyyyyyyyyyyyyyyyyyyyyyooooooooooo"
    "oooooooooooooyyyyyyyyyyyyyyyyyyyyyyyyooooooooooo"
    "oooooooooooooooo##oooo##oooo##oooo##oooooooooooo"
    "------------------------------------------------"
    "gggggggggggggggggggggggggggggggggggggggggggggggg"
    "gggggggggggggggggggggggggggggggggggggggggggggggg"
    "gggggggggggggggggggggggggggggggggggggggggggggggg"
    "gggggggggggggggggggggggggggggggggggggggggggggggg"
END

7192 BITMAP 48, 24
BEGIN
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
    "nnnnnnnnnnnnnnccccccccccccccccccccccccnnnnnnnnnn"
    "nnnnnnnnnnnnnnccccccccccccccccccccccccnnnnnnnnnn"
    "nnnnnnnnnnnnnnccccccccccccccccccccccccnnnnnnnnnn"
    "nnnnnnnnnnnnnnccccccccccccccccccccccccnnnnnnnnnn"
    "nnnnnnnnnnnnnnccccccccccccccccccccccccnnnnnnnnnn"
    "nnnnnnnnnnnnnnccccccccccccccccccccccccnnnnnnnnnn"
    "nnnnnnnnnnnnnnccccccccccccccccccccccccnnnnnnnnnn"
    "nnnnnnnnnnnnnnnnn##nnnn##nnnn##nnnn##nnnnnnnnnnn"
    "------------------------------------------------"
    "gggggggggggggggggggggggggggggggggggggggggggggggg"
    "gggggggggggggggggggggggggggggggggggggggggggggggg"
    "gggggggggggggggggggggggggggggggggggggggggggggggg"
    "gggggggggggggggggggggggggggggggggggggggggggggggg"
END

7193 BITMAP 48, 24
BEGIN
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "oooooooooooooooooooooooooooooooooooooooooooooooo"
    "ooooooooooooooommmmmmmmmmmmmmmmmmmmmmmmooooooooo"
    "ooooooooooooooommmmmmmmmmmmmmmmmmmmmmmmooooooooo"
    "ooooooooooooooommmmmmmmmmmmmmmmmmmmmmmmooooooooo"
    "ooooooooooooooommmmmmmmmmmmmmmmmmmmmmmmooooooooo"
    "ooooooooooooooommmmmmmmmmmmmmmmmmmmmmmmooooooooo"
    "ooooooooooooooommmmmmmmmmmmmmmmmmmmmmmmooooooooo"
    "ooooooooooooooommmmmmmmmmmmmmmmmmmmmmmmooooooooo"
    "oooooooooooooooooo##oooo##oooo##oooo##oooooooooo"
    "------------------------------------------------"
    "gggggggggggggggggggggggggggggggggggggggggggggggg"
    "gggggggggggggggggggggggggggggggggggggggggggggggg"
    "gggggggggggggggggggggggggggggggggggggggggggggggg"
    "gggggggggggggggggggggggggggggggggggggggggggggggg"
END
)script";

// The About box, its credits list, the start-up wizard, the new-version dialog and the splash screen.
void AddDialogTemplates()
{
    // The plain numbers are the About ids of AppIds.h: 3685 the picture, 2784 the version line,
    // 3683 the site link and 3727 the notice. SS_NOTIFY is what makes a static control report
    // clicks to its dialog; without it the picture, the address and the notice would be dead to
    // the mouse. The two lines with id -1 are fixed labels that no code can address individually.
    // The picture ends at x = 8 + 48 = 56 and the text column runs from 70 to 70 + 155 = 225,
    // which leaves a margin of 10 in the width of 235.
    uikit::DialogTemplateBuilder(appid::kAboutDialog, "About Quorvantis", 235, 120)
        .Control("", 3685, "Static", SS_BITMAP | SS_NOTIFY, {8, 8, 48, 24})
        .LText("Quorvantis version x.yy.zzz.aaa", 2784, {70, 10, 155, 8})
        .LText("Zeltor", -1, {70, 24, 155, 8})
        .LText("Model railway layout planning", -1, {70, 36, 155, 8})
        .Control("https://www.quorvantis.example/", 3683, "Static", SS_NOTIFY, {70, 52, 155, 8})
        .Control("All rights reserved.", 3727, "Static", SS_NOTIFY, {70, 68, 155, 8})
        .DefPushButton("&OK", 1, {92, 96, 50, 14})
        .Register();

    // WS_GROUP on the first radio button opens the group, and the four after it carry no such
    // style, so choosing one clears the others. The buttons stand in the order of
    // kWizardOptionIds, and an option's value is its index there, not a distance between ids: the
    // fifth button is 2887, and 2887 - 2881 gives 6, while its index is 4. The gap exists because
    // 2885 is the picture control. That control's title is empty, so the template itself names no
    // picture; its 48 by 36 matches the dimensions of bitmap 395. A new option needs an entry in
    // both places, in the same position.
    uikit::DialogTemplateBuilder(appid::kWizardDialog, "Startup Wizard", 300, 150)
        .Control("", appid::kWizardPictureItem, "Static", SS_BITMAP, {8, 8, 48, 36})
        .AutoRadioButton("Open the &Tutorial (in your web browser)", 2881, {64, 8, 230, 10}, WS_GROUP)
        .AutoRadioButton("Start the &Layout Wizard to outline a Room or an N-Trak module", 2882, {64, 22, 230, 10})
        .AutoRadioButton("&Open the most recently used drawing", 2883, {64, 36, 230, 10})
        .AutoRadioButton("Start a new &Flex Track drawing", 2884, {64, 50, 230, 10})
        .AutoRadioButton("Start a new &Sectional Track drawing", 2887, {64, 64, 230, 10})
        .LText("The selected option will be performed each time the program is started", 2968, {64, 82, 230, 16})
        .AutoCheckBox("&Present this screen when Quorvantis starts", appid::kWizardShowAtStart, {8, 110, 170, 10})
        .DefPushButton("OK", 1, {244, 128, 50, 14})
        .PushButton("Cancel", 2, {190, 128, 50, 14})
        .Register();

    // Two blocks of the same shape: label, version and date in columns at x = 10, 95 and 180, with
    // a notes box below. The release block uses 3159, 3155, 3166 and 3749, the beta block 3161,
    // 3157, 3167 and 3098. The empty texts have no content until code fills them by id. The notes
    // are read-only but scroll, so long notes still fit. The beta block sits 58 units lower (36 +
    // 58 = 94, 48 + 58 = 106), so a taller release box means moving everything beneath it. Ids 1
    // and 2 are the standard IDOK and IDCANCEL: the release button arrives as OK, Close as Cancel,
    // and the beta button has its own id, 217.
    uikit::DialogTemplateBuilder(appid::kNewVersionDialog, "Quorvantis version checking", 280, 170)
        .LText("A newer version of Quorvantis is available", 3164, {10, 8, 260, 8})
        .LText("", 3163, {10, 20, 260, 8})
        .LText("General release", 3159, {10, 36, 80, 8})
        .LText("", 3155, {95, 36, 80, 8})
        .LText("", 3166, {180, 36, 90, 8})
        .EditText(3749, {10, 48, 260, 40}, ES_MULTILINE | ES_READONLY | WS_VSCROLL)
        .LText("Beta version", 3161, {10, 94, 80, 8})
        .LText("", 3157, {95, 94, 80, 8})
        .LText("", 3167, {180, 94, 90, 8})
        .EditText(3098, {10, 106, 260, 30}, ES_MULTILINE | ES_READONLY | WS_VSCROLL)
        .PushButton("&Visit Release Site", 1, {10, 148, 80, 14})
        .PushButton("Visit &Beta Site", 217, {100, 148, 80, 14})
        .PushButton("&Close", 2, {210, 148, 60, 14})
        .Register();

    // The list starts out empty; names have to be added through id 3728, kCreditsList. LVS_LIST
    // arranges the items in columns that continue sideways, so a long list scrolls horizontally,
    // not down. The control is named by its window class, SysListView32, which must be registered
    // before the dialog is created, as a dialog normally fails to open when one of its classes is
    // unknown. WS_TABSTOP lets the keyboard reach the list. The button is centred by hand: 85 + 50
    // / 2 = 110, half of the width of 220, so a change of width means working out its x again.
    uikit::DialogTemplateBuilder(appid::kCreditsDialog, "Beta Test Team", 220, 150)
        .LText("With sincere thanks and appreciation to the Beta Test team:", -1, {8, 8, 204, 8})
        .Control("", 3728, "SysListView32", LVS_LIST | WS_BORDER | WS_TABSTOP, {8, 20, 204, 100})
        .DefPushButton("OK", 1, {85, 128, 50, 14})
        .Register();

    // The splash takes its picture's size when it has one; the frame covers the window until then.
    uikit::DialogTemplateBuilder(appid::kSplashDialog, "", 445, 319)
        .Style(WS_POPUP | DS_CENTER)
        .Control("", 3706, WC_STATIC, SS_BLACKFRAME, {0, 0, 445, 319})
        .Register();
}

} // namespace

// Can be called from several places without registering a dialog or parsing the script twice,
// because the work hangs on the initialisation of a local static. LoadAppResources calls it as one
// link of its own chain, but it does not depend on that caller and may also run first by itself.
// The result speaks for the texts and pictures alone: AddDialogTemplates returns nothing, so
// trouble while registering a template would not turn it to false.
bool LoadAppDialogResources()
{
    // The comma operator runs AddDialogTemplates to its end, drops its void result and then takes
    // the value of LoadResourceScript. The templates are therefore registered even when the script
    // is refused. An && could not stand here, since a void operand has no truth value. The
    // language runs this initialisation once, and a second thread arriving meanwhile waits for it.
    // Should an exception leave it, the static counts as uninitialised and the next call starts
    // again from the templates. Nothing called from here may call LoadAppDialogResources in turn,
    // because re-entering a static's own initialisation is undefined.
    static const bool loaded = (AddDialogTemplates(), user::LoadResourceScript(kScript));
    // This is the outcome of the first completed call, whether good or bad. After a false, calling
    // again does not parse the script again but gives the same false, so a caller has to take it
    // as final for this run of the program.
    return loaded;
}
