#pragma once
// CScriptDef: one script definition record of a document: two texts, nine integers and a third text.
// The document file stores the list; the script runner does not use it.

#include "platform/core/Afx.h"

class CScriptDef : public CObject {
public:
    CScriptDef() = default;
    CScriptDef(const CScriptDef& other) : CObject(), mTextA(other.mTextA), mTextB(other.mTextB), mTextC(other.mTextC)
    {
        for (int i = 0; i < 9; ++i)
            mValues[i] = other.mValues[i];
    }
    CScriptDef& operator=(const CScriptDef& other);
    bool operator==(const CScriptDef& other) const;

    // The third text is stored from version 166; older files leave it empty.
    void Transfer(CArchive& ar, int fileVersion);

    CString mTextA;
    CString mTextB;
    DWORD mValues[9] = {};
    CString mTextC;
};
