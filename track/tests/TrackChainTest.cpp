// When a track piece draws its end markers emphasised.

#include "document/tests/DocFixture.h"
#include "track/TrackChain.h"
#include "track/circle/WZCircle.h"

namespace {

class TrackChainTest : public DocTest {};

TEST_F(TrackChainTest, EndMarkersAreEmphasisedByTheSwitchOrBySelectionWithThePreference)
{
    // Taken together, the rows say that a piece must be track and in a document, and that either
    // the marker switch is on or it is selected while the preference is set.
    struct Case {
        const char* name;
        bool track;
        bool inDocument;
        bool markerSwitch;
        bool selected;
        bool showStartEnd;
        bool emphasised;
    };
    const Case cases[] = {
        {"marker switch on", true, true, true, false, false, true},
        {"selected with starts and ends shown", true, true, false, true, true, true},
        {"selected without the preference", true, true, false, true, false, false},
        {"preference but not selected", true, true, false, false, true, false},
        {"not track", false, true, true, true, true, false},
        {"outside a document", true, false, true, true, true, false},
    };
    const auto doc = NewDoc();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The document and preferences are shared by all cases, so each case sets every input and
        // nothing carries over from the one before.
        doc->mMarkerSwitch = c.markerSwitch;
        prefs->mShowStartEnd = c.showStartEnd;
        // Without a document the arc cannot reach the marker switch, even though that case turns
        // it on.
        WZCircle arc(c.inDocument ? doc.get() : nullptr);
        arc.SetTrack(c.track, FALSE);
        arc.SetSelectionMark(c.selected, FALSE, FALSE);
        EXPECT_EQ(qvx::track::EndMarkersEmphasised(arc), c.emphasised);
    }
}

} // namespace
