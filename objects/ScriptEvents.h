#pragma once
// What the animation step and the 3D view tell a document's script engine beyond running text: a
// train that reached a trigger text, and the end of each 3D frame's step. The engine implements it
// beside IScriptManager; callers ask with dynamic_cast and do nothing without it.

class CLuaScript;
class WZObject;

class IScriptEvents {
public:
    virtual ~IScriptEvents() = default;
    // Runs a trigger text's chunk in the script while the car that reached it is the triggering
    // object (obj.getTrigger, object -1). 0, or the Lua status code.
    virtual int RunTrigger(CLuaScript* script, const char* text, WZObject* car) = 0;
    // After a 3D frame's animation step: the frame factor (real time since the previous frame over
    // the nominal frame period) for the steps to come, and the document's onFrame when a script asked
    // for it (console may be null: then no hook runs).
    virtual void FrameStepped(CLuaScript* console, double frameFactor) = 0;
    // The 3D view closed: the frame factor is 1 again and nothing is followed.
    virtual void Left3D() = 0;
    // Before a record's script action: the time the record gathered over its period (ani.frameFactor).
    virtual void SetAnimationTimeFactor(double factor) = 0;
};
