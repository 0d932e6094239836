// After a read, the left and the right version of a turnout design become one turnout that carries
// both article numbers.

#include "document/CDocInfo.h"
#include "objects/ObjectKinds.h"
#include "partlib/BdfReader.h"
#include "track/turnout/WZTurnout.h"

#include <cmath>
#include <unordered_set>
#include <vector>

namespace qvx::partlib {

namespace {

// Compares dimensions, type and frog notation only. Names, article numbers and the hand are left
// out, since those are what differs between the two versions of one design.
bool SameDesign(const WZTurnoutData& a, const WZTurnoutData& b)
{
    const double WZTurnoutData::*values[] = {
        &WZTurnoutData::frogValue,      &WZTurnoutData::entryLength,    &WZTurnoutData::normalLength,
        &WZTurnoutData::routingLength,  &WZTurnoutData::closureRadius,  &WZTurnoutData::entryLength2,
        &WZTurnoutData::routingLength2, &WZTurnoutData::closureRadius2, &WZTurnoutData::frogValue2,
        &WZTurnoutData::radiusN,        &WZTurnoutData::radiusR,
    };
    for (const auto value : values) {
        // Written as a negated "within tolerance" so that a value that is not a number counts as
        // different and prevents a merge.
        if (!(std::fabs(a.*value - b.*value) <= 1e-9))
            return false;
    }
    return a.type == b.type && a.frogIsNumber == b.frogIsNumber;
}

// The name without its first side word (and the space before it when the word ends the name or
// stands alone).
CString WithoutSideWord(const CString& name)
{
    // The order of this list decides, not the position in the name: "Links Rechts" loses "Rechts".
    // The word may also be part of a longer one, so "Linksweiche" becomes "weiche".
    for (const char* word : {"Rechts", "rechts", "Right", "right", "Links", "links", "Left", "left"}) {
        const int at = name.Find(word);
        if (at < 0)
            continue;
        const int length = static_cast<int>(std::strlen(word));
        const CString rest = name.Mid(at + length);
        int start = at;
        // Avoids a double or trailing space: "Turnout Left 15" becomes "Turnout 15".
        if (at > 0 && name[at - 1] == ' ' && (rest.IsEmpty() || rest[0] == ' '))
            --start;
        return name.Left(start) + rest;
    }
    return name;
}

// The name and article number as the chooser lists them.
CString DisplayName(const WZTurnout& turnout)
{
    return turnout.GetData().name + " - " + turnout.GetPartNumber();
}

// Both numbers are copied first because the calls below replace the one in q. In either branch the
// first symbol ends with the number of the left-route turnout and the second with that of the
// other, and the hand is finally set to the same value.
void Merge(WZTurnout& q, WZTurnout& v)
{
    const CString own = q.GetPartNumber();
    const CString other = v.GetPartNumber();
    if (q.IsLeftRoute()) {
        q.GetSymbol()->mText = own;
        q.SetLeftHand(false);
        q.GetSymbol2()->mText = other;
        q.SetPartNumber(other);
    } else {
        q.GetSymbol2()->mText = own;
        q.SetLeftHand(true);
        q.SetPartNumber(other);
        q.GetSymbol()->mText = other;
    }
    q.SetLeftHand(true);
    q.Rebuild();
}

} // namespace

// The turnouts are collected first and merged ones are removed only after the loop, so neither the
// pointers nor the document's list change during the search.
void BdfReader::PairTurnouts(ITurnoutChooser* chooser)
{
    std::vector<WZTurnout*> turnouts;
    for (POSITION pos = mDoc.mObjects.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(mDoc.mObjects.GetNext(pos));
        if (object->GetKind() == qvx::kKindTurnout)
            if (auto* turnout = dynamic_cast<WZTurnout*>(object))
                turnouts.push_back(turnout);
    }
    std::unordered_set<const WZTurnout*> processed;
    CObList removed;
    for (std::size_t i = 0; i < turnouts.size(); ++i) {
        WZTurnout& q = *turnouts[i];
        if (processed.count(&q) != 0)
            continue;
        std::vector<WZTurnout*> candidates;
        for (std::size_t j = i + 1; j < turnouts.size(); ++j) {
            WZTurnout* v = turnouts[j];
            // Only later turnouts of the opposite hand qualify, and one that was already merged
            // into another cannot be used again.
            if (processed.count(v) == 0 && SameDesign(q.GetData(), v->GetData()) &&
                q.IsLeftRoute() != v->IsLeftRoute())
                candidates.push_back(v);
        }
        // With several matches the choice is the chooser's. No chooser, or an answer outside the
        // list, leaves the candidates as they are, so q stays unpaired.
        if (candidates.size() >= 2) {
            std::vector<CString> names;
            for (const WZTurnout* v : candidates)
                names.push_back(DisplayName(*v));
            const int choice = chooser != nullptr ? chooser->ChoosePairedTurnout(DisplayName(q), names) : -1;
            if (choice >= 0 && choice < static_cast<int>(candidates.size()))
                candidates = {candidates[static_cast<std::size_t>(choice)]};
        }
        if (candidates.size() != 1)
            continue;
        WZTurnout& v = *candidates.front();
        Merge(q, v);
        q.SetName(WithoutSideWord(q.GetData().name));
        processed.insert(&v);
        removed.AddTail(&v);
    }
    // The document must let go of the objects before they are deleted, or it would hold dangling
    // pointers. Ten parts with three merged pairs are then counted as seven.
    mDoc.RemoveObjectList(removed);
    for (POSITION pos = removed.GetHeadPosition(); pos != nullptr;)
        delete static_cast<WZObject*>(removed.GetNext(pos));
    mPartsPlaced -= removed.GetCount();
}

} // namespace qvx::partlib
