/*
 * Supplies the built-in texts that document reading and writing look up by number, such as 5596
 * for a file that is refused. The whole list is entered on the first call and later calls do
 * nothing, so callers can ask for it right before a lookup.
 */
#include "document/QvxFileState.h"

#include "platform/core/StringTable.h"

#include <mutex>

namespace qvx {

void EnsureDocumentFileStrings()
{
    static std::once_flag once;
    // A second thread that arrives during the first call waits here until the list is complete.
    std::call_once(once, [] {
        const std::pair<unsigned int, const char*> texts[] = {
            {5032, "Please turn off 3D mode to close or save your document."},
            {5033, "Please complete editing the object before attempting to save your document."},
            {5079, "The document has been converted to a new format.\n\nYou should save this document under a new "
                   "name to preserve the\ncontents of the old document for use with earlier versions of Quorvantis."},
            {5292, "Std Cut and Fill"},
            {5250, "An Auto-Saved copy of %1 was found.\n\nDo you wish to reclaim the edits in the Auto-Saved copy?"},
            {5361, "This file was created by a newer version of Quorvantis.\nPlease visit the Quorvantis web site "
                   "to upgrade to the newest version."},
            {5458, "%d.%1d seconds"},
            {5460, "Loading \"%s\"..."},
            {5461, "Saving \"%s\"..."},
            {5596, "The selected file is not a valid Quorvantis format"},
            {5682, "The program found groups nested too deeply.\n\nThese groups have been reduced as possible and "
                   "selected.\nPlease review the selected groups for problems."},
        };
        for (const auto& [id, text] : texts) {
            // An id that is present keeps its text, so texts entered before the first call win
            // over these.
            if (!StringTable::Contains(id))
                StringTable::Set(id, CString(text));
        }
    });
}

} // namespace qvx
