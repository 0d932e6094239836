#pragma once
// The record classes the document file creates by their class name (turnout data, symbols,
// catenary, textures, snapshots), and a byte builder for hand-made files.

#include "platform/core/Afx.h"
#include "platform/core/CArchive.h"
#include "render3d/WZSnapshot.h"
#include "render3d/WZTexture.h"
#include "scenery/WZCatenary.h"
#include "scenery/WZSymbol.h"
#include "track/WZTurnoutData.h"

#include <cstring>
#include <string>
#include <vector>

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
