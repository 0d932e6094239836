/*
 * Creates plan documents: the base template makes the CQvxDoc, then CreateNewDocument attaches
 * what it needs before the caller sees it.
 */
#include "app/PlanDocTemplate.h"

#include "app/AppResources.h"
#include "app/frame/ChildFrame.h"
#include "app/planview/QvxView.h"
#include "commands/DocCommands.h"
#include "document/QvxDoc.h"
#include "track/TrackWork.h"

CPlanDocTemplate::CPlanDocTemplate(IProgramServices& services)
    : CMultiDocTemplate(kPlanResource, RUNTIME_CLASS(CQvxDoc), RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CQvxView)),
      mServices(services)
{
}

CDocument* CPlanDocTemplate::CreateNewDocument()
{
    CDocument* document = CMultiDocTemplate::CreateNewDocument();
    // The cast also gives null when the base made no document, and that null goes back unchanged.
    if (auto* plan = dynamic_cast<CQvxDoc*>(document)) {
        plan->Info().SetServices(&mServices);
        plan->Info().SetTrackWork(std::make_unique<qvx::track::TrackWork>(plan->Info()));
        plan->SetCommandTarget(std::make_unique<DocCommands>(*plan, &mCommandHost));
    }
    return document;
}
