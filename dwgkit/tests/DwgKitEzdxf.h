// The outside checker of the toolkit tests: the ezdxf library, run through the script beside them.
#pragma once

#include <string>
#include <vector>

bool EzdxfAvailable();
// Runs the script with the arguments; returns its exit code and its standard output lines.
int RunEzdxfScript(const std::string& args, std::vector<std::string>* lines);
// A number as the script prints it: rounded to four decimals, without trailing zeros.
std::string EzdxfNumber(double v);
