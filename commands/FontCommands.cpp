// Change Font: the font of the selected texts as one undo step, or of the text template.

#include "commands/DocCommands.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/tools/ToolShared.h"
#include "preferences/CWZPreferences.h"
#include "scenery/text/WZText.h"

#include <vector>

namespace {

constexpr const char* kSampleText = "Sample text";
// The main frame refreshes the data bar of the document it is given.
constexpr UINT kMsgRefreshDataBar = 34870;

std::vector<WZText*> SelectedTexts(CQvxDoc& doc)
{
    std::vector<WZText*> texts;
    for (WZObject* object : doc.SelectedObjects()) {
        if (auto* text = dynamic_cast<WZText*>(object))
            texts.push_back(text);
    }
    return texts;
}

void TakeFontOf(WZText& text, const WZText& chosen)
{
    text.SetFontName(chosen.GetFontName());
    text.SetSize(chosen.GetSize());
    text.mBold = chosen.mBold;
    text.mItalic = chosen.mItalic;
}

} // namespace

// With texts selected they change; otherwise the template of the text method, when it is current,
// and the font new texts start with.
void DocCommands::OnChangeFont(int)
{
    if (mDoc.IsEditInProgress())
        return;
    CDocInfo& info = mDoc.mDocInfo;
    const std::vector<WZText*> texts = SelectedTexts(mDoc);
    auto* templ = dynamic_cast<WZText*>(info.DrawToolTemplate());
    if (texts.empty() && templ == nullptr)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    WZText sample(&info);
    sample.SetSize(templ != nullptr ? templ->GetSize() : texts.front()->GetSize());
    if (!texts.empty())
        TakeFontOf(sample, *texts.front());
    else
        TakeFontOf(sample, *templ);
    const bool single = texts.size() == 1 && info.mSelection.GetCount() == 1;
    sample.SetText(single ? texts.front()->GetText() : CString(kSampleText));
    if (!mHost->ChooseFont(mDoc, sample))
        return;
    if (!texts.empty()) {
        mDoc.ReplaceByCopies(std::vector<WZObject*>(texts.begin(), texts.end()),
                             [&sample, single](const WZObject&, WZObject& copy) {
                                 auto& text = static_cast<WZText&>(copy);
                                 if (single)
                                     text.SetText(sample.GetText());
                                 TakeFontOf(text, sample);
                                 return true;
                             });
    } else {
        TakeFontOf(*templ, sample);
        info.SetCurrentObject(templ, qvx::kDataBarObject);
        if (CWZPreferences* prefs = CWZPreferences::Instance()) {
            prefs->SetLastFontSelection(sample.GetFontName().GetString());
            prefs->SetLastFontSize(info.FormatLength(sample.GetSize()).GetString());
        }
    }
    info.Services().PostToMainFrame(kMsgRefreshDataBar, 0, reinterpret_cast<LPARAM>(&info), 0.0);
}
