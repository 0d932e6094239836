// Shared set-up of the DWG/DXF import and export tests: preferences without a registry, recorded
// message boxes, a started toolkit, a document with layers, and drawings sketched with the toolkit.
#pragma once

#include "document/CDocInfo.h"
#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/core/DwgKitUtil.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "platform/core/MessageBox.h"
#include "preferences/CWZPreferences.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qvx::test {

// The unit index of millimetres and yards.
constexpr int kMillimetres = 3;
constexpr int kYards = 2;

struct FreeSketchDrawing {
    void operator()(DwgKitDrawing* d) const { DwgKitFreeDrawing(d); }
};
using SketchPtr = std::unique_ptr<DwgKitDrawing, FreeSketchDrawing>;

// A new drawing that tests fill with layers and model-space entities.
class Sketch {
public:
    // The deleter frees the drawing when the Sketch dies. A Sketch local to a test body is gone
    // before TearDown stops the toolkit, as it must be.
    Sketch() : mDrawing(DwgKitNewDrawing(nullptr)) {}
    DwgKitDrawing* Get() const { return mDrawing.get(); }

    DwgKitHandle Layer(const char* name, int16_t colour)
    {
        DwgKitLayerRecord record;
        DwgKitLayerDefaults(Get(), &record);
        std::snprintf(record.name, sizeof record.name, "%s", name);
        record.colour = colour;
        DwgKitNextHandle(Get(), &record.handle);
        // EXPECT, not ASSERT: gtest's fatal checks need a function returning void, and this one
        // returns the handle that entities pass on as their layer.
        EXPECT_EQ(DwgKitAddLayer(Get(), &record), 1) << name;
        return record.handle;
    }

    void Add(int16_t type, const DwgKitHandle& layer, int16_t colour, const std::function<void(DwgKitEntityData&)>& fill,
             DwgKitPoint3 extrusion = {0, 0, 1})
    {
        auto common = std::make_unique<DwgKitEntityRecord>();
        auto data = std::make_unique<DwgKitEntityData>();
        DwgKitEntityDefaults(Get(), common.get(), data.get());
        common->type = type;
        common->layer = layer;
        common->colour = colour;
        common->extrusion = extrusion;
        DwgKitNextHandle(Get(), &common->handle);
        // The callback runs after the defaults are in place, so it sets just the fields its entity
        // type needs, and it must have run before the record is added.
        fill(*data);
        EXPECT_EQ(DwgKitAddEntity(Get(), Get()->modelSpace, common.get(), data.get()), 1) << type;
    }

    void Line(const DwgKitHandle& layer, DwgKitPoint3 a, DwgKitPoint3 b, int16_t colour = 256)
    {
        // In DWG the colour 256 means "by layer", so a line takes its layer's colour unless the
        // test passes another.
        Add(kDwgKitLine, layer, colour, [&](DwgKitEntityData& d) { d.line = {a, b}; });
    }

private:
    SketchPtr mDrawing;
};

class DxfDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the preferences are constructed. The final 1 overwrites the value an earlier
        // test left, as TearDown does not unset it.
        setenv("QVX_REGISTRY", folder.File("registry").c_str(), 1);
        prefs = std::make_unique<CWZPreferences>();
        prefs->mUndoLevels = 50;
        // The hook answers OK to each box and captures this fixture, so TearDown has to put the
        // previous hook back before the fixture is destroyed.
        previousHook = qvx::SetMessageBoxHook([this](const qvx::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return IDOK;
        });
        int16_t error = -1;
        ASSERT_EQ(DwgKitInit(DWGKIT_ADINIT_PATH, 0, &error), 1) << error;
        doc = std::make_unique<CDocInfo>();
    }
    void TearDown() override
    {
        // The document goes first, while the toolkit, the hook and the preferences it was created
        // under are still there.
        doc.reset();
        DwgKitTerm();
        qvx::SetMessageBoxHook(previousHook);
        prefs.reset();
    }

    WZLayer* AddLayer(const char* name, COLORREF colour = 0)
    {
        auto* layer = new WZLayer(doc.get());
        layer->mName = name;
        layer->mColor = colour;
        doc->AddLayer(nullptr, layer, true);
        // With no current layer yet, the new one takes that place; later layers leave the choice
        // alone.
        if (doc->mCurrentLayer == nullptr)
            doc->SetCurrentLayer(layer);
        return layer;
    }

    std::vector<WZObject*> Objects() const
    {
        std::vector<WZObject*> all;
        // GetNext returns the element at pos and moves pos on, so the loop has no step of its own.
        // The pointers are borrowed from the document.
        for (POSITION pos = doc->mObjects.GetHeadPosition(); pos != nullptr;)
            all.push_back(static_cast<WZObject*>(doc->mObjects.GetNext(pos)));
        return all;
    }

    std::vector<std::string> LayerNames() const
    {
        std::vector<std::string> names;
        for (POSITION pos = doc->mLayers.GetHeadPosition(); pos != nullptr;)
            names.push_back(static_cast<WZLayer*>(doc->mLayers.GetNext(pos))->mName.GetString());
        return names;
    }

    qvx::test::TempFolder folder{"qvx-dxf-"};
    std::unique_ptr<CWZPreferences> prefs;
    std::unique_ptr<CDocInfo> doc;
    std::vector<std::string> boxes;
    qvx::MessageBoxHook previousHook;
};

// The lines a command prints, its errors among them.
inline std::vector<std::string> RunCommand(const std::string& command)
{
    std::vector<std::string> lines;
    // popen delivers standard output alone; error text arrives just where the command redirects
    // it, as RunEzdxf does. The exit status is dropped.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return lines;
    // A line of more than 1023 characters is returned as several entries.
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        lines.push_back(line);
    }
    ::pclose(pipe);
    return lines;
}

// The lines a python script prints about a file; empty without the system python's ezdxf.
inline std::vector<std::string> RunEzdxf(const std::string& script, const std::string& file)
{
    // The script stands in single quotes, so it may hold double quotes and newlines but no single
    // quote. The file name is unquoted and must be free of blanks and shell characters. A python
    // traceback comes back as ordinary lines.
    return RunCommand("/usr/bin/python3 -c '" + script + "' " + file + " 2>&1");
}

// Each call starts a python process; the import's exit status decides.
inline bool HasEzdxf() { return std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") == 0; }

} // namespace qvx::test
