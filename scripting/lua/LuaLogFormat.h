#pragma once
// script.log hands a script's printf format one value. The format is trusted with nothing: it is
// applied only when it holds exactly one conversion that fits the value, and is written as text
// otherwise (never %n, never a second argument read).

#include <string>
#include <string_view>

std::string FormatLogNumber(std::string_view format, double value);
std::string FormatLogText(std::string_view format, std::string_view value);
