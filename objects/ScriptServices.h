#pragma once
// Scripts and calculation threads: a document's script manager and script calls, its calculation
// thread, and the process and thread priorities the program keeps.

#include <memory>

class CDocInfo;
class CQvxDoc;
class IScriptManager;
namespace qvx {
class IDocumentAnimation;
}

class IScriptServices {
public:
    virtual ~IScriptServices() = default;

    virtual std::unique_ptr<IScriptManager> CreateScriptManager(CDocInfo& doc) = 0;
    // The document's animation step; none where the program has no animation.
    virtual std::unique_ptr<qvx::IDocumentAnimation> CreateDocumentAnimation(CDocInfo& doc);
    // Calls a global function of the document's script.
    virtual void CallScript(CQvxDoc& doc, const char* function) = 0;
    // Starts the document's calculation thread.
    virtual void StartCalcThread(CQvxDoc& doc) = 0;
    // Re-applies the program's process and thread priorities; false when the program leaves them
    // to the document.
    virtual bool ReapplyPriorities() = 0;
};
