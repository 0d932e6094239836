#pragma once
// The running program's file name without folder or extension; log and report files are named after it.

#include <string>

std::string ProgramBaseName();
