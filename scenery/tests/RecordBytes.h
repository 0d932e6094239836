#pragma once
// Archive bytes of records for tests: writing to memory, reading back, and hand-made fixtures.

#include "document/CDocInfo.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace qvx::test {

inline std::string WriteBytes(CDocInfo& doc, const std::function<void(CArchive&)>& write)
{
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        ar.m_pDocument = static_cast<CDocContext*>(&doc);
        write(ar);
        ar.Close();
    }
    const auto length = static_cast<size_t>(memory.GetLength());
    BYTE* data = memory.Detach();
    std::string bytes(reinterpret_cast<char*>(data), length);
    std::free(data);
    return bytes;
}

// Reads with the document's file version; answers the cause of an archive exception (0: none) and
// how many bytes were left unread.
inline int ReadBytes(CDocInfo& doc, const std::string& bytes, const std::function<void(CArchive&)>& read,
                     size_t* unread = nullptr)
{
    std::string copy = bytes;
    CMemFile memory(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
    CArchive ar(&memory, CArchive::load);
    ar.m_pDocument = static_cast<CDocContext*>(&doc);
    int cause = 0;
    try {
        read(ar);
        if (unread != nullptr) {
            size_t left = 0;
            BYTE b = 0;
            while (ar.Read(&b, 1) == 1)
                ++left;
            *unread = left;
        }
    } catch (CException* e) {
        const auto* archive = dynamic_cast<CArchiveException*>(e);
        cause = archive != nullptr ? archive->m_cause : -1;
        e->Delete();
    }
    return cause;
}

// Little-endian bytes for hand-made records.
struct Fixture {
    std::string data;
    template <class T>
    Fixture& Put(T value)
    {
        char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        data.append(raw, sizeof(T));
        return *this;
    }
    // A short string as the archive writes it: one length byte, then the bytes.
    Fixture& Text(const std::string& text)
    {
        Put(static_cast<unsigned char>(text.size()));
        data += text;
        return *this;
    }
};

} // namespace qvx::test
