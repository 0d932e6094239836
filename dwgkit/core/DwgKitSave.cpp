/*
 * Saves a drawing as DWG or DXF and supplies the output services that the format writers share. A
 * save checks its arguments, opens an output through the host, copies the header, runs one of four
 * writers chosen by form and version, then finishes and frees the output. Written bytes gather in
 * a buffer and reach the host in blocks; a write that fails for good marks the output state as
 * failed, and later writes then return 0. Further helpers recast LWPOLYLINE data as POLYLINE and
 * vertex records and decide which entities a target version can hold.
 */
#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/core/DwgKitHandleRenumbering.h"
#include "dwgkit/core/DwgKitOutput.h"
#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dwg/DwgR12Writer.h"
#include "dwgkit/dwg/DwgR13Writer.h"
#include "dwgkit/dxf/DxfWriter.h"

#include <cstdlib>
#include <new>
#include <cstdio>
#include <cstring>

namespace {

// 65536 bytes. A single piece larger than this bypasses the buffer.
constexpr size_t kOutputBufferSize = 1 << 16;

} // namespace

int DwgKitWriteBytes(DwgKitDrawing* out, const void* data, size_t count)
{
    if (count == 0)
        return 1;
    DwgKitOutputState& o = *out->out;
    if (!o.file || o.failed)
        return 0;
    // The write moves the file, so the cached position is dropped and DwgKitOutputPosition asks
    // the host again.
    o.filePosition = -1;
    // A handler that keeps asking for a retry gets a bounded number of them.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (DwgKitHostWrite(data, count, 1, o.file) == 1)
            return 1;
        DwgKitSetError(27);
        // The answer steers the loop: -1 or 2 gives up, 0 abandons the output at once, and any
        // other value tries the write again.
        int answer = DwgKitCallFatal(3);
        if (answer == -1 || answer == 2)
            break;
        if (answer == 0) {
            DwgKitHostFinishOutput(o.file, o.hostToken, 0);
            // With file and token cleared, DwgKitFinishOutput does not hand the same output to the
            // host a second time.
            o.file = nullptr;
            o.hostToken = nullptr;
            DwgKitCallFatal(4);
            break;
        }
    }
    DwgKitSetError(27);
    o.failed = true;
    return 0;
}

// Keeps the bytes in order: what is buffered goes out before anything that does not fit. With
// 65000 bytes held, 1000 more would make 66000, so the buffer is flushed and the new bytes start
// at 0. A piece of 70000 bytes is written directly after the flush.
int DwgKitWriteBuffered(DwgKitDrawing* out, const void* data, size_t count)
{
    DwgKitOutputState& o = *out->out;
    if (o.failed)
        return 0;
    if (o.used + count > o.buffer.size()) {
        if (!DwgKitFlushOutput(out))
            return 0;
        if (count > o.buffer.size())
            return DwgKitWriteBytes(out, data, count);
    }
    if (count)
        std::memcpy(o.buffer.data() + o.used, data, count);
    o.used += count;
    return 1;
}

// Gives the position as if the buffer were already written: with the file at 65536 and 100 bytes
// held, the result is 65636. A negative cached position means unknown and is fetched from the host
// first.
long DwgKitOutputPosition(DwgKitDrawing* out)
{
    DwgKitOutputState& o = *out->out;
    if (o.filePosition < 0)
        o.filePosition = DwgKitHostTellOut(o.file);
    return o.filePosition + static_cast<long>(o.used);
}

int DwgKitFlushOutput(DwgKitDrawing* out)
{
    DwgKitOutputState& o = *out->out;
    if (o.used == 0)
        return o.failed ? 0 : 1;
    int ok = DwgKitWriteBytes(out, o.buffer.data(), o.used);
    // The buffer is emptied even when the write failed, so the same bytes are not sent again; the
    // caller learns of the loss from the result.
    o.used = 0;
    return ok;
}

// The caller owns the result and ends it with DwgKitFinishOutput, then DwgKitFreeOutput. If the
// host cannot open the file the result is null.
DwgKitDrawing* DwgKitCreateOutput(const char* path, int versionIndex, int form)
{
    DwgKitSetError(1);
    auto* out = new DwgKitDrawing();
    out->header = std::make_unique<DwgKitHeaderRecord>();
    out->out = std::make_unique<DwgKitOutputState>();
    DwgKitOutputState& o = *out->out;
    o.path = path;
    o.form = form;
    o.version = versionIndex;
    DwgKitSetError(3);
    // The host writes beside the target and moves the file over it when the save succeeds.
    o.file = DwgKitHostCreateOutput(path, &o.hostToken);
    if (!o.file) {
        delete out;
        return nullptr;
    }
    o.buffer.resize(kOutputBufferSize);
    out->dxf = form != kDwgKitDwg;
    out->fileKind = form;
    out->outputVersion = versionIndex;
    out->version = versionIndex;
    // From version index 4 on, BYLAYER and BYBLOCK are 32767 and 32766; earlier versions use 256
    // and 255.
    o.bylayerCode = versionIndex >= 4 ? 0x7FFF : 256;
    o.byblockCode = versionIndex >= 4 ? 0x7FFE : 255;
    DwgKitSetError(0);
    return out;
}

void DwgKitSetOutputVersion(DwgKitDrawing* out, int versionIndex, DwgKitHeaderRecord* header)
{
    out->outputVersion = versionIndex;
    out->version = versionIndex;
    // R14 files carry "AC1014"; "AC1013" marks the beta format that readers refuse.
    if (versionIndex >= 0 && versionIndex <= 6)
        DwgKitSetText(header->ACADVER, DwgKitVersionTag(versionIndex));
}

// Flushes only when the save succeeded so far; otherwise the buffered bytes are dropped and the
// host is told of the failure. A failed flush turns success into failure before the host is
// called, so an incomplete file is not reported as good.
int DwgKitFinishOutput(DwgKitDrawing* out, bool success)
{
    DwgKitOutputState& o = *out->out;
    if (success)
        success = DwgKitFlushOutput(out) != 0;
    if (o.file || o.hostToken) {
        const int finished = DwgKitHostFinishOutput(o.file, o.hostToken, success ? 1 : 0);
        o.file = nullptr;
        o.hostToken = nullptr;
        if (success && finished != 0) {
            DwgKitSetError(finished == -2 ? 3 : 149);
            success = false;
        }
    } else if (success) {
        DwgKitSetError(149);
        success = false;
    }
    return success ? 1 : 0;
}

void DwgKitFreeOutput(DwgKitDrawing* out) { delete out; }

void DwgKitHandleAddLong(const DwgKitHandle& h, uint32_t n, DwgKitHandle* result)
{
    *result = DwgKitHandle::FromValue(h.Value() + n);
}

// Sets aside a run of handles for the vertices of the LWPOLYLINEs, plus one per polyline. With
// polylines of 3 and 4 vertices the sum is 9: from handle 0x100, lwCounter starts at 0x101 and the
// caller's handle moves on to 0x10B. Without an LWPOLYLINE type in the source, both stay as they
// were.
void DwgKitReserveLwPolylineHandles(DwgKitDrawing* source, DwgKitDrawing* out, DwgKitHandle* handle)
{
    int16_t lwCode = DwgKitLwPolylineTypeCode(source);
    if (lwCode == 0)
        return;
    uint64_t sum = 0;
    DwgKitEntityRecord common;
    DwgKitEntityData data;
    for (DwgKitListNode* b = source->blockHeaders->first; b; b = b->next) {
        DwgKitRecordList* list = DwgKitNodeRecord<DwgKitBlockHeaderRecord>(b).entities;
        for (DwgKitListNode* n = list ? list->first : nullptr; n; n = n->next) {
            const auto* node = static_cast<const DwgKitEntityNode*>(n);
            int16_t type;
            // The type is read from the node's first two bytes, so only LWPOLYLINEs are unpacked.
            std::memcpy(&type, node->Bytes(), 2);
            if (type != lwCode || !DwgKitUnpackEntity(n, &common, &data))
                continue;
            sum += static_cast<uint64_t>(data.lwpolyline.vertexCount) + 1;
        }
    }
    // Must come before the next call, which advances the handle in place.
    DwgKitHandleAddLong(*handle, 1, &out->out->lwCounter);
    DwgKitHandleAddLong(*handle, static_cast<uint32_t>(sum + 2), handle);
}

// The copy keeps the handle and shares the xdata and reactor blobs with the source record.
// polyData and lwData must be different records, since the first is cleared before the second is
// read.
void DwgKitLwPolylineHeader(const DwgKitEntityRecord& lw, const DwgKitEntityData& lwData,
                            DwgKitEntityRecord* polyCommon, DwgKitEntityData* polyData)
{
    *polyCommon = lw;
    polyCommon->type = kDwgKitPolyline;
    polyData->Clear();
    const DwgKitLwPolylineData& l = lwData.lwpolyline;
    DwgKitPolylineData& p = polyData->polyline;
    p.elevation = (l.flags & kDwgKitLwElevation) ? l.elevation : 0;
    if (l.flags & kDwgKitLwConstantWidth)
        p.startWidth = p.endWidth = l.constantWidth;
    // Closed becomes bit 1 and linetype generation bit 0x80: flags 0x300 give 0x81.
    p.flags = static_cast<int16_t>(((l.flags & kDwgKitLwClosed) ? 1 : 0) | ((l.flags & kDwgKitLwPlinegen) ? 0x80 : 0));
}

// Reads one vertex and leaves the cursor at the next, so calls must follow the stored order:
// point, bulge, then widths, the last two only when their flags are set. Returns 0 when a read
// fails.
int DwgKitReadLwPolylineVertex(DwgKitBlobCursor* c, DwgKitEntityData* vertexData, const DwgKitEntityData& lwData,
                               double defaultStart, double defaultEnd)
{
    vertexData->Clear();
    DwgKitVertexData& v = vertexData->vertex;
    const DwgKitLwPolylineData& l = lwData.lwpolyline;
    DwgKitPoint2 p;
    if (!DwgKitBlobReadPoint2(c, &p))
        return 0;
    v.location = {p.x, p.y, 0};
    if ((l.flags & kDwgKitLwBulges) && !DwgKitBlobReadDouble(c, &v.bulge))
        return 0;
    if (l.flags & kDwgKitLwWidths) {
        double s = 0, e = 0;
        if (!DwgKitBlobReadDouble(c, &s) || !DwgKitBlobReadDouble(c, &e))
            return 0;
        // The widths have been read even if a constant width overrides them, which keeps the
        // cursor in step. Only a width that differs from its default is stored and marked as
        // given: with defaults 0 and 0, widths 0.5 and 0 set just the start.
        if (!(l.flags & kDwgKitLwConstantWidth)) {
            if (s != defaultStart) {
                v.startWidth = s;
                v.startGiven = 1;
            }
            if (e != defaultEnd) {
                v.endWidth = e;
                v.endGiven = 1;
            }
        }
    }
    return 1;
}

// Returns 0 for an entity to leave out of version index v. Index 6 takes everything but shapes
// numbered -1, and index 5 also refuses images and hatches.
int DwgKitEntityFitsVersion(const DwgKitEntityRecord* common, const DwgKitEntityData* data,
                            const DwgKitDrawing* source, int v)
{
    int type = common->type;
    if (type == kDwgKitShape && data->shape.shapeNumber == -1)
        return 0;
    int16_t lw = DwgKitLwPolylineTypeCode(source);
    if (v >= 6)
        return 1;
    if (v == 5) {
        if (type == kDwgKitProxyEntity) {
            // Images kept as proxy data exist from R14 on, like modelled ones.
            const DwgKitClassRecord* cls = DwgKitFindClassByNumber(source, data->proxy.classNumber);
            return !(cls && std::strcmp(cls->dxfName, "IMAGE") == 0);
        }
        return !(type == DwgKitImageTypeCode(source) && type != 0) && !(type == DwgKitHatchTypeCode(source) && type != 0);
    }
    // LWPOLYLINE passes for older versions because it can be recast as a POLYLINE; this has to
    // precede the cut-off for class-based types below.
    if (type == lw && lw != 0)
        return 1;
    switch (type) {
    case kDwgKitEllipse:
    case kDwgKitSpline:
    case kDwgKitRegion:
    case kDwgKit3dSolid:
    case kDwgKitRay:
    case kDwgKitXline:
    case kDwgKitMtext:
    case kDwgKitLeader:
    case kDwgKitTolerance:
    case kDwgKitMline:
    case kDwgKitBody: return 0;
    default: break;
    }
    // Class-based entities exist from R13 on.
    if (type >= 498)
        return 0;
    if (type == kDwgKitViewport)
        return v == 4 ? 1 : 0;
    if (type >= 21 && type <= 23 && v == 0)
        return 0;
    return 1;
}

void DwgKitReportProgress(int percent)
{
    DwgKitContext* c = DwgKitCtx();
    if (c && c->saveProgressHook)
        c->saveProgressHook(percent > 100 ? 100 : percent);
}

namespace {

int SaveDrawing(DwgKitDrawing* d, const char* path, int form, int versionIndex, int negativeZero, int precision,
                int zAlways, int r12Extras);

} // namespace

int DwgKitSaveDrawing(DwgKitDrawing* d, const char* path, int form, int versionIndex, int negativeZero,
                      int precision, int zAlways, int r12Extras)
{
    // Exhausted memory fails the save with error 2; the temporary file is removed by the output's owner.
    try {
        return SaveDrawing(d, path, form, versionIndex, negativeZero, precision, zAlways, r12Extras);
    } catch (const std::bad_alloc&) {
        // Set after the unwinding has closed the output, so error 2 replaces any code left by that
        // clean-up.
        DwgKitSetError(2);
        DwgKitCallFatal(2);
        return 0;
    }
}

namespace {

int SaveDrawing(DwgKitDrawing* d, const char* path, int form, int versionIndex, int negativeZero, int precision,
                int zAlways, int r12Extras)
{
    DwgKitClearWarnings();
    DwgKitReportProgress(0);
    DwgKitSetError(57);
    if (!d || !path || !d->header) {
        DwgKitSetError(2);
        return 0;
    }
    if (versionIndex < 0 || versionIndex > 6 || form < 0 || form > 2) {
        DwgKitSetError(21);
        return 0;
    }
    DwgKitSetError(0);
    // DWG readers hold handles up to a limit: the file numbers those above it anew, the drawing keeps them.
    DwgKitHandleRenumbering renumbering;
    // Runs before the output is created, so a failure here leaves no file to clean up.
    if (form == kDwgKitDwg && !renumbering.Build(d)) {
        DwgKitSetError(kDwgKitErrorHandlesTooLarge);
        return 0;
    }
    DwgKitDrawing* out = DwgKitCreateOutput(path, versionIndex, form);
    if (!out)
        return 0;
    // An output left by an exception is closed and its temporary file removed.
    struct OutputGuard {
        DwgKitDrawing* out;
        ~OutputGuard()
        {
            if (out) {
                DwgKitFinishOutput(out, false);
                DwgKitFreeOutput(out);
            }
        }
    } guard{out};
    if (renumbering.Active()) {
        out->out->renumbering = renumbering;
        // Points at the output's own copy, not at the local object.
        out->out->bitWriter.renumbering = &out->out->renumbering;
    }
    *out->header = *d->header;
    // Follows the header copy, which would otherwise bring back the source's ACADVER.
    DwgKitSetOutputVersion(out, versionIndex, out->header.get());
    d->version = versionIndex;
    // With handles off, the seed is the context's start handle, or 1 without a context; otherwise
    // it is the drawing's next free handle.
    if (out->header->HANDLING == 0) {
        DwgKitContext* c = DwgKitCtx();
        out->header->HANDSEED = c ? c->newDrawingStartHandle : DwgKitHandle::FromValue(1);
    } else {
        out->header->HANDSEED = d->nextHandle;
    }
    int ok = 0;
    if (form == kDwgKitDwg && versionIndex >= kDwgKitAC1012)
        ok = DwgKitWriteDwgR13(d, out);
    else if (form == kDwgKitDwg)
        ok = DwgKitWriteDwgR12(d, out);
    else if (versionIndex < 5)
        ok = DwgKitWriteDxfR12(d, out, r12Extras, negativeZero, precision, zAlways);
    else
        ok = DwgKitWriteDxfR13(d, out, negativeZero, precision, zAlways);
    // Kept because finishing the output may change the last error; it is put back below if a
    // failed save would otherwise show none, with 27 as the last resort.
    int16_t error = DwgKitLastError();
    // Disarms the guard, as the output is finished and freed by hand from here on.
    guard.out = nullptr;
    if (!DwgKitFinishOutput(out, ok != 0))
        ok = 0;
    else if (ok)
        DwgKitSetError(0);
    if (!ok && error != 0 && DwgKitLastError() == 0)
        DwgKitSetError(static_cast<uint32_t>(error));
    if (!ok && DwgKitLastError() == 0)
        DwgKitSetError(27);
    DwgKitFreeOutput(out);
    DwgKitReportProgress(100);
    return ok;
}

} // namespace
