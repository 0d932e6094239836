/*
 * Gives a test its own registry file path, published through an environment variable before the
 * test body runs and removed after it. The helpers go straight to the disk, so a test can compare
 * the stored file with what the registry code reports.
 */
#pragma once
// A temporary registry store for one test: QVX_REGISTRY points into a fresh folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/Registry.h"
#include "testsupport/TempFolder.h"

class TempRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        mStore = mFolder + "/registry";
        setenv("QVX_REGISTRY", mStore.c_str(), 1);
        qvx::TakeRegistryProblem(); // switches to the new store
    }

    void TearDown() override
    {
        unsetenv("QVX_REGISTRY");
    }

    std::string ReadStoreFile() const
    {
        std::ifstream in(mStore, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void WriteStoreFile(const std::string& text) const
    {
        std::ofstream out(mStore, std::ios::binary | std::ios::trunc);
        out << text;
    }

    int CountFilesStartingWith(const std::string& prefix) const
    {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(mFolder)) {
            // Searching backwards from position 0 can match only at the start of the name.
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                ++count;
        }
        return count;
    }

    qvx::test::TempFolder mTemp{"qvx-registry-"};
    // Must stay declared after mTemp, whose path it reads during construction.
    const std::string mFolder = mTemp.Path().string();
    std::string mStore;
};
