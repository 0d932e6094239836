// WZObj in the plan (the rectangle of its world box) and in 3D (the shared model under the model
// matrix, in the model's materials, kept in the object's display list).

#include "scenery/model/WZObj.h"

#include "codecs/ObjModel.h"
#include "objects/OwnDisplayList.h"
#include "objects/PlanRect.h"
#include "platform/gdi/CDC.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>

int WZObj::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    if (dc == nullptr || view.mDrawingPass > 1 || IsToolFeedback())
        return 0;
    const POINT scroll = view.mScrollOrigin;
    const POINT a = view.WorldToPlan(mStart), b = view.WorldToPlan(mEnd);
    const RECT r = Normalised(RECT{a.x - scroll.x, a.y - scroll.y, b.x - scroll.x, b.y - scroll.y});
    if (r.right - r.left < 1 || r.bottom - r.top < 1)
        return 0;
    CPen own;
    GetPen(view, nullptr, &own);
    CPen* previousPen = dc->SelectObject(pen != nullptr ? pen : &own);
    if (mFillStyle == kFillNone || IsEditHighlighted()) {
        dc->MoveTo(r.left, r.top);
        dc->LineTo(r.left, r.bottom);
        dc->LineTo(r.right, r.bottom);
        dc->LineTo(r.right, r.top);
        dc->LineTo(r.left, r.top);
    } else {
        CBrush fill(AdjustColor(view, mFillColor) & 0xFFFFFF);
        CBrush* previousBrush = dc->SelectObject(&fill);
        dc->Rectangle(&r);
        dc->SelectObject(previousBrush);
    }
    dc->SelectObject(previousPen);
    return 1;
}

namespace {

// A material with a dissolve below 1 (glass, a window) is drawn after the rest, blended over it.
bool SeeThrough(const qvx::ObjModel& model, const qvx::ObjGroup& group)
{
    return group.material < model.materials.size() && model.materials[group.material].diffuse[3] < 1.0f;
}

void ApplyMaterial(const qvx::ObjMaterial& material, float opacity)
{
    const float* d = material.diffuse;
    const float diffuse[4] = {d[0], d[1], d[2], d[3] * opacity};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material.ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, material.specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(material.shininess, 0.0f, 128.0f));
    // Drawn without lighting, the colour stands for the material.
    glColor4fv(diffuse);
}

void DrawGroups(const qvx::ObjModel& model, float opacity, bool seeThrough)
{
    const auto corner = [&model](const qvx::ObjTriangle& t, int k) {
        const std::uint32_t n = t.nindices[k];
        if (n != 0 && 3 * n + 2 < model.normals.size())
            glNormal3fv(&model.normals[3 * n]);
        else if (t.findex != 0 && 3 * t.findex + 2 < model.facetNormals.size())
            glNormal3fv(&model.facetNormals[3 * t.findex]);
        const std::uint32_t v = t.vindices[k];
        if (3 * v + 2 < model.vertices.size())
            glVertex3fv(&model.vertices[3 * v]);
    };
    for (const qvx::ObjGroup& group : model.groups) {
        if (SeeThrough(model, group) != seeThrough)
            continue;
        if (group.material < model.materials.size())
            ApplyMaterial(model.materials[group.material], opacity);
        glBegin(GL_TRIANGLES);
        for (std::uint32_t index : group.triangles) {
            if (index >= model.triangles.size())
                continue;
            for (int k = 0; k < 3; ++k)
                corner(model.triangles[index], k);
        }
        glEnd();
    }
}

} // namespace

void WZObj::DrawModel() const
{
    const qvx::ObjModel& model = *mModel;
    const float opacity = static_cast<float>(GetOpacity()) / 255.0f;
    // The model's materials hold only while it is drawn: the objects after it go on with the
    // view's colour tracking, no highlights, and their own blending.
    glPushAttrib(GL_LIGHTING_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT);
    glEnable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);
    // Without materials (no library, or one that could not be read) the object's fill colour holds.
    if (!model.materials.empty())
        glDisable(GL_COLOR_MATERIAL);
    DrawGroups(model, opacity, false);
    if (model.translucent && !model.materials.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDepthMask(GL_FALSE);
        DrawGroups(model, opacity, true);
    }
    glPopAttrib();
}

void WZObj::Draw3D(CDrawContext& view, int /*mode*/, COLORREF /*colour*/)
{
    if (mModel == nullptr)
        return;
    if (GetOpacity() != 255 && !view.mDeferredSwitch && !view.mPicking) {
        QueueTransparent(view);
        return;
    }
    // Column order for OpenGL: the transpose of the row-major model matrix.
    double columns[16];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            columns[4 * c + r] = mModelMatrix.at(r, c);
    }
    glPushMatrix();
    glMultMatrixd(columns);
    qvx::DrawThroughOwnList(*this, view, [&] {
        const COLORREF fill = AdjustColor(view, mFillColor);
        glColor4ub(GetRValue(fill), GetGValue(fill), GetBValue(fill), static_cast<GLubyte>(GetOpacity()));
        // A mirrored matrix turns the winding round: the front faces stay in front.
        const bool mirrored = WZMatrix::Determinant(mModelMatrix) < 0.0;
        if (mirrored)
            glFrontFace(GL_CW);
        DrawModel();
        if (mirrored)
            glFrontFace(GL_CCW);
    });
    glPopMatrix();
}
