#pragma once
// The passwords that lock a document's contents or freeze its owner information. New ones are kept
// as salted Argon2id strings; texts scrambled by older releases are still recognised, over their
// whole length, so a stored one keeps working until the owner sets a new password.

#include "platform/core/CString.h"

#include <string>

namespace qvx {

// The stored form of a new password; empty when it could not be made (out of memory).
CString HashOwnerPassword(const CString& password);

// Whether the password is the one stored (in either form). Nothing stored matches nothing.
bool OwnerPasswordMatches(const CString& stored, const CString& password);

// The scrambling of older releases: a running byte over a fixed key. It is its own inverse and only
// recognises what they stored.
std::string ScrambleLegacyPassword(const std::string& text);

} // namespace qvx
