#pragma once
// Builds a dialog template control by control, with the styles the resource script's statements
// give (LTEXT, PUSHBUTTON, EDITTEXT ...), and registers it under its id. Positions are dialog units.

#include "platform/user/Controls.h"
#include "platform/user/Dialog.h"

#include <string>

namespace uikit {

// Where a control sits, in dialog units.
struct DialogBox {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

class DialogTemplateBuilder {
public:
    // A modal dialog with a caption and a system menu in 8-point "MS Sans Serif" of cx by cy units.
    DialogTemplateBuilder(UINT id, const char* caption, int cx, int cy);

    DialogTemplateBuilder& Style(DWORD style);
    // A property page: a child window with a caption.
    DialogTemplateBuilder& Page() { return Style(WS_CHILD | WS_CAPTION); }
    DialogTemplateBuilder& Font(int pointSize, const char* name);

    // Each control is visible; style adds to the statement's own style.
    DialogTemplateBuilder& LText(const char* text, int id, DialogBox box, DWORD style = 0);
    DialogTemplateBuilder& CText(const char* text, int id, DialogBox box, DWORD style = 0);
    DialogTemplateBuilder& RText(const char* text, int id, DialogBox box, DWORD style = 0);
    DialogTemplateBuilder& PushButton(const char* text, int id, DialogBox box, DWORD style = 0);
    DialogTemplateBuilder& DefPushButton(const char* text, int id, DialogBox box, DWORD style = 0);
    DialogTemplateBuilder& AutoCheckBox(const char* text, int id, DialogBox box, DWORD style = 0);
    DialogTemplateBuilder& AutoRadioButton(const char* text, int id, DialogBox box, DWORD style = 0);
    DialogTemplateBuilder& GroupBox(const char* text, int id, DialogBox box, DWORD style = 0);
    DialogTemplateBuilder& EditText(int id, DialogBox box, DWORD style = 0);
    DialogTemplateBuilder& ListBox(int id, DialogBox box, DWORD style = 0);
    DialogTemplateBuilder& ComboBox(int id, DialogBox box, DWORD style = 0);
    DialogTemplateBuilder& ScrollBar(int id, DialogBox box, DWORD style = 0);
    // A control of any window class with exactly the given style (and WS_VISIBLE).
    DialogTemplateBuilder& Control(const char* text, int id, const char* className, DWORD style, DialogBox box);
    // The last control starts hidden.
    DialogTemplateBuilder& Hidden();

    // Registers the template under its id (replacing one registered before) and empties the builder.
    void Register();
    const DialogTemplate& Template() const { return mTemplate; }

private:
    DialogTemplateBuilder& Add(const char* className, const char* text, int id, DialogBox box, DWORD style);

    UINT mId;
    DialogTemplate mTemplate;
};

} // namespace uikit
