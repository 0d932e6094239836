// File > Import of 3D models (as a group of faces, or as a model object sharing its file),
// comma-separated points and contour lines, GPS track logs and CadRail drawings, and
// File > Export of terrain faces as STL.

#include "commands/DocCommands.h"

#include "codecs/StlOrientation.h"
#include "codecs/StlWriter.h"
#include "document/QvxDoc.h"
#include "formats/import/CadRailReader.h"
#include "formats/import/CsvImport.h"
#include "formats/import/GpsImport.h"
#include "foundation/HiResClock.h"
#include "foundation/Locks.h"
#include "foundation/LogFile.h"
#include "objects/MeshInterfaces.h"
#include "objects/WZGroup.h"
#include "objects/tools/WZToolSet.h"
#include "objects/tools/WZZoomTool.h"
#include "platform/core/MessageBox.h"
#include "scenery/model/ModelPath.h"
#include "scenery/model/WZObj.h"

#include <filesystem>
#include <memory>

#include <vector>

namespace {

// Chooses text output in OnExportStl; any other id writes the binary form.
constexpr int kExportStlText = 35323;
constexpr int kImportContourLines = 34473;
// An export slower than this tells how long it took, in the log and the status bar.
constexpr double kReportedExportMs = 1000.0;
constexpr int kExportMessageMs = -300000;
constexpr const char* kNoTrianglesWritten =
    "%s holds no triangles: the selected group has no terrain mesh, and only meshes are written to STL.";

// Marks an import or export as running for the time of a command.
class TransferMark {
public:
    // The destructor clears the flag on every way out of the command, early returns included. It
    // sets false and does not restore the former value, so marks must not be nested; the commands
    // keep to this by refusing to start while mModelTransfer is set.
    explicit TransferMark(bool& mark) : mMark(mark) { mMark = true; }
    ~TransferMark() { mMark = false; }
    // Not copyable, since the end of a copy would clear the flag while the transfer is still
    // running.
    TransferMark(const TransferMark&) = delete;
    TransferMark& operator=(const TransferMark&) = delete;

private:
    bool& mMark;
};

} // namespace

// Imports a 3D model as one group of faces. Besides the busy states that the other imports refuse,
// it also refuses while a group is open.
void DocCommands::OnImportModel(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (mModelTransfer || mDoc.IsEditInProgress() || info.OpenGroupCount() > 0 || info.mLoading ||
        mDoc.IsTransferBusy())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    FileChoice choice;
    choice.title = "Select file to import";
    choice.filter = "3DS files (*.3ds)|*.3ds|All files (*.*)|*.*||";
    CString path;
    if (!mHost->ChooseFile(mDoc, choice, path))
        return;
    // Set only once a file is chosen, so a cancelled dialog never marks a transfer as running.
    TransferMark mark(mModelTransfer);
    WZGroup* group = info.ImportModelAsGroup(path.GetString());
    if (group == nullptr)
        return;
    // The faces come in wound as the file's lower side; turned over they face the viewer.
    group->FlipFace();
    // The bounds are renewed after the faces are turned and before the views are told to draw the
    // group.
    group->RefreshPlanBounds();
    info.UpdateAllViews(1, group);
    mDoc.SetModifiedFlag(TRUE);
}

// Writes the triangles of one selected group to an STL file. It reads the group and leaves the
// document unmodified, so neither an undo step nor the modified flag is involved.
void DocCommands::OnExportStl(int id)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (mModelTransfer || mDoc.IsEditInProgress() || info.mLoading || mDoc.IsTransferBusy() ||
        info.mSelection.GetCount() != 1)
        return;
    auto* group = dynamic_cast<WZGroup*>(static_cast<WZObject*>(info.mSelection.GetHead()));
    if (group == nullptr)
        return;
    FileChoice choice;
    choice.save = true;
    choice.title = "Select output file";
    choice.filter = "STL files (*.stl)|*.stl||";
    choice.defaultExtension = "stl";
    // The group's name is proposed as the file name, cut to at most 2047 characters.
    choice.proposedName = group->GetNameRef().Left(2047);
    CString path;
    if (!mHost->ChooseFile(mDoc, choice, path))
        return;

    // Started after the dialog, so the user's time in it is not counted, but before the lock, so
    // waiting for the document is.
    WZStopwatch stopwatch;
    stopwatch.Start();
    CInScopeLock lock(&mDoc.DocumentMutex());
    TransferMark mark(mModelTransfer);
    std::vector<qvx::StlTriangle> triangles;
    group->CollectTriangles(triangles);
    // Works on the collected list, before writing, so the faces of the group keep their own
    // direction.
    qvx::OrientOutward(triangles);
    std::string error;
    const bool binary = id != kExportStlText;
    // The reason for a failure goes to the log; the user sees one general message whatever the
    // cause.
    if (!qvx::WriteStlFile(path.GetString(), group->GetNameRef().GetString(), triangles, binary, error)) {
        LogPrintf("%s\n", error.c_str());
        info.Services().MessageBox("Could not open file", MB_OK | MB_ICONERROR, 0);
        return;
    }
    // Only terrain meshes give triangles: a file without any is no success to keep quiet about.
    if (triangles.empty()) {
        // By now the file has been written, so this message is a notice about its content and not
        // a failed write.
        CString text;
        text.Format(kNoTrianglesWritten, path.GetString());
        info.Services().MessageBox(text, MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    // Up to and including 1000 ms the export ends silently; only a slower one is logged and shown.
    if (stopwatch.ElapsedMs() <= kReportedExportMs)
        return;
    CString text;
    text.Format("File %s created, %d triangles, %s seconds", path.GetString(), static_cast<int>(triangles.size()),
                stopwatch.FormatElapsed().c_str());
    LogPrintf("%s\n", text.GetString());
    info.Services().ShowStatusText(text, kExportMessageMs);
}

// Imports points or contour lines from comma-separated text. The command id chooses the reader,
// and both return a group, or null when there is nothing to keep; the document is then not marked
// as modified.
void DocCommands::OnImportCsv(int id)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (mModelTransfer || mDoc.IsEditInProgress() || info.mLoading || mDoc.IsTransferBusy())
        return;
    FileChoice choice;
    choice.title = "Select file to import";
    choice.filter = "CSV files (*.csv)|*.csv|All files (*.*)|*.*||";
    CString path;
    double scale = 1.0;
    // The scale is asked for only after a file has been chosen, and cancelling either question
    // ends the command before anything is read.
    if (!mHost->ChooseFile(mDoc, choice, path) || !mHost->AskImportScale(mDoc, scale))
        return;
    TransferMark mark(mModelTransfer);
    const bool contours = id == kImportContourLines;
    WZGroup* group = contours ? qvx::ReadCsvContourLines(path.GetString(), info, scale)
                              : qvx::ImportCsvPoints(info, path.GetString(), scale);
    if (group != nullptr)
        mDoc.SetModifiedFlag(TRUE);
}

void DocCommands::OnImportGps(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (mModelTransfer || mDoc.IsEditInProgress() || info.mLoading || mDoc.IsTransferBusy())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    qvx::GpsSettings settings;
    // Asked before the file, because the chosen separator decides whether the next dialog offers
    // .txt or .csv files.
    if (!mHost->AskGpsSettings(mDoc, settings.tabs, settings.positionColumn))
        return;
    FileChoice choice;
    choice.title = "Select file to import";
    choice.filter = settings.tabs ? "Text files (*.txt)|*.txt|All files (*.*)|*.*||"
                                  : "CSV files (*.csv)|*.csv|All files (*.*)|*.*||";
    CString path;
    if (!mHost->ChooseFile(mDoc, choice, path))
        return;
    TransferMark mark(mModelTransfer);
    if (qvx::ImportGpsTrack(info, path.GetString(), settings)) {
        info.UpdateAllViews(0, nullptr);
        mDoc.SetModifiedFlag(TRUE);
    }
}

void DocCommands::OnImportCadrail(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (mModelTransfer || mDoc.IsEditInProgress() || info.mLoading || mDoc.IsTransferBusy())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    FileChoice choice;
    choice.title = "Select file to import";
    choice.filter = "CadRail files (*.crw)|*.crw|All files (*.*)|*.*||";
    CString path;
    double scale = 1.0;
    if (!mHost->ChooseFile(mDoc, choice, path) || !mHost->AskImportScale(mDoc, scale))
        return;
    TransferMark mark(mModelTransfer);
    // The reader must run before the emptiness test, which looks at what it has put into the
    // document. A refusal because the document is not empty, or a drawing that yields no objects,
    // ends here without setting the modified flag.
    if (qvx::CadRailReader(scale, path.GetString(), info) == qvx::kCadRailDocumentNotEmpty || info.mObjects.IsEmpty())
        return;
    // The cast gives null when there is no such tool; the import then still completes, only
    // without the zoom.
    if (auto* zoom = dynamic_cast<WZZoomTool*>(mDoc.Tools().ToolOfKind(qvx::kToolZoom)))
        zoom->ZoomToAllObjects();
    info.UpdateAllViews(0, nullptr);
    mDoc.SetModifiedFlag(TRUE);
}

// Adds an object that refers to a model file. The selection is cleared before the file is read, so
// it stays cleared even if the reading fails.
void DocCommands::OnImportSharableObj(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (mModelTransfer || mDoc.IsEditInProgress() || info.mLoading || mDoc.IsTransferBusy())
        return;
    FileChoice choice;
    choice.title = "Select file to import";
    choice.filter = "OBJ files (*.obj)|*.obj|*.*|*.*||";
    CString path;
    if (!mHost->ChooseFile(mDoc, choice, path))
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    TransferMark mark(mModelTransfer);
    info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    mDoc.BeginWaitCursor();
    LogPrintf("Importing OBJ file %s as sharable object\n", path.GetString());
    const std::string documentPath = info.GetDocumentPath().str();
    // The user picked this file: its folder becomes one that documents may name models in.
    qvx::AllowModelFolder(std::filesystem::path(path.str()).parent_path().string(), documentPath);
    // Held by a unique_ptr until the model has been read, so the failure return below frees the
    // object by itself.
    auto object = std::make_unique<WZObj>(&info);
    if (!object->SetSharedModel(path, documentPath)) {
        // The wait cursor is ended before the message box appears, and each way out after
        // BeginWaitCursor has to end it once.
        mDoc.EndWaitCursor();
        CString text;
        text.Format("Could not read the model %s", path.GetString());
        info.Services().MessageBox(text, MB_OK | MB_ICONERROR, 0);
        return;
    }
    // Named after its file, also when the model was listed already.
    object->SetName(WZObj::NameOfPath(path));
    // From here on the document takes over the object. Bounds and number are set before AddObject,
    // so it enters the document complete, and the change is recorded after that.
    WZObj* added = object.release();
    added->RefreshPlanBounds();
    info.AssignObjectNumber(added, FALSE, nullptr);
    info.AddObject(added, TRUE, TRUE);
    info.RecordChange(nullptr, added, FALSE);
    info.UpdateAllViews(1, added);
    mDoc.EndWaitCursor();
    info.SetCurrentObject(nullptr, 70);
    mDoc.SetModifiedFlag(TRUE);
}
