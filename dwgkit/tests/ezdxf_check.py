"""Outside check of the toolkit's DXF files with ezdxf.

  ezdxf_check.py read FILE [flat]  strict read and audit; prints the model-space entities, one a
                                   line (flat: z left out, for files before AC1006)
  ezdxf_check.py layers FILE        strict read and audit; prints "LAYER <name>" for each layer
  ezdxf_check.py write VER FMT OUT   writes a sample drawing (VER R12 or R2000, FMT asc or bin)
  ezdxf_check.py handles START OUT  writes a drawing whose own records take handles from hex START on (0:
                                   as they come) and refer to each other in every way a handle can; an
                                   R2000 file labelled AC1014, which R14 readers take whole
  ezdxf_check.py readall FILE...   strict read and audit of each file; prints "FAIL <file> <reason>" for each
                                   one that fails
  ezdxf_check.py fixes FILE         strict read and audit; prints "FIX <message>" for each thing the audit
                                   had to mend
  ezdxf_check.py serve              the calls above, one a line on standard input (see serve)
Exit code 0 on success; 1 when reading fails or the audit reports errors.
"""
import math
import shlex
import sys
import traceback

import ezdxf


FLAT = False


def caret(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "^" and i + 1 < len(text):
            nxt = text[i + 1]
            out.append("^" if nxt == " " else chr(ord(nxt) - 64))
            i += 2
            continue
        out.append(text[i])
        i += 1
    return "".join(out)


def num(v):
    v = round(float(v), 4)
    return "0" if v == 0 else ("%g" % v)


def pt(p, dims=3):
    p = tuple(p) + (0.0,) * (3 - len(tuple(p)))
    if FLAT:
        p = (p[0], p[1], 0.0)
    return "(" + ",".join(num(c) for c in p[:dims]) + ")"


def describe(e):
    t = e.dxftype()
    layer = e.dxf.layer.upper()
    if t == "LINE":
        return f"{layer} LINE {pt(e.dxf.start)}{pt(e.dxf.end)}"
    if t == "CIRCLE":
        return f"{layer} CIRCLE {pt(e.dxf.center)}{num(e.dxf.radius)}"
    if t == "ARC":
        return f"{layer} ARC {pt(e.dxf.center)}{num(e.dxf.radius)} {num(e.dxf.start_angle % 360)} {num(e.dxf.end_angle % 360)}"
    if t == "POINT":
        return f"{layer} POINT {pt(e.dxf.location)}"
    if t == "TEXT":
        return f"{layer} TEXT {caret(e.dxf.text)} {pt(e.dxf.insert)}{num(e.dxf.height)}"
    if t in ("SOLID", "TRACE", "3DFACE"):
        return f"{layer} {t} " + "".join(pt(e.dxf.get(f"vtx{i}")) for i in range(4))
    if t == "LWPOLYLINE":
        pts = "".join(pt((x, y, e.dxf.elevation)) + "b" + num(b) for x, y, s, w, b in e.get_points())
        return f"{layer} PLINE {'closed ' if e.closed else ''}{pts}"
    if t == "POLYLINE":
        if e.is_3d_polyline:
            pts = "".join(pt(v.dxf.location) + "b0" for v in e.vertices)
            return f"{layer} PLINE3D {'closed ' if e.is_closed else ''}{pts}"
        z = e.dxf.elevation[2] if hasattr(e.dxf.elevation, "__len__") else e.dxf.elevation
        pts = "".join(pt((v.dxf.location[0], v.dxf.location[1], z)) + "b" + num(v.dxf.bulge) for v in e.vertices)
        return f"{layer} PLINE {'closed ' if e.is_closed else ''}{pts}"
    if t == "IMAGE":
        return f"{layer} IMAGE {pt(e.dxf.insert)} {e.image_def.dxf.filename}"
    if t == "MLINE":
        return f"{layer} MLINE {len(e.vertices)} {pt(e.dxf.start_location)}"
    if t == "LEADER":
        return f"{layer} LEADER " + "".join(pt(v) for v in e.vertices)
    if t == "HATCH":
        return f"{layer} HATCH {e.dxf.pattern_name} {len(e.paths)} {e.dxf.solid_fill}"
    if t == "DIMENSION":
        return f"{layer} DIMENSION {pt(e.dxf.defpoint)}"
    if t == "INSERT":
        return f"{layer} INSERT {e.dxf.name.upper()} {pt(e.dxf.insert)}"
    return f"{layer} {t}"


def read(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    if auditor.has_errors:
        for err in auditor.errors:
            print("AUDIT", err, file=sys.stderr)
        return 1
    for e in doc.modelspace():
        print(describe(e))
    return 0


def layers(path):
    doc = ezdxf.readfile(path)
    if doc.audit().has_errors:
        return 1
    for layer in doc.layers:
        print("LAYER " + layer.dxf.name)
    return 0


def write(version, fmt, out):
    doc = ezdxf.new(version)
    doc.layers.add("TRACK", color=1)
    doc.layers.add("SCENERY", color=3)
    blk = doc.blocks.new("SIGNAL")
    blk.add_circle((0, 0), 0.25, dxfattribs={"layer": "SCENERY"})
    msp = doc.modelspace()
    first = msp.add_line((0, 0, 0), (10, 5, 0), dxfattribs={"layer": "TRACK"})
    if version != "R12":
        doc.groups.new("SIDING").extend([first])
    msp.add_line((1, 2, 3), (4, 5, 6), dxfattribs={"layer": "TRACK"})
    msp.add_arc((5, 5), 2.5, 45, 270, dxfattribs={"layer": "TRACK"})
    msp.add_circle((-3, 4), 1.125, dxfattribs={"layer": "SCENERY"})
    msp.add_point((7, 8), dxfattribs={"layer": "SCENERY"})
    msp.add_text("Station", dxfattribs={"layer": "SCENERY", "height": 0.5, "insert": (1, 1)})
    msp.add_solid([(0, 0), (1, 0), (0, 1), (1, 1)], dxfattribs={"layer": "SCENERY"})
    msp.add_3dface([(0, 0, 1), (2, 0, 1), (2, 2, 2), (0, 2, 2)], dxfattribs={"layer": "SCENERY"})
    msp.add_polyline3d([(0, 0, 0), (1, 1, 1), (2, 0, 2)], dxfattribs={"layer": "SCENERY"})
    if version == "R12":
        msp.add_polyline2d([(0, 0), (4, 0), (4, 4)], dxfattribs={"layer": "SCENERY"})
    else:
        msp.add_lwpolyline([(0, 0, 0, 0, 0), (4, 0, 0, 0, 0.5), (4, 4)], close=True, dxfattribs={"layer": "SCENERY"})
    msp.add_blockref("SIGNAL", (12, 3), dxfattribs={"layer": "SCENERY"})
    if version != "R12":
        solid = msp.add_hatch(color=2, dxfattribs={"layer": "SCENERY"})
        solid.paths.add_polyline_path([(0, 0), (5, 0), (5, 5, 0.5), (0, 5)], is_closed=True)
        pattern = msp.add_hatch(dxfattribs={"layer": "SCENERY"})
        pattern.set_pattern_fill("ANSI31", scale=0.5)
        edges = pattern.paths.add_edge_path()
        edges.add_line((10, 0), (20, 0))
        edges.add_arc((20, 5), 5, -90, 90)
        edges.add_ellipse((15, 10), (5, 0), 0.5, 0, 180)
        edges.add_line((10, 10), (10, 0))
        msp.add_leader([(0, 0), (2, 2), (4, 2)], dxfattribs={"layer": "TRACK"})
        msp.add_mline([(0, 20), (10, 20), (10, 30)], dxfattribs={"layer": "TRACK"})
    dim = msp.add_linear_dim(base=(3, 2), p1=(0, 0), p2=(3, 0), dxfattribs={"layer": "TRACK"})
    dim.render()
    doc.saveas(out, fmt=fmt)
    return 0


def write_handles(start, out):
    """The default records keep their handles; what the drawing adds is numbered from start on, as a
    writer that jumped its handle seed numbers it."""
    # The same content gives the same file: ezdxf's own record of the drawing leaves out the time.
    ezdxf.options.write_fixed_meta_data_for_testing = True
    doc = ezdxf.new("R2000")
    if start != "0":
        doc.entitydb.handles.reset(start)
    doc.appids.new("QVX_LINK")
    doc.linetypes.new("RAILDASH", dxfattribs={"description": "Rail dash __ __", "pattern": [0.75, 0.5, -0.25]})
    doc.layers.add("TRACK", color=1, linetype="RAILDASH")
    doc.layers.add("SCENERY", color=3)
    doc.styles.new("LABELS", dxfattribs={"font": "txt"})
    blk = doc.blocks.new("SIGNAL")
    blk.add_circle((0, 0), 0.25, dxfattribs={"layer": "SCENERY"})
    blk.add_attdef("NAME", (0, 0.5), dxfattribs={"height": 0.2, "style": "LABELS"})
    msp = doc.modelspace()
    first = msp.add_line((0, 0, 0), (10, 5, 0), dxfattribs={"layer": "TRACK"})
    circle = msp.add_circle((-3, 4), 1.125, dxfattribs={"layer": "SCENERY"})
    first.set_xdata("QVX_LINK", [(1000, "next"), (1005, circle.dxf.handle)])
    doc.groups.new("SIDING").extend([first, circle])
    record = circle.new_extension_dict().add_xrecord("QVX_DATA")
    record.reset([(1, "joined"), (330, first.dxf.handle), (340, circle.dxf.handle), (70, 3)])
    msp.add_text("Station", dxfattribs={"layer": "SCENERY", "height": 0.5, "insert": (1, 1), "style": "LABELS"})
    msp.add_polyline2d([(0, 0), (4, 0), (4, 4)], dxfattribs={"layer": "SCENERY"})
    msp.add_lwpolyline([(0, 0, 0, 0, 0), (4, 0, 0, 0, 0.5), (4, 4)], close=True, dxfattribs={"layer": "SCENERY"})
    msp.add_blockref("SIGNAL", (12, 3), dxfattribs={"layer": "SCENERY"}).add_auto_attribs({"NAME": "Home"})
    msp.add_mtext("Goods yard", dxfattribs={"layer": "TRACK", "style": "LABELS"})
    msp.add_linear_dim(base=(3, 2), p1=(0, 0), p2=(3, 0), dxfattribs={"layer": "TRACK"}).render()
    doc.saveas(out)
    ezdxf.options.write_fixed_meta_data_for_testing = False
    with open(out, encoding="cp1252") as f:
        text = f.read()
    with open(out, "w", encoding="cp1252") as f:
        f.write(text.replace("AC1015", "AC1014", 1))
    return 0


def fixes(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    for fix in auditor.fixes:
        print("FIX", fix.message)
    return 1 if auditor.has_errors else 0


def read_all(paths):
    failed = 0
    for path in paths:
        try:
            doc = ezdxf.readfile(path)
            auditor = doc.audit()
            if auditor.has_errors:
                raise ValueError("; ".join(str(e) for e in auditor.errors))
        except Exception as err:  # every reader failure counts, whatever its kind
            print("FAIL", path, type(err).__name__, str(err).replace("\n", " ")[:300])
            failed += 1
    return 1 if failed else 0


def run(args):
    global FLAT
    FLAT = False
    if args[0] == "readall":
        return read_all(args[1:])
    if args[0] == "fixes":
        return fixes(args[1])
    if args[0] == "layers":
        return layers(args[1])
    if args[0] == "handles":
        return write_handles(args[1], args[2])
    if args[0] == "read":
        FLAT = len(args) > 2 and args[2] == "flat"
        return read(args[1])
    return write(args[1], args[2], args[3])


def serve():
    """One request a line on standard input, its words the arguments of one call; after each
    call's output a line "\x1eEXIT <code>". Loading ezdxf takes about a second: the tests load it
    once."""
    for request in sys.stdin:
        args = shlex.split(request)
        if not args:
            continue
        try:
            code = run(args)
        except Exception:  # a call that fails is reported as a failed call, the server goes on
            traceback.print_exc()
            code = 1
        sys.stderr.flush()
        print("\x1eEXIT %d" % code, flush=True)


if __name__ == "__main__":
    if sys.argv[1] == "serve":
        serve()
        sys.exit(0)
    sys.exit(run(sys.argv[1:]))
