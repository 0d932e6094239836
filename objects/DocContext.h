#pragma once
// Kept until every branch of this wave is merged: the model's header under its old name.

#include "objects/DocumentModel.h"
