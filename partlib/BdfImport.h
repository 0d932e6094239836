#pragma once
// Converts part-library definition files into library documents: a new library beside each file,
// read, saved by the document's ordinary (atomic) save and closed. Nothing is written for a file that
// cannot be read or gives no part, so an earlier library of the same name stays as it was.

#include "partlib/BdfReader.h"

#include <string>
#include <vector>

class IProgramServices;

namespace qvx::partlib {

struct BdfImportResult {
    std::string source;
    std::string library;
    bool saved = false;
    BdfReadOutcome outcome;
};

// The library beside a definition file: its folder and name with the document extension.
std::string LibraryPathFor(const std::string& bdfPath);

BdfImportResult ImportBdfFile(const std::string& path, IProgramServices& services, BdfRun& run,
                              ITurnoutChooser* chooser = nullptr);
// Every "*.bdf" file of a folder (any case of the extension), in name order.
std::vector<BdfImportResult> ImportBdfFolder(const std::string& folder, IProgramServices& services,
                                             BdfRun& run, ITurnoutChooser* chooser = nullptr);
// What the conversion made, for the user: one line per definition file, then the errors and warnings
// its read reported (each bad line's number and reason), at most kReportedMessages of them a file.
constexpr std::size_t kReportedMessages = 12;
std::string ConversionReport(const std::vector<BdfImportResult>& results);

} // namespace qvx::partlib
