// The example definition file shipped beside the libraries converts as it is, with nothing to report:
// every kind of part it shows becomes a part of its library.

#include "objects/ProgramServices.h"
#include "partlib/BdfImport.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(ShippedExample, TheExampleDefinitionFileConvertsWithoutAMessage)
{
    qvx::test::TempFolder folder;
    const std::string copy = folder.File("Example.bdf");
    std::filesystem::copy_file(CONTENT_LIBRARY_FOLDER "Example.bdf", copy);
    NullProgramServices services;
    qvx::partlib::BdfRun warnings;
    const qvx::partlib::BdfImportResult result = qvx::partlib::ImportBdfFile(copy, services, warnings);
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(result.outcome.errors, 0);
    EXPECT_TRUE(result.outcome.messages.empty()) << qvx::partlib::ConversionReport({result});
    // The straight, the curve, the pair of turnouts and the shed.
    EXPECT_EQ(result.outcome.partsPlaced, 4);
}
