#pragma once
// Test helpers for records that travel inside document files: writing a record to bytes and
// reading it back under a chosen file version, and little-endian byte builders for hand-made files.

#include "objects/DocContext.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace qvx::test {

// Little-endian bytes of a hand-made record.
struct Bytes {
    std::string data;
    template <class T>
    Bytes& Put(T value)
    {
        char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        data.append(raw, sizeof(T));
        return *this;
    }
    // A short archive string: one length byte and the characters.
    Bytes& Text(const std::string& text)
    {
        Put(static_cast<unsigned char>(text.size()));
        data += text;
        return *this;
    }
    Bytes& Doubles(std::initializer_list<double> values)
    {
        for (double v : values)
            Put(v);
        return *this;
    }
};

// A document context that only says which file version is read or written (or another document),
// and the document path the archive carries.
struct RecordArchive {
    CDocContext doc;
    CDocContext* document = &doc;
    std::string path = "memory.qvx";

    // The record's file form; exportVersion 119, 191 or 225 writes an older release's form.
    std::string Store(CObject& record, int exportVersion = 0)
    {
        document->mExportVersion = exportVersion;
        CMemFile memory;
        {
            CArchive ar(&memory, CArchive::store);
            ar.m_pDocument = document;
            ar.m_strFileName = path.c_str();
            record.Serialize(ar);
            ar.Close();
        }
        const auto length = static_cast<size_t>(memory.GetLength());
        BYTE* data = memory.Detach();
        std::string bytes(reinterpret_cast<char*>(data), length);
        std::free(data);
        return bytes;
    }

    // Reads the record from bytes of the given file version; "" on success, else the archive
    // exception's cause and text. unread gets the bytes left over.
    std::string Load(const std::string& bytes, CObject& record, int version, size_t* unread = nullptr)
    {
        document->mFileVersion = version;
        std::string copy = bytes;
        CMemFile memory(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
        try {
            CArchive ar(&memory, CArchive::load);
            ar.m_pDocument = document;
            ar.m_strFileName = path.c_str();
            record.Serialize(ar);
            if (unread != nullptr) {
                size_t left = 0;
                BYTE byte = 0;
                while (ar.Read(&byte, 1) == 1)
                    ++left;
                *unread = left;
            }
        } catch (CException* e) {
            auto* archive = dynamic_cast<CArchiveException*>(e);
            std::string text = archive != nullptr ? "archive " + std::to_string(archive->m_cause) + " " +
                                                        archive->m_strFileName.str()
                                                  : std::string("other");
            e->Delete();
            return text;
        }
        return std::string();
    }
};

} // namespace qvx::test
