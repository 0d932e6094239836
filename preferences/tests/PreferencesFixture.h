#pragma once
// A private registry store for each test: QVX_REGISTRY and the config folder point into a fresh
// temporary folder, and the product branch starts empty.

#include "platform/core/CString.h"
#include "platform/core/Registry.h"
#include "platform/core/RegistryFile.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override;

    std::string StorePath() const;

    // Values as the store file holds them now, read afresh from disk.
    std::optional<int> StoredInt(const char* section, const char* name) const;
    std::optional<std::string> StoredText(const char* section, const char* name) const;
    bool StoredValueExists(const char* section, const char* name) const;

    // Plants a value as another program (or an older build) would have left it.
    void PlantInt(const char* section, const char* name, int value) const;
    void PlantText(const char* section, const char* name, const char* text) const;

    qvx::test::TempFolder mTemp{"qvx-prefs-"};
    const std::string mFolder = mTemp.Path().string();
};
