#pragma once
// What scripts reach outside their document: the main window, the views, sounds and the folders
// they may read. The program implements it; without a program (tests, tools) nothing happens.
// Scripts may run on the calculation thread, so every window effect is posted, texts as copies.

#include <string>
#include <vector>

class CDocInfo;
class WZObject;

class ILuaHost {
public:
    virtual ~ILuaHost() = default;

    virtual void PostMessageBox(const std::string& text) {}
    virtual void PostStatusText(const std::string& text, int milliseconds) {}
    virtual void PostPlanViewSize(int width, int height) {}
    // Asks the main frame to switch the document to 3D (to3D), to 2D, or the other way (swap).
    enum class ViewSwitch { To3D, To2D, Swap };
    virtual void PostViewSwitch(CDocInfo& doc, ViewSwitch which) {}
    virtual void UpdateActiveView() {}
    // The client size of the document's plan view; false without one.
    virtual bool PlanViewSize(CDocInfo& doc, int& width, int& height) { return false; }
    virtual void PlaySoundFile(const std::string& path) {}
    virtual void PlaySoundResource(const std::string& name) {}
    // A script gave one of the document's trains a speed: its 3D view, while the document shows in 3D,
    // starts its motion so that the train runs.
    virtual void PostTrainSpeed(CDocInfo& doc) {}
    // The 3D view of the document follows the object (null: following ends).
    virtual void FollowObject(CDocInfo& doc, WZObject* object) {}
    // Folders whose regular files scripts may read: the document's own and the documents folder.
    virtual std::vector<std::string> ReadableFolders(CDocInfo& doc) { return {}; }
    virtual std::string DocumentsFolder() { return {}; }
};
