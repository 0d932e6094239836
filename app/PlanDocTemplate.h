#pragma once
// The plan document template: its documents reach the program through its services, the track
// layer's work and their command table from the moment they exist, before they are set up (so a new
// document can start its calc thread).

#include "app/AppCommandHost.h"
#include "platform/mfc/DocTemplate.h"

class IProgramServices;

class CPlanDocTemplate : public CMultiDocTemplate {
public:
    CPlanDocTemplate(IProgramServices& services);
    CDocument* CreateNewDocument() override;

private:
    IProgramServices& mServices;
    AppCommandHost mCommandHost;
};
