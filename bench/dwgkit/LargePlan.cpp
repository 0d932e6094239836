/*
 * Generates the same plan for the same entity count, so that runs can be compared. It makes four
 * layers first, keeps their handles, and then spreads the entities over them in rows of 1,000. The
 * caller owns the returned drawing and releases it with DwgKitFreeDrawing.
 */
#include "LargePlan.h"

// A plan of lines, arcs, circles, texts and lightweight polylines on a few layers.
DwgKitDrawing* BuildLargePlan(int entities)
{
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    DwgKitHandle layers[4];
    const char* names[4] = {"TRACK", "SCENERY", "TERRAIN", "LABELS"};
    for (int i = 0; i < 4; ++i) {
        DwgKitLayerRecord r;
        // Defaults go in first, so that the name and colour set next are not overwritten.
        DwgKitLayerDefaults(d, &r);
        DwgKitSetText(r.name, names[i]);
        r.colour = static_cast<int16_t>(i + 1);
        DwgKitNextHandle(d, &r.handle);
        DwgKitAddLayer(d, &r);
        layers[i] = r.handle;
    }
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    for (int i = 0; i < entities; ++i) {
        // Entity 1234 is number 234 in row 1, so x = 292.623456 and y = 3.154321.
        double x = (i % 1000) * 1.25 + 0.123456, y = (i / 1000) * 2.5 + 0.654321;
        int kind = i % 5;
        static const int16_t types[5] = {kDwgKitLine, kDwgKitArc, kDwgKitCircle, kDwgKitText, kDwgKitLine};
        c.type = types[kind];
        // The records are reused for each entity, so defaults are filled in again once the type is
        // set and before the layer and shape.
        DwgKitEntityDefaults(d, &c, &data);
        // Kinds repeat every 5 and layers every 4, so over 20 entities each kind lands on each
        // layer.
        c.layer = layers[i % 4];
        switch (kind) {
        case 0:
        case 4:
            data.line.start = {x, y, 0};
            data.line.end = {x + 1.0625, y + 0.75, 0};
            break;
        case 1:
            data.arc.centre = {x, y, 0};
            data.arc.radius = 0.625;
            data.arc.startAngle = 0.3;
            data.arc.endAngle = 2.1;
            break;
        case 2:
            data.circle.centre = {x, y, 0};
            data.circle.radius = 0.4375;
            break;
        case 3:
            data.text.insertion = {x, y, 0};
            data.text.height = 0.25;
            DwgKitSetText(data.textValue, "Signal box");
            break;
        }
        DwgKitNextHandle(d, &c.handle);
        DwgKitAddEntity(d, d->modelSpace, &c, &data);
    }
    return d;
}
