/*
 * Measures shooting targets held as groups of circles and writes the results back into each group.
 * The command asks for the distance, then works on copies of the selected groups, handing one
 * running number and one CSV string through all of them. For each group the members are first
 * sorted into shots and markers, nested groups being measured on the way; then come the figures,
 * the markers and the text. Markers found from an earlier run are used again, so measuring twice
 * does not add a second set. The CSV is written to disk after the last group.
 */
#include "commands/TargetStatistics.h"

#include "commands/DocCommands.h"
#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "foundation/LogFile.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Paths.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZPoint.h"
#include "scenery/text/WZText.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr const char* kTargetCsvName = "target.csv";
// A limit on the shots of one group; above it the group is not measured at all.
constexpr int kMostShots = 250;
// A COLORREF holds red in its lowest byte, so this is red and not blue.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGreen = 0x00FF00;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kYardsPerMetre = 1.0936132983377078;
constexpr double kInchesPerMetre = 39.37007874015748;

// The members that play a part, the one nearest the head of the list for each marker.
struct TargetMembers {
    std::vector<WZVector3> shots;
    // Goes on counting past kMostShots while shots stops growing, so a group with too many can be
    // told from one with exactly 250.
    int shotCount = 0;
    WZObject* aim = nullptr;
    WZObject* centre = nullptr;
    WZObject* text = nullptr;
    WZObject* spreadLine = nullptr;
    WZCircle* radiusCircle = nullptr;
};

double PlanDistance(const WZVector3& a, const WZVector3& b) { return std::sqrt(WZVector3::PlanDistanceSq(a, b)); }

// A new marker of the group: numbered, a member, not track.
template <class T>
T* AddMarker(CDocInfo& doc, WZGroup& group, T* object)
{
    // Call this only after the walk over the members has ended, since it changes the list being
    // walked.
    doc.AssignObjectNumber(object, TRUE, nullptr);
    group.AddMember(object);
    object->SetTrack(FALSE, FALSE);
    return object;
}

void PlaceWholeCircle(WZCircle& circle, const WZVector3& centre, double radius)
{
    circle.SetCentre(centre);
    circle.SetRadius(radius);
    // Equal angles and one shared end point stand for the full circle. With centre (2, 3) and
    // radius 1, both ends lie at (3, 3).
    circle.SetArcStartAngle(0.0);
    circle.SetArcEndAngle(0.0);
    const WZVector3 edge(centre.x + radius, centre.y, centre.z);
    circle.SetStartPoint(edge);
    circle.SetEndPoint(edge);
}

// Average distance of the shots from p, and the standard deviation of those distances.
void Spread(const std::vector<WZVector3>& shots, const WZVector3& p, double& average, double& deviation)
{
    const double n = static_cast<double>(shots.size());
    average = 0.0;
    for (const WZVector3& s : shots)
        average += PlanDistance(s, p);
    average /= n;
    double sum = 0.0;
    for (const WZVector3& s : shots)
        sum += (PlanDistance(s, p) - average) * (PlanDistance(s, p) - average);
    // The sample deviation, dividing by n - 1, so it needs at least two shots; the caller lets
    // through no fewer than three. Distances 1, 2 and 3 give average 2, sum 2 and deviation 1.
    deviation = std::sqrt(sum / (n - 1.0));
}

} // namespace

int qvx::TargetStatistics(CDocInfo& doc, WZGroup& group, std::string* csv, int& groupNumber, double distance)
{
    TargetMembers m;
    int nested = 0;
    const CObList& members = group.Members();
    // Walks from tail to head, so a later hit overwrites an earlier one and the marker nearest the
    // head wins.
    for (POSITION pos = members.GetTailPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(members.GetPrev(pos));
        switch (member->GetKind()) {
        case qvx::kKindCircle:
            // The third rail flag tells the average radius circle from the shots. It is set below
            // when that circle is made, so the next run does not count it as a bullet hole.
            if (member->HasThirdRail()) {
                m.radiusCircle = dynamic_cast<WZCircle*>(member);
            } else if (++m.shotCount <= kMostShots) {
                WZVector3 at;
                member->GetMidPoint(at);
                m.shots.push_back(at);
            }
            break;
        case qvx::kKindReferencePoint: m.aim = member; break;
        case qvx::kKindPoint: m.centre = member; break;
        case qvx::kKindText: m.text = member; break;
        case qvx::kKindLine: m.spreadLine = member; break;
        case qvx::kKindGroup:
            // The recursion advances groupNumber, so nested targets take their numbers before the
            // group around them.
            if (auto* inner = dynamic_cast<WZGroup*>(member))
                nested |= TargetStatistics(doc, *inner, csv, groupNumber, distance);
            break;
        default: break;
        }
    }
    // From here on shots.size() equals shotCount and lies between 3 and 250, which the divisions
    // by n and n - 1 rely on.
    if (m.shotCount < 3 || m.shotCount > kMostShots)
        return nested;
    const std::vector<WZVector3>& shots = m.shots;
    const double n = static_cast<double>(shots.size());

    double spread = 0.0;
    size_t first = 0;
    size_t second = 0;
    for (size_t i = 0; i < shots.size(); ++i) {
        // Looks at each pair once, at most 31125 pairs for 250 shots. If all shots coincide,
        // spread stays 0 and both indices stay at the first shot.
        for (size_t j = i + 1; j < shots.size(); ++j) {
            const double d = PlanDistance(shots[i], shots[j]);
            if (d > spread) {
                spread = d;
                first = i;
                second = j;
            }
        }
    }
    double minX = 1e16, minY = 1e16, maxX = -1e16, maxY = -1e16;
    WZVector3 mean;
    for (const WZVector3& s : shots) {
        minX = std::min(minX, s.x);
        maxX = std::max(maxX, s.x);
        minY = std::min(minY, s.y);
        maxY = std::max(maxY, s.y);
        mean = mean + s;
    }
    mean = mean * (1.0 / n);
    // An aim point already in the group keeps its place; only a new one is put at the mean of the
    // shots.
    if (m.aim == nullptr) {
        m.aim = AddMarker(doc, group, new WZReferencePoint(&doc));
        m.aim->SetStartPoint(mean);
    }
    m.aim->SetLineColor(kGreen);
    const WZVector3 aim = m.aim->GetStartPoint();
    double toCentre = 0.0, toAim = 0.0, deviationCentre = 0.0, deviationAim = 0.0;
    Spread(shots, mean, toCentre, deviationCentre);
    Spread(shots, aim, toAim, deviationAim);

    if (m.centre == nullptr) {
        m.centre = AddMarker(doc, group, new WZPoint(&doc));
        m.centre->SetLineColor(kRed);
    }
    // Set on every run, so a marker from an earlier run follows shots that have moved since.
    m.centre->SetStartPoint(mean);
    m.centre->SetEndPoint(mean);
    if (m.spreadLine == nullptr) {
        m.spreadLine = AddMarker(doc, group, new WZLine(&doc));
        m.spreadLine->SetLineColor(kRed);
    }
    m.spreadLine->SetStartPoint(shots[first]);
    m.spreadLine->SetEndPoint(shots[second]);
    if (m.radiusCircle == nullptr) {
        m.radiusCircle = AddMarker(doc, group, new WZCircle(&doc));
        m.radiusCircle->SetThirdRail(TRUE);
        m.radiusCircle->SetLineColor(kGreen);
    }
    PlaceWholeCircle(*m.radiusCircle, aim, toAim);

    const double scale = doc.mModelScale;
    if (m.text == nullptr) {
        m.text = AddMarker(doc, group, new WZText(&doc));
        // Place and width are set only for a new text, so an existing one stays where it is and
        // only its words change.
        m.text->SetStartPoint(group.GetStartPoint());
        m.text->SetWidth(0.003175 / scale);
    }
    // The group's bounds leave the text out: it goes to the end of the list after them.
    group.RemoveMember(m.text);
    // The members come first, so that the group's bounds are taken from fresh ones after the
    // markers have moved.
    for (POSITION pos = members.GetHeadPosition(); pos != nullptr;)
        static_cast<WZObject*>(members.GetNext(pos))->RefreshPlanBounds();
    group.RefreshPlanBounds();
    group.AddMember(m.text);

    // Scales a drawing length to real size and gives the angle it fills at the distance, in
    // sixtieths of a degree. At scale 1, 0.0291 m at 100 m gives about 1.000. With atan2 a
    // distance of 0 divides by nothing and gives 5400 for a positive length.
    const auto moa = [&](double v) { return std::atan2(scale * v, distance) * kDegreesPerRadian * 60.0; };
    CString words;
    words.Format("Group: %d   Shots: %d\t\t MOA\nMax spread (CTC):\t%s / %.3lf\n", groupNumber, m.shotCount,
                 doc.FormatLength(spread).GetString(), moa(spread));
    // Every format takes one string and one double, in that order, because the loop passes the
    // same pair to each.
    const struct {
        const char* format;
        double value;
    } rows[] = {{"Average to center:\t%s / %.3lf\n", toCentre},   {"Average to aim point:\t%s / %.3lf\n", toAim},
                {"Group width:\t\t%s / %.3lf\n", maxX - minX},      {"Group height:\t\t%s / %.3lf\n", maxY - minY},
                {"Std dev (ctr):\t\t%s / %.3lf\n", deviationCentre}, {"Std dev (aim):\t\t%s / %.3lf\n", deviationAim}};
    for (const auto& row : rows) {
        CString line;
        line.Format(row.format, doc.FormatLength(row.value).GetString(), moa(row.value));
        words += line;
    }
    if (auto* text = dynamic_cast<WZText*>(m.text)) {
        text->SetText(words);
        text->RefreshPlanBounds();
    }

    if (csv != nullptr) {
        const double inches = scale * kInchesPerMetre;
        char line[512];
        // The fields must keep the order of kTargetCsvHeader. The distance goes out in yards (100
        // m as 109.4) and the lengths in real inches; the deviation about the aim point appears
        // only in the text.
        std::snprintf(line, sizeof line, "%d,%d,%.1lf,%.3lf,%.3lf,%.3lf,%.3lf,%.3lf,%.3lf\n", groupNumber, m.shotCount,
                      distance * kYardsPerMetre, spread * inches, toCentre * inches, toAim * inches,
                      (maxX - minX) * inches, (maxY - minY) * inches, deviationCentre * inches);
        *csv += line;
    }
    // Raised only after the text and the CSV line have used it, so both show the same number.
    ++groupNumber;
    return 1;
}

void DocCommands::OnTargetGroupStatistics(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (mDoc.IsEditInProgress() || info.mIn3DMode || info.OpenGroupCount() > 0 || info.mLoading)
        return;
    double distance = 0.0;
    // Asked before the lock is taken, so the document is not held while the user types.
    if (!mHost->AskTargetDistance(mDoc, distance))
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    std::vector<WZObject*> groups;
    for (WZObject* object : mDoc.SelectedObjects()) {
        if (object->GetKind() == qvx::kKindGroup)
            groups.push_back(object);
    }
    std::string csv = qvx::kTargetCsvHeader;
    int number = 1;
    // Markers and text go into the copy, not the source. The result is true when the group or one
    // nested in it was measured.
    mDoc.ReplaceByCopies(groups, [&](const WZObject&, WZObject& copy) {
        auto* group = dynamic_cast<WZGroup*>(&copy);
        return group != nullptr && qvx::TargetStatistics(info, *group, &csv, number, distance) != 0;
    });
    info.FixDuplicateObjectNumbers();
    // Beside the user's plans, whatever folder the program was started in.
    const std::string folder = qvx::DocumentFolder(GetProductRegistryBranch());
    qvx::CreateFolderPath(folder);
    qvx::AtomicFile file(folder + kTargetCsvName);
    // The first step that fails skips the rest and its error is shown; the statistics already in
    // the plan stay.
    if (!file.Open() || !file.Write(csv) || !file.Commit())
        info.Services().MessageBox(CString(file.Error().c_str()), MB_OK | MB_ICONEXCLAMATION, 0);
}
