#pragma once
// Stand-ins for record classes that later parts of the program define (turnout data, symbols,
// catenary, textures, snapshots): small records with the class names the document file uses, so
// documents can be written and read here. Also a byte builder for hand-made files.

#include "platform/core/Afx.h"
#include "platform/core/CArchive.h"
#include "scenery/WZCatenary.h"
#include "scenery/WZSymbol.h"

#include <cstring>
#include <string>
#include <vector>

class WZTurnoutData : public CObject {
    DECLARE_SERIAL(WZTurnoutData)
public:
    void Serialize(CArchive& ar) override;
    CString mName;
    double mLength = 0.0;
};

// A texture record: its file name; a name starting with "missing" counts as a missing file.
class WZTexture : public CObject {
    DECLARE_SERIAL(WZTexture)
public:
    void Serialize(CArchive& ar) override;
    CString mFile;
};

class WZSnapshot : public CObject {
    DECLARE_SERIAL(WZSnapshot)
public:
    void Serialize(CArchive& ar) override;
    CString mName;
    double mFieldOfView = 40.0;
};

// Little-endian bytes for hand-made files.
struct FileBytes {
    std::vector<unsigned char> data;
    template <class T>
    FileBytes& Put(T value)
    {
        unsigned char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        data.insert(data.end(), raw, raw + sizeof(T));
        return *this;
    }
    FileBytes& Text(const std::string& text)
    {
        Put(static_cast<unsigned char>(text.size()));
        data.insert(data.end(), text.begin(), text.end());
        return *this;
    }
    FileBytes& Doubles(int count, double value = 0.0)
    {
        for (int i = 0; i < count; ++i)
            Put(value);
        return *this;
    }
};
