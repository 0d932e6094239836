/*
 * Reads a part-library text line by line and fills a document with the parts it describes. A stack
 * holds the open sections: a line is offered to the innermost one first, then tried as a macro
 * name, a new section and a command, and an end line finishes the top of the stack. Finished parts
 * come back through AddPart, which stacks them upwards along a running cursor. Pairing follows
 * once the text is done, and the outcome is taken last. Scale, currency and the memory of warnings
 * given belong to the run and outlast one reader.
 */
#include "partlib/BdfReader.h"

#include "document/CDocInfo.h"
#include "foundation/PlanLines.h"
#include "foundation/TextHelpers.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "partlib/BdfMode.h"
#include "partlib/BdfSections.h"
#include "track/turnout/TurnoutLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <strings.h>
#include <memory>

namespace qvx::partlib {

namespace {

// Names accepted as macro calls from the start of every read.
constexpr const char* kPredefinedMacros[] = {
    "Outrigger_Left", "Oblong_Mast",       "Oblong_MastBase", "Oblong_MastTop",   "Quertragwerk",
    "Simple_SpanBridge", "SpanBridge", "SimpleRoundMast3D", "H_Profile_Mast3D",
};

// The line up to the first semicolon outside double quotes.
void CutComment(std::string& line)
{
    // A semicolon inside quotes is kept: "a;b" in quotes stays whole. After an unclosed quote
    // nothing is cut.
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ';' && !quoted) {
            line.resize(i);
            return;
        }
    }
}

// The first factory that accepts the keyword wins, so the order decides for a keyword known to
// more than one. The result is null when none accepts it.
std::unique_ptr<CMode> MakeAnySection(BdfReader& reader, const TokenLine& line)
{
    if (auto section = MakeTrackSection(reader, line))
        return section;
    if (auto section = MakeTurnoutSection(reader, line))
        return section;
    if (auto section = Make3DSection(reader, line))
        return section;
    return MakeBlockSection(reader, line);
}

} // namespace

BdfReader::BdfReader(CDocInfo& doc, BdfRun& run)
    : mDoc(doc), mRun(run), mEvaluator(std::make_unique<ExpressionEvaluator>(mDefines, mMessages))
{
    // Parts of a library made from such a file ask before they take another model scale.
    mDoc.mOwnerFlags |= kOwnerWarnWhenRescaling;
    mDoc.mBackground3D = kWhite;
    // A file without a "Scale" line is at the scale an earlier file of the run named.
    if (ScaleFactorOf(Header().scaleName) > 0.0) {
        mDoc.mModelScale = Header().scaleFactor;
        mDoc.ApplyScale();
    }
    for (const char* name : kPredefinedMacros)
        mMacroNames.emplace_back(name);
}

BdfReader::~BdfReader()
{
    // Inner sections first: they may share their parent's group.
    while (!mStack.empty())
        mStack.pop_back();
}

// The closing steps run even when ReadLines stopped early, so parts finished until then are kept.
void BdfReader::ReadText(std::string_view bytes)
{
    ReadLines(bytes);
    ReportOpenSections();
    EndRead();
}

// LF, CR and the pair CR LF each end one line. Empty lines are passed on too, so that the numbers
// in messages match the file.
bool BdfReader::ReadLines(std::string_view bytes)
{
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = pos;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        const std::string_view line = bytes.substr(pos, end - pos);
        pos = end;
        if (pos < bytes.size()) {
            const char first = bytes[pos++];
            if (first == '\r' && pos < bytes.size() && bytes[pos] == '\n')
                ++pos;
        }
        // HandleLine normally counts the line; a line skipped here has to be counted by hand.
        if (line.size() > kMaxLineBytes) {
            ++mLineNumber;
            mMessages.Error("Line too long, line %d", mLineNumber);
            continue;
        }
        if (!HandleLine(std::string(line)))
            return false;
    }
    return true;
}

bool BdfReader::HandleLine(std::string line)
{
    ++mLineNumber;
    line = qvx::TrimBlanks(line);
    CutComment(line);
    CMode* current = Current();
    // A header line is split at the first "=", or at the first space when it has none, so "Scale
    // H0" and "Scale=H0" give the same field and value. A line with neither falls through, and
    // that is how an end line gets to close the section.
    if (current != nullptr && current->IsHeaderSection()) {
        std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            equals = line.find(' ');
            if (equals != std::string::npos)
                line[equals] = '=';
        }
        if (equals != std::string::npos) {
            current->ParseHeaderField(line.substr(0, equals), line.substr(equals + 1));
            return true;
        }
    }
    TokenLine fields;
    fields.Split(line.c_str());
    if (fields.GetCount() == 0)
        return true;
    const char* keyword = fields.GetField(0);
    // End lines are tested before the checks for skipped text, because they are what ends the
    // skipping.
    if (::strncasecmp(keyword, "End", 3) == 0)
        return HandleEndLine(fields);
    if (mForDepth > 0 || mMacroDepth > 0 || mSkipCount > 0)
        return true;
    if (current != nullptr) {
        if (current->IsInfoSection())
            return true;
        if (!current->IsHeaderSection() && current->ParseStatement(fields))
            return true;
    }
    if (IsMacroName(keyword))
        return true;
    HandleKeyword(fields);
    return true;
}

bool BdfReader::HandleEndLine(const TokenLine& fields)
{
    const char* keyword = fields.GetField(0);
    // This end line belongs to a section that was never opened, so it must not close one on the
    // stack.
    if (mSkipCount > 0) {
        --mSkipCount;
        return true;
    }
    CMode* current = Current();
    if (current != nullptr && current->MatchesEnd(keyword)) {
        FinishCurrent();
        return true;
    }
    // Inside a loop or macro body an end line that matches no open section is passed over without
    // an error.
    if (mForDepth > 0 || mMacroDepth > 0)
        return true;
    // An end line that matches nothing still closes the innermost section.
    if (current != nullptr)
        FinishCurrent();
    mMessages.Error("Unmatched End, line %d\n%s", mLineNumber, keyword);
    // False stops the whole read: nothing is open any more. If an outer section remains, reading
    // goes on with it.
    return !mStack.empty();
}

void BdfReader::HandleKeyword(const TokenLine& fields)
{
    const char* keyword = fields.GetField(0);
    // Beyond the limit no section is made, and the lines up to the next end line are skipped.
    if (mStack.size() >= kMaxOpenSections) {
        mMessages.Error("Too many open sections, line %d: %s", mLineNumber, keyword);
        mSkipCount = 1;
        return;
    }
    // The section looks up its parent while it is constructed, so it may only be pushed
    // afterwards.
    if (auto section = MakeAnySection(*this, fields)) {
        mStack.push_back(std::move(section));
        return;
    }
    if (RunCommand(*this, fields))
        return;
    mMessages.Error("Unrecognized keyword, line %d: %s", mLineNumber, keyword);
    // Outside a section an unknown keyword is taken to open one, so its lines are skipped up to an
    // end line. Inside a section only this line is lost.
    if (Current() == nullptr)
        mSkipCount = 1;
}

// The section stays on the stack while it finishes and is popped last. A nested section is
// finished even when faulty, since its mark sits on the outermost one, whose end line decides
// about the part.
void BdfReader::FinishCurrent()
{
    CMode& section = *mStack.back();
    if (section.IsTopLevel() && section.IsFaulty()) {
        mMessages.Error("Line %d: %s (from line %d) is not made: its lines have errors", mLineNumber,
                        section.Label().c_str(), section.StartLine());
        section.Discard();
    } else {
        section.Finish();
    }
    mStack.pop_back();
}

// Sections left open are dropped unfinished, the innermost first; each names the end line it lacks.
void BdfReader::ReportOpenSections()
{
    // The messages need the sections' labels, so they are written before anything is popped.
    // Finish is not called, so nothing gets placed.
    for (auto it = mStack.rbegin(); it != mStack.rend(); ++it) {
        const CMode& section = **it;
        mMessages.Error("Line %d: %s has no end line (End%s) before the file ends%s", section.StartLine(),
                        section.Label().c_str(), section.GetName().c_str(),
                        section.IsTopLevel() ? "; the part is not made" : "");
    }
    while (!mStack.empty())
        mStack.pop_back();
}

// The drawing only grows, to 0.1 beyond the cursor at least. Macro names, the predefined ones
// included, and defines are dropped, so a reader serves one text.
void BdfReader::EndRead()
{
    mDoc.mDrawingSize.y = std::max(mDoc.mDrawingSize.y, mCursorY + 0.1);
    mCursorY = 0.0;
    mMacroNames.clear();
    mDefines.Clear();
    mMacroDepth = 0;
    mForDepth = 0;
}

BdfReadOutcome BdfReader::Outcome() const
{
    BdfReadOutcome outcome;
    outcome.opened = true;
    outcome.partsPlaced = mPartsPlaced;
    outcome.errors = mMessages.ErrorCount();
    outcome.messages = mMessages.Lines();
    return outcome;
}

// A missing field counts as 0; where that matters, CMode::CheckNumbers must reject the line first.
double BdfReader::Value(const TokenLine& line, int i)
{
    return i < line.GetCount() ? mEvaluator->Evaluate(line.GetField(i)) : 0.0;
}

bool BdfReader::IsNumericOrExpression(const char* text)
{
    return mEvaluator->IsNumericOrExpression(text);
}

double BdfReader::ElevationOfCurrentLayer() const
{
    const WZLayer* layer = mDoc.GetCurrentLayer();
    return layer != nullptr ? layer->mDefaultElevation : 0.0;
}

// The predefined names count towards the limit.
void BdfReader::AddMacroName(const std::string& name)
{
    if (mMacroNames.size() >= kMaxMacroNames) {
        mMessages.Error("Too many macro names, line %d: %s", mLineNumber, name.c_str());
        return;
    }
    mMacroNames.push_back(name);
}

bool BdfReader::IsMacroName(const char* text) const
{
    return std::any_of(mMacroNames.begin(), mMacroNames.end(),
                       [&](const std::string& name) { return ::strcasecmp(name.c_str(), text) == 0; });
}

bool BdfReader::IsMacroNameExactCase(const char* text) const
{
    return std::any_of(mMacroNames.begin(), mMacroNames.end(), [&](const std::string& name) { return name == text; });
}

void BdfReader::AddPart(std::unique_ptr<WZObject> part, double minSpacing)
{
    // A library part never carries the cross-section mark.
    part->SetFlagBit6(FALSE);
    // The corners are read from the bounds, so these must be up to date before measuring.
    part->RefreshPlanBounds();
    WZVector3 low, high;
    part->GetMinCorner(low);
    part->GetMaxCorner(high);
    const double trackWidths = 4.0 * mDoc.mTrackDimensions[0][0] / Header().scaleFactor;
    const double height = std::fabs(high.y - low.y) + trackWidths;
    part->Translate(WZVector3(0.0, mCursorY, 0.0));
    part->RefreshPlanBounds();
    mDoc.AssignObjectNumber(part.get(), TRUE, nullptr);
    mDoc.AddObject(part.get(), TRUE, TRUE);
    part.release();
    mCursorY += std::max(height, minSpacing) + 0.025;
    ++mPartsPlaced;
}

void BdfReader::NotImplementedOnce(const std::string& key, const char* keyword)
{
    // The prefix keeps this key apart from the same one in CannotProcessOnce, so each kind of
    // warning can appear once per run.
    if (mRun.FirstTime("Not implemented " + key))
        mMessages.Warning("Not implemented: (%d) %s", mLineNumber, keyword);
}

void BdfReader::CannotProcessOnce(const std::string& key, const char* keyword)
{
    if (mRun.FirstTime("Cannot process " + key))
        mMessages.Warning("Cannot process: %s", keyword);
}

// Pairing needs the finished parts and lowers their count, so the outcome is taken after it.
BdfReadOutcome ReadBdfText(std::string_view bytes, CDocInfo& doc, BdfRun& run, ITurnoutChooser* chooser)
{
    BdfReader reader(doc, run);
    reader.ReadText(bytes);
    reader.PairTurnouts(chooser);
    return reader.Outcome();
}

BdfReadOutcome ReadBdfFile(const std::string& path, CDocInfo& doc, BdfRun& run, ITurnoutChooser* chooser)
{
    std::error_code error;
    std::string bytes;
    // A directory is ruled out first because some platforms let a stream open one. A path that
    // does not exist passes this test and fails at the open below.
    bool opened = !std::filesystem::is_directory(path, error);
    if (opened) {
        std::ifstream file(path, std::ios::binary);
        opened = file.is_open();
        if (opened)
            bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        // A file that breaks off with a read error counts as not opened, and the bytes already
        // read are not used. No reader is made then, so the document keeps its settings.
        opened = opened && !file.bad();
    }
    if (!opened) {
        qvx::turnout::LibraryMessages(doc.Services()).CannotOpen(path);
        BdfMessages messages;
        messages.Error("Could not open file %s", path.c_str());
        BdfReadOutcome outcome;
        outcome.errors = 1;
        outcome.messages = messages.Lines();
        return outcome;
    }
    return ReadBdfText(bytes, doc, run, chooser);
}

} // namespace qvx::partlib
