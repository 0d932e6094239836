#pragma once
// Turnout library files: one turnout design per text line, a quoted "name|left part|right part"
// then fourteen comma-separated values. ".tdf" files hold metres, older ".trn" files feet. Numbers
// are read and written in the C form whatever the process locale is.

#include "track/turnout/WZTurnoutData.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class IProgramServices;

namespace qvx::turnout {

constexpr double kFeetPerMetre = 3.2808398950131235;
// At most this many bad lines are shown one by one; the rest are counted in one message.
constexpr int kShownLineMessages = 10;

// Shows the messages of one reading: the first few bad lines each, then one count of the others.
class LibraryMessages {
public:
    explicit LibraryMessages(IProgramServices& services) : mServices(services) {}
    ~LibraryMessages();
    LibraryMessages(const LibraryMessages&) = delete;
    LibraryMessages& operator=(const LibraryMessages&) = delete;

    void BadLine(unsigned int stringId, int lineNumber);
    void CannotOpen(const std::string& path);
    int BadLineCount() const { return mBadLines; }

private:
    IProgramServices& mServices;
    int mBadLines = 0;
};

// Fills record from one line (without its line end). False for a comment or empty line (no
// message) and for a bad line (5002 for the name field, 5003 for the values, with the line number).
// A short line keeps the fields it does not set as record held them.
bool ParseTurnoutCsvLine(std::string_view line, int lineNumber, WZTurnoutData& record, LibraryMessages& messages);

// Default records a library holds after the ones read.
constexpr size_t kSpareRecords = 10;

struct TurnoutLibrary {
    // The count records read, then kSpareRecords default ones: a file of empty lines takes no room.
    std::vector<WZTurnoutData> records;
    int count = 0;
};

// Reads a library; with feet the nine lengths are turned into metres. An unreadable path shows
// 5075 and gives no records (and ten default ones of room).
TurnoutLibrary LoadTurnoutLibrary(const std::string& path, bool feet, IProgramServices& services);

// The library line of one record, with its line feed; empty when a text holds "|" or a line end.
std::string FormatTurnoutCsvLine(const WZTurnoutData& record);

// Writes the records as library lines, after the existing lines when appending. The file is
// replaced whole, so a failure leaves the old one as it was; a failure shows 5075 and gives false.
bool WriteTurnoutCsv(bool append, const std::string& path, const WZTurnoutData* records, int count,
                     IProgramServices& services);

} // namespace qvx::turnout
