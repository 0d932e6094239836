/*
 * Builds the string-id message box on the virtual MessageBox, so implementers override only that
 * one.
 */
#include "objects/MessageServices.h"

#include "platform/core/StringTable.h"

int IMessageServices::MessageBoxOf(UINT textId, UINT type)
{
    CString text;
    StringTable::Lookup(textId, text);
    return MessageBox(text, type, textId);
}
