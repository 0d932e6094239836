// Sections that build 3D shapes from coordinate lines: vertex lists in the manner of strips and fans,
// groups of triangles, quads or lines, box sides, plan polygons, spheres and disks.

#include "document/CDocInfo.h"
#include "foundation/TextHelpers.h"
#include "objects/WZGroup.h"
#include "objects/WZMath.h"
#include "partlib/BdfMode.h"
#include "partlib/BdfReader.h"
#include "partlib/BdfSections.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace qvx::partlib {

namespace {

// The 3D types of polygons (drawn as these primitives).
enum PrimitiveType : int { kPlain = 0, kTriangleFan = 1, kTriangleStrip = 2, kQuadStrip = 3, kLineLoop = 4,
                           kLineStrip = 5 };

// Coordinate lines carry no keyword: x, y and z stand in fields 0 to 2, and the reader turns them
// into length units.
WZVector3 PointOfLine(BdfReader& reader, const TokenLine& line)
{
    return WZVector3(reader.Length(line, 0), reader.Length(line, 1), reader.Length(line, 2));
}

// The colour is handed over again with each point, so the polygon follows the colour the reader
// has when that line is read.
void AppendColoured(WZPolygon& polygon, const WZVector3& p, COLORREF colour)
{
    polygon.AddPoint(p, FALSE);
    polygon.SetColor(colour);
}

// One polygon filled point by point; open with a primitive type, or a plain closed polygon.
class CVertexListMode : public CMode {
public:
    // The polygon is created with the section and not at the first point, so the coordinate lines
    // that follow go into one object. With kPlain it is neither opened nor given a primitive mode.
    CVertexListMode(BdfReader& reader, const TokenLine& line, int type) : CMode(reader, line, Text(line, 0), true)
    {
        mPolygon = new WZPolygon(&reader.Doc());
        if (type != kPlain) {
            mPolygon->SetOpen(TRUE);
            mPolygon->SetPrimitiveMode(type);
        }
        AddMember(mPolygon);
    }

    void BuildFromLine(const TokenLine& line) override
    {
        if (Group() != nullptr)
            AppendColoured(*mPolygon, PointOfLine(mReader, line), mReader.Colour());
    }

private:
    WZPolygon* mPolygon = nullptr;
};

// Every n coordinate lines make one polygon (triangles, quads) or, with n = 2, one line.
class CGroupedMode : public CMode {
public:
    // perObject is used as a divisor in BuildFromLine, so it must not be 0; Make3DSection passes
    // 2, 3 or 4.
    CGroupedMode(BdfReader& reader, const TokenLine& line, int perObject)
        : CMode(reader, line, Text(line, 0), true), mPerObject(perObject)
    {
    }

    void BuildFromLine(const TokenLine& line) override
    {
        if (Group() == nullptr)
            return;
        const WZVector3 p = PointOfLine(mReader, line);
        const bool first = mCount++ % mPerObject == 0;
        if (mPerObject == 2) {
            AddLinePoint(p, first);
            return;
        }
        if (first) {
            mPolygon = new WZPolygon(&mReader.Doc());
            AddMember(mPolygon);
        }
        AppendColoured(*mPolygon, p, mReader.Colour());
    }

private:
    // The line joins the group at its start point, and the next coordinate line sets its end. With
    // an odd number of lines, the last object gets no end point from the file.
    void AddLinePoint(const WZVector3& p, bool first)
    {
        if (!first) {
            mLine->SetEndPoint(p);
            return;
        }
        mLine = new WZLine(&mReader.Doc());
        mLine->SetTrack(FALSE, TRUE);
        mLine->SetStartPoint(p);
        AddMember(mLine);
    }

    int mPerObject;
    int mCount = 0;
    WZPolygon* mPolygon = nullptr;
    WZLine* mLine = nullptr;
};

// Each pair of corners makes the four side faces of an axis-aligned box as one quad strip.
class C3DSquare : public CMode {
public:
    C3DSquare(BdfReader& reader, const TokenLine& line) : CMode(reader, line, Text(line, 0), true) {}

    // Lines are taken in pairs: the first is only remembered, the second builds the box. A corner
    // left over at the end of the section builds nothing.
    void BuildFromLine(const TokenLine& line) override
    {
        if (Group() == nullptr)
            return;
        const WZVector3 p = PointOfLine(mReader, line);
        if (!mHaveFirst) {
            mFirst = p;
            mHaveFirst = true;
            return;
        }
        // Cleared so that the next line starts a new box instead of sharing this corner.
        mHaveFirst = false;
        const WZVector3& a = mFirst;
        auto* polygon = new WZPolygon(&mReader.Doc());
        AddMember(polygon);
        polygon->SetColor(mReader.Colour());
        // Walks round the base and repeats the first corner to close the strip. For corners (0, 0,
        // 0) and (2, 1, 3) the columns stand at (0, 0), (2, 0), (2, 1), (0, 1) and (0, 0); with a
        // lower and an upper point each, ten points make four quads. There is no top or bottom
        // face.
        const double corners[5][2] = {{a.x, a.y}, {p.x, a.y}, {p.x, p.y}, {a.x, p.y}, {a.x, a.y}};
        for (const auto& c : corners) {
            polygon->AddPoint(WZVector3(c[0], c[1], a.z), FALSE);
            polygon->AddPoint(WZVector3(c[0], c[1], p.z), FALSE);
        }
        polygon->SetPrimitiveMode(kQuadStrip);
        polygon->SetOpen(TRUE);
    }

private:
    WZVector3 mFirst;
    bool mHaveFirst = false;
};

// A plan polygon facing up. It reaches the library only inside an enclosing section's group: at the
// top level its group is freed with the section.
class CPolygonMode : public CMode {
public:
    // The name comes from the factory and not from field 0 as in the other sections here, so
    // several keywords can share one name.
    CPolygonMode(BdfReader& reader, const TokenLine& line, const std::string& name) : CMode(reader, line, name, true)
    {
        mPolygon = new WZPolygon(&reader.Doc());
        AddMember(mPolygon);
    }

    void BuildFromLine(const TokenLine& line) override
    {
        if (Group() != nullptr)
            AppendColoured(*mPolygon, WZVector3(mReader.Length(line, 0), mReader.Length(line, 1), 0.0),
                           mReader.Colour());
    }

    void Finish() override
    {
        if (Group() == nullptr)
            return;
        // The normal is computed from the full vertex count, so this has to wait until the last
        // coordinate line has been read.
        mPolygon->SetNormal(mPolygon->ComputeNormalOf(mPolygon->GetVertexCount()));
        // The file may list the points in either turning direction. A normal with z = -1 leads to
        // a reversal, while z = 0 leaves the order alone.
        if (mPolygon->NormalVector().z < 0.0)
            mPolygon->Reverse();
    }

private:
    WZPolygon* mPolygon = nullptr;
};

enum BodyKind : int { kSphere = 0, kDisk = 2 };
// The appearance page's fill kinds: 0 none, 1 solid, 2 hatch, 3 bitmap, 4 transparent.
constexpr int kSolidFill = 1;

// Builds its body from the section's opening line alone, in the constructor; it adds no handling
// of coordinate lines.
class CBodyMode : public CMode {
public:
    CBodyMode(BdfReader& reader, const TokenLine& line, int kind) : CMode(reader, line, Text(line, 0), true)
    {
        mBody = new WZMath(&reader.Doc());
        mBody->SetKind(kind);
        mBody->SetSize(reader.Length(line, 1));
        // The two kinds place their fields differently: "3DDisk 2 1 16" gives size 2, second size
        // 1 and 16 segments, while "3DSphere 2 16" has the segments already in field 2.
        if (kind == kDisk) {
            mBody->SetSecondSize(reader.Length(line, 2));
            mBody->SetSegments(static_cast<int>(std::strtol(Text(line, 3), nullptr, 10)));
        } else {
            // strtol returns 0 for text that does not start with a number, and that 0 is passed on
            // as the segment count.
            mBody->SetSegments(static_cast<int>(std::strtol(Text(line, 2), nullptr, 10)));
        }
        mBody->SetColor(reader.Colour());
        mBody->SetFillStyle(kSolidFill);
        mBody->RefreshPlanBounds();
        AddMember(mBody);
    }

    // The body's own position, in length units (the base keeps the section's, without the unit).
    void ParsePosition(const TokenLine& line) override
    {
        // The coordinates start at field 1 here, one later than in PointOfLine.
        mBody->SetCentre(WZVector3(mReader.Length(line, 1), mReader.Length(line, 2), mReader.Length(line, 3)));
    }

private:
    WZMath* mBody = nullptr;
};

// Keeps the section readable without building a shape: the constructor reports the keyword, and
// the rest is left to CMode.
class CNotBuilt3DMode : public CMode {
public:
    CNotBuilt3DMode(BdfReader& reader, const TokenLine& line, const char* key) : CMode(reader, line, Text(line, 0), true)
    {
        reader.NotImplementedOnce(key, Text(line, 0));
    }
};

struct VertexListKeyword {
    const char* keyword;
    int type;
};

constexpr VertexListKeyword kVertexLists[] = {
    {"3DTriangle_Fan", kTriangleFan}, {"3DTriangle_Strip", kTriangleStrip}, {"3DQuad_Strip", kQuadStrip},
    {"3DLine_Loop", kLineLoop},       {"3DLine_Strip", kLineStrip},         {"3DPolygon", kPlain},
};

// Sections read as plain sections, with the key of their once-per-run warning.
struct NotBuiltKeyword {
    const char* keyword;
    const char* key;
};

// Spellings of the same shape share a key, so 3DCylinder and 3DZylinder together cause one
// warning.
constexpr NotBuiltKeyword kNotBuilt3D[] = {
    {"3DKreis", "3DKreis"},
    {"3DTeilKreis", "3DTeilKreis"},
    {"3DHexahedron", "3DHexahedron"},
    {"3DHexaeder", "3DHexahedron"},
    {"3DEllipticCylinder", "3DEllipticCylinder"},
    {"3DEllipticZylinder", "3DEllipticCylinder"},
    {"3DEllipsoid", "3DEllipsoid"},
    {"3DPartialDisk", "3DPartialDisk"},
    {"3DEllipse", "3DEllipse"},
    {"3DPartialEllipse", "3DPartialEllipse"},
    {"3DQuader", "3DQuader"},
    {"3DCylinder", "3DCylinder"},
    {"3DZylinder", "3DCylinder"},
};

} // namespace

// Returns a new section owned by the caller, or null when the keyword belongs to none of the
// sections here. The first match wins.
std::unique_ptr<CMode> Make3DSection(BdfReader& reader, const TokenLine& line)
{
    const char* keyword = line.GetField(0);
    // Compares eight characters without regard to case, so a longer keyword that begins with
    // 3DSquare is accepted too.
    if (::strncasecmp(keyword, "3DSquare", 8) == 0)
        return std::make_unique<C3DSquare>(reader, line);
    for (const VertexListKeyword& v : kVertexLists) {
        if (FieldIs(keyword, {v.keyword}))
            return std::make_unique<CVertexListMode>(reader, line, v.type);
    }
    if (FieldIs(keyword, {"3DTriangles"}))
        return std::make_unique<CGroupedMode>(reader, line, 3);
    if (FieldIs(keyword, {"3DQuads"}))
        return std::make_unique<CGroupedMode>(reader, line, 4);
    if (FieldIs(keyword, {"3DLines"}))
        return std::make_unique<CGroupedMode>(reader, line, 2);
    // Three spellings give a section named "Polygon"; "Polygone" below keeps its own name.
    if (FieldIs(keyword, {"CPolygon", "FPolygon", "Polygon"}))
        return std::make_unique<CPolygonMode>(reader, line, "Polygon");
    if (FieldIs(keyword, {"Polygone"}))
        return std::make_unique<CPolygonMode>(reader, line, "Polygone");
    if (FieldIs(keyword, {"3DSphere"}))
        return std::make_unique<CBodyMode>(reader, line, kSphere);
    if (FieldIs(keyword, {"3DDisk"}))
        return std::make_unique<CBodyMode>(reader, line, kDisk);
    for (const NotBuiltKeyword& n : kNotBuilt3D) {
        if (FieldIs(keyword, {n.keyword}))
            return std::make_unique<CNotBuilt3DMode>(reader, line, n.key);
    }
    return nullptr;
}

} // namespace qvx::partlib
