/*
 * Drives the symbol property page without a window, by setting its fields and calling Ok as the
 * dialog would. SetUp loads the page, and Ok writes to the symbol, to the document's label display
 * switch and, where given, to the default symbol. Questions to the user go through a fake service
 * that stores the text and returns a preset answer.
 */
#include "objects/SymbolPage.h"

#include "objects/DocumentModel.h"
#include "objects/ProgramServices.h"

#include <gtest/gtest.h>

namespace {

class AnsweringServices : public NullProgramServices {
public:
    int answer = IDNO;
    std::vector<std::string> boxes;
    int MessageBox(const CString& text, UINT, UINT) override
    {
        boxes.push_back(text.str());
        return answer;
    }
};

} // namespace

TEST(SymbolPage, ATextWhileLabelsAreHiddenAsksOnce)
{
    IDocumentModel doc;
    WZSymbol symbol;
    SymbolPage page(symbol, doc, nullptr);
    page.SetUp();
    EXPECT_FALSE(page.DistanceEnabled());
    page.text = "A1";
    AnsweringServices services;
    ASSERT_TRUE(page.Ok(services));
    // The fake answers No by default. The text is stored in the symbol all the same; the answer
    // decides just whether labels are switched on.
    EXPECT_EQ(services.boxes.size(), 1u);
    EXPECT_FALSE(doc.mSymbolDisplay);
    EXPECT_EQ(symbol.mText, "A1");
    services.answer = IDYES;
    ASSERT_TRUE(page.Ok(services));
    EXPECT_TRUE(doc.mSymbolDisplay);
    // Unticking the box hides labels for the whole document.
    page.SetUp();
    // SetUp is run again first, so that the page starts from the display state that the Yes has
    // just changed.
    page.showSymbols = false;
    page.Ok(services);
    EXPECT_FALSE(doc.mSymbolDisplay);
}

TEST(SymbolPage, SizeGoesToTheDefaultsTheRestOnlyAsFavourite)
{
    IDocumentModel doc;
    WZSymbol symbol;
    WZSymbol defaults;
    SymbolPage page(symbol, doc, &defaults);
    page.SetUp();
    double size = 0.0;
    // Formatting may round the value, so the expected size is what the document reads back from
    // the text, not 0.05 itself.
    ASSERT_TRUE(doc.ParseLength(doc.FormatLength(0.05), size));
    page.EditSize(doc.FormatLength(0.05));
    page.bold = true;
    page.position = SymbolPage::kAbove;
    AnsweringServices services;
    ASSERT_TRUE(page.Ok(services));
    EXPECT_EQ(symbol.mHeight, size);
    EXPECT_EQ(defaults.mHeight, size);
    EXPECT_TRUE(symbol.mBold);
    EXPECT_TRUE(symbol.mAbove);
    // Bold has reached the symbol but not the defaults, unlike the height, because favourite isn't
    // ticked yet.
    EXPECT_FALSE(defaults.mBold);
    page.favourite = true;
    ASSERT_TRUE(page.Ok(services));
    EXPECT_TRUE(defaults.mBold);
    EXPECT_TRUE(defaults.mAbove);
    // Text that can't be read as a length makes Ok fail.
    page.EditDistance("no length");
    EXPECT_FALSE(page.Ok(services));
}
