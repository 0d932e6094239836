#pragma once
// Dialog templates, texts and pictures of the shell's own dialogs.

#include "app/AppIds.h"

bool LoadAppDialogResources();
