#pragma once
// Where a persistent tree is stored. Every operation receives the node's path: the names from the node
// up to the root (the node's first); stores walk it from the root end.

#include <optional>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/IniFile.h"
#include "platform/core/Registry.h"

using SECPTNPath = std::vector<CString>;

class SECPTNStrategy {
public:
    SECPTNStrategy() = default;
    virtual ~SECPTNStrategy() = default;
    SECPTNStrategy(const SECPTNStrategy&) = delete;
    SECPTNStrategy& operator=(const SECPTNStrategy&) = delete;

    virtual BOOL ClearNode(const SECPTNPath& path) = 0;
    virtual BOOL WriteValue(const SECPTNPath& path, const CString& name, const CString& text) = 0;
    virtual BOOL WriteChildNames(const SECPTNPath& path, const std::vector<CString>& childNames) = 0;
    virtual BOOL ReadNode(const SECPTNPath& path, std::vector<CString>& childNames, std::vector<CString>& valueNames,
                          std::vector<CString>& values) = 0;
};

// Each node is a key below the base key; its values are string values and its children subkeys.
class SECPTNStrategyRegistry : public SECPTNStrategy {
public:
    SECPTNStrategyRegistry(const CString& baseKey, HKEY rootKey = HKEY_CURRENT_USER);

    BOOL ClearNode(const SECPTNPath& path) override;
    BOOL WriteValue(const SECPTNPath& path, const CString& name, const CString& text) override;
    BOOL WriteChildNames(const SECPTNPath& path, const std::vector<CString>& childNames) override;
    BOOL ReadNode(const SECPTNPath& path, std::vector<CString>& childNames, std::vector<CString>& valueNames,
                  std::vector<CString>& values) override;
    // The base key, then every name from the root, each followed by a backslash.
    virtual CString BuildKeyPath(const SECPTNPath& path);

    CString mBaseKey;
    HKEY mRootKey;
};

// Each node is an INI section named by its path joined with the separator; children are listed by keys
// made of the child prefix and a number from 1.
class SECPTNStrategyProfile : public SECPTNStrategy {
public:
    explicit SECPTNStrategyProfile(const CString& fileName);

    BOOL ClearNode(const SECPTNPath& path) override;
    BOOL WriteValue(const SECPTNPath& path, const CString& name, const CString& text) override;
    BOOL WriteChildNames(const SECPTNPath& path, const std::vector<CString>& childNames) override;
    // The keys of a section are read while their names, each with a terminating zero, and one more zero
    // fit in mMaxKeyListSize bytes.
    BOOL ReadNode(const SECPTNPath& path, std::vector<CString>& childNames, std::vector<CString>& valueNames,
                  std::vector<CString>& values) override;

    CString mFileName;
    CString mChildPrefix = "ptn_Child";
    CString mSeparator = ".";
    DWORD mMaxKeyListSize = 8192;

private:
    CString SectionName(const SECPTNPath& path) const;
    // The file as read for the first node read since the last write: a tree's nodes come from one
    // reading, not one each (a file of many keys would be read again for every key).
    const qvx::IniFile& ReadFile();

    std::optional<qvx::IniFile> mRead;
};
