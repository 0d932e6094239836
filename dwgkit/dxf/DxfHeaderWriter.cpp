#include "dwgkit/core/DwgKitOutput.h"
#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dxf/DxfWriter.h"

#include <cstdio>

namespace {

struct HeaderWriter {
    DwgKitDrawing* out;
    bool ok = true;

    bool Name(const char* name) { return ok = ok && DwgKitDxfWriteString(out, 9, name); }
    void Int(const char* name, int16_t v, int code = 70)
    {
        if (Name(name))
            ok = DwgKitDxfWriteInt16(out, code, v);
    }
    void Real(const char* name, double v, int code = 40)
    {
        if (Name(name))
            ok = DwgKitDxfWriteReal(out, code, v);
    }
    void Angle(const char* name, double v)
    {
        if (Name(name))
            ok = DwgKitDxfWriteAngle(out, 50, v);
    }
    void Text(const char* name, const char* v, int code)
    {
        if (Name(name))
            ok = DwgKitDxfWriteString(out, code, v);
    }
    void Point2(const char* name, const DwgKitPoint2& p)
    {
        if (Name(name))
            ok = DwgKitDxfWriteReal(out, 10, p.x) && DwgKitDxfWriteReal(out, 20, p.y);
    }
    void Point3(const char* name, const DwgKitPoint3& p, bool withZ = true)
    {
        if (Name(name))
            ok = DwgKitDxfWriteReal(out, 10, p.x) && DwgKitDxfWriteReal(out, 20, p.y) &&
                 (!withZ || DwgKitDxfWriteReal(out, 30, p.z));
    }
    void Direction(const char* name, const DwgKitPoint3& p)
    {
        if (Name(name))
            ok = DwgKitDxfWriteDouble(out, 10, p.x) && DwgKitDxfWriteDouble(out, 20, p.y) &&
                 DwgKitDxfWriteDouble(out, 30, p.z);
    }
    void Date(const char* name, const DwgKitDate& d, int decimals)
    {
        if (!Name(name))
            return;
        double v = d.days + d.ms / 86400000.0;
        if (out->out->form == kDwgKitBinaryDxf) {
            ok = DwgKitDxfWriteReal(out, 40, v);
            return;
        }
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
        ok = DwgKitDxfWriteString(out, 40, buf);
    }
};

} // namespace

int DwgKitWriteDxfHeader(DwgKitDrawing* out, const DwgKitHeaderRecord* header, int r12Extras)
{
    const DwgKitHeaderRecord& h = *header;
    const int n = out->out->version;
    const int mode = DwgKitCtx()->dxfContentMode;
    const DwgKitDxfNames& names = DwgKitDxfCurrentNames();
    HeaderWriter w{out};
    if (out->out->form == kDwgKitBinaryDxf) {
        static const char sentinel[22] = {'A', 'u', 't', 'o', 'C', 'A', 'D', ' ', 'B', 'i', 'n',
                                          'a', 'r', 'y', ' ', 'D', 'X', 'F', '\r', '\n', 0x1A, 0};
        // The sentinel opens the file, so the empty output buffer has room for it.
        std::memcpy(out->out->buffer.data() + out->out->used, sentinel, sizeof sentinel);
        out->out->used += sizeof sentinel;
    }
    if (!DwgKitDxfWriteString(out, 0, "SECTION") || !DwgKitDxfWriteString(out, 2, "HEADER"))
        return 0;
    if (mode != 2) {
        w.Text("$ACADVER", h.ACADVER, 1);
        if (n >= 6)
            w.Int("$ACADMAINTVER", h.ACADMAINTVER);
    }
    if (mode == 0) {
        if (n >= 5) {
            char page[32];
            DwgKitCopyText(page, sizeof page, DwgKitCodePageNameOf(h.DWGCODEPAGE));
            if (n >= 6)
                DwgKitStrUpper(page);
            w.Text("$DWGCODEPAGE", page, 3);
        }
        w.Point3("$INSBASE", h.INSBASE, n >= 3);
    }
    w.Point3("$EXTMIN", h.EXTMIN, n >= 4);
    w.Point3("$EXTMAX", h.EXTMAX, n >= 4);
    if (mode == 1 || mode == 2)
        return w.ok && DwgKitDxfWriteString(out, 0, "ENDSEC");
    w.Point2("$LIMMIN", h.LIMMIN);
    w.Point2("$LIMMAX", h.LIMMAX);
    if (n <= 3) {
        w.Point2("$VIEWCTR", {h.VIEWCTR.x, h.VIEWCTR.y});
        w.Real("$VIEWSIZE", h.VIEWSIZE);
        w.Int("$SNAPMODE", h.SNAPMODE);
        w.Point2("$SNAPUNIT", h.SNAPUNIT);
        w.Point2("$SNAPBASE", h.SNAPBASE);
        w.Angle("$SNAPANG", h.SNAPANG);
        w.Int("$SNAPSTYLE", h.SNAPSTYLE);
        w.Int("$SNAPISOPAIR", h.SNAPISOPAIR);
        w.Int("$GRIDMODE", h.GRIDMODE);
        w.Point2("$GRIDUNIT", h.GRIDUNIT);
    }
    w.Int("$ORTHOMODE", h.ORTHOMODE);
    w.Int("$REGENMODE", h.REGENMODE);
    w.Int("$FILLMODE", h.FILLMODE);
    w.Int("$QTEXTMODE", h.QTEXTMODE);
    if (n >= 3)
        w.Int("$MIRRTEXT", h.MIRRTEXT);
    w.Int("$DRAGMODE", h.DRAGMODE);
    w.Real("$LTSCALE", h.LTSCALE);
    w.Int("$OSMODE", h.OSMODE);
    w.Int("$ATTMODE", h.ATTMODE);
    w.Real("$TEXTSIZE", h.TEXTSIZE);
    w.Real("$TRACEWID", h.TRACEWID);
    w.Text("$TEXTSTYLE", names.textStyle.c_str(), 7);
    w.Text("$CLAYER", names.layer.c_str(), 8);
    w.Text("$CELTYPE", names.linetype.c_str(), 6);
    w.Int("$CECOLOR", h.CECOLOR, 62);
    if (n >= 5) {
        w.Real("$CELTSCALE", h.CELTSCALE);
        w.Int("$DELOBJ", h.DELOBJ);
        w.Int("$DISPSILH", h.DISPSILH);
    }
    w.Real("$DIMSCALE", h.DIMSCALE);
    w.Real("$DIMASZ", h.DIMASZ);
    w.Real("$DIMEXO", h.DIMEXO);
    w.Real("$DIMDLI", h.DIMDLI);
    w.Real("$DIMRND", h.DIMRND);
    w.Real("$DIMDLE", h.DIMDLE);
    w.Real("$DIMEXE", h.DIMEXE);
    w.Real("$DIMTP", h.DIMTP);
    w.Real("$DIMTM", h.DIMTM);
    w.Real("$DIMTXT", h.DIMTXT);
    w.Real("$DIMCEN", h.DIMCEN);
    w.Real("$DIMTSZ", h.DIMTSZ);
    w.Int("$DIMTOL", h.DIMTOL);
    w.Int("$DIMLIM", h.DIMLIM);
    w.Int("$DIMTIH", h.DIMTIH);
    w.Int("$DIMTOH", h.DIMTOH);
    w.Int("$DIMSE1", h.DIMSE1);
    w.Int("$DIMSE2", h.DIMSE2);
    w.Int("$DIMTAD", h.DIMTAD);
    w.Int("$DIMZIN", h.DIMZIN);
    w.Text("$DIMBLK", h.DIMBLK, 1);
    if (n >= 1) {
        w.Int("$DIMASO", h.DIMASO);
        w.Int("$DIMSHO", h.DIMSHO);
        w.Text("$DIMPOST", h.DIMPOST, 1);
        w.Text("$DIMAPOST", h.DIMAPOST, 1);
        w.Int("$DIMALT", h.DIMALT);
        w.Int("$DIMALTD", h.DIMALTD);
        w.Real("$DIMALTF", h.DIMALTF);
        w.Real("$DIMLFAC", h.DIMLFAC);
    }
    if (n >= 3) {
        w.Int("$DIMTOFL", h.DIMTOFL);
        w.Real("$DIMTVP", h.DIMTVP);
        w.Int("$DIMTIX", h.DIMTIX);
        w.Int("$DIMSOXD", h.DIMSOXD);
        w.Int("$DIMSAH", h.DIMSAH);
        w.Text("$DIMBLK1", h.DIMBLK1, 1);
        w.Text("$DIMBLK2", h.DIMBLK2, 1);
    }
    if (n >= 4) {
        w.Text("$DIMSTYLE", names.dimStyle.c_str(), 2);
        w.Int("$DIMCLRD", h.DIMCLRD);
        w.Int("$DIMCLRE", h.DIMCLRE);
        w.Int("$DIMCLRT", h.DIMCLRT);
        w.Real("$DIMTFAC", h.DIMTFAC);
        w.Real("$DIMGAP", h.DIMGAP);
    }
    if (n >= 5) {
        w.Int("$DIMJUST", h.DIMJUST);
        w.Int("$DIMSD1", h.DIMSD1);
        w.Int("$DIMSD2", h.DIMSD2);
        w.Int("$DIMTOLJ", h.DIMTOLJ);
        w.Int("$DIMTZIN", h.DIMTZIN);
        w.Int("$DIMALTZ", h.DIMALTZ);
        w.Int("$DIMALTTZ", h.DIMALTTZ);
        w.Int("$DIMFIT", h.DIMFIT);
        w.Int("$DIMUPT", h.DIMUPT);
        w.Int("$DIMUNIT", h.DIMUNIT);
        w.Int("$DIMDEC", h.DIMDEC);
        w.Int("$DIMTDEC", h.DIMTDEC);
        w.Int("$DIMALTU", h.DIMALTU);
        w.Int("$DIMALTTD", h.DIMALTTD);
        w.Text("$DIMTXSTY", names.dimTextStyle.c_str(), 7);
        w.Int("$DIMAUNIT", h.DIMAUNIT);
    }
    w.Int("$LUNITS", h.LUNITS);
    w.Int("$LUPREC", h.LUPREC);
    if (n <= 4) {
        w.Int("$AXISMODE", h.AXISMODE);
        w.Point2("$AXISUNIT", h.AXISUNIT);
    }
    w.Real("$SKETCHINC", h.SKETCHINC);
    w.Real("$FILLETRAD", h.FILLETRAD);
    w.Int("$AUNITS", h.AUNITS);
    w.Int("$AUPREC", h.AUPREC);
    w.Text("$MENU", h.MENU, 1);
    w.Real("$ELEVATION", h.ELEVATION);
    if (n >= 4)
        w.Real("$PELEVATION", h.PELEVATION);
    w.Real("$THICKNESS", h.THICKNESS);
    if (n <= 2)
        w.Point3("$VIEWDIR", h.VIEWDIR);
    w.Int("$LIMCHECK", h.LIMCHECK);
    w.Int("$BLIPMODE", h.BLIPMODE);
    w.Real("$CHAMFERA", h.CHAMFERA);
    w.Real("$CHAMFERB", h.CHAMFERB);
    if (n >= 5) {
        w.Real("$CHAMFERC", h.CHAMFERC);
        w.Real("$CHAMFERD", h.CHAMFERD);
    }
    if (n <= 2)
        w.Int("$FASTZOOM", h.FASTZOOM);
    w.Int("$SKPOLY", h.SKPOLY);
    w.Date("$TDCREATE", h.TDCREATE, 9);
    w.Date("$TDUPDATE", h.TDUPDATE, 9);
    w.Date("$TDINDWG", h.TDINDWG, 10);
    w.Date("$TDUSRTIMER", h.TDUSRTIMER, 10);
    w.Int("$USRTIMER", h.USRTIMER);
    w.Angle("$ANGBASE", h.ANGBASE);
    w.Int("$ANGDIR", h.ANGDIR);
    w.Int("$PDMODE", h.PDMODE);
    w.Real("$PDSIZE", h.PDSIZE);
    w.Real("$PLINEWID", h.PLINEWID);
    w.Int("$COORDS", h.COORDS);
    if (n >= 2)
        w.Int("$SPLFRAME", h.SPLFRAME);
    if (n >= 3)
        w.Int("$SPLINETYPE", h.SPLINETYPE);
    w.Int("$SPLINESEGS", static_cast<int16_t>(h.SPLINESEGS & 0xFF));
    w.Int("$ATTDIA", h.ATTDIA);
    w.Int("$ATTREQ", h.ATTREQ);
    if (n >= 3) {
        w.Int("$HANDLING", h.HANDLING);
        out->out->handlesEnabled = h.HANDLING != 0;
        out->out->nextHandle = h.HANDSEED;
        if (w.Name("$HANDSEED"))
            w.ok = DwgKitDxfWriteHandle(out, 5, h.HANDSEED);
        w.Int("$SURFTAB1", h.SURFTAB1);
        w.Int("$SURFTAB2", h.SURFTAB2);
        w.Int("$SURFTYPE", h.SURFTYPE);
        w.Int("$SURFU", h.SURFU);
        w.Int("$SURFV", h.SURFV);
        if (n == 3)
            w.Int("$FLATLAND", h.FLATLAND);
        w.Text("$UCSNAME", names.ucs.c_str(), 2);
        w.Direction("$UCSORG", h.UCSORG);
        w.Direction("$UCSXDIR", h.UCSXDIR);
        w.Direction("$UCSYDIR", h.UCSYDIR);
        if (n >= 4) {
            w.Text("$PUCSNAME", names.paperUcs.c_str(), 2);
            w.Direction("$PUCSORG", h.PUCSORG);
            w.Direction("$PUCSXDIR", h.PUCSXDIR);
            w.Direction("$PUCSYDIR", h.PUCSYDIR);
        }
    }
    char name[32];
    for (int i = 0; i < 5; ++i) {
        std::snprintf(name, sizeof name, "$USERI%d", i + 1);
        w.Int(name, h.USERI[i]);
    }
    for (int i = 0; i < 5; ++i) {
        std::snprintf(name, sizeof name, "$USERR%d", i + 1);
        w.Real(name, h.USERR[i]);
    }
    if (n >= 3)
        w.Int("$WORLDVIEW", h.WORLDVIEW);
    if (n <= 3)
        return w.ok && DwgKitDxfWriteString(out, 0, "ENDSEC");
    w.Int("$SHADEDGE", h.SHADEDGE);
    w.Int("$SHADEDIF", h.SHADEDIF);
    w.Int("$TILEMODE", h.TILEMODE);
    w.Int("$MAXACTVP", h.MAXACTVP);
    w.Point3("$PINSBASE", h.PINSBASE);
    w.Int("$PLIMCHECK", h.PLIMCHECK);
    w.Point3("$PEXTMIN", h.PEXTMIN);
    w.Point3("$PEXTMAX", h.PEXTMAX);
    w.Point2("$PLIMMIN", h.PLIMMIN);
    w.Point2("$PLIMMAX", h.PLIMMAX);
    w.Int("$UNITMODE", h.UNITMODE);
    w.Int("$VISRETAIN", h.VISRETAIN);
    if (n == 4 && !r12Extras)
        return w.ok && DwgKitDxfWriteString(out, 0, "ENDSEC");
    w.Int("$PLINEGEN", h.PLINEGEN);
    w.Int("$PSLTSCALE", h.PSLTSCALE);
    w.Int("$TREEDEPTH", h.TREEDEPTH);
    if (n == 4) {
        w.Text("$DWGCODEPAGE", DwgKitCodePageNameOf(h.DWGCODEPAGE), 3);
    } else {
        w.Int("$PICKSTYLE", h.PICKSTYLE);
        w.Text("$CMLSTYLE", names.mlineStyle.c_str(), 2);
        w.Int("$CMLJUST", h.CMLJUST);
        w.Real("$CMLSCALE", h.CMLSCALE);
        if (n >= 6) {
            w.Int("$PROXYGRAPHICS", h.PROXYGRAPHICS);
            w.Int("$MEASUREMENT", h.MEASUREMENT);
        } else {
            w.Int("$SAVEIMAGES", h.PROXYGRAPHICS);
        }
    }
    return w.ok && DwgKitDxfWriteString(out, 0, "ENDSEC");
}
