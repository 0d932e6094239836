#pragma once
// One input for the readers of stored bar layouts, shared by the fuzz target and the test that runs
// its kept inputs. The first byte picks the form: even, an archive (the rest of the bytes); odd,
// profile entries, one "section|key|value" a line, for the profile name "F". What was read is then
// applied to a frame with docking on every side.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/CMemFile.h"
#include "platform/mfc/DockState.h"
#include "platform/mfc/WinApp.h"

namespace qvx_fuzz {

inline std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size() && lines.size() < 64) {
        size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Writes the entries as the profile holds them: numbers as integers, anything else as text.
inline void writeProfile(CWinApp& app, const std::string& text)
{
    for (const std::string& line : splitLines(text)) {
        size_t a = line.find('|');
        size_t b = a == std::string::npos ? a : line.find('|', a + 1);
        if (b == std::string::npos)
            continue;
        std::string section = "F" + line.substr(0, a), key = line.substr(a + 1, b - a - 1), value = line.substr(b + 1);
        char* end = nullptr;
        long number = std::strtol(value.c_str(), &end, 10);
        if (!value.empty() && *end == '\0')
            app.WriteProfileInt(section.c_str(), key.c_str(), static_cast<int>(number));
        else
            app.WriteProfileString(section.c_str(), key.c_str(), value.c_str());
    }
}

inline void clearProfile(CWinApp& app)
{
    app.WriteProfileString("F-Summary", nullptr, nullptr);
    for (int i = 0; i < 8; ++i) {
        CString section;
        section.Format("F-Bar%d", i);
        app.WriteProfileString(section, nullptr, nullptr);
    }
}

// Reads one input; answers false when the reader refused it (an archive exception).
inline bool ReadBarStateInput(CWinApp& app, const uint8_t* data, size_t size)
{
    if (size == 0)
        return true;
    CDockState state;
    if (data[0] % 2 == 0) {
        std::vector<BYTE> bytes(data + 1, data + size);
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        try {
            state.Serialize(ar);
        } catch (CException* e) {
            e->Delete();
            return false;
        }
    } else {
        clearProfile(app);
        writeProfile(app, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
        state.LoadState("F");
    }
    auto* frame = new CFrameWnd;
    if (frame->Create(nullptr, "F", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 480))) {
        frame->EnableDocking(CBRS_ALIGN_ANY);
        frame->SetDockState(state);
        frame->RecalcLayout();
        frame->DestroyWindow();
    }
    return true;
}

}  // namespace qvx_fuzz
