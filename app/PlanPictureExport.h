#pragma once
// File > Export > View to file: the size and the file are asked, the plan view (or the 3D view in 3D)
// is drawn into a picture of that size and saved as a bitmap, JPEG or TIFF file by the filter chosen.

class CQvxDoc;

void ExportPlanPicture(CQvxDoc& doc);
// The 3D view's picture: as shown (Screen to file), or rendered at the size asked (View to file).
void ExportViewPicture(CQvxDoc& doc, bool asShown);
