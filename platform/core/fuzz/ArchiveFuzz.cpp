// Feeds arbitrary bytes to an archive as a loading document would: scalars, strings and objects.
#include "platform/core/Afx.h"

#include <cstddef>
#include <cstdint>
#include <unordered_set>

namespace {

// Every node made while reading, so that shared and half-built graphs are freed exactly once.
std::unordered_set<CObject*>& LiveNodes()
{
    static std::unordered_set<CObject*> nodes;
    return nodes;
}

class CFuzzNode : public CObject {
    DECLARE_SERIAL(CFuzzNode)
public:
    CFuzzNode() { LiveNodes().insert(this); }
    ~CFuzzNode() override { LiveNodes().erase(this); }

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            return;
        ar >> m_value >> m_name;
        m_next = ar.ReadObject(RUNTIME_CLASS(CFuzzNode));
        m_other = ar.ReadObject(RUNTIME_CLASS(CFuzzNode));
    }

private:
    int m_value = 0;
    CString m_name;
    CObject* m_next = nullptr;
    CObject* m_other = nullptr;
};

IMPLEMENT_SERIAL(CFuzzNode, CObject, 1)

void FreeNodes()
{
    while (!LiveNodes().empty())
        delete *LiveNodes().begin();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
    try {
        CArchive ar(&file, CArchive::load);
        CString text;
        double number = 0;
        ar >> text >> number;
        (void)ar.ReadCount();
        (void)ar.ReadObject(RUNTIME_CLASS(CFuzzNode));
    } catch (CException* e) {
        e->Delete();
    }
    FreeNodes();
    return 0;
}
