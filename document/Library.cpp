/*
 * Holds one library in a private document: Open fills it, Save writes it back to the remembered
 * path, and the search answers only while it is open.
 */
#include "document/Library.h"

#include "objects/WZObject.h"

#include <filesystem>

CLibrary::CLibrary() : mDoc(std::make_unique<CQvxDoc>())
{
    mDoc->mAsLibrary = true;
}

CLibrary::~CLibrary() = default;

bool CLibrary::Open(const CString& path)
{
    if (mOpen && path == mPath)
        return true;
    Close();
    mPath = path;
    mTitle = std::filesystem::path(path.GetString()).stem().string().c_str();
    mOpen = mDoc->OnOpenDocument(path) != FALSE;
    // mPath is still set here although mOpen is false; Close tests both, and so replaces the
    // document that a failed read may have partly filled.
    if (!mOpen)
        Close();
    return mOpen;
}

void CLibrary::Close()
{
    if (mOpen || !mPath.IsEmpty()) {
        mDoc = std::make_unique<CQvxDoc>();
        mDoc->mAsLibrary = true;
    }
    mOpen = false;
    mPath.Empty();
    mTitle.Empty();
}

bool CLibrary::Save()
{
    return mOpen && mDoc->OnSaveDocument(mPath) != FALSE;
}

WZObject* CLibrary::FindObjectById(int number)
{
    if (!mOpen)
        return nullptr;
    const CObList* list = Doc().mCurrentList;
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(list->GetNext(pos));
        if (object != nullptr && object->GetNumber() == number)
            return object;
    }
    return nullptr;
}
