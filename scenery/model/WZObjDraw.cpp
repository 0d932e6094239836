// WZObj in the plan (the rectangle of its world box) and in 3D (the shared model under the model
// matrix, in the model's materials, kept in the object's display list).

#include "scenery/model/WZObj.h"

#include "codecs/ObjModel.h"
#include "objects/OwnDisplayList.h"
#include "objects/PlanRect.h"
#include "platform/gdi/CDC.h"

#include <GL/gl.h>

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

void WZObj::DrawModel() const
{
    const qvx::ObjModel& model = *mModel;
    const GLubyte alpha = static_cast<GLubyte>(GetOpacity());
    glEnable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);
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
        if (group.material < model.materials.size()) {
            const float* d = model.materials[group.material].diffuse;
            glColor4ub(static_cast<GLubyte>(d[0] * 255.0f), static_cast<GLubyte>(d[1] * 255.0f),
                static_cast<GLubyte>(d[2] * 255.0f), alpha);
        }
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
