// Small services of the document state: secondary and unique lists, hover, numbered names.

#include "document/CDocInfo.h"

#include "objects/WZObject.h"

#include <cctype>
#include <string>

void CDocInfo::AddSecondaryObject(WZObject* object)
{
    if (object != nullptr && object->GetNumber() != 0)
        mSecondaryObjects.AddTail(object);
}

void CDocInfo::AddUniqueByNumber(WZObject* object)
{
    if (object == nullptr)
        return;
    for (POSITION pos = mUniqueObjects.GetHeadPosition(); pos != nullptr;) {
        if (static_cast<WZObject*>(mUniqueObjects.GetNext(pos))->GetNumber() == object->GetNumber())
            return;
    }
    mUniqueObjects.AddTail(object);
}

void CDocInfo::LogicalToScrolledPoints(POINT* points, int count) const
{
    for (int i = 0; i < count; ++i) {
        points[i].x -= mScrollOrigin.x;
        points[i].y -= mScrollOrigin.y;
    }
}

void CDocInfo::ClearHoverIfSame(const WZObject* object)
{
    if (object == nullptr)
        return;
    if (mHoverObject != nullptr && mHoverObject->GetNumber() == object->GetNumber()) {
        mHoverObject = nullptr;
        mHoverSecondary = nullptr;
    }
}

CString CDocInfo::NextNumberedName(const char* format)
{
    const std::string base(mNumberedNameBase.GetString(), static_cast<size_t>(mNumberedNameBase.GetLength()));
    const size_t dot = base.rfind('.');
    CString out;
    if (dot != std::string::npos && dot > 0 && std::isdigit(static_cast<unsigned char>(base[dot - 1]))) {
        size_t first = dot;
        while (first > 0 && std::isdigit(static_cast<unsigned char>(base[first - 1])))
            --first;
        const std::string digits = base.substr(first, dot - first);
        const long n = digits.size() <= 9 ? std::stol(digits) : 0;
        mNameCounter = static_cast<int>(n) + 1;
        out.Format(format, base.substr(0, first).c_str(), static_cast<int>(n));
        return out;
    }
    out.Format(format, mDocumentTitle.GetString(), mNameCounter);
    ++mNameCounter;
    return out;
}
