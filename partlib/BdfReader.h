#pragma once
// Reads a part-library definition file into a library document: each top-level section that reaches
// its end line becomes one part, stacked along +y; left and right versions of a turnout are merged
// afterwards. All state of one read lives in one BdfReader; nothing carries over to the next read
// except what the caller's run holds: the once-per-run warnings and the header record.

#include "partlib/BdfExpression.h"
#include "partlib/BdfHeader.h"
#include "partlib/BdfMessages.h"
#include "partlib/BdfRun.h"
#include "platform/core/Afx.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CDocInfo;
class TokenLine;
class WZObject;

namespace qvx::partlib {

class CMode;

// Asks which of several turnouts is the other hand of one turnout.
class ITurnoutChooser {
public:
    virtual ~ITurnoutChooser() = default;
    // The index of the chosen candidate, or -1 for Cancel (or OK without a choice).
    virtual int ChoosePairedTurnout(const CString& turnout, const std::vector<CString>& candidates) = 0;
};

struct BdfReadOutcome {
    bool opened = false;
    // Parts in the library after the read and the pairing.
    int partsPlaced = 0;
    int errors = 0;
    std::vector<std::string> messages;
};

// Reads path into doc. A file that cannot be opened (or a folder) shows 5075 and places nothing.
// Without a chooser, every question of the pairing is answered Cancel.
BdfReadOutcome ReadBdfFile(const std::string& path, CDocInfo& doc, BdfRun& run,
                           ITurnoutChooser* chooser = nullptr);
// The same for the bytes of a file already in memory.
BdfReadOutcome ReadBdfText(std::string_view bytes, CDocInfo& doc, BdfRun& run,
                           ITurnoutChooser* chooser = nullptr);

// The state of one read, shared by its sections and commands.
class BdfReader {
public:
    static constexpr std::size_t kMaxLineBytes = 64 * 1024;
    static constexpr std::size_t kMaxOpenSections = 1000;
    static constexpr std::size_t kMaxMacroNames = 10000;
    static constexpr double kDefaultUnit = 0.001;
    static constexpr COLORREF kWhite = 0xFFFFFF;
    // The document's switch that makes the library bar ask before it rescales a part.
    static constexpr BYTE kOwnerWarnWhenRescaling = 0x40;

    BdfReader(CDocInfo& doc, BdfRun& run);
    ~BdfReader();
    BdfReader(const BdfReader&) = delete;
    BdfReader& operator=(const BdfReader&) = delete;

    // Reads every line of the text, reports sections left open and ends the read (layout height).
    void ReadText(std::string_view bytes);
    // Reads the lines only: sections left open stay current. False when the read stopped early.
    bool ReadLines(std::string_view bytes);
    // Merges left and right versions of turnouts.
    void PairTurnouts(ITurnoutChooser* chooser);
    // What the read of an opened file gave.
    BdfReadOutcome Outcome() const;

    // ---------------------------------------------------------------- what sections use
    CDocInfo& Doc() { return mDoc; }
    BdfMessages& Messages() { return mMessages; }
    BdfHeader& Header() { return mRun.Header(); }
    DefineList& Defines() { return mDefines; }
    ExpressionEvaluator& Evaluator() { return *mEvaluator; }
    int LineNumber() const { return mLineNumber; }
    CMode* Current() const { return mStack.empty() ? nullptr : mStack.back().get(); }

    // The value of field i of a line (an absent field is 0), and the same times the length unit.
    double Value(const TokenLine& line, int i);
    double Length(const TokenLine& line, int i) { return Value(line, i) * mUnit; }
    bool IsNumericOrExpression(const char* text);
    double Unit() const { return mUnit; }
    void SetUnit(double unit) { mUnit = unit; }
    COLORREF Colour() const { return mColour; }
    void SetColour(COLORREF colour) { mColour = colour; }
    double ElevationOfCurrentLayer() const;

    void AddMacroName(const std::string& name);
    bool IsMacroName(const char* text) const;
    bool IsMacroNameExactCase(const char* text) const;
    int& ForDepth() { return mForDepth; }
    int& MacroDepth() { return mMacroDepth; }

    // Places a finished part in the library column; minSpacing is the least room it takes. The part
    // stays owned here until the document holds it.
    void AddPart(std::unique_ptr<WZObject> part, double minSpacing);
    // Logs "Not implemented: (line) keyword" or "Cannot process: keyword" the first time per key.
    void NotImplementedOnce(const std::string& key, const char* keyword);
    void CannotProcessOnce(const std::string& key, const char* keyword);

private:
    // False when the read stops here.
    bool HandleLine(std::string line);
    bool HandleEndLine(const TokenLine& fields);
    void HandleKeyword(const TokenLine& fields);
    void FinishCurrent();
    void ReportOpenSections();
    void EndRead();

    CDocInfo& mDoc;
    BdfRun& mRun;
    BdfMessages mMessages;
    DefineList mDefines;
    std::unique_ptr<ExpressionEvaluator> mEvaluator;
    std::vector<std::unique_ptr<CMode>> mStack;
    std::vector<std::string> mMacroNames;
    int mLineNumber = 0;
    int mSkipCount = 0;
    int mForDepth = 0;
    int mMacroDepth = 0;
    COLORREF mColour = kWhite;
    double mUnit = kDefaultUnit;
    double mCursorY = 0.0;
    int mPartsPlaced = 0;
};

} // namespace qvx::partlib
