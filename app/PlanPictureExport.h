#pragma once
// File > Export > View to file in the plan: the size and the file are asked, the plan view is drawn
// into a picture of that size and saved as a bitmap, JPEG or TIFF file by the filter chosen.

class CQvxDoc;

void ExportPlanPicture(CQvxDoc& doc);
