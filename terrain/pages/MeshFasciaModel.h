#pragma once
// What the mesh's "Mesh" page shows and edits, without a window: the counts, the fascia, shading and
// colouring switches, the smoothing amount and the base height (shown above the document's datum).
// Heights are written back only when their text was edited, so a rounded display changes nothing.

#include "platform/core/Afx.h"
#include "platform/core/CString.h"

class IDocumentModel;
class WZMesh;

class MeshFasciaModel {
public:
    MeshFasciaModel(WZMesh& mesh, IDocumentModel* doc);

    void Load();
    // Writes the values into the mesh and into its saved original; false when an edited height does
    // not read as a length (the user was told, nothing was written).
    bool Apply();
    // The fascia height from its text at once ("Set all heights"); false when it does not read.
    bool SetAllHeights();
    CString CountText() const;

    int smoothing = 1;
    BOOL showFascia = FALSE;
    BOOL lockPerimeter = FALSE;
    BOOL centreOrigin = FALSE;
    BOOL smoothAfterConform = FALSE;
    BOOL noUnderside = FALSE;
    BOOL smoothShading = FALSE;
    BOOL innerDetail = FALSE;
    BOOL colourByHeight = FALSE;
    COLORREF fasciaColour = 0;
    CString typicalHeight;
    CString minimumHeight;
    CString baseHeight;
    bool typicalEdited = false;
    bool minimumEdited = false;
    bool baseEdited = false;

private:
    double Datum() const;
    bool Parse(const CString& text, double& metres) const;
    void ApplyTo(WZMesh& mesh, bool all, double typical, double minimum, double base) const;

    WZMesh& mMesh;
    IDocumentModel* mDoc;
};
