/*
 * Writes one entity as DXF groups for the output drawing's version. DwgKitWriteDxfEntity first
 * resolves the layer, linetype, style and block names, then builds an EntityWriter and calls
 * Common for the shared groups and Body for the type's own, and adds the extended data last. Body
 * walks a field layout when the type has one and otherwise runs code written for that type.
 * Dimension style and shape names travel through DwgKitDxfCurrentNames instead of parameters, so
 * they must be set before Body runs. A failed write clears a flag that stops further output, and
 * the function then returns 0.
 */
#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitOutput.h"
#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dxf/DxfEntityTable.h"
#include "dwgkit/dxf/DxfProxyStream.h"
#include "dwgkit/dxf/DxfTypeNames.h"
#include "dwgkit/dxf/DxfWriter.h"

#include <cmath>
#include <string>

namespace {

// Made for one entity and dropped after it. It keeps references to the caller's record and data,
// which must outlive it. The source drawing serves lookups of type codes, classes and styles;
// groups go to the output drawing, whose version is n.
struct EntityWriter {
    DwgKitDrawing* source;
    DwgKitDrawing* out;
    const DwgKitEntityRecord& c;
    const DwgKitEntityData& d;
    int n;
    // Once false it stays false: each write helper tests it before calling the output function, so
    // nothing more is written after a failure. Long loops test it too, to stop early.
    bool ok = true;

    double ZeroTol() const { return DwgKitCtx()->zeroTolerance; }
    // The comparison is strict, so a value exactly as large as the tolerance still counts as not
    // zero.
    bool Zero(double v) const { return std::fabs(v) < ZeroTol(); }
    bool ZeroAngle(double v) const { return std::fabs(v) < DwgKitCtx()->angleTolerance; }
    bool ZAlways() const { return DwgKitCtx()->zAlways != 0; }

    void Str(int code, const char* v) { ok = ok && DwgKitDxfWriteString(out, code, v); }
    void Txt(int code, const char* v) { ok = ok && DwgKitDxfWriteText(out, code, v); }
    void I16(int code, int16_t v) { ok = ok && DwgKitDxfWriteInt16(out, code, v); }
    void I32(int code, int32_t v) { ok = ok && DwgKitDxfWriteLong(out, code, v); }
    void Real(int code, double v) { ok = ok && DwgKitDxfWriteReal(out, code, v); }
    void Dbl(int code, double v) { ok = ok && DwgKitDxfWriteDouble(out, code, v); }
    void Ang(int code, double v) { ok = ok && DwgKitDxfWriteAngle(out, code, v); }
    void Hnd(int code, const DwgKitHandle& h) { ok = ok && DwgKitDxfWriteHandle(out, code, h); }
    // Drops the marker below version 5, so bodies can call it without a version test. Code that
    // writes group 100 through Str must make that test itself.
    void Sub(const char* marker)
    {
        if (n >= 5)
            Str(100, marker);
    }
    // The y and z codes are the x code plus 10 and plus 20. With zAlways off, (1, 2, 0) at code 10
    // gives groups 10 and 20, while (1, 2, 5) adds group 30 from version 3 on. The z is compared
    // with exact zero, not with the tolerance.
    void Point(int code, const DwgKitPoint3& p, bool withZ = false)
    {
        Real(code, p.x);
        Real(code + 10, p.y);
        if (n >= 3 && (withZ || ZAlways() || p.z != 0))
            Real(code + 20, p.z);
    }
    // Unlike Point, this leaves z out only if it is zero and the version is below 3. A z that is
    // not zero is written in every version.
    void Point3(int code, const DwgKitPoint3& p)
    {
        Real(code, p.x);
        Real(code + 10, p.y);
        if (!(p.z == 0 && n < 3))
            Real(code + 20, p.z);
    }
    void DPoint(int code, const DwgKitPoint3& p)
    {
        Dbl(code, p.x);
        Dbl(code + 10, p.y);
        Dbl(code + 20, p.z);
    }
    // The flag decides, not the vector: an entity without the flag gets no group 210. Bodies that
    // need the direction in every case call DPoint with the record's extrusion instead.
    void Extrusion()
    {
        if (n >= 3 && (c.flags & kDwgKitEntityHasExtrusion))
            DPoint(210, c.extrusion);
    }
    // Common writes the same group below version 5, where it stands among the shared groups. The
    // two version tests must stay complementary, or the thickness would appear twice or not at
    // all.
    void Thickness()
    {
        if (n >= 5 && !Zero(c.thickness))
            Real(39, c.thickness);
    }

    // Picks the z that stands for the whole entity, which Common writes as group 38 for versions
    // whose points carry no z. Types not listed give 0, and Common then writes no elevation.
    double Elevation() const
    {
        switch (c.type) {
        case kDwgKitLine: return d.line.start.z;
        case kDwgKitPoint: return d.point.position.z;
        case kDwgKitCircle: return d.circle.centre.z;
        case kDwgKitShape: return d.shape.insertion.z;
        case kDwgKitText: return d.text.insertion.z;
        case kDwgKitArc: return d.arc.centre.z;
        case kDwgKitTrace:
        case kDwgKitSolid: return d.corners.corner[0].z;
        case kDwgKitBlock: return d.block.base.z;
        case kDwgKitAttdef:
        case kDwgKitAttrib: return d.attrib.insertion.z;
        case kDwgKitVertex: return d.vertex.location.z;
        case kDwgKitInsert: return d.insert.insertion.z;
        case kDwgKitPolyline: return d.polyline.elevation;
        case kDwgKitDimension: return d.dimension.textMiddle.z;
        default: return 0;
        }
    }

    // Fixed types take their name from a table indexed by type, and the bounds test keeps the
    // index within 0 to 35. The codes of class-based types depend on the source drawing, so they
    // are asked for and compared one by one.
    const char* TypeName() const
    {
        if (c.type >= 0 && c.type < 36)
            return kDwgKitDxfTypeNames[c.type];
        if (c.type == DwgKitLwPolylineTypeCode(source))
            return "LWPOLYLINE";
        if (c.type == DwgKitHatchTypeCode(source))
            return "HATCH";
        if (c.type == DwgKitImageTypeCode(source))
            return "IMAGE";
        if (c.type == DwgKitOle2FrameTypeCode(source))
            return "OLE2FRAME";
        // A proxy that holds a group stream goes out under its class's own name, matching Body,
        // which replays that stream. If the class is not found, the proxy name below is used.
        if (c.type == kDwgKitProxyEntity && d.proxy.groupStream) {
            const DwgKitClassRecord* cls = DwgKitFindClassByNumber(source, DwgKitProxyStreamClass(d.proxy.stream));
            if (cls)
                return cls->dxfName;
        }
        // The version 5 name has to agree with the subclass marker ProxyForm chooses by the same
        // test.
        return n == 5 ? "ACAD_ZOMBIE_ENTITY" : "ACAD_PROXY_ENTITY";
    }

    bool ClassBased() const { return c.type >= 498; }

    // The order of the groups depends on the version. From 5 on, the handle, dictionary and
    // reactors come before the AcDbEntity marker and the rest after it; versions 3 and 4 put the
    // handle and the paper space flag after the layer, linetype and colour.
    void Common(const std::string& layer, const std::string& linetype)
    {
        Str(0, TypeName());
        if (n >= 5) {
            Hnd(5, c.handle);
            if (!c.xdictionary.IsNull()) {
                Str(102, "{ACAD_XDICTIONARY");
                Hnd(360, c.xdictionary);
                Str(102, "}");
            }
            // Writes just the first reactor in the list. The braces go out only after a handle has
            // been read, so an unreadable list leaves no empty group behind.
            if ((n == 6 || ClassBased()) && c.reactors && c.reactorCount > 0) {
                DwgKitBlobCursor* cur = DwgKitBlobOpenRead(c.reactors);
                DwgKitHandle h;
                if (DwgKitBlobReadHandle(cur, &h)) {
                    Str(102, "{ACAD_REACTORS");
                    Hnd(330, h);
                    Str(102, "}");
                }
                DwgKitBlobClose(cur);
            }
            Str(100, "AcDbEntity");
            if (c.flags & kDwgKitEntityPaperSpace)
                I16(67, 1);
        }
        Str(8, layer.c_str());
        // An entity with no linetype handle arrives here with the name BYLAYER. This and the tests
        // below leave out values equal to the default: colour 256 and linetype scale 1.
        if (linetype != "BYLAYER")
            Str(6, linetype.c_str());
        if (c.colour != 256)
            I16(62, c.colour);
        if (c.linetypeScale != 1)
            Real(48, c.linetypeScale);
        double elevation = Elevation();
        // From version 3 on the points carry their own z, so the elevation is needed below that. A
        // block is the exception in version 3, because Body writes its base z from version 4 on.
        if (!Zero(elevation) && (n < 3 || (c.type == kDwgKitBlock && n == 3)))
            Real(38, elevation);
        if (n < 5 && !Zero(c.thickness))
            Real(39, c.thickness);
        if (n == 3 || n == 4) {
            // In version 3 an entity inside the blocks section gets no handle, even when the
            // output has handles enabled.
            bool skip = n == 3 && out->out->inBlocks;
            if (out->out->handlesEnabled && !c.handle.IsNull() && !skip)
                Hnd(5, c.handle);
            if (c.flags & kDwgKitEntityPaperSpace)
                I16(67, 1);
        }
        if (n >= 5 && (c.flags & kDwgKitEntityInvisible))
            I16(60, 1);
    }

    // The groups text and attributes share, from the rotation to the alignment point.
    template <typename Text>
    void TextLayout(const Text& t, const std::string& style)
    {
        // Each default value is left out: zero angles, a width factor of 1, the STANDARD style and
        // zero flags.
        if (!ZeroAngle(t.rotation))
            Ang(50, t.rotation);
        if (t.widthFactor != 1)
            Real(41, t.widthFactor);
        if (!ZeroAngle(t.oblique))
            Ang(51, t.oblique);
        if (style != "STANDARD")
            Str(7, style.c_str());
        if (t.generation)
            I16(71, t.generation);
        if (t.hJustify)
            I16(72, t.hJustify);
        // The alignment point is written when either justification is set. Its z is the insertion
        // point's, as the text lies at a single height, and it is tested in the same way as in
        // Point.
        if (t.hJustify || t.vJustify) {
            Real(11, t.alignment.x);
            Real(21, t.alignment.y);
            if (n >= 3 && (ZAlways() || t.insertion.z != 0))
                Real(31, t.insertion.z);
        }
    }

    // Group 74 is written here for version 4 alone. From version 5 on it belongs after the
    // attribute's own subclass marker, so the callers write it there.
    void TextTail(const DwgKitAttribData& a, const std::string& style)
    {
        TextLayout(a, style);
        Extrusion();
        if (n == 4 && a.vJustify)
            I16(74, a.vJustify);
    }

    // The default is compared exactly. A scale of 1 is left out, while 1.0000001 is written.
    bool Omitted(const DwgKitDxfEntityField& f, double v) const
    {
        switch (f.omit) {
        case kDxfNeverOmitted: return false;
        case kDxfOmitZero: return Zero(v);
        case kDxfOmitZeroAngle: return ZeroAngle(v);
        case kDxfOmitDefault: return v == f.defaultValue;
        }
        return false;
    }

    // The mask comes before the omission test, so a value whose low byte is zero counts as zero.
    void ShortField(const DwgKitDxfEntityField& f)
    {
        int16_t v = DwgKitDxfFieldOf<int16_t>(d, f);
        if (f.kind == kDxfFieldShortLowByte)
            v = static_cast<int16_t>(v & 0xFF);
        if (!Omitted(f, v))
            I16(f.code, v);
    }

    // An angle is tested in radians, as stored, before Ang writes it.
    void RealField(const DwgKitDxfEntityField& f)
    {
        double v = DwgKitDxfFieldOf<double>(d, f);
        if (Omitted(f, v))
            return;
        if (f.kind == kDxfFieldAngle)
            Ang(f.code, v);
        else if (f.kind == kDxfFieldDouble)
            Dbl(f.code, v);
        else
            Real(f.code, v);
    }

    // Writes one row of a layout. The version has already been checked by Body; omission rules are
    // applied here through RealField and ShortField, while points, thickness and extrusion follow
    // the rules of their own helpers.
    void Field(const DwgKitDxfEntityField& f, const std::string& block)
    {
        const int code = f.code;
        switch (f.kind) {
        case kDxfFieldSubclass: Sub(f.marker); break;
        case kDxfFieldThickness: Thickness(); break;
        case kDxfFieldExtrusion: Extrusion(); break;
        case kDxfFieldExtrusionAlways: DPoint(code, c.extrusion); break;
        case kDxfFieldPoint: Point(code, DwgKitDxfFieldOf<DwgKitPoint3>(d, f)); break;
        case kDxfFieldPoint3: Point3(code, DwgKitDxfFieldOf<DwgKitPoint3>(d, f)); break;
        case kDxfFieldLinePoint:
            // Both ends carry a z when either has one.
            Point(code, DwgKitDxfFieldOf<DwgKitPoint3>(d, f), d.line.start.z != 0 || d.line.end.z != 0);
            break;
        case kDxfFieldDirection: DPoint(code, DwgKitDxfFieldOf<DwgKitPoint3>(d, f)); break;
        case kDxfFieldReal:
        case kDxfFieldDouble:
        case kDxfFieldAngle: RealField(f); break;
        case kDxfFieldShort:
        case kDxfFieldShortLowByte: ShortField(f); break;
        case kDxfFieldFlag:
            if (DwgKitDxfFieldOf<int16_t>(d, f))
                I16(code, 1);
            break;
        case kDxfFieldShapeName: Str(code, DwgKitDxfCurrentNames().shape.c_str()); break;
        case kDxfFieldBlockName: Str(code, block.c_str()); break;
        case kDxfFieldInsertSubclass:
            // An insert with 3 columns and 1 row is a multiple insert; one with 1 and 1 is a plain
            // block reference.
            Sub((d.insert.columnCount != 1 || d.insert.rowCount != 1) ? "AcDbMInsertBlock" : "AcDbBlockReference");
            break;
        }
    }

    // A type with a layout is finished in the first part and never reaches the switch. If the
    // version is too old for the layout, the entity consists of the groups Common wrote.
    void Body(const std::string& style, const std::string& block)
    {
        if (const DwgKitDxfEntityLayout* layout = DwgKitDxfFindEntityLayout(c.type)) {
            if (n < layout->fromVersion)
                return;
            for (const DwgKitDxfEntityField& f : layout->fields)
                if (f.InVersion(n))
                    Field(f, block);
            return;
        }
        switch (c.type) {
        case kDwgKitText: {
            const DwgKitTextData& t = d.text;
            Sub("AcDbText");
            Thickness();
            Point(10, t.insertion);
            Real(40, t.height);
            Txt(1, d.textValue);
            TextLayout(t, style);
            Extrusion();
            // The marker is repeated on purpose of the format: the vertical justification belongs
            // to a second AcDbText section. Text uses group 73 for it, while attributes use 74
            // because their 73 holds the field length.
            Sub("AcDbText");
            if (n >= 4 && t.vJustify)
                I16(73, t.vJustify);
            break;
        }
        case kDwgKitBlock: {
            Sub("AcDbBlockBegin");
            // The output's current block name takes precedence over the name in the record. The
            // conditional yields a temporary string, and binding it to a const reference keeps it
            // alive until the end of this case.
            const std::string& name = out->out->blockName.empty() ? std::string(d.block.name) : out->out->blockName;
            Str(2, name.c_str());
            int16_t flags = out->out->blockFlags;
            // Adds bit 8 to the flags, so 2 becomes 10. The change is made to a local copy,
            // leaving the output's own flags as they were.
            if (n == 6 && out->out->blockTableValue != 0)
                flags |= 8;
            I16(70, flags);
            Real(10, d.block.base.x);
            Real(20, d.block.base.y);
            if (n >= 4)
                Real(30, d.block.base.z);
            // Version 4 writes the external path first, and only if there is one. Later versions
            // write it after the name, even when empty. Older versions get neither of these
            // groups.
            if (n == 4) {
                if (d.block.xrefPath[0])
                    Str(1, d.block.xrefPath);
                Str(3, name.c_str());
            } else if (n >= 5) {
                Str(3, name.c_str());
                Str(1, d.block.xrefPath);
            }
            break;
        }
        case kDwgKitEndblk: Sub("AcDbBlockEnd"); break;
        case kDwgKitAttdef: {
            const DwgKitAttribData& a = d.attrib;
            Sub("AcDbText");
            Point(10, a.insertion);
            Real(40, a.height);
            Txt(1, d.textValue);
            // From version 5 on, the text groups form the AcDbText section and must be complete
            // before the definition's marker. Below that there are no sections, and the same
            // groups follow the tag and flags.
            if (n >= 5) {
                TextTail(a, style);
                Sub("AcDbAttributeDefinition");
            }
            Str(3, d.prompt);
            Str(2, d.tag);
            I16(70, a.flags);
            if (a.fieldLength)
                I16(73, a.fieldLength);
            if (n < 5)
                TextTail(a, style);
            if (n >= 5 && a.vJustify)
                I16(74, a.vJustify);
            break;
        }
        case kDwgKitAttrib: {
            const DwgKitAttribData& a = d.attrib;
            Sub("AcDbText");
            Point(10, a.insertion);
            Real(40, a.height);
            Txt(1, d.textValue);
            // The tag and flags come early below version 5, and after the AcDbAttribute marker
            // from 5 on. The two tests exclude each other, so each version writes them once.
            if (n < 5) {
                Str(2, d.tag);
                I16(70, a.flags);
            }
            if (a.fieldLength)
                I16(73, a.fieldLength);
            TextTail(a, style);
            if (n >= 5) {
                Str(100, "AcDbAttribute");
                Str(2, d.tag);
                I16(70, a.flags);
                if (a.vJustify)
                    I16(74, a.vJustify);
            }
            break;
        }
        case kDwgKitPolyline: {
            const DwgKitPolylineData& p = d.polyline;
            // Later tests override earlier ones, so bit 16 wins over 64, and 64 over 8. Flags of
            // 80 (64 + 16) give AcDbPolygonMesh.
            const char* marker = "AcDb2dPolyline";
            if (p.flags & 8)
                marker = "AcDb3dPolyline";
            if (p.flags & 64)
                marker = "AcDbPolyFaceMesh";
            if (p.flags & 16)
                marker = "AcDbPolygonMesh";
            Sub(marker);
            I16(66, 1);
            // The point is a carrier for the elevation: x and y are always 0, and z holds the
            // height of the whole polyline.
            if (n >= 3) {
                Real(10, 0);
                Real(20, 0);
                Real(30, p.elevation);
            }
            Thickness();
            if (p.flags)
                I16(70, p.flags);
            if (!Zero(p.startWidth))
                Real(40, p.startWidth);
            if (!Zero(p.endWidth))
                Real(41, p.endWidth);
            if (n >= 3) {
                Extrusion();
                if (p.mCount)
                    I16(71, p.mCount);
                if (p.nCount)
                    I16(72, p.nCount);
                if (p.mSmooth)
                    I16(73, p.mSmooth);
                if (p.nSmooth)
                    I16(74, p.nSmooth);
                if (p.curveType)
                    I16(75, p.curveType);
            }
            break;
        }
        case kDwgKitVertex: {
            const DwgKitVertexData& v = d.vertex;
            int faceCount = 0;
            for (int16_t f : v.face)
                if (f != 0)
                    ++faceCount;
            // A face record has bit 128 without bit 64 and at least one face index. With flags 128
            // and indices 1, 2, 3, 0 the count is 3 and it is one; with flags 192 it is a polyface
            // mesh vertex.
            bool faceRecord = (v.flags & 128) && !(v.flags & 64) && faceCount > 0;
            if (n >= 5) {
                if (faceRecord) {
                    Str(100, "AcDbFaceRecord");
                } else {
                    Str(100, "AcDbVertex");
                    const char* marker = "AcDb2dVertex";
                    if (v.flags & 32)
                        marker = "AcDb3dPolylineVertex";
                    if (v.flags & 64)
                        marker = (v.flags & 128) ? "AcDbPolyFaceMeshVertex" : "AcDbPolygonMeshVertex";
                    Str(100, marker);
                }
            }
            Point(10, v.location);
            // The flags decide rather than the values, so a width explicitly given as 0 is kept.
            if (v.startGiven)
                Real(40, v.startWidth);
            if (v.endGiven)
                Real(41, v.endWidth);
            if (!Zero(v.bulge))
                Real(42, v.bulge);
            if (v.flags)
                I16(70, v.flags);
            if (!ZeroAngle(v.tangent))
                Ang(50, v.tangent);
            // Version 3 writes the extrusion for every vertex. From version 4 on, a face record
            // carries its indices in this place instead.
            if (n == 3)
                Extrusion();
            if (n >= 4) {
                if (faceRecord) {
                    // An index keeps the code of its position. Indices 5, 0, 7, 0 give group 71
                    // with 5 and group 73 with 7, and nothing for the zeros.
                    for (int i = 0; i < 4; ++i)
                        if (v.face[i] != 0)
                            I16(71 + i, v.face[i]);
                } else {
                    Extrusion();
                }
            }
            break;
        }
        case kDwgKit3dLine:
            Sub("AcDbLine");
            Point3(10, d.line.start);
            Point3(11, d.line.end);
            Extrusion();
            break;
        case kDwgKitMtext: MText(style); break;
        case kDwgKitSpline: Spline(); break;
        case kDwgKitTolerance: {
            if (n < 5)
                break;
            Sub("AcDbFcf");
            Str(3, DwgKitDxfCurrentNames().dimStyle.c_str());
            Point3(10, d.tolerance.insertion);
            std::string text;
            // A line break inside a value would end it and upset the pairs of code and value that
            // follow, so it is written as the two characters ^J.
            for (const char* p = d.textValue; *p; ++p)
                text += *p == '\n' ? std::string("^J") : std::string(1, *p);
            Str(1, text.c_str());
            Extrusion();
            const DwgKitPoint3& dir = d.tolerance.direction;
            // The direction (1, 0, 0) is the default and is left out. The comparison is exact.
            if (!(dir.x == 1 && dir.y == 0 && dir.z == 0))
                Point3(11, dir);
            break;
        }
        case kDwgKitRegion:
        case kDwgKit3dSolid:
        case kDwgKitBody: Modeler(); break;
        case kDwgKitLeader: Leader(); break;
        case kDwgKitMline: Mline(); break;
        case kDwgKitDimension: Dimension(block); break;
        default:
            // The order of these tests matters: a proxy with a group stream must be caught before
            // the plain proxy test, or it would be written in the proxy form instead of being
            // replayed.
            if (c.type == DwgKitLwPolylineTypeCode(source) && n >= 6)
                LwPolyline();
            else if (c.type == kDwgKitProxyEntity && n >= 5 && d.proxy.groupStream)
                Proxy();
            else if (c.type == kDwgKitProxyEntity && n >= 5)
                ProxyForm();
            else if (c.type == DwgKitHatchTypeCode(source) && n >= 6)
                Hatch();
            else if (c.type == DwgKitImageTypeCode(source) && n >= 6)
                Image();
            else if (c.type == DwgKitOle2FrameTypeCode(source) && n >= 5)
                Ole2Frame();
            else if (c.type >= 500 && n >= 5)
                ProxyForm();
            break;
        }
    }

    void MText(const std::string& style)
    {
        if (n < 5)
            return;
        const DwgKitMtextData& m = d.mtext;
        Sub("AcDbMText");
        Point3(10, m.insertion);
        Real(40, m.height);
        Real(41, m.referenceWidth);
        I16(71, m.attachment);
        I16(72, m.drawingDirection);
        std::string text;
        // Long text is kept in a blob, which takes precedence over the text value in the record.
        if (m.textBlob)
            text.assign(m.textBlob->bytes.begin(), m.textBlob->bytes.end());
        else
            text = d.textValue;
        std::string piece;
        // All pieces but the last go out as group 3, and the last as group 1. A text of 600
        // characters gives 250, 250 and 100; one of exactly 250 gives a single group 1, and an
        // empty text an empty group 1. Line breaks are removed after cutting, so the position
        // advances by the uncut length.
        for (size_t pos = 0;;) {
            size_t len = std::min<size_t>(250, text.size() - pos);
            piece = text.substr(pos, len);
            std::erase(piece, '\n');
            pos += len;
            bool last = pos >= text.size();
            Txt(last ? 1 : 3, piece.c_str());
            if (last)
                break;
        }
        if (!style.empty() && style != "STANDARD")
            Str(7, style.c_str());
        Extrusion();
        if (!(m.direction.x == 1 && m.direction.y == 0 && m.direction.z == 0))
            Point3(11, m.direction);
    }

    // The groups are the same in the main, but their order changes at version 5: older versions
    // write the text and points first and the angles after them, later ones split the groups
    // between the common and the specific subclass.
    void Dimension(const std::string& block)
    {
        const DwgKitDimensionData& m = d.dimension;
        std::string style = DwgKitDxfCurrentNames().dimStyle;
        Sub("AcDbDimension");
        Str(2, block.c_str());
        Point(10, m.def10);
        Real(11, m.textMiddle.x);
        Real(21, m.textMiddle.y);
        if (n >= 3)
            Real(31, m.textMiddle.z);
        // The insertion point is written when the flag says it was given, whatever its coordinates
        // are.
        if (m.insertionGiven)
            Point(12, m.insertion);
        if (m.dimType)
            I16(70, m.dimType);
        // The low three bits select the definition points. A type of 34 (32 + 2) gives 2, which
        // writes groups 13, 14, 15 and 16; a type of 4 writes group 15 and perhaps the leader
        // length.
        int t = m.dimType & 7;
        auto geometry = [&]() {
            if (t < 3 || t == 5 || t == 6) {
                Point(13, m.def13);
                Point(14, m.def14);
            }
            if (t >= 2 && t <= 5)
                Point(15, m.def15);
            if (t == 2)
                Point(16, m.def16);
            if ((t == 3 || t == 4) && (n >= 5 || !Zero(m.leaderLength)))
                Real(40, m.leaderLength);
        };
        if (n < 5) {
            if (d.textValue[0])
                Str(1, d.textValue);
            geometry();
            if (!ZeroAngle(m.rotation))
                Ang(50, m.rotation);
            if (n >= 4) {
                if (!ZeroAngle(m.oblique))
                    Ang(52, m.oblique);
                if (!ZeroAngle(m.textRotation))
                    Ang(53, m.textRotation);
            }
            if (n >= 3) {
                if (!ZeroAngle(m.horizontalDirection))
                    Ang(51, m.horizontalDirection);
                Extrusion();
            }
            // A dimension with no style handle carries the name *UNNAMED, set by
            // DwgKitWriteDxfEntity. It is a placeholder and must not reach the file.
            if (n >= 4 && !style.empty() && style != "*UNNAMED")
                Str(3, style.c_str());
            return;
        }
        if (!ZeroAngle(m.horizontalDirection))
            Ang(51, m.horizontalDirection);
        Extrusion();
        if (d.textValue[0])
            Str(1, d.textValue);
        if (!style.empty() && style != "*UNNAMED")
            Str(3, style.c_str());
        static const char* const subclasses[7] = {"AcDbAlignedDimension",       "AcDbAlignedDimension",
                                                  "AcDb2LineAngularDimension",  "AcDbDiametricDimension",
                                                  "AcDbRadialDimension",        "AcDb3PointAngularDimension",
                                                  "AcDbOrdinateDimension"};
        // Takes four bits where the geometry takes three, so a value with bit 8 set gets no
        // specific marker. The test also keeps the index within the seven names.
        int sub = m.dimType & 15;
        if (sub < 7)
            Str(100, subclasses[sub]);
        geometry();
        if (!ZeroAngle(m.rotation))
            Ang(50, m.rotation);
        if (!ZeroAngle(m.oblique))
            Ang(52, m.oblique);
        if (!ZeroAngle(m.textRotation))
            Ang(53, m.textRotation);
        if (!ZeroAngle(m.angle54))
            Ang(54, m.angle54);
        // A rotated dimension shares the aligned one's marker and groups, and this second marker
        // at the end tells the two apart.
        if (t == 0)
            Str(100, "AcDbRotatedDimension");
    }

    // Reads values of the hatch blobs in order; a short blob leaves zeros.
    struct BlobIn {
        // Borrowed: the code that opens the cursor also closes it. Each Get moves it on, so the
        // order of the calls must follow the order of the stored values.
        DwgKitBlobCursor* c;
        template <class T>
        T Get()
        {
            T v{};
            DwgKitBlobRead(c, &v, sizeof v);
            return v;
        }
    };

    // Writes elevation, extrusion and pattern, then the boundary paths, the pattern lines and the
    // seed points, each from its own blob. Counts and flags read from the path blob decide what is
    // read next, so a read left out or moved would shift everything after it.
    void Hatch()
    {
        const DwgKitHatchData& h = d.hatch;
        Sub("AcDbHatch");
        DPoint(10, h.elevation);
        DPoint(210, c.extrusion);
        Str(2, h.pattern);
        I16(70, h.solid);
        I16(71, h.associative);
        I32(91, h.pathCount);
        BlobIn paths{DwgKitBlobOpenRead(h.paths)};
        // Boundary handles are in a separate blob, and its cursor runs on across the paths: each
        // path takes as many as its source count says.
        DwgKitBlobCursor* handles = DwgKitBlobOpenRead(h.boundaryHandles);
        bool pixelSize = false;
        for (int32_t i = 0; ok && i < h.pathCount; ++i) {
            int32_t flags = paths.Get<int32_t>();
            // One path with bit 4 is enough. The result is kept until after the pattern lines,
            // where the pixel size belongs.
            pixelSize = pixelSize || (flags & 4);
            I32(92, flags);
            // Bit 2 marks a path stored as a polyline. With bulges set and a count of 2, it writes
            // groups 10, 20 and 42 twice. Other paths are lists of typed edges.
            if (flags & 2) {
                int16_t bulges = paths.Get<int16_t>();
                I16(72, bulges);
                I16(73, paths.Get<int16_t>());
                int32_t count = paths.Get<int32_t>();
                I32(93, count);
                for (int32_t v = 0; ok && v < count; ++v) {
                    Dbl(10, paths.Get<double>());
                    Dbl(20, paths.Get<double>());
                    if (bulges)
                        Dbl(42, paths.Get<double>());
                }
            } else {
                int32_t edges = paths.Get<int32_t>();
                I32(93, edges);
                for (int32_t e = 0; ok && e < edges; ++e) {
                    uint8_t type = paths.Get<uint8_t>();
                    I16(72, type);
                    // Each edge type has its own set of stored values. The type byte must be read
                    // first, and each branch must consume exactly what was stored for it.
                    if (type == 1) {
                        for (int code : {10, 20, 11, 21})
                            Dbl(code, paths.Get<double>());
                    } else if (type == 2) {
                        for (int code : {10, 20, 40})
                            Dbl(code, paths.Get<double>());
                        Ang(50, paths.Get<double>());
                        Ang(51, paths.Get<double>());
                        I16(73, paths.Get<int16_t>());
                    } else if (type == 3) {
                        for (int code : {10, 20, 11, 21})
                            Dbl(code, paths.Get<double>());
                        // The ratio must be read before the two angles, because it is needed to
                        // convert them.
                        double ratio = paths.Get<double>();
                        Dbl(40, ratio);
                        double start = DwgKitScaleAngleSine(paths.Get<double>(), ratio);
                        double end = DwgKitScaleAngleSine(paths.Get<double>(), ratio);
                        // Both angles are raised together by a full turn, which keeps the sweep
                        // between them. Starting at -1 and ending at 2 becomes about 5.283 and
                        // 8.283.
                        while (start < 0 || end < 0) {
                            start += 6.2831853071796;
                            end += 6.2831853071796;
                        }
                        Ang(50, start);
                        Ang(51, end);
                        I16(73, paths.Get<int16_t>());
                    } else if (type == 4) {
                        I32(94, paths.Get<int32_t>());
                        int16_t rational = paths.Get<int16_t>();
                        I16(73, rational);
                        I16(74, paths.Get<int16_t>());
                        // Both counts are stored ahead of the values and are written first as
                        // well. Knots follow, then the control points, each with a weight if the
                        // edge is rational.
                        int32_t knots = paths.Get<int32_t>();
                        int32_t controls = paths.Get<int32_t>();
                        I32(95, knots);
                        I32(96, controls);
                        for (int32_t k = 0; ok && k < knots; ++k)
                            Dbl(40, paths.Get<double>());
                        for (int32_t k = 0; ok && k < controls; ++k) {
                            Dbl(10, paths.Get<double>());
                            Dbl(20, paths.Get<double>());
                            if (rational)
                                Dbl(42, paths.Get<double>());
                        }
                    }
                }
            }
            int32_t sources = paths.Get<int32_t>();
            I32(97, sources);
            DwgKitHandle hnd;
            for (int32_t k = 0; ok && k < sources; ++k) {
                // Reset for each source, so that a failed read cannot repeat the handle of the
                // round before.
                hnd = DwgKitHandle();
                DwgKitBlobReadHandle(handles, &hnd);
                Hnd(330, hnd);
            }
        }
        DwgKitBlobClose(paths.c);
        DwgKitBlobClose(handles);
        I16(75, h.style);
        I16(76, h.patternType);
        // A solid fill has no pattern, so the angle, scale and line definitions are written for
        // patterned hatches alone.
        if (!h.solid) {
            Ang(52, h.angle);
            if (h.scale != 0)
                Real(41, h.scale);
            I16(77, h.doubleFlag);
            I16(78, h.lineCount);
            BlobIn lines{DwgKitBlobOpenRead(h.lines)};
            // Each line is stored as an angle, four doubles, a dash count and that many dash
            // lengths.
            for (int16_t i = 0; ok && i < h.lineCount; ++i) {
                Ang(53, lines.Get<double>());
                for (int code : {43, 44, 45, 46})
                    Dbl(code, lines.Get<double>());
                int16_t dashes = lines.Get<int16_t>();
                I16(79, dashes);
                for (int16_t k = 0; ok && k < dashes; ++k)
                    Real(49, lines.Get<double>());
            }
            DwgKitBlobClose(lines.c);
        }
        if (pixelSize)
            Real(47, h.pixelSize);
        I32(98, h.seedCount);
        BlobIn seeds{DwgKitBlobOpenRead(h.seeds)};
        for (int32_t i = 0; ok && i < h.seedCount; ++i) {
            Dbl(10, seeds.Get<double>());
            Dbl(20, seeds.Get<double>());
        }
        DwgKitBlobClose(seeds.c);
    }

    void Chunks(int code, const DwgKitBlob* blob, size_t size)
    {
        ok = ok && DwgKitDxfWriteBinaryChunks(out, code, blob, size);
    }

    void Image()
    {
        const DwgKitImageData& m = d.image;
        // The graphics go before the subclass marker, preceded by their size in bytes. Without
        // graphics both groups are left out.
        if (m.graphics && !m.graphics->bytes.empty()) {
            I32(92, static_cast<int32_t>(m.graphics->bytes.size()));
            Chunks(310, m.graphics, 127);
        }
        Sub("AcDbRasterImage");
        I32(90, m.classVersion);
        Point3(10, m.insertion);
        Point3(11, m.u);
        Point3(12, m.v);
        Real(13, m.width);
        Real(23, m.height);
        Hnd(340, m.imageDef);
        I16(70, m.display);
        I16(280, m.clipping);
        I16(281, m.brightness);
        I16(282, m.contrast);
        I16(283, m.fade);
        Hnd(360, m.imageDefReactor);
        I16(71, m.clipType);
        // A clip type of 1 is a rectangle, given by two opposite corners, and the boundary blob is
        // not used. Other types take their points from the blob.
        if (m.clipType == 1) {
            I32(91, 2);
            Real(14, m.corner1.x);
            Real(24, m.corner1.y);
            Real(14, m.corner2.x);
            Real(24, m.corner2.y);
            return;
        }
        // The integer division drops an incomplete point at the end of the blob, and a missing
        // blob gives a count of 0.
        size_t points = m.clipBoundary ? m.clipBoundary->bytes.size() / sizeof(DwgKitPoint2) : 0;
        I32(91, static_cast<int32_t>(points));
        for (size_t i = 0; ok && i < points; ++i) {
            DwgKitPoint2 p;
            // Copied out because the bytes of the blob need not be aligned for a point.
            std::memcpy(&p, m.clipBoundary->bytes.data() + i * sizeof p, sizeof p);
            Real(14, p.x);
            Real(24, p.y);
        }
    }

    void Ole2Frame()
    {
        const DwgKitOle2FrameData& o = d.ole;
        Sub("AcDbOle2Frame");
        I16(70, o.version);
        Point3(10, o.corner1);
        Point3(11, o.corner2);
        I16(71, 2);
        I16(72, 0);
        // The size is written even when there is no data, as 0, and the data groups are then left
        // out.
        I32(90, o.data ? static_cast<int32_t>(o.data->bytes.size()) : 0);
        if (o.data && !o.data->bytes.empty())
            Chunks(310, o.data, 32);
        Str(1, "OLE");
    }

    // A class-based entity the toolkit keeps as it came: the proxy form.
    void ProxyForm()
    {
        const DwgKitProxyData& p = d.proxy;
        // Chosen by the same version test as the entity name in TypeName, so name and marker
        // match.
        Sub(n == 5 ? "AcDbZombieEntity" : "AcDbProxyEntity");
        I32(90, 498);
        // A proxy read from a DWG keeps its class apart from its type.
        I32(91, c.type != kDwgKitProxyEntity ? c.type : p.classNumber >= 500 ? int32_t{p.classNumber} : int32_t{kDwgKitProxyEntity});
        if (p.graphics) {
            I32(92, static_cast<int32_t>(p.graphics->bytes.size()));
            Chunks(310, p.graphics, 127);
        }
        I32(93, p.dataBits);
        Chunks(310, p.stream, 127);
        if (p.ids) {
            const auto& ids = p.ids->bytes;
            // Each reference takes 9 bytes: 8 for the handle and 1 for its kind. Kinds 1 to 4 give
            // codes 330, 340, 350 and 360, so kind 2 is written as 340; other kinds give 320. An
            // incomplete record at the end is ignored.
            for (size_t at = 0; ok && at + 9 <= ids.size(); at += 9) {
                DwgKitHandle h;
                std::memcpy(h.b, ids.data() + at, 8);
                uint8_t kind = ids[at + 8];
                Hnd(kind >= 1 && kind <= 4 ? 320 + 10 * kind : 320, h);
            }
        }
        // Ends the list of references.
        I32(94, 0);
    }

    void Proxy()
    {
        const DwgKitProxyData& p = d.proxy;
        if (p.graphics && !p.graphics->bytes.empty()) {
            I32(92, static_cast<int32_t>(p.graphics->bytes.size()));
            Chunks(310, p.graphics, 127);
        }
        // The stream already holds the entity's groups, so they are replayed into the output, with
        // the references taken from the ids blob.
        ok = ok && DwgKitDxfReplayProxyStream(out, p.stream, p.ids);
    }

    void Leader()
    {
        if (n < 5)
            return;
        const DwgKitLeaderData& l = d.leader;
        Sub("AcDbLeader");
        Str(3, DwgKitDxfCurrentNames().dimStyle.c_str());
        if (l.arrowhead != 1)
            I16(71, l.arrowhead);
        if (l.pathType)
            I16(72, l.pathType);
        I16(73, l.creation);
        I16(74, l.hookDirection);
        I16(75, l.hookline);
        Real(40, l.textHeight);
        if (l.textWidth != 0)
            Real(41, l.textWidth);
        // A negative count is treated as 0, since it would otherwise turn into a huge size. The
        // vector is then cut to the points actually read, so the count written below matches the
        // points that follow.
        std::vector<DwgKitPoint3> vertices(static_cast<size_t>(std::max<int16_t>(l.vertexCount, 0)));
        DwgKitBlobCursor* cur = DwgKitBlobOpenRead(l.vertices);
        size_t have = 0;
        while (have < vertices.size() && DwgKitBlobReadPoint3(cur, &vertices[have]))
            ++have;
        DwgKitBlobClose(cur);
        vertices.resize(have);
        bool hook = l.hookline && !vertices.empty();
        // The hookline adds a point that is not stored. Three vertices with a hookline give a
        // count of 4, written in the order first, second, hook point, last.
        I16(76, static_cast<int16_t>(vertices.size() + (hook ? 1 : 0)));
        for (size_t i = 0; i < vertices.size(); ++i) {
            if (hook && i + 1 == vertices.size()) {
                // The hookline: the last vertex moved along the horizontal direction by the arrow size.
                double size = ArrowSize(l.dimStyle);
                // With direction (1, 0, 0), an arrow size of 0.18 and the last vertex at x = 5,
                // the point lies at 5.18 when the hook direction is set and at 4.82 when it is
                // not.
                double sign = l.hookDirection ? 1.0 : -1.0;
                const DwgKitPoint3& dir = l.horizontalDirection;
                Point3(10, {vertices[i].x + sign * size * dir.x, vertices[i].y + sign * size * dir.y,
                            vertices[i].z + sign * size * dir.z});
            }
            Point3(10, vertices[i]);
        }
        I16(77, l.colour);
        if (!l.annotation.IsNull())
            Hnd(340, l.annotation);
        // True for the vector (x, 0, 0), compared exactly. It recognises the defaults (1, 0, 0)
        // and (0, 0, 0), which are left out.
        auto is = [](const DwgKitPoint3& p, double x) { return p.x == x && p.y == 0 && p.z == 0; };
        if (!is(l.horizontalDirection, 1))
            DPoint(211, l.horizontalDirection);
        if (!is(l.blockOffset, 0))
            DPoint(212, l.blockOffset);
        if (!is(l.annotationOffset, 0))
            DPoint(213, l.annotationOffset);
        Extrusion();
    }

    void Mline()
    {
        if (n < 5)
            return;
        const DwgKitMlineData& m = d.mline;
        // A style that is not among the objects falls back to the drawing's current one.
        DwgKitHandle style = m.style;
        std::string styleName = "STANDARD";
        DwgKitListNode* node = DwgKitIndexLookup(source, style);
        // The owner must be the object list before the node may be cast to an object node, because
        // the index can also return other nodes. If the fallback fails too, the entity's own
        // handle is written with the name STANDARD.
        if (!node || node->owner != source->objects)
            node = DwgKitIndexLookup(source, source->header->CMLSTYLE);
        if (node && node->owner == source->objects) {
            style = static_cast<DwgKitObjectNode*>(node)->common.handle;
            styleName = static_cast<DwgKitObjectNode*>(node)->data.name;
        }
        Sub("AcDbMline");
        Str(2, styleName.c_str());
        Hnd(340, style);
        Real(40, m.scale);
        I16(70, m.justification);
        I16(71, m.flags);
        I16(72, m.vertexCount);
        I16(73, m.elementCount);
        DPoint(10, m.start);
        DPoint(210, c.extrusion);
        DwgKitBlobCursor* cur = DwgKitBlobOpenRead(m.vertices);
        for (int v = 0; ok && v < m.vertexCount; ++v) {
            DwgKitPoint3 p;
            // Each vertex stores three points in a row. The point is cleared before each read, so
            // a short blob gives zeros and not the previous point.
            for (int code : {11, 12, 13}) {
                p = DwgKitPoint3();
                DwgKitBlobReadPoint3(cur, &p);
                DPoint(code, p);
            }
            for (int e = 0; ok && e < m.elementCount; ++e) {
                // Every element has two lists, each with its count in front: the first goes to
                // groups 74 and 41, the second to 75 and 42. Empty lists still write their count.
                for (int pair = 0; pair < 2; ++pair) {
                    int16_t count = 0;
                    DwgKitBlobReadShort(cur, &count);
                    I16(pair == 0 ? 74 : 75, count);
                    for (int16_t k = 0; ok && k < count; ++k) {
                        double value = 0;
                        DwgKitBlobReadDouble(cur, &value);
                        if (pair == 0)
                            Dbl(41, value);
                        else
                            Real(42, value);
                    }
                }
            }
        }
        DwgKitBlobClose(cur);
    }

    // The leader does not store the arrow size, so it is taken from the dimension values resolved
    // for this entity and style.
    double ArrowSize(const DwgKitHandle& dimStyle) const
    {
        DwgKitDimValues values;
        DwgKitResolveDimensionStyle(source, &c, &values, dimStyle);
        return values.arrowSize;
    }

    // Writes the solid's text data line by line. Each stored line ends with a group 1, and the
    // parts before it, if the line is long, are group 3.
    void Modeler()
    {
        if (n < 5)
            return;
        Sub("AcDbModelerGeometry");
        I16(70, 1);
        DwgKitBlobCursor* cur = DwgKitBlobOpenRead(d.modeler.data);
        std::vector<char> line(65536);
        while (ok && cur && DwgKitBlobReadLine(cur, line.data(), line.size())) {
            std::string encoded(line.data());
            // Characters 33 to 126 are mirrored within their range, as the format requires: A (65)
            // becomes ^ (94). Spaces and control characters stay as they are, and applying the
            // step twice restores the text.
            for (char& ch : encoded) {
                unsigned char u = static_cast<unsigned char>(ch);
                if (u >= 33 && u <= 126)
                    ch = static_cast<char>(159 - u);
            }
            // A line of 600 characters gives two group 3 parts of 255 and a group 1 of 90. One of
            // exactly 255 stays whole in group 1.
            while (ok && encoded.size() > 255) {
                Str(3, encoded.substr(0, 255).c_str());
                encoded.erase(0, 255);
            }
            Str(1, encoded.c_str());
        }
        DwgKitBlobClose(cur);
    }

    void Spline()
    {
        if (n < 5)
            return;
        const DwgKitSplineData& sp = d.spline;
        Sub("AcDbSpline");
        DPoint(210, c.extrusion);
        I16(70, sp.flags);
        I16(71, sp.degree);
        I16(72, sp.knotCount);
        I16(73, sp.controlCount);
        I16(74, sp.fitCount);
        // Each tolerance is written only if there are values of the kind it applies to.
        if (sp.knotCount)
            Dbl(42, sp.knotTolerance);
        if (sp.controlCount)
            Dbl(43, sp.controlTolerance);
        if (sp.fitCount)
            Dbl(44, sp.fitTolerance);
        auto zero = [](const DwgKitPoint3& p) { return p.x == 0 && p.y == 0 && p.z == 0; };
        if (!zero(sp.startTangent))
            DPoint(12, sp.startTangent);
        if (!zero(sp.endTangent))
            DPoint(13, sp.endTangent);
        // One cursor runs through knots, control points and fit points in that order, so the three
        // loops cannot be swapped.
        DwgKitBlobCursor* cur = DwgKitBlobOpenRead(sp.data);
        double v = 0;
        for (int i = 0; ok && i < sp.knotCount && DwgKitBlobReadDouble(cur, &v); ++i)
            Dbl(40, v);
        DwgKitPoint3 p;
        for (int i = 0; ok && i < sp.controlCount && DwgKitBlobReadPoint3(cur, &p); ++i) {
            DPoint(10, p);
            // With bit 4 set, each control point is followed by its weight, which must be read
            // even though other splines have none.
            if ((sp.flags & 4) && DwgKitBlobReadDouble(cur, &v))
                Dbl(41, v);
        }
        for (int i = 0; ok && i < sp.fitCount && DwgKitBlobReadPoint3(cur, &p); ++i)
            DPoint(11, p);
        DwgKitBlobClose(cur);
    }

    void LwPolyline()
    {
        const DwgKitLwPolylineData& l = d.lwpolyline;
        Sub("AcDbPolyline");
        I32(90, l.vertexCount);
        // Translates the stored flags into the file's bits: closed gives 1, the linetype
        // generation flag gives 128, and both together 129.
        I16(70, static_cast<int16_t>(((l.flags & kDwgKitLwClosed) ? 1 : 0) | ((l.flags & kDwgKitLwPlinegen) ? 128 : 0)));
        if (l.constantWidth != 0)
            Real(43, l.constantWidth);
        if (l.elevation != 0)
            Real(38, l.elevation);
        if (c.thickness != 0)
            Real(39, c.thickness);
        DwgKitBlobCursor* cur = DwgKitBlobOpenRead(l.vertices);
        for (int32_t i = 0; ok && i < l.vertexCount; ++i) {
            DwgKitPoint2 p;
            double bulge = 0, sw = 0, ew = 0;
            // A vertex is read completely before any of it is written, so a blob that ends early
            // leaves no half vertex. The bulge is stored ahead of the widths, but written after
            // them.
            if (!DwgKitBlobReadPoint2(cur, &p))
                break;
            if ((l.flags & kDwgKitLwBulges) && !DwgKitBlobReadDouble(cur, &bulge))
                break;
            if ((l.flags & kDwgKitLwWidths) && !(DwgKitBlobReadDouble(cur, &sw) && DwgKitBlobReadDouble(cur, &ew)))
                break;
            Real(10, p.x);
            Real(20, p.y);
            if (l.flags & kDwgKitLwWidths) {
                Real(40, sw);
                Real(41, ew);
            }
            if ((l.flags & kDwgKitLwBulges) && bulge != 0)
                Real(42, bulge);
        }
        DwgKitBlobClose(cur);
        Extrusion();
    }
};

} // namespace

// Returns 1 on success and 0 on failure. Names are resolved before the first group is written, so
// an unknown layer, style or block leaves no partial entity in the output.
int DwgKitWriteDxfEntity(DwgKitDrawing* source, DwgKitDrawing* out, const DwgKitEntityRecord* common,
                         const DwgKitEntityData* data)
{
    int n = out->out->version;
    // Rejects fixed types that are too new for the version: version 3 accepts type 23 but not 24.
    // Types from 498 up pass this test and are left to Body.
    if ((n == 0 && common->type >= 21 && common->type < 498) || (n < 4 && common->type >= 24 && common->type < 498))
        return 0;
    std::string layer, linetype, style, block;
    if (!DwgKitDxfResolveName(source, 0, common->layer, layer)) {
        DwgKitSetError(66);
        return 0;
    }
    // A null handle means the default linetype, and Common then leaves group 6 out.
    if (common->linetype.IsNull())
        linetype = "BYLAYER";
    else if (!DwgKitDxfResolveName(source, 1, common->linetype, linetype)) {
        DwgKitSetError(67);
        return 0;
    }
    int type = common->type;
    // Fills the style name for the text types and returns false if the entity cannot be written. A
    // null handle becomes STANDARD, which the text code leaves out.
    auto needStyle = [&](const DwgKitHandle& h) {
        if (h.IsNull()) {
            style = "STANDARD";
            return true;
        }
        if (DwgKitDxfResolveName(source, 2, h, style))
            return true;
        // A style that is not in the table: the first style stands in, with a warning.
        if (!DwgKitDxfResolveName(source, 2, DwgKitFirstHandle<DwgKitShapeFileRecord>(source->shapeFiles), style)) {
            DwgKitSetError(68);
            return false;
        }
        DwgKitWarn(kDwgKitWarnTextStyleReplaced, 0);
        return true;
    };
    if (type == kDwgKitText && !needStyle(data->text.style))
        return 0;
    if ((type == kDwgKitAttdef || type == kDwgKitAttrib) && !needStyle(data->attrib.style))
        return 0;
    if (type == kDwgKitMtext && !needStyle(data->mtext.style))
        return 0;
    if (type == kDwgKitInsert || type == kDwgKitDimension) {
        const DwgKitHandle& h = type == kDwgKitInsert ? data->insert.block : data->dimension.block;
        block = DwgKitDxfBlockOutputName(source, h);
        // An insert must have a block. A dimension may have none, and it is refused only if its
        // handle is set but leads to no name.
        if (block.empty() && (type == kDwgKitInsert || !h.IsNull())) {
            DwgKitSetError(75);
            return 0;
        }
    }
    if (type == kDwgKitDimension || type == kDwgKitTolerance || type == kDwgKitLeader) {
        // A reference to the shared names, so the assignments below change what Body, Dimension
        // and Leader read later. This must happen before Body is called.
        std::string& styleName = DwgKitDxfCurrentNames().dimStyle;
        const DwgKitHandle& dimStyle = type == kDwgKitDimension   ? data->dimension.dimStyle
                                       : type == kDwgKitTolerance ? data->tolerance.dimStyle
                                                                  : data->leader.dimStyle;
        if (dimStyle.IsNull())
            styleName = "*UNNAMED";
        else if (!DwgKitDxfResolveName(source, 4, dimStyle, styleName)) {
            DwgKitSetError(69);
            return 0;
        }
    }
    EntityWriter w{source, out, *common, *data, n};
    w.Common(layer, linetype);
    w.Body(style, block);
    // Extended data comes after the entity's own groups, from version 4 on, and is skipped if an
    // earlier write failed.
    if (w.ok && n >= 4 && common->xdata)
        w.ok = DwgKitDxfWriteXdata(source, out, common->xdata) != 0;
    return w.ok ? 1 : 0;
}
