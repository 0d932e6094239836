#pragma once
// The document's script engine as the document sees it. The scripting subsystem implements it and
// hands one to the document; without one, no script runs.

#include <string>

class CLuaScript;
class WZAnimation;
class WZGroup;

class IScriptManager {
public:
    // Frees the scripts the manager made.
    virtual ~IScriptManager() = default;
    // A new script of this manager, or null when it cannot be made.
    virtual CLuaScript* CreateScript() = 0;
    // Runs text in the script under the given name: 0, or non-zero when running reported an error.
    virtual int RunText(CLuaScript* script, const char* text, const char* name) = 0;
    // Takes the script out of the scripts the manager resumes.
    virtual void RemoveScript(CLuaScript* script) = 0;
    // Frees a script this manager made.
    virtual void DestroyScript(CLuaScript* script) = 0;
    // Advances the scripts' clocks by seconds and resumes those whose wait is over.
    virtual void Update(double seconds) = 0;
    // Runs an animation's script action: while it runs, the animation and the group it is applied
    // to are the action's own, and it may set the animation step (degrees).
    virtual int RunAction(CLuaScript* script, const char* text, WZAnimation& animation, WZGroup* group,
                          double& step, bool& stepSet)
    {
        stepSet = false;
        return RunText(script, text, "Console");
    }
    // Why the last chunk or resumption failed, for the program to show; "" when none failed.
    virtual std::string LastError() const { return {}; }
    // A script the user runs by hand: what it draws or changes until EndUndoStep is recorded, as one
    // undo step, whether or not the script asked for stacking.
    virtual void BeginUndoStep() {}
    virtual void EndUndoStep() {}
};
