/*
 * Collects a dialog template through chained calls and hands it to the dialog registry at the end.
 * The statement methods differ only in window class and default style, and pass through Add, which
 * appends one item. Order matters: items keep the order of the calls, which is also the dialog's
 * tab order, and Hidden acts on the item added last. Register comes last because it moves the
 * template out.
 */
#include "uikit/templates/DialogTemplateBuilder.h"

#include <string>
#include <utility>

namespace uikit {

DialogTemplateBuilder::DialogTemplateBuilder(UINT id, const char* caption, int cx, int cy) : mId(id)
{
    mTemplate.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    mTemplate.cx = cx;
    mTemplate.cy = cy;
    mTemplate.caption = caption;
}

// Replaces the whole style, including the constructor's defaults. Page() depends on this, since
// WS_POPUP must not stay beside WS_CHILD.
DialogTemplateBuilder& DialogTemplateBuilder::Style(DWORD style)
{
    mTemplate.style = style;
    return *this;
}

DialogTemplateBuilder& DialogTemplateBuilder::Font(int pointSize, const char* name)
{
    mTemplate.pointSize = pointSize;
    mTemplate.fontName = name;
    return *this;
}

// WS_VISIBLE is added here for every class, which is why Hidden has to clear it afterwards.
DialogTemplateBuilder& DialogTemplateBuilder::Add(const char* className, const char* text, int id, DialogBox box,
                                                  DWORD style)
{
    DialogItemTemplate item;
    item.className = className;
    item.text = text;
    item.style = WS_VISIBLE | style;
    item.x = box.x;
    item.y = box.y;
    item.cx = box.cx;
    item.cy = box.cy;
    item.id = id;
    mTemplate.items.push_back(std::move(item));
    return *this;
}

// WS_GROUP makes a static text start a new group, so it also ends a run of radio buttons before
// it.
DialogTemplateBuilder& DialogTemplateBuilder::LText(const char* text, int id, DialogBox box, DWORD style)
{
    return Add(WC_STATIC, text, id, box, SS_LEFT | WS_GROUP | style);
}

DialogTemplateBuilder& DialogTemplateBuilder::CText(const char* text, int id, DialogBox box, DWORD style)
{
    return Add(WC_STATIC, text, id, box, SS_CENTER | WS_GROUP | style);
}

DialogTemplateBuilder& DialogTemplateBuilder::RText(const char* text, int id, DialogBox box, DWORD style)
{
    return Add(WC_STATIC, text, id, box, SS_RIGHT | WS_GROUP | style);
}

DialogTemplateBuilder& DialogTemplateBuilder::PushButton(const char* text, int id, DialogBox box, DWORD style)
{
    return Add(WC_BUTTON, text, id, box, BS_PUSHBUTTON | WS_TABSTOP | style);
}

DialogTemplateBuilder& DialogTemplateBuilder::DefPushButton(const char* text, int id, DialogBox box, DWORD style)
{
    return Add(WC_BUTTON, text, id, box, BS_DEFPUSHBUTTON | WS_TABSTOP | style);
}

DialogTemplateBuilder& DialogTemplateBuilder::AutoCheckBox(const char* text, int id, DialogBox box, DWORD style)
{
    return Add(WC_BUTTON, text, id, box, BS_AUTOCHECKBOX | WS_TABSTOP | style);
}

// Adds neither WS_GROUP nor WS_TABSTOP; the caller passes them for the first button of a group.
DialogTemplateBuilder& DialogTemplateBuilder::AutoRadioButton(const char* text, int id, DialogBox box, DWORD style)
{
    return Add(WC_BUTTON, text, id, box, BS_AUTORADIOBUTTON | style);
}

DialogTemplateBuilder& DialogTemplateBuilder::GroupBox(const char* text, int id, DialogBox box, DWORD style)
{
    return Add(WC_BUTTON, text, id, box, BS_GROUPBOX | style);
}

DialogTemplateBuilder& DialogTemplateBuilder::EditText(int id, DialogBox box, DWORD style)
{
    return Add(WC_EDIT, "", id, box, ES_LEFT | WS_BORDER | WS_TABSTOP | style);
}

// Styles are combined with OR, so a caller may repeat LBS_NOTIFY without effect. A tab stop has to
// be asked for.
DialogTemplateBuilder& DialogTemplateBuilder::ListBox(int id, DialogBox box, DWORD style)
{
    return Add(WC_LISTBOX, "", id, box, LBS_NOTIFY | WS_BORDER | style);
}

// Has no default style, so the caller chooses the kind, such as CBS_DROPDOWNLIST, as well as any
// tab stop or scroll bar.
DialogTemplateBuilder& DialogTemplateBuilder::ComboBox(int id, DialogBox box, DWORD style)
{
    return Add(WC_COMBOBOX, "", id, box, style);
}

DialogTemplateBuilder& DialogTemplateBuilder::ScrollBar(int id, DialogBox box, DWORD style)
{
    return Add(WC_SCROLLBAR, "", id, box, style);
}

// The parameters follow the order of the script's CONTROL statement, with the style before the
// box.
DialogTemplateBuilder& DialogTemplateBuilder::Control(const char* text, int id, const char* className, DWORD style,
                                                      DialogBox box)
{
    return Add(className, text, id, box, style);
}

// Call it straight after the control it is meant for; with no controls yet it does nothing.
DialogTemplateBuilder& DialogTemplateBuilder::Hidden()
{
    if (!mTemplate.items.empty())
        mTemplate.items.back().style &= ~static_cast<DWORD>(WS_VISIBLE);
    return *this;
}

void DialogTemplateBuilder::Register()
{
    // Numeric resource names are written with "#", so id 20502 becomes "#20502".
    const std::string key = "#" + std::to_string(mId);
    user::RegisterDialogTemplate(key.c_str(), std::move(mTemplate));
    // A moved-from template has no defined content, so a fresh one takes its place. The id stays,
    // but the constructor's style, size and caption are not set again.
    mTemplate = DialogTemplate();
}

} // namespace uikit
