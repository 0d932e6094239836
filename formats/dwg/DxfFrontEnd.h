#pragma once
// The program's hold on the DWG/DXF toolkit: started once at start-up when its data file is present,
// stopped at exit. Without the data file, or when the toolkit refuses to start, the DWG/DXF commands
// stay disabled and nobody is told.

#include <string>

namespace qvx {

class DxfFrontEnd {
public:
    // dataFolder ends with a separator and holds adinit.dat.
    explicit DxfFrontEnd(const std::string& dataFolder);
    ~DxfFrontEnd();
    DxfFrontEnd(const DxfFrontEnd&) = delete;
    DxfFrontEnd& operator=(const DxfFrontEnd&) = delete;

    // Whether the DWG/DXF commands may run.
    bool Available() const { return mStarted; }

private:
    bool mStarted = false;
};

// The toolkit's fatal handler: it logs the error and answers "give up", so the running load or save
// fails instead of the program ending.
int DxfFrontEndFatal(int reason);

// After a failed load or save: "Critical error: ..." when the toolkit gave up on a fatal error,
// else empty.
std::string DxfFatalMessage();

} // namespace qvx
