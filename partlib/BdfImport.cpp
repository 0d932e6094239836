/*
 * Turns definition files into saved libraries, one file at a time. A folder scan collects and
 * sorts the paths, then each path gets a fresh document that the reader fills and that is saved
 * beside its source. The same run object is handed to each read, so what it remembers carries over
 * from file to file. The results keep paths, outcome and messages, and the report text is built
 * from them alone.
 */
#include "partlib/BdfImport.h"

#include "document/QvxDoc.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>

namespace qvx::partlib {

std::string LibraryPathFor(const std::string& bdfPath)
{
    std::filesystem::path path(bdfPath);
    path.replace_extension(".qvx");
    return path.string();
}

BdfImportResult ImportBdfFile(const std::string& path, IProgramServices& services, BdfRun& run,
                              ITurnoutChooser* chooser)
{
    BdfImportResult result;
    result.source = path;
    result.library = LibraryPathFor(path);
    CQvxDoc library;
    library.mAsLibrary = true;
    library.mDocInfo.SetServices(&services);
    if (!library.OnNewDocument())
        return result;
    result.outcome = ReadBdfFile(path, library.mDocInfo, run, chooser);
    // The part count is taken after left and right turnouts were paired, so a merged pair counts
    // once.
    if (!result.outcome.opened || result.outcome.partsPlaced <= 0)
        return result;
    result.saved = library.OnSaveDocument(result.library.c_str()) != FALSE;
    return result;
}

std::vector<BdfImportResult> ImportBdfFolder(const std::string& folder, IProgramServices& services,
                                             BdfRun& run, ITurnoutChooser* chooser)
{
    std::vector<std::string> files;
    std::error_code error;
    // With the error code passed in, a folder that cannot be opened gives an empty loop instead of
    // an exception, and so an empty result list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file(error) && ::strcasecmp(extension.c_str(), ".bdf") == 0)
            files.push_back(entry.path().string());
    }
    // Directory order is unspecified. Sorting fixes it, which matters because a scale named by one
    // file of the run also applies to later files that name none.
    std::sort(files.begin(), files.end());
    std::vector<BdfImportResult> results;
    for (const std::string& file : files)
        results.push_back(ImportBdfFile(file, services, run, chooser));
    return results;
}


namespace {

std::string ResultLine(const BdfImportResult& result)
{
    if (result.saved) {
        const int parts = result.outcome.partsPlaced;
        return result.source + ": " + std::to_string(parts) + (parts == 1 ? " part" : " parts") + " in " +
               result.library + "\n";
    }
    if (!result.outcome.opened)
        return result.source + ": could not be read\n";
    return result.source + ": no part, nothing written\n";
}

} // namespace

std::string ConversionReport(const std::vector<BdfImportResult>& results)
{
    if (results.empty())
        return "No part-library definition files (*.bdf) were found.";
    std::string report;
    for (const auto& result : results) {
        report += ResultLine(result);
        const std::vector<std::string>& messages = result.outcome.messages;
        // With 15 messages and a limit of 12, twelve are listed and the closing line says "3
        // more".
        const std::size_t shown = std::min(messages.size(), kReportedMessages);
        for (std::size_t i = 0; i < shown; ++i)
            report += "    " + messages[i] + "\n";
        if (messages.size() > shown)
            report += "    ... " + std::to_string(messages.size() - shown) + " more in the log\n";
    }
    return report;
}

} // namespace qvx::partlib
