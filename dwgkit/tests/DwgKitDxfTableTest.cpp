// Round trips driven by the DXF descriptions: every header variable and every field of the entities read and
// written through a layout keeps a value away from its default, so a row added to a table is tried here too.
#include "DwgKitTestSupport.h"

#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dxf/DxfEntityTable.h"
#include "dwgkit/dxf/DxfHeaderTable.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// Degrees to radians: the records hold angles in radians.
constexpr double kDegree = M_PI / 180.0;

// Reaches a field by its byte offset in the header record. Nothing checks T, so it must be the
// type that belongs to v.kind. For the array kinds this is the first element, and the callers step
// on by v.extra.
template <class T>
T& HeaderField(DwgKitHeaderRecord& h, const DwgKitDxfHeaderVar& v)
{
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(&h) + v.offset);
}

// Variables the save sets itself or that name other records: tried by the other tests.
bool SetBySave(const DwgKitDxfHeaderVar& v)
{
    // Files that carry handles always say so, whatever the drawing held.
    return v.part == kDxfHeaderVersionPart || v.kind == kDxfHeaderHandle || v.kind == kDxfHeaderName ||
           std::string_view(v.name) == "HANDLING";
}

// Gives the variable a value of its own, away from the defaults (row i of the table).
void SetHeaderValue(DwgKitHeaderRecord& h, const DwgKitDxfHeaderVar& v, int i)
{
    // The row number makes the values differ between variables, so two that are swapped are
    // noticed: i = 3 gives the real 4.25 and the point 4.25, 5.25, 6.25.
    const double real = 1.25 + i;
    switch (v.kind) {
    // The remainder keeps the value between 2 and 101, inside an int8_t however long the table
    // grows.
    case kDxfHeaderByte: HeaderField<int8_t>(h, v) = static_cast<int8_t>(2 + i % 100); break;
    case kDxfHeaderShort:
    case kDxfHeaderShortLowByte: HeaderField<int16_t>(h, v) = static_cast<int16_t>(2 + i); break;
    // What v.extra means depends on the kind: the element's index here and for real arrays, the
    // buffer's size for text, and for a 3D point the first version that writes its z.
    case kDxfHeaderShortArray: (&HeaderField<int16_t>(h, v))[v.extra] = static_cast<int16_t>(2 + i); break;
    case kDxfHeaderReal: HeaderField<double>(h, v) = real; break;
    case kDxfHeaderRealArray: (&HeaderField<double>(h, v))[v.extra] = real; break;
    // Whole degrees, so i = 5 gives 15 degrees, held as about 0.2618.
    case kDxfHeaderAngle: HeaderField<double>(h, v) = (10 + i) * kDegree; break;
    case kDxfHeaderPoint2: HeaderField<DwgKitPoint2>(h, v) = {real, real + 1}; break;
    case kDxfHeaderPoint3:
    case kDxfHeaderDirection: HeaderField<DwgKitPoint3>(h, v) = {real, real + 1, real + 2}; break;
    case kDxfHeaderText: {
        std::string text = "X" + std::to_string(i);
        DwgKitCopyText(&HeaderField<char>(h, v), static_cast<size_t>(v.extra), text.c_str());
        break;
    }
    case kDxfHeaderDate: HeaderField<DwgKitDate>(h, v) = {2450000 + i, 43200000}; break;
    // The one kind whose value doesn't depend on i.
    case kDxfHeaderCodePage: HeaderField<int16_t>(h, v) = 30; break;
    // A new kind needs a case here and in HeaderValue. Without them it keeps its default and both
    // sides of the comparison are empty strings.
    default: break;
    }
}

// The value as the version writes it: points lose the z it leaves out.
std::string HeaderValue(DwgKitHeaderRecord& h, const DwgKitDxfHeaderVar& v, int version)
{
    char buf[128];
    switch (v.kind) {
    case kDxfHeaderByte: return std::to_string(HeaderField<int8_t>(h, v));
    case kDxfHeaderShort:
    case kDxfHeaderShortLowByte:
    case kDxfHeaderCodePage: return std::to_string(HeaderField<int16_t>(h, v));
    case kDxfHeaderShortArray: return std::to_string((&HeaderField<int16_t>(h, v))[v.extra]);
    case kDxfHeaderReal:
    // Nine decimals hide the last-digit differences that arise when an angle goes through degrees
    // and back.
    case kDxfHeaderAngle: std::snprintf(buf, sizeof buf, "%.9f", HeaderField<double>(h, v)); return buf;
    case kDxfHeaderRealArray: std::snprintf(buf, sizeof buf, "%.9f", (&HeaderField<double>(h, v))[v.extra]); return buf;
    case kDxfHeaderPoint2: {
        const auto& p = HeaderField<DwgKitPoint2>(h, v);
        std::snprintf(buf, sizeof buf, "%g %g", p.x, p.y);
        return buf;
    }
    case kDxfHeaderPoint3:
    case kDxfHeaderDirection: {
        const auto& p = HeaderField<DwgKitPoint3>(h, v);
        // The same rule is applied to the value set and the value read back. With v.extra 3, the
        // point 4.25, 5.25, 6.25 is expected as "4.25 5.25 0" in version 1 and in full from
        // version 3 on. A direction keeps its z in every version.
        bool z = v.kind == kDxfHeaderDirection || version >= v.extra;
        std::snprintf(buf, sizeof buf, "%g %g %g", p.x, p.y, z ? p.z : 0.0);
        return buf;
    }
    case kDxfHeaderText: return &HeaderField<char>(h, v);
    case kDxfHeaderDate: {
        const auto& d = HeaderField<DwgKitDate>(h, v);
        return std::to_string(d.days) + "+" + std::to_string(d.ms);
    }
    default: return "";
    }
}

// Goes through the library's own accessor; T must again match f.kind.
template <class T>
T& EntityField(DwgKitEntityData& data, const DwgKitDxfEntityField& f)
{
    return DwgKitDxfFieldOf<T>(data, f);
}

// The kinds listed here must be those that SetEntityValue sets and EntityValue can print. Others,
// such as the extrusion kinds, are left out of the field comparison.
bool HasValue(const DwgKitDxfEntityField& f)
{
    switch (f.kind) {
    case kDxfFieldPoint:
    case kDxfFieldPoint3:
    case kDxfFieldLinePoint:
    case kDxfFieldDirection:
    case kDxfFieldReal:
    case kDxfFieldDouble:
    case kDxfFieldAngle:
    case kDxfFieldShort:
    case kDxfFieldShortLowByte:
    case kDxfFieldFlag: return true;
    default: return false;
    }
}

void SetEntityValue(DwgKitEntityData& data, const DwgKitDxfEntityField& f, int i)
{
    // As in the header, each field gets its own value: i = 2 gives the real 2.25, the point 2.25,
    // 3.25, 4.25 and the angle 12 degrees.
    const double real = 0.25 + i;
    switch (f.kind) {
    case kDxfFieldPoint:
    case kDxfFieldPoint3:
    case kDxfFieldLinePoint:
    case kDxfFieldDirection: EntityField<DwgKitPoint3>(data, f) = {real, real + 1, real + 2}; break;
    case kDxfFieldReal:
    case kDxfFieldDouble: EntityField<double>(data, f) = real; break;
    case kDxfFieldAngle: EntityField<double>(data, f) = (10 + i) * kDegree; break;
    case kDxfFieldShort:
    case kDxfFieldShortLowByte: EntityField<int16_t>(data, f) = static_cast<int16_t>(2 + i); break;
    // A flag gets 1 whatever its row.
    case kDxfFieldFlag: EntityField<int16_t>(data, f) = 1; break;
    default: break;
    }
}

std::string EntityValue(DwgKitEntityData& data, const DwgKitDxfEntityField& f)
{
    char buf[128];
    switch (f.kind) {
    case kDxfFieldPoint:
    case kDxfFieldPoint3:
    case kDxfFieldLinePoint:
    case kDxfFieldDirection: {
        const auto& p = EntityField<DwgKitPoint3>(data, f);
        std::snprintf(buf, sizeof buf, "%g %g %g", p.x, p.y, p.z);
        return buf;
    }
    case kDxfFieldReal:
    case kDxfFieldDouble:
    case kDxfFieldAngle: std::snprintf(buf, sizeof buf, "%.9f", EntityField<double>(data, f)); return buf;
    // Serves the shorts and flags. It would read any other kind as an int16_t too, so callers ask
    // HasValue first.
    default: return std::to_string(EntityField<int16_t>(data, f));
    }
}

// Whether the version writes the layout's type at all.
bool Written(const DwgKitDxfEntityLayout& layout, int version)
{
    if (version < layout.fromVersion)
        return false;
    // Shapes are not tried in any version, and viewports only in version 4.
    return layout.type != kDwgKitShape && !(layout.type == kDwgKitViewport && version != 4);
}

} // namespace

// The parameter is a pair: the version and the form, both handed to DwgKitSaveDrawing as they are.
class DwgKitDxfTables : public DwgKitTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(DwgKitDxfTables, EveryHeaderVariableKeepsItsValue)
{
    auto [version, form] = GetParam();
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    int i = 0;
    // i advances only for variables that are set. All are set before any expected value is taken,
    // because several rows may share a field and the last one to write it decides what the file
    // will hold.
    for (const DwgKitDxfHeaderVar& v : DwgKitDxfHeaderVars())
        if (!SetBySave(v))
            SetHeaderValue(*d->header, v, i++);
    // The value each variable is written with, by its first row in the version.
    std::vector<std::pair<const DwgKitDxfHeaderVar*, std::string>> written;
    // Only rows this version writes are compared. The values are kept as text, so the drawing can
    // be freed before the file is read back.
    for (const DwgKitDxfHeaderVar& v : DwgKitDxfHeaderVars())
        if (!SetBySave(v) && v.WrittenIn(version, 0, true))
            written.emplace_back(&v, HeaderValue(*d->header, v, version));
    std::string path = Path("header.dxf");
    ASSERT_EQ(DwgKitSaveDrawing(d, path.c_str(), form, version, 0, 6, 1, 1), 1) << DwgKitLastError();
    DwgKitFreeDrawing(d);
    DwgKitDrawing* back = DwgKitLoadDrawing(path.c_str(), 1);
    ASSERT_NE(back, nullptr) << DwgKitLastError();
    for (const auto& [v, value] : written) {
        EXPECT_EQ(HeaderValue(*back->header, *v, version), value) << "$" << v->name;
    }
    DwgKitFreeDrawing(back);
}

TEST_P(DwgKitDxfTables, EveryEntityFieldKeepsItsValue)
{
    auto [version, form] = GetParam();
    for (const DwgKitDxfEntityLayout& layout : DwgKitDxfEntityLayouts()) {
        if (!Written(layout, version))
            continue;
        // A new drawing for each layout leaves one entity in model space, so the first one read
        // back is the one under test.
        DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
        DwgKitBlockHeaderRecord block;
        DwgKitSetText(block.name, "SIGNAL");
        DwgKitNextHandle(d, &block.handle);
        ASSERT_EQ(DwgKitAddBlockHeader(d, &block), 1);
        DwgKitEntityRecord c;
        DwgKitEntityData data;
        // The block gets its opening and closing entities, in that order, in its own list. It is
        // built for every layout, though only the insert refers to it.
        for (int16_t type : {kDwgKitBlock, kDwgKitEndblk}) {
            c = DwgKitEntityRecord();
            c.type = type;
            DwgKitEntityDefaults(d, &c, &data);
            DwgKitSetText(data.block.name, "SIGNAL");
            DwgKitNextHandle(d, &c.handle);
            ASSERT_EQ(DwgKitAddEntity(d, DwgKitBlockEntityList(d, block.handle), &c, &data), 1);
        }
        c = DwgKitEntityRecord();
        c.type = layout.type;
        DwgKitEntityDefaults(d, &c, &data);
        // The reference is not among the kinds SetEntityValue fills, so it is set by hand.
        if (layout.type == kDwgKitInsert)
            data.insert.block = block.handle;
        // i also advances over kinds that get no value, which leaves gaps in the numbering but no
        // repeats among the numbered values.
        int i = 0;
        for (const DwgKitDxfEntityField& f : layout.fields)
            if (f.InVersion(version))
                SetEntityValue(data, f, i++);
        // Before R10 an entity has one elevation.
        if (layout.type == kDwgKitLine && version < 3)
            data.line.end.z = data.line.start.z;
        // All four corners take the first one's z. This has to come before the expected values are
        // collected below, or they would hold heights the file can't keep.
        if ((layout.type == kDwgKitTrace || layout.type == kDwgKitSolid) && version < 3)
            for (DwgKitPoint3& p : data.corners.corner)
                p.z = data.corners.corner[0].z;
        // Set for every type, whether or not its layout has an extrusion field; the check at the
        // end sorts that out.
        c.extrusion = {0, 0, -1};
        c.flags |= kDwgKitEntityHasExtrusion;
        DwgKitNextHandle(d, &c.handle);
        ASSERT_EQ(DwgKitAddEntity(d, d->modelSpace, &c, &data), 1) << layout.type;
        // Collected in layout order with the same filter as the loop after reading, which walks
        // this list by position. The two conditions must stay alike, or values would be compared
        // with the wrong fields.
        std::vector<std::string> values;
        for (const DwgKitDxfEntityField& f : layout.fields)
            if (f.InVersion(version) && HasValue(f))
                values.push_back(EntityValue(data, f));
        std::string path = Path("entity.dxf");
        ASSERT_EQ(DwgKitSaveDrawing(d, path.c_str(), form, version, 0, 6, 1, 1), 1) << DwgKitLastError();
        DwgKitFreeDrawing(d);

        DwgKitDrawing* back = DwgKitLoadDrawing(path.c_str(), 1);
        ASSERT_NE(back, nullptr) << "type " << layout.type << ": " << DwgKitErrorText(DwgKitLastError());
        // From here c and data are filled from the file; what was written survives only in values.
        DwgKitEntityRewind(back->modelSpace);
        ASSERT_EQ(DwgKitEntityNext(back->modelSpace, &c, &data), 1) << layout.type;
        EXPECT_EQ(c.type, layout.type);
        size_t at = 0;
        for (const DwgKitDxfEntityField& f : layout.fields) {
            if (f.InVersion(version) && HasValue(f)) {
                EXPECT_EQ(EntityValue(data, f), values[at++]) << "type " << layout.type << " group " << f.code;
            }
        }
        bool extruded = std::any_of(layout.fields.begin(), layout.fields.end(), [](const DwgKitDxfEntityField& f) {
            return f.kind == kDxfFieldExtrusion || f.kind == kDxfFieldExtrusionAlways;
        });
        // Checked only where the layout carries an extrusion, and from version 3 on.
        if (extruded && version >= 3) {
            EXPECT_EQ(c.extrusion.z, -1) << "type " << layout.type;
        }
        DwgKitFreeDrawing(back);
    }
}

// 5 versions by 2 forms make 10 runs of each test. The generated names must be unique and hold
// only letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Versions, DwgKitDxfTables,
                         ::testing::Combine(::testing::Values(1, 3, 4, 5, 6), ::testing::Values(1, 2)),
                         [](const auto& info) {
                             return std::string(DwgKitVersionTag(std::get<0>(info.param))) +
                                    (std::get<1>(info.param) == 1 ? "_ascii" : "_binary");
                         });
