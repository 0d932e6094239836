#pragma once
// WZPrototypeDrawing: the drawing entries (line, circle, point, text, turnout, polygon, spline ...).
// Each embeds a template object of its kind, made by the kind's factory, whose properties are the
// defaults of new objects; new objects are copies of it. One class serves all thirteen, driven by a
// per-kind table; a kind whose class is not registered yet gets no entry.

#include "objects/tools/WZPrototypeObject.h"

#include <memory>

class IToolHost;

class WZPrototypeDrawing : public WZPrototypeObject {
public:
    WZPrototypeDrawing(const PrototypeConstants& constants, std::unique_ptr<WZObject> templ, IDocumentModel* doc,
                       IToolHost* host);
    ~WZPrototypeDrawing() override;

    WZObject* CreateFromTemplate(IDocumentModel* doc) override;
    bool HandleSubCommand(int commandId, IDocumentModel* doc) override;
    void SelectByCommand(int commandId) override;
    // The template takes the object's properties.
    void SetTemplateFrom(const WZObject* object);

private:
    WZObject* MakeObject(IDocumentModel* doc) const;
    bool AskPolygonSides(IDocumentModel* doc) const;
    void ShowTemplateNamedBySubItem();
    void RebuildTurnout(WZObject* turnout) const;

    std::unique_ptr<WZObject> mOwnedTemplate;
    IToolHost* mHost = nullptr;
};

namespace qvx {
constexpr int kCmdSetPolygonSides = 34047;
constexpr int kCmdSetMeshDefaults = 34068;
constexpr int kMinPolygonSides = 3;
constexpr int kMaxPolygonSides = 16384;
constexpr UINT kMsgPolygonSides = 0x884F;
} // namespace qvx

// The constants of a drawing kind's entry; null for kinds without one.
const PrototypeConstants* FindDrawingConstants(int kind);
// A drawing entry with a template of the kind; null when the kind has no entry or no class yet.
std::unique_ptr<WZPrototypeObject> CreateDrawingEntry(int kind, IDocumentModel* doc, IToolHost& host);
