// Stored docking layouts as outside data: the first byte picks the archive form or the settings-tree
// form; the rest is the archive, or "name=value" lines, "[Bar-n]" starting a bar's node.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "uikit/docking/SECDockState.h"
#include "uikit/persist/SECPersistentTreeNode.h"

namespace {

void readArchive(const std::uint8_t* data, std::size_t size)
{
    // Declared before the file and the archive, so it is destroyed after both of them have let go
    // of the buffer.
    std::vector<BYTE> copy(data, data + size);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    SECDockState state;
    try {
        state.Serialize(ar);
    } catch (CException* e) {
        // Malformed input may end in an archive exception, which is a normal outcome here; MFC
        // exceptions caught by pointer are released with Delete.
        e->Delete();
    }
}

// Builds the settings tree from the text, loads a dock state from it and saves that state into a
// second factory, so the writer also runs on whatever the loader accepted.
void readTree(const std::uint8_t* data, std::size_t size)
{
    SECPTNFactory tree;
    SECPersistentTreeNode* root = tree.CreateNode("Root", nullptr);
    SECPersistentTreeNode* dock = tree.CreateNode("DockState", root);
    // Values that come before the first header go to the DockState node itself.
    SECPersistentTreeNode* node = dock;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        // A header needs at least one character between the brackets; "[]" falls through and,
        // having no '=', is dropped.
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            // Bars are created under dock, not under the previous bar, so they never nest. When no
            // node comes back, the following values go to dock.
            SECPersistentTreeNode* child = tree.CreateNode(CString(line.substr(1, line.size() - 2).c_str()), dock);
            node = child ? child : dock;
            continue;
        }
        // Splits at the first '=': "a=b=c" stores "b=c" under "a". Lines without one are skipped.
        std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            node->AddValue(CString(line.substr(0, eq).c_str()), CString(line.substr(eq + 1).c_str()), TRUE);
    }
    SECDockState state;
    state.LoadState(root);
    SECPTNFactory out;
    state.SaveState(&out, out.CreateNode("Root", nullptr));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] & 1)
        readTree(data + 1, size - 1);
    else
        readArchive(data + 1, size - 1);
    return 0;
}
