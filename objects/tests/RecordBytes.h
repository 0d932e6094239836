#pragma once
// Test helpers for records that travel inside document files: little-endian byte builders for
// hand-made records, and writing records to bytes and reading them back through an archive.

#include "objects/DocumentModel.h"
#include "objects/TransferContext.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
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
    // count doubles of one value.
    Bytes& Doubles(int count, double value = 0.0)
    {
        for (int i = 0; i < count; ++i)
            Put(value);
        return *this;
    }
};

// What was written to a memory file, taken out of it.
inline std::string MemoryBytes(CMemFile& memory)
{
    const auto length = static_cast<size_t>(memory.GetLength());
    BYTE* data = memory.Detach();
    std::string bytes(reinterpret_cast<char*>(data), length);
    std::free(data);
    return bytes;
}

// What write stores through an archive of the transfer; path, when given, is the archive's file name.
inline std::string WriteBytes(TransferContext& transfer, const std::function<void(CArchive&)>& write,
                              const char* path = nullptr)
{
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        ar.SetContext(&transfer);
        if (path != nullptr)
            ar.m_strFileName = path;
        write(ar);
        ar.Close();
    }
    return MemoryBytes(memory);
}

// Runs read over an archive of a copy of the bytes; unread, when given, gets how many bytes were
// left. The archive's exceptions pass to the caller.
inline void ReadArchive(TransferContext& transfer, const std::string& bytes,
                        const std::function<void(CArchive&)>& read, size_t* unread, const char* path = nullptr)
{
    std::string copy = bytes;
    CMemFile memory(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
    CArchive ar(&memory, CArchive::load);
    ar.SetContext(&transfer);
    if (path != nullptr)
        ar.m_strFileName = path;
    read(ar);
    if (unread == nullptr)
        return;
    size_t left = 0;
    BYTE b = 0;
    while (ar.Read(&b, 1) == 1)
        ++left;
    *unread = left;
}

// Reads with the transfer's file version; answers the cause of an archive exception (0: none, -1:
// another exception).
inline int ReadBytes(TransferContext& transfer, const std::string& bytes, const std::function<void(CArchive&)>& read,
                     size_t* unread = nullptr)
{
    try {
        ReadArchive(transfer, bytes, read, unread);
    } catch (CException* e) {
        const auto* archive = dynamic_cast<CArchiveException*>(e);
        const int cause = archive != nullptr ? archive->m_cause : -1;
        e->Delete();
        return cause;
    }
    return 0;
}

// One record's file form, written with the transfer.
inline std::string WriteBytes(TransferContext& transfer, CObject& record)
{
    return WriteBytes(transfer, [&](CArchive& ar) { record.Serialize(ar); });
}

// Reads one record as ReadBytes reads.
inline int ReadBytes(TransferContext& transfer, const std::string& bytes, CObject& record, size_t* unread = nullptr)
{
    return ReadBytes(transfer, bytes, [&](CArchive& ar) { record.Serialize(ar); }, unread);
}

// The same with a transfer of the document in the current version.
inline std::string WriteBytes(IDocumentModel& doc, CObject& record)
{
    TransferContext transfer(&doc);
    return WriteBytes(transfer, record);
}

inline int ReadBytes(IDocumentModel& doc, const std::string& bytes, CObject& record, size_t* unread = nullptr)
{
    TransferContext transfer(&doc);
    return ReadBytes(transfer, bytes, record, unread);
}

// A transfer of a document context (or another document) that only says which file version is read
// or written, and the document path the archive carries.
struct RecordArchive {
    IDocumentModel doc;
    IDocumentModel* document = &doc;
    std::string path = "memory.qvx";
    // What the archive carries; Store and Load set its document and versions.
    TransferContext transfer;

    // The record's file form; exportVersion 119, 191 or 225 writes an older release's form.
    std::string Store(CObject& record, int exportVersion = 0)
    {
        transfer.mDocument = document;
        transfer.mExportVersion = exportVersion;
        return WriteBytes(transfer, [&](CArchive& ar) { record.Serialize(ar); }, path.c_str());
    }

    // Reads the record from bytes of the given file version; "" on success, else the archive
    // exception's cause and text. unread gets the bytes left over.
    std::string Load(const std::string& bytes, CObject& record, int version, size_t* unread = nullptr)
    {
        transfer.mDocument = document;
        transfer.mFileVersion = version;
        try {
            ReadArchive(transfer, bytes, [&](CArchive& ar) { record.Serialize(ar); }, unread, path.c_str());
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

    // The first length the record's bytes can be cut to without the reading ending in an
    // end-of-data error; the whole length when every shorter cut ends in one.
    template <class Record>
    size_t FirstCutWithoutEndOfData(const std::string& bytes, int version)
    {
        const std::string endOfData = "archive " + std::to_string(CArchiveException::endOfFile);
        for (size_t length = 0; length < bytes.size(); ++length) {
            Record read;
            if (Load(bytes.substr(0, length), read, version).rfind(endOfData, 0) != 0)
                return length;
        }
        return bytes.size();
    }
};

} // namespace qvx::test
