/*
 * Gives workspace manager tests a registry of their own, a frame to plug the manager into, and a
 * docking link that logs calls instead of docking anything. SetUp points QVX_REGISTRY at a path in
 * a temporary folder; a test then calls Start, which makes or adopts a frame and binds the manager
 * to it, and checks the outcome with Dump, Exists and Recent. Start does not install the fake
 * link, so a test that wants it must hand it to the manager itself.
 */
#pragma once
// Fixtures for the workspace manager: a temporary registry, a main frame on the headless desktop,
// answered message boxes, and a recording stand-in for the docking libraries.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Registry.h"
#include "platform/mfc/AfxWin.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/tests/DialogStepsTest.h"
#include "testsupport/TempFolder.h"
#include "uikit/persist/SECPersistentTreeNode.h"
#include "uikit/persist/SECRegistry.h"
#include "uikit/persist/SECWorkspaceDockingLink.h"
#include "uikit/persist/SECWorkspaceManagerEx.h"

inline CString WindowText(CWnd* wnd)
{
    CString text;
    wnd->GetWindowText(text);
    return text;
}

// Records what the manager asks of the docking libraries; writes and reads a marker subtree.
class FakeDockingLink : public SECWorkspaceDockingLink {
public:
    // Each marker is written only when the factory returns a node, so a refusing factory leaves
    // the call logged but the marker absent.
    void SaveDockingState(CFrameWnd*, SECPTNFactory& factory, SECPersistentTreeNode& root) override
    {
        calls.push_back("save");
        if (SECPersistentTreeNode* dock = factory.CreateNode("DockState", &root))
            dock->AddValue("Bars", bars, TRUE);
        if (SECPersistentTreeNode* manager = factory.CreateNode("ToolBarMgr", &root))
            manager->AddValue("ToolTips", true, TRUE);
    }
    // Without a DockState child loadedBars keeps its earlier value, so a test can tell a restored
    // 3 from nothing read.
    void LoadDockingState(CFrameWnd*, SECPersistentTreeNode& root) override
    {
        calls.push_back("load");
        if (SECPersistentTreeNode* dock = root.FindChild("DockState"))
            dock->GetValue("Bars", loadedBars, -1);
    }
    void HideControlBars(CFrameWnd*) override { calls.push_back("hide"); }
    // The null test keeps the default null dockedFrame from matching a null argument; until a test
    // sets dockedFrame the answer is 0.
    UINT DockedViewBarId(CFrameWnd* frame) override { return frame != nullptr && frame == dockedFrame ? barId : 0; }
    CWnd* FloatingFrameOf(CFrameWnd*) override { return floatingFrame; }
    CDocument* OpenDockedDocument(CDocTemplate* docTemplate, LPCTSTR path, UINT id) override
    {
        calls.push_back("open docked " + std::to_string(id));
        return docTemplate->OpenDocumentFile(path, FALSE);
    }
    // The caller gets no frame back; only the log shows that a view was asked for.
    CFrameWnd* OpenDockedView(CDocTemplate*, CDocument*, UINT id) override
    {
        calls.push_back("docked view " + std::to_string(id));
        return nullptr;
    }
    // A 200 by 100 size at (10, 20) is logged as "float 200x100 at 10,20".
    void FloatBar(CWnd*, CSize size, CPoint topLeft) override
    {
        calls.push_back("float " + std::to_string(size.cx) + "x" + std::to_string(size.cy) + " at " +
                        std::to_string(topLeft.x) + "," + std::to_string(topLeft.y));
    }
    void ActivateDockedFrame(CFrameWnd*) override { calls.push_back("activate docked"); }
    BOOL ActivateFirstDockingChild() override
    {
        calls.push_back("first docking child");
        return FALSE;
    }
    BOOL SwitchMenu(CFrameWnd*) override
    {
        calls.push_back("menu");
        return TRUE;
    }

    std::vector<std::string> calls;
    int bars = 3;
    int loadedBars = -1;
    CFrameWnd* dockedFrame = nullptr;
    UINT barId = 0;
    CWnd* floatingFrame = nullptr;
};

class WorkspaceTest : public DialogStepsTest {
protected:
    static constexpr const char* kBranch = "Software\\Zeltor\\Quorvantis";

    void SetUp() override
    {
        DialogStepsTest::SetUp();
        // The final 1 makes setenv replace a value inherited from the environment.
        setenv("QVX_REGISTRY", folder.File("registry").c_str(), 1);
        qvx::TakeRegistryProblem();
    }
    void TearDown() override
    {
        if (frame != nullptr && ::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        DialogStepsTest::TearDown();
        // Cleared last, so destroying the frame still happens with the temporary registry in
        // place.
        unsetenv("QVX_REGISTRY");
    }

    // A main frame and a manager in registry mode below the branch's workspace key.
    void Start(CFrameWnd* main = nullptr, const char* branch = kBranch)
    {
        // A frame passed in must already have its window, because only the one made here gets a
        // Create call.
        frame = main != nullptr ? main : new CFrameWnd;
        if (main == nullptr) {
            // ASSERT_TRUE returns from this helper only; the calling test goes on after a failure
            // here.
            ASSERT_TRUE(frame->Create(nullptr, "Quorvantis", WS_OVERLAPPEDWINDOW, CRect(40, 30, 640, 480)));
        }
        manager.Initialize(WorkspaceRegistryKey(branch, false), TRUE, HKEY_CURRENT_USER, FALSE);
        ASSERT_TRUE(manager.PlugInTo(frame));
    }

    // No separator is added, so name must fit directly onto the end of mBaseKey.
    CString Key(const CString& name) const { return manager.mBaseKey + name; }

    // Every key and value below a key, one line each, in store order.
    static std::string Dump(const CString& key)
    {
        HKEY opened = nullptr;
        // A key that cannot be opened dumps as "", just like an empty one; Exists tells the two
        // apart.
        if (RegOpenKeyEx(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened) != ERROR_SUCCESS)
            return "";
        std::string out;
        for (DWORD index = 0;; ++index) {
            char name[512];
            BYTE data[4096];
            // Both lengths are in-out arguments that the call overwrites, so they are set afresh
            // for each value.
            DWORD nameLength = sizeof name;
            DWORD size = sizeof data;
            DWORD type = 0;
            if (RegEnumValue(opened, index, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS)
                break;
            // The data goes in raw at its reported size, so a DWORD shows as four bytes, not as
            // digits.
            out += std::string(name) + "=" + std::string(reinterpret_cast<char*>(data), size) + "\n";
        }
        // Child names are collected first and the handle closed before recursing, so only one key
        // is open at a time. A value A=1 and a child B give "A=1", "[B]", then the lines of B.
        std::vector<std::string> children;
        for (DWORD index = 0;; ++index) {
            char name[512];
            DWORD nameLength = sizeof name;
            if (RegEnumKeyEx(opened, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            children.push_back(name);
        }
        RegCloseKey(opened);
        for (const std::string& child : children) {
            out += "[" + child + "]\n";
            out += Dump(key + "\\" + CString(child));
        }
        return out;
    }

    static bool Exists(const CString& key)
    {
        HKEY opened = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened) != ERROR_SUCCESS)
            return false;
        RegCloseKey(opened);
        return true;
    }

    std::vector<std::string> Recent()
    {
        CStringArray list;
        manager.ReadRecentList(list);
        std::vector<std::string> names;
        for (INT_PTR i = 0; i < list.GetSize(); ++i)
            names.push_back(list[i].str());
        return names;
    }

    void SetRecent(const std::vector<std::string>& names)
    {
        CStringArray list;
        for (const std::string& name : names)
            list.Add(CString(name));
        ASSERT_TRUE(manager.WriteRecentList(list));
    }

    // Declared before the manager and so destroyed after it: the folder outlives the manager that
    // uses the registry inside it.
    qvx::test::TempFolder folder;
    CFrameWnd* frame = nullptr;
    SECWorkspaceManagerEx manager;
};
