#pragma once
// Small drawing objects for the housekeeping tests: a segment (a line between two points), a mesh
// and a text that count the passes reaching them, and an object that uses one texture and one
// cut-and-fill record.

#include "document/CDocInfo.h"
#include "objects/MeshInterfaces.h"
#include "objects/ObjectKinds.h"
#include "objects/ShadingInterfaces.h"
#include "objects/WZObject.h"

class TestSegment : public WZObject {
public:
    TestSegment(IDocumentModel* doc, const WZVector3& a, const WZVector3& b) : WZObject(doc)
    {
        mKind = qvx::kKindLine;
        mStart = a;
        mEnd = b;
    }
    BOOL CanBeTrack() const override { return TRUE; }
    WZObject* CreateSame() const override
    {
        auto* copy = new TestSegment(mDoc, mStart, mEnd);
        copy->mNumber = mNumber;
        copy->mLayer = mLayer;
        copy->mFlags = mFlags;
        return copy;
    }
    void ScaleAbout(double factor, const WZVector3* center) override
    {
        const WZVector3 c = center != nullptr ? *center : WZVector3();
        mStart = c + (mStart - c) * factor;
        mEnd = c + (mEnd - c) * factor;
    }
};

// Counts the passes that reach it; its kind says which passes it answers.
class CountingObject : public WZObject, public qvx::IMeshContents, public qvx::ISmoothShading {
public:
    CountingObject(IDocumentModel* doc, int kind) : WZObject(doc) { mKind = static_cast<BYTE>(kind); }
    void UpdateList(int c, int a, int b) override
    {
        ++updates;
        lastValues[0] = c;
        lastValues[1] = a;
        lastValues[2] = b;
    }
    void ComputeShading(int flag) override { ++shadings; }
    void UpdateLinkedValues() override { ++linkedUpdates; }
    void GetBounds(const CDrawContext&) override { ++bounds; }
    BOOL UsesTexture(const WZTextureBase* t) const override { return t != nullptr && t == texture; }
    void ReplaceTexture(WZTextureBase* from, WZTextureBase* to) override
    {
        if (texture == from)
            texture = to;
    }
    WZCutAndFill* GetCutAndFill() const override { return cutAndFill; }
    void SetCutAndFill(WZCutAndFill* record) override { cutAndFill = record; }
    void ForgetCutAndFill(WZCutAndFill* record) override
    {
        if (cutAndFill == record)
            cutAndFill = nullptr;
    }
    WZObject* CreateSame() const override
    {
        auto* copy = new CountingObject(mDoc, mKind);
        copy->mNumber = mNumber;
        copy->mLayer = mLayer;
        copy->texture = texture;
        copy->cutAndFill = cutAndFill;
        return copy;
    }

    int updates = 0;
    int lastValues[3] = {0, 0, 0};
    int shadings = 0;
    int linkedUpdates = 0;
    int bounds = 0;
    const WZTextureBase* texture = nullptr;
    WZCutAndFill* cutAndFill = nullptr;
};
