#pragma once
// How an object's sheet runs: the object puts its own pages on the sheet (its ShowProperties), then
// the pages objects share join them here, the Appearance page last, and the sheet runs modally.

#include "ui/properties/ExtPropertySheet.h"

#include <functional>
#include <memory>
#include <vector>

class CDocInfo;
class WZGroup;
class WZObject;

namespace qvx::ui {

// Names under which sheets remember their page and place.
constexpr const char* kObjectPropertiesName = "Object Properties";
// A member opened from a group's page, and an object opened from the object list.
constexpr const char* kMemberPropertiesName = "ObjectProperties";

// Pages another folder puts on a group's sheet after its rolling-stock page (the animation pages,
// as the preferences ask), made afresh for each run of the sheet.
using GroupPageMaker = std::function<std::vector<std::unique_ptr<CPropertyPage>>(WZGroup&)>;
void RegisterGroupPages(GroupPageMaker maker);

// Adds the shared pages to a sheet that holds the object's own ones and runs it; the sheet's answer.
int RunSharedPages(CPropertySheet& sheet, WZObject& object);

// Opens an object's sheet, captioned with its display name, without Apply; the sheet's answer.
int ShowObjectSheet(WZObject& object, const char* name, CWnd* parent);

// The Elevation page alone: for the object, or with none for the document's picked track path in
// "Set path properties"; the sheet's answer.
int ShowElevationSheet(CDocInfo& doc, WZObject* object, CWnd* parent);

} // namespace qvx::ui
