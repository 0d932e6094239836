// One-line commands (definitions, length units, accepted keywords), the block sections "Macro",
// "For" and "If" whose bodies the reader skips or reads plainly, and the header, manufacturer and
// info sections.

#include "document/CDocInfo.h"
#include "foundation/TextHelpers.h"
#include "partlib/BdfMode.h"
#include "partlib/BdfReader.h"
#include "partlib/BdfSections.h"

#include <string>

namespace qvx::partlib {

namespace {

// A tenth of an inch in metres: 0.0254 / 10 = 0.00254.
constexpr double kTenthInch = 0.00254;

// A "Macro" or "For" block: the reader skips its body while the depth it counts is above 0.
class CSkippedBlock : public CMode {
public:
    CSkippedBlock(BdfReader& reader, const TokenLine& line, int& depth)
        : CMode(reader, line, Text(line, 0), true), mDepth(depth)
    {
        // The depth is a count and not a flag, so a block opened while another of its kind is open
        // takes it from 1 to 2, and closing the inner one leaves it at 1.
        ++mDepth;
    }

    void Finish() override
    {
        CMode::Finish();
        // Never takes the shared counter below 0.
        if (mDepth > 0)
            --mDepth;
    }

private:
    // Refers to a counter that the reader owns, so the reader has to outlive the section.
    int& mDepth;
};

// Unlike CSkippedBlock it raises no depth, and the condition is not evaluated here; opening one
// only reports the keyword as not implemented.
class CIf : public CMode {
public:
    CIf(BdfReader& reader, const TokenLine& line) : CMode(reader, line, Text(line, 0), true)
    {
        reader.NotImplementedOnce("If", Text(line, 0));
    }
};

class CHeaderMode : public CMode {
public:
    CHeaderMode(BdfReader& reader, const TokenLine& line) : CMode(reader, line, Text(line, 0), true) {}

    bool IsHeaderSection() const override { return true; }

    void ParseHeaderField(const std::string& fieldName, const std::string& value) override
    {
        switch (ParseHeaderLine(mReader.Header(), fieldName, value)) {
        case HeaderLineResult::kScaleSet: {
            // ApplyScale takes no argument, so the new factor has to be in the document before the
            // call.
            CDocInfo& doc = mReader.Doc();
            doc.mModelScale = mReader.Header().scaleFactor;
            doc.ApplyScale();
            break;
        }
        // The document keeps the scale it had.
        case HeaderLineResult::kUnknownScale: mReader.Messages().Error("Unknown scale: %s", value.c_str()); break;
        case HeaderLineResult::kOther: break;
        }
    }
};

class CManufacturerMode : public CMode {
public:
    CManufacturerMode(BdfReader& reader, const TokenLine& line) : CMode(reader, line, Text(line, 0), true) {}

    bool IsHeaderSection() const override { return true; }

    void ParseHeaderField(const std::string& fieldName, const std::string& value) override
    {
        // The value goes before the field name here, the reverse of ParseHeaderLine; both are
        // strings, so a swap would still compile.
        ParseManufacturerLine(mReader.Header().manufacturer, value, fieldName);
    }
};

class CInfoMode : public CMode {
public:
    CInfoMode(BdfReader& reader, const TokenLine& line) : CMode(reader, line, Text(line, 0), true) {}

    bool IsInfoSection() const override { return true; }
};

// Joins the fields after the keyword without separators and cuts at the first "=": the fields "A",
// "=", "5" give the name "A" and the value "5". A later "=" stays in the value, and a line without
// one is ignored silently.
void DefineFromLine(BdfReader& reader, const TokenLine& line)
{
    std::string text;
    for (int i = 1; i < line.GetCount() && text.size() <= kMaxExpressionText; ++i)
        text += line.GetField(i);
    if (text.size() > kMaxExpressionText) {
        reader.Messages().Error("Definition too long, line %d", reader.LineNumber());
        return;
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        return;
    // Define fails only when the list is full; an empty name is dropped without an error.
    if (!reader.Defines().Define(text.substr(0, equals), text.substr(equals + 1)))
        reader.Messages().Error("Too many definitions, line %d", reader.LineNumber());
}

} // namespace

// Returns null when the keyword opens none of these sections.
std::unique_ptr<CMode> MakeBlockSection(BdfReader& reader, const TokenLine& line)
{
    const char* keyword = line.GetField(0);
    if (FieldIs(keyword, {"Header"}))
        return std::make_unique<CHeaderMode>(reader, line);
    if (FieldIs(keyword, {"Manufacturer", "Hersteller"}))
        return std::make_unique<CManufacturerMode>(reader, line);
    if (FieldIs(keyword, {"Info", "Anbieter"}))
        return std::make_unique<CInfoMode>(reader, line);
    if (FieldIs(keyword, {"Macro"})) {
        // The constructor has already raised the macro depth when the name is added, so a "Macro"
        // line without a name still opens its block.
        auto section = std::make_unique<CSkippedBlock>(reader, line, reader.MacroDepth());
        if (line.GetCount() > 1)
            reader.AddMacroName(line.GetField(1));
        return section;
    }
    if (FieldIs(keyword, {"For"}))
        return std::make_unique<CSkippedBlock>(reader, line, reader.ForDepth());
    if (FieldIs(keyword, {"If"}))
        return std::make_unique<CIf>(reader, line);
    return nullptr;
}

// The result tells whether the keyword was recognised, not whether it took effect: a "Define" that
// is too long reports an error and still returns true.
bool RunCommand(BdfReader& reader, const TokenLine& line)
{
    const char* keyword = line.GetField(0);
    if (FieldIs(keyword, {"Define"})) {
        DefineFromLine(reader, line);
        return true;
    }
    if (FieldIs(keyword, {"Inch", "Inches"})) {
        reader.SetUnit(kTenthInch);
        return true;
    }
    if (FieldIs(keyword, {"Meter"})) {
        reader.SetUnit(BdfReader::kDefaultUnit);
        return true;
    }
    // Accepted without effect.
    return FieldIs(keyword, {"Deciduous_Tree", "Coniferous_Tree", "Else", "Contains", "Enthaelt", "3-rail",
                             "Mittelschiene", "Include", "Lanes", "Zoll", "Tramway", "Tram"});
}

} // namespace qvx::partlib
