/*
 * Copies, compares and serialises one script definition; Transfer reads the fields in the order it
 * writes them, so both halves must change together.
 */
#include "document/ScriptDef.h"

CScriptDef& CScriptDef::operator=(const CScriptDef& other)
{
    mTextA = other.mTextA;
    mTextB = other.mTextB;
    mTextC = other.mTextC;
    for (int i = 0; i < 9; ++i)
        mValues[i] = other.mValues[i];
    return *this;
}

bool CScriptDef::operator==(const CScriptDef& other) const
{
    for (int i = 0; i < 9; ++i) {
        if (mValues[i] != other.mValues[i])
            return false;
    }
    return mTextA == other.mTextA && mTextB == other.mTextB && mTextC == other.mTextC;
}

void CScriptDef::Transfer(CArchive& ar, int fileVersion)
{
    if (ar.IsStoring()) {
        ar << mTextA << mTextB;
        for (DWORD value : mValues)
            ar << value;
        ar << mTextC;
        return;
    }
    ar >> mTextA >> mTextB;
    for (DWORD& value : mValues)
        ar >> value;
    // Emptied first, since a file before version 166 holds no third text and a reused record would
    // otherwise keep its old one.
    mTextC.Empty();
    if (fileVersion >= 166)
        ar >> mTextC;
}
