#pragma once
// The program's side of what document scripts reach: texts and message boxes through the timed
// message queue (as copies, from any thread), window sizes and view switches posted to the main
// frame, sound files and the program's own sounds, and the folders scripts may read.

#include "platform/user/WinUser.h"
#include "scripting/lua/LuaHost.h"

class CQvxApp;

class CAppScriptHost : public ILuaHost {
public:
    explicit CAppScriptHost(CQvxApp& app) : mApp(app) {}

    void PostMessageBox(const std::string& text) override;
    void PostStatusText(const std::string& text, int milliseconds) override;
    void PostPlanViewSize(int width, int height) override;
    void PostViewSwitch(CDocInfo& doc, ViewSwitch which) override;
    void UpdateActiveView() override;
    void PostTrainSpeed(CDocInfo& doc) override;
    void FollowObject(CDocInfo& doc, WZObject* object) override;
    bool PlanViewSize(CDocInfo& doc, int& width, int& height) override;
    void PlaySoundFile(const std::string& path) override;
    void PlaySoundResource(const std::string& name) override;
    std::vector<std::string> ReadableFolders(CDocInfo& doc) override;
    std::string DocumentsFolder() override;

private:
    HWND MainWindow() const;
    // Posts the message to the document's 3D views while it shows in 3D.
    static void Post3DViewMessage(CDocInfo& doc, UINT message, WPARAM wParam);

    CQvxApp& mApp;
};
