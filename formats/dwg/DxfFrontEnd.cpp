/*
 * Ties the drawing toolkit's running time to one object and turns its fatal errors into a log line
 * and a message for the user. The constructor checks the data file, installs the handler and only
 * then initialises; the destructor stops the toolkit only after a successful start.
 */
#include "formats/dwg/DxfFrontEnd.h"

#include "dwgkit/core/DwgKitContext.h"
#include "foundation/LogFile.h"

#include <sys/stat.h>

namespace qvx {

namespace {

constexpr int kFatalGiveUp = 2;

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string CriticalText() { return std::string("Critical error: ") + DwgKitErrorText(DwgKitLastError()); }

} // namespace

DxfFrontEnd::DxfFrontEnd(const std::string& dataFolder)
{
    const std::string path = dataFolder + "adinit.dat";
    // A folder of that name counts as missing too; the toolkit is then left untouched.
    if (!IsRegularFile(path))
        return;
    // Before the toolkit starts, so that a failure while it starts reaches the handler already.
    DwgKitSetFatalHandler(DxfFrontEndFatal);
    int16_t error = 0;
    mStarted = DwgKitInit(path.c_str(), 0, &error) == 1;
    if (!mStarted)
        LogPrintf("The DWG/DXF toolkit did not start (error %d)", error);
}

DxfFrontEnd::~DxfFrontEnd()
{
    if (mStarted)
        DwgKitTerm();
}

int DxfFrontEndFatal(int reason)
{
    LogPrintfLevel(LogError, "%s (reason %d)", CriticalText().c_str(), reason);
    return kFatalGiveUp;
}

std::string DxfFatalMessage() { return DwgKitFatalReason() != 0 ? CriticalText() : std::string(); }

} // namespace qvx
