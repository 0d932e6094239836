#pragma once
// CMode: one open section of a part-library file, or a one-line command. A top-level section owns
// the group its statements fill and places it (or what it builds from it) at its end line; a nested
// section fills its parent's group and places nothing.

#include "foundation/WZVector3.h"
#include "platform/core/Afx.h"

#include <memory>
#include <string>

class TokenLine;
class WZGroup;
class WZObject;
class WZTurnout;
class WZTurnoutData;

namespace qvx::partlib {

class BdfReader;

class CMode {
public:
    // withGroup: a section (its group is made or taken from the parent at once); commands have none.
    CMode(BdfReader& reader, const TokenLine& line, const std::string& name, bool withGroup);
    virtual ~CMode();
    CMode(const CMode&) = delete;
    CMode& operator=(const CMode&) = delete;

    virtual void Finish();
    virtual bool IsHeaderSection() const { return false; }
    virtual bool IsInfoSection() const { return false; }
    virtual void ParseHeaderField(const std::string& fieldName, const std::string& value) {}
    // The shared statements; false when the line is none of them.
    virtual bool ParseStatement(const TokenLine& line);
    // A line whose first field is a number or an expression.
    virtual void BuildFromLine(const TokenLine& line) {}
    virtual void ParsePosition(const TokenLine& line);

    // Whether an end line (its first field, beginning with "End") closes this section.
    bool MatchesEnd(const char* field) const;
    const std::string& GetName() const { return mName; }
    void SetOption(int option) { mOption = option; }
    int Option() const { return mOption; }
    CMode* Parent() const { return mParent; }
    WZGroup* Group() const { return mGroup; }
    bool IsTopLevel() const { return mParent == nullptr; }
    int ConnectingPoints() const { return mConnectingPoints; }
    // Where a "Center" line put the section, in the file's numbers (no length unit).
    const WZVector3& Position() const { return mPosition; }
    // The keyword as written and the line that opened the section.
    const std::string& Keyword() const { return mKeyword; }
    int StartLine() const { return mStartLine; }
    // A line of the section had an error: the whole part is left out at its end.
    void MarkFaulty();
    bool IsFaulty() const { return mFaulty; }
    // Ends a faulty section: its group is freed and nothing is placed.
    void Discard() { DropGroup(); }
    // The part as the user wrote it: keyword, article number and name.
    std::string Label() const;

protected:
    // Places a built object, then frees the section's group (the builder replaced it).
    void PlaceBuilt(std::unique_ptr<WZObject> built);
    // A turnout for the document's current layer and cut-and-fill record.
    std::unique_ptr<WZTurnout> NewTurnout() const;
    // Builds the turnout from the record, names and prices it from the section and places it instead
    // of the group. leftHand: the second-article flag (always set for crossings and slips).
    void PlaceTurnout(std::unique_ptr<WZTurnout> turnout, const WZTurnoutData& record, bool leftHand);
    // Frees the section's own group and clears it.
    void DropGroup();
    // Adds a member to the group; a section without a group frees it.
    void AddMember(WZObject* object);
    static const char* Text(const TokenLine& line, int i);
    // Checks that fields first.. of the line are numbers, one for each name ("x1 y1 x2 y2"): a field
    // missing or not a number is an error naming the line and the field, and the part is left out.
    bool CheckNumbers(const TokenLine& line, int first, const char* names);

    BdfReader& mReader;
    std::string mName;
    std::string mKeyword;
    std::string mArticle;
    std::string mPartName;
    int mStartLine = 0;
    bool mFaulty = false;
    CMode* mParent = nullptr;
    WZGroup* mGroup = nullptr;
    bool mOwnsGroup = false;
    double mMinSpacing = 0.0;
    double mPrice = 0.0;
    WZVector3 mPosition;
    int mOption = 1;
    int mConnectingPoints = 0;

private:
    void ParseTypeWords(const TokenLine& line);
    void ParseColor(const TokenLine& line);
    void AddLine(const TokenLine& line, bool track);
    void AddRectangle(const TokenLine& line);
    void AddArc(const TokenLine& line, bool setOption);
    void AddCurve(const TokenLine& line);
    void AddStraight(const TokenLine& line);
};

} // namespace qvx::partlib
