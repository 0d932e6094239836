#pragma once
// WZHandle: the marker the select tool puts on a point of an object being edited. Handles carry
// negative numbers from a process-wide table so they never collide with stored objects.

#include "objects/WZPoint.h"

class WZHandle : public WZPoint {
    DECLARE_SERIAL(WZHandle)
public:
    static constexpr int kTableSize = 2048;
    static constexpr COLORREF kHandleColour = 0x00FFFF;

    explicit WZHandle(IDocumentModel* doc);
    WZHandle();
    WZHandle(const WZHandle& source);
    WZHandle& operator=(const WZHandle& source);
    ~WZHandle() override;

    void CopyFrom(const WZObject* source) override;
    WZObject* CreateSame() const override { return new WZHandle(*this); }
    void ComputeBoundingSphere(WZSphere* accumulate) override {}
    void MergeBoundingSphere(WZSphere* accumulate) const override {}
    void MergeMemberSpheres(int flag) override {}
    void GetBounds(const CDrawContext& view) override;
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override;
    // Puts the handle at a point with a role value, draws it in the view and adds it to the document.
    WZHandle* Place(const CDrawContext& view, CDC* dc, const WZVector3& point, int value);

    int GetValue() const { return mValue; }
    void SetValue(int value) { mValue = value; }
    void* GetEditedRecord() const { return mEditedRecord; }
    void SetEditedRecord(void* record) { mEditedRecord = record; }
    BOOL IsCyanWithRecord() const { return mColor == 0xFFFF00 && mEditedRecord != nullptr; }
    WZObject* GetLinkedObject() const { return mLinkedObject; }
    void SetLinkedObject(WZObject* object) { mLinkedObject = object; }
    // Whether this handle holds an entry of the number table (copies never do).
    bool HoldsTableEntry() const { return mTableEntry != 0; }

    // Entries in use of the process-wide table, for tests and diagnostics.
    static int CountTableEntries();
    static bool IsTableEntryTaken(int index);
    // Whether any handle exists in the process: without one, no walk for handles is needed.
    static bool AnyAlive();

    int mValue = 0;
    WZObject* mLinkedObject = nullptr;
    void* mEditedRecord = nullptr;
    RECT mMarkerRect{0, 0, 0, 0};

private:
    void ReleaseTableEntry();
    bool IsLinkedHandle() const { return mLinkedObject != nullptr && mColor != kHandleColour; }
    int mTableEntry = 0;
};
