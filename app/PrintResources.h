#pragma once
// Dialog templates and texts of the page set-up and the overview map.

bool LoadPrintResources();
