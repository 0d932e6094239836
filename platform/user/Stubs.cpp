/*
 * Answers cursor, menu and accelerator loads with null handles and makes the beep do nothing.
 */
#include "platform/user/Menu.h"
#include "platform/user/Resources.h"
namespace user {
HCURSOR LoadImageResource(LPCSTR, bool) { return nullptr; }
}
HMENU LoadMenu(HINSTANCE, LPCSTR) { return nullptr; }
HACCEL LoadAccelerators(HINSTANCE, LPCSTR) { return nullptr; }
void MessageBeep(UINT) {}
