#pragma once
// A plain number as the user types it: one leading sign, digits, a decimal point (the first comma
// counts as one), no exponent. Texts that overflow to infinity are refused.

#include <string>

namespace qvx::ui {

// True with the value when the text is such a number; an empty text is 0.
bool ParseTypedNumber(const std::string& text, double& value);

} // namespace qvx::ui
