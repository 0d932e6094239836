#pragma once
// A synthetic outside drawing brought in as a background, the way a planner imports one: lines,
// arcs and circles on several layers, in millimetres, converted by the DWG/DXF import, and the
// planner's own labels over it. The same counts give the same drawing every time.

#include "document/CDocInfo.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/core/DwgKitUtil.h"
#include "formats/dwg/DxfImport.h"
#include "foundation/Progress.h"
#include "objects/WZLayer.h"
#include "scenery/text/WZText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace qvx::test {

struct ImportedDrawingCounts {
    int lines = 0;
    int arcs = 0;
    int circles = 0;
    int texts = 0;
};

// Millimetres across and down the drawing.
constexpr double kImportedDrawingWidth = 12000.0;
constexpr double kImportedDrawingHeight = 6000.0;

// A small linear congruential generator: the drawing must not depend on the library's.
class DrawingRandom {
public:
    double Next()
    {
        mState = mState * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(mState >> 11) / static_cast<double>(1ULL << 53);
    }
    double Between(double low, double high) { return low + (high - low) * Next(); }

private:
    uint64_t mState = 0x5eed1234abcdULL;
};

class ImportedDrawingMaker {
public:
    explicit ImportedDrawingMaker(const ImportedDrawingCounts& counts) : mCounts(counts) {}

    // Imports the drawing into the document and adds the labels; returns the objects made.
    int ImportInto(CDocInfo& doc)
    {
        const std::unique_ptr<DwgKitDrawing, int (*)(DwgKitDrawing*)> drawing(DwgKitNewDrawing(nullptr),
                                                                              DwgKitFreeDrawing);
        Build(drawing.get());
        DxfImportRun run(doc, 0.001);
        SilentProgress progress;
        run.ImportLayers(drawing.get());
        run.ConvertEntities(drawing.get(), progress);
        return run.Report().objects + AddLabels(doc);
    }

private:
    static constexpr const char* kLayerNames[] = {"BASEBOARD", "TRACKPLAN", "BUILDINGS", "ROADS", "CONTOURS"};
    static constexpr int kLayerCount = 5;

    void Build(DwgKitDrawing* d)
    {
        for (int i = 0; i < kLayerCount; ++i)
            mLayers[i] = AddLayer(d, kLayerNames[i], static_cast<int16_t>(i + 1));
        AddLineChains(d);
        for (int i = 0; i < mCounts.arcs; ++i) {
            Entity e(d, kDwgKitArc, mLayers[i % kLayerCount]);
            e.data->arc.centre = RandomPoint();
            e.data->arc.radius = mRandom.Between(20.0, 900.0);
            e.data->arc.startAngle = mRandom.Between(0.0, 6.283);
            e.data->arc.endAngle = e.data->arc.startAngle + mRandom.Between(0.2, 3.0);
            e.Add();
        }
        for (int i = 0; i < mCounts.circles; ++i) {
            Entity e(d, kDwgKitCircle, mLayers[(i + 2) % kLayerCount]);
            e.data->circle.centre = RandomPoint();
            e.data->circle.radius = mRandom.Between(3.0, 300.0);
            e.Add();
        }
    }

    // Runs of short lines turning a little at each joint, as contours, walls and outlines come out
    // of a drawing program.
    void AddLineChains(DwgKitDrawing* d)
    {
        DwgKitPoint3 at{};
        double heading = 0.0;
        for (int i = 0; i < mCounts.lines; ++i) {
            if (i % 40 == 0) {
                at = RandomPoint();
                heading = mRandom.Between(0.0, 6.283);
            }
            heading += mRandom.Between(-0.4, 0.4);
            const double length = mRandom.Between(10.0, 90.0);
            DwgKitPoint3 next{at.x + length * std::cos(heading), at.y + length * std::sin(heading), 0.0};
            if (next.x < 0.0 || next.x > kImportedDrawingWidth || next.y < 0.0 || next.y > kImportedDrawingHeight) {
                heading += 3.14159;
                next = DwgKitPoint3{at.x + length * std::cos(heading), at.y + length * std::sin(heading), 0.0};
            }
            Entity e(d, kDwgKitLine, mLayers[(i / 40) % kLayerCount]);
            e.data->line.start = at;
            e.data->line.end = next;
            e.Add();
            at = next;
        }
    }

    int AddLabels(CDocInfo& doc)
    {
        auto* layer = new WZLayer();
        layer->mName = "LABELS";
        doc.AddLayer(nullptr, layer, true);
        for (int i = 0; i < mCounts.texts; ++i) {
            auto* text = new WZText(&doc);
            CString words;
            words.Format("Siding %d", i + 1);
            const DwgKitPoint3 at = RandomPoint();
            text->SetTextAt(words, WZVector3(at.x * 0.001, at.y * 0.001, 0.0));
            text->SetSize(mRandom.Between(0.02, 0.12));
            text->SetLayer(layer, FALSE);
            text->GetBounds(doc.PlanContext());
            doc.AssignObjectNumber(text, TRUE, nullptr);
            doc.AddObject(text, TRUE, TRUE);
        }
        return mCounts.texts;
    }

    DwgKitPoint3 RandomPoint()
    {
        return DwgKitPoint3{mRandom.Between(0.0, kImportedDrawingWidth), mRandom.Between(0.0, kImportedDrawingHeight),
                            0.0};
    }

    static DwgKitHandle AddLayer(DwgKitDrawing* d, const char* name, int16_t colour)
    {
        DwgKitLayerRecord record;
        DwgKitLayerDefaults(d, &record);
        std::snprintf(record.name, sizeof record.name, "%s", name);
        record.colour = colour;
        DwgKitNextHandle(d, &record.handle);
        DwgKitAddLayer(d, &record);
        return record.handle;
    }

    // One model-space entity of a kind on a layer, coloured by its layer.
    struct Entity {
        Entity(DwgKitDrawing* drawing, int16_t type, const DwgKitHandle& layer)
            : d(drawing), common(std::make_unique<DwgKitEntityRecord>()), data(std::make_unique<DwgKitEntityData>())
        {
            DwgKitEntityDefaults(d, common.get(), data.get());
            common->type = type;
            common->layer = layer;
            common->colour = 256;
            DwgKitNextHandle(d, &common->handle);
        }
        void Add() { DwgKitAddEntity(d, d->modelSpace, common.get(), data.get()); }

        DwgKitDrawing* d;
        std::unique_ptr<DwgKitEntityRecord> common;
        std::unique_ptr<DwgKitEntityData> data;
    };

    ImportedDrawingCounts mCounts;
    DrawingRandom mRandom;
    DwgKitHandle mLayers[kLayerCount]{};
};

} // namespace qvx::test
