/*
 * Gives three small document classes their archive form. Each Serialize reads its fields in the
 * order it writes them, and loading a texture whose file name begins with "missing" raises the
 * shared count of missing texture files.
 */
#include "document/tests/QvxFileTestRecords.h"

#include "document/QvxSettings.h"

IMPLEMENT_SERIAL(WZTurnoutData, CObject, 1)
IMPLEMENT_SERIAL(WZTexture, CObject, 1)
IMPLEMENT_SERIAL(WZSnapshot, CObject, 1)

void WZTurnoutData::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << mName << mLength;
    else
        ar >> mName >> mLength;
}

void WZTexture::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << mFile;
        return;
    }
    ar >> mFile;
    if (mFile.Left(7) == "missing")
        ++qvx::MissingTextureFiles();
}

void WZSnapshot::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << mName << mFieldOfView;
    else
        ar >> mName >> mFieldOfView;
}
