/*
 * Gives each test its own registry store and access to it beside CWZPreferences. The Plant methods
 * write through the registry calls, to be picked up by a later Load; the Stored methods parse the
 * store file again on each call, so they show what reached the disk and not what is held in
 * memory. Both sides get their key path from SectionPathOf, so they work on the same branch.
 */
#include "PreferencesFixture.h"

#include "preferences/CWZPreferences.h"
#include "preferences/PreferenceRegistry.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace {

// The branch that a store without an application profile uses.
std::string SectionPathOf(const char* section)
{
    CAppProfile profile(CWZPreferences::kDefaultApplication);
    profile.SetRegistryKey(CWZPreferences::kDefaultCompany);
    return preferences_registry::SectionPath(profile, section);
}

const qvx::registry::Key* FindSection(const qvx::registry::Tree& tree, const char* section)
{
    const qvx::registry::Key* key = tree.roots[1].get(); // HKEY_CURRENT_USER
    std::string path = SectionPathOf(section);
    size_t start = 0;
    // Takes one path part per turn. For A\B the parts are 0 to 1 and 2 to 3, then start is 4, past
    // the size of 3, and the loop ends. A missing subkey makes key null and ends it early.
    while (key && start <= path.size()) {
        const size_t end = std::min(path.find('\\', start), path.size());
        key = key->FindSubkey(std::string_view(path).substr(start, end - start));
        start = end + 1;
    }
    return key;
}

// The caller closes the key. EXPECT is used since gtest's ASSERT only works in functions returning
// void; after a failure the key may still be null.
HKEY CreateSection(const char* section)
{
    HKEY key = nullptr;
    const std::string path = SectionPathOf(section);
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
}

} // namespace

void PreferencesTest::SetUp()
{
    // The last argument replaces the value left by the previous test; both paths must be set
    // before the first registry call below.
    setenv("QVX_REGISTRY", (mFolder + "/registry").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (mFolder + "/config").c_str(), 1);
    // A store from an earlier test of this process may still be in memory.
    RegDeleteTree(HKEY_CURRENT_USER, "Software");
}

std::string PreferencesTest::StorePath() const
{
    return qvx::RegistryStorePath();
}

std::optional<int> PreferencesTest::StoredInt(const char* section, const char* name) const
{
    qvx::registry::Tree tree;
    qvx::registry::LoadStore(StorePath(), tree);
    const qvx::registry::Key* key = FindSection(tree, section);
    const qvx::registry::Value* value = key ? key->FindValue(name) : nullptr;
    // The size check keeps the copy below from reading past short data.
    if (!value || value->type != REG_DWORD || value->data.size() != sizeof(DWORD))
        return std::nullopt;
    DWORD data = 0;
    std::memcpy(&data, value->data.data(), sizeof(data));
    // Negative numbers come back through the unsigned type: 0xFFFFFFFF reads as -1.
    return static_cast<int>(data);
}

std::optional<std::string> PreferencesTest::StoredText(const char* section, const char* name) const
{
    qvx::registry::Tree tree;
    qvx::registry::LoadStore(StorePath(), tree);
    const qvx::registry::Key* key = FindSection(tree, section);
    const qvx::registry::Value* value = key ? key->FindValue(name) : nullptr;
    if (!value || value->type != REG_SZ)
        return std::nullopt;
    const char* text = reinterpret_cast<const char*>(value->data.data());
    // Stops at the terminating null, or at the end of the data if there is none.
    return std::string(text, strnlen(text, value->data.size()));
}

// Accepts a value of any type, so unlike an empty result from StoredInt, false here means the
// value is really absent.
bool PreferencesTest::StoredValueExists(const char* section, const char* name) const
{
    qvx::registry::Tree tree;
    qvx::registry::LoadStore(StorePath(), tree);
    const qvx::registry::Key* key = FindSection(tree, section);
    return key && key->FindValue(name);
}

void PreferencesTest::PlantInt(const char* section, const char* name, int value) const
{
    HKEY key = CreateSection(section);
    const DWORD data = static_cast<DWORD>(value);
    RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data));
    RegCloseKey(key);
}

void PreferencesTest::PlantText(const char* section, const char* name, const char* text) const
{
    HKEY key = CreateSection(section);
    // The extra byte stores the terminating null that a REG_SZ value should carry. The text must
    // not be null.
    RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(strlen(text) + 1));
    RegCloseKey(key);
}
