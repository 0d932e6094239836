// The plan view's periodic work: the idle loop posts it about every 100 ms to the active plan view.
#include "app/planview/QvxView.h"

#include "app/QvxApp.h"
#include "document/QvxDoc.h"
#include "foundation/ZelThread.h"
#include "platform/mfc/DocTemplate.h"
#include "preferences/CWZPreferences.h"

namespace {

// Every open document of every template, each put at the head as it is found.
std::vector<CQvxDoc*> OpenDocuments(CWinApp& app)
{
    std::vector<CQvxDoc*> documents;
    for (POSITION t = app.GetFirstDocTemplatePosition(); t != nullptr;) {
        const CDocTemplate* docTemplate = app.GetNextDocTemplate(t);
        for (POSITION d = docTemplate->GetFirstDocPosition(); d != nullptr;)
            if (auto* doc = dynamic_cast<CQvxDoc*>(docTemplate->GetNextDoc(d)))
                documents.insert(documents.begin(), doc);
    }
    return documents;
}

} // namespace

LRESULT CQvxView::OnIdlePoll(WPARAM, LPARAM)
{
    CQvxDoc* doc = Document();
    CQvxApp* app = QvxApp();
    if (doc == nullptr || app == nullptr || IsShuttingDown())
        return 0;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    planview::TickInput input;
    input.now = app->mLastIdleTime;
    input.enableAutoSave = prefs != nullptr && prefs->mEnableAutoSave != 0;
    input.autoSaveMinutes = prefs != nullptr ? prefs->mAutoSaveMinutes : 10;
    input.scriptsDisabled = prefs != nullptr && prefs->mDisableScripts != 0;
    input.documents = OpenDocuments(*app);
    input.unsavedFolder = app->GetDefaultFolder("AutoSave");
    if (mPeriodicWork.Tick(*doc, input, app->mAutoSaveBaseTime) != planview::TickResult::Skipped)
        app->UpdateStatusLine(*doc, CQvxApp::Now());
    return 0;
}
