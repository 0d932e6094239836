/*
 * Routes message boxes to one replaceable callback shared by the whole process. The global
 * functions pack their arguments into a request, with null strings turned into empty ones, and
 * pass it to Show, which asks the installed hook or, without one, prints to stderr and works out
 * the default button. A mutex guards the hook, so it can be swapped while other threads show
 * boxes.
 */
#include "platform/core/MessageBox.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/core/StringTable.h"

namespace qvx {

namespace {

std::mutex& HookLock()
{
    // Never deleted, like the hook itself, so a box shown while static objects are being destroyed
    // still finds both.
    static auto* lock = new std::mutex;
    return *lock;
}

MessageBoxHook& Hook()
{
    static auto* hook = new MessageBoxHook;
    return *hook;
}

int Show(MessageBoxRequest request)
{
    // Copied under the lock but called after its release: a hook that shows another box or
    // installs a new hook would otherwise deadlock on this non-recursive mutex.
    MessageBoxHook hook;
    {
        std::lock_guard guard(HookLock());
        hook = Hook();
    }
    if (hook)
        return hook(request);
    std::fprintf(stderr, "%s%s%s\n", request.caption.c_str(), request.caption.empty() ? "" : ": ",
                 request.text.c_str());
    return DefaultMessageBoxButton(request.type);
}

} // namespace

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook)
{
    std::lock_guard guard(HookLock());
    return std::exchange(Hook(), std::move(hook));
}

int DefaultMessageBoxButton(UINT type)
{
    static const int kButtons[][3] = {
        {IDOK, 0, 0},              // MB_OK
        {IDOK, IDCANCEL, 0},       // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE}, // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},   // MB_YESNOCANCEL
        {IDYES, IDNO, 0},          // MB_YESNO
        {IDRETRY, IDCANCEL, 0},    // MB_RETRYCANCEL
        {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, // MB_CANCELTRYCONTINUE
    };
    UINT kind = type & MB_TYPEMASK;
    if (kind >= std::size(kButtons))
        kind = 0;
    UINT index = (type & MB_DEFMASK) >> 8;
    // Zero marks a missing button: MB_YESNO with MB_DEFBUTTON2 reads row 4, index 1, IDNO; with
    // MB_DEFBUTTON3 it falls back to IDYES.
    if (index >= 3 || kButtons[kind][index] == 0)
        index = 0;
    return kButtons[kind][index];
}

} // namespace qvx

int AfxMessageBox(LPCTSTR text, UINT type, UINT helpId)
{
    qvx::MessageBoxRequest request;
    request.text = text != nullptr ? text : "";
    request.type = type;
    request.helpId = helpId;
    return qvx::Show(std::move(request));
}

int AfxMessageBox(UINT idPrompt, UINT type, UINT helpId)
{
    CString text;
    StringTable::Lookup(idPrompt, text);
    return AfxMessageBox(text.GetString(), type, helpId == static_cast<UINT>(-1) ? idPrompt : helpId);
}

int MessageBox(void* owner, LPCTSTR text, LPCTSTR caption, UINT type)
{
    qvx::MessageBoxRequest request;
    request.owner = owner;
    request.text = text != nullptr ? text : "";
    request.caption = caption != nullptr ? caption : "";
    request.type = type;
    return qvx::Show(std::move(request));
}

int MessageBoxA(void* owner, LPCTSTR text, LPCTSTR caption, UINT type)
{
    return MessageBox(owner, text, caption, type);
}
