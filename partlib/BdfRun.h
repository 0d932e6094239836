#pragma once
// What carries over from one part-library read to the next in a run of conversions: the once-per-run
// warnings about unsupported statements and sections, and the header record, so that a file without
// a "Scale" line takes the scale of the file before it. The program keeps one for its run; tests and
// the library build make their own.

#include "partlib/BdfHeader.h"

#include <set>
#include <string>

namespace qvx::partlib {

class BdfRun {
public:
    // True the first time a key is met in this object's life.
    bool FirstTime(const std::string& key) { return mSeen.insert(key).second; }
    BdfHeader& Header() { return mHeader; }

private:
    std::set<std::string> mSeen;
    BdfHeader mHeader;
};

} // namespace qvx::partlib
