// Turnout library conversions: a feet library (.trn) into a metre one (.tdf), and a turnout library into a
// part library of turnouts (.qvx). Both replace their output whole, so a failed write keeps the old file.

#include "commands/CommandHost.h"
#include "commands/DocCommands.h"
#include "commands/TurnoutLibraryConvert.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/ProgramServices.h"
#include "track/turnout/TurnoutLibrary.h"
#include "track/turnout/WZTurnout.h"

#include <string>

namespace {

// The path up to its last "." (the whole path when the name has none) with the new extension.
std::string WithExtension(const std::string& path, const char* extension)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    const bool nameHasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (nameHasDot ? path.substr(0, dot) : path) + extension;
}

} // namespace

namespace qvx {

std::string TurnoutLibraryOutputPath(const std::string& path, bool toPartLibrary)
{
    return WithExtension(path, toPartLibrary ? ".qvx" : ".tdf");
}

bool WriteTurnoutPartLibrary(const std::string& source, const std::string& target, IProgramServices& services)
{
    const turnout::TurnoutLibrary library = turnout::LoadTurnoutLibrary(source, false, services);
    if (library.count <= 0)
        return false;
    CQvxDoc partLibrary;
    partLibrary.mAsLibrary = true;
    partLibrary.mDocInfo.SetServices(&services);
    if (!partLibrary.OnNewDocument())
        return false;
    CDocInfo& info = partLibrary.mDocInfo;
    constexpr double kRowStep = 0.1;
    for (int i = 0; i < library.count; ++i) {
        auto* turnout = new WZTurnout(&info);
        turnout->Rebuild(&library.records[static_cast<size_t>(i)]);
        turnout->SetStartPoint(WZVector3(0.5, -kRowStep * i, 0.0));
        turnout->Rebuild();
        info.AssignObjectNumber(turnout, TRUE, nullptr);
        info.AddObject(turnout, TRUE, TRUE);
    }
    return partLibrary.OnSaveDocument(target.c_str()) != FALSE;
}

} // namespace qvx

void DocCommands::OnConvertTurnoutLibrary(int id)
{
    constexpr int kToPartLibrary = 34358;
    const bool toPartLibrary = id == kToPartLibrary;
    CInScopeLock lock(&mDoc.DocumentMutex());
    CString path;
    if (!mHost->AskTurnoutLibrary(mDoc, toPartLibrary, path) || path.IsEmpty())
        return;
    IProgramServices& services = mDoc.mDocInfo.Services();
    const std::string source = path.GetString();
    const std::string target = qvx::TurnoutLibraryOutputPath(source, toPartLibrary);
    if (toPartLibrary) {
        if (!qvx::WriteTurnoutPartLibrary(source, target, services))
            services.MessageBox(CString("Could not write the library ") + target.c_str(), MB_OK | MB_ICONERROR, 0);
        return;
    }
    const qvx::turnout::TurnoutLibrary library = qvx::turnout::LoadTurnoutLibrary(source, true, services);
    // An unreadable library was reported by the reader; an empty one must not replace an older output.
    if (library.count <= 0)
        return;
    if (!qvx::turnout::WriteTurnoutCsv(false, target, library.records.data(), library.count, services))
        return;
    CString text;
    text.Format("New library saved as %s", target.c_str());
    services.MessageBox(text, MB_OK, 0);
}
