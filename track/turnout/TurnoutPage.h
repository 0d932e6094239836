#pragma once
// What the turnout's property page does, apart from its window: the values it shows as texts, a
// working copy that previews them, and the actions of its buttons (apply, type, hand, frog form,
// flex, the calculation plug-in and OK). The dialog binds its controls to these fields.

#include "track/turnout/WZTurnout.h"

#include <memory>

class IProgramServices;

namespace qvx::turnout {

class TurnoutPlugIn;

class TurnoutPage {
public:
    // The numeric edits, each with its flag set when its text was changed.
    enum Edit { kFrog, kEntry, kNormal, kRouting, kClosure, kRadiusN, kRadiusR, kEdits };

    // plugIn may be null (none installed or the preference is off).
    TurnoutPage(WZTurnout& turnout, IDocumentModel& doc, const TurnoutPlugIn* plugIn);
    ~TurnoutPage();

    // Fills the fields from the turnout.
    void SetUp();

    // The controls' values.
    CString name;
    double cost = 0.0;
    int frogIsNumber = 1;
    int type = 0;
    bool standSideN = false;
    bool allowReverseTraffic = false;
    bool frogOnOutsideRail = false;
    bool flexedStraight = false;
    CString partLeft;
    CString partRight;
    CString texts[kEdits];
    bool edited[kEdits] = {};

    // A text changed by the user.
    void EditText(Edit edit, const CString& text);
    // Reads the edited texts into the working copy. False, with a message and nothing changed, when
    // a text is no number or the values give no turnout.
    bool ApplyEdits();
    // A new type from the list: a straight turnout that can flex becomes a flexed curved one, any
    // other change loads the document's remembered design of that type.
    void ChangeType(int newType);
    // Between editing the left and the right hand (or route of a wye or 3-way).
    void FlipRoute();
    // The hand button's tip: which hand a click makes, or which route of a wye or 3-way it edits.
    const char* HandTip() const;
    // "Angle" (0) or "Frog number" (1): the frog text is converted.
    void SetFrogMode(int mode);
    // Whether "Custom..." is offered; tip says why not when it is not.
    bool CustomAvailable(CString& tip) const;
    // Runs the plug-in for the working copy: its answer fills the edits (OK applies them).
    bool Custom(IProgramServices& services);
    // Applies the page to the turnout.
    bool Ok();

    WZTurnout& WorkingCopy() { return *mCopy; }

private:
    bool EditsFirstRoute() const;
    void ShowRecord();
    CString Length(double metres) const;
    CString Angle(double radians) const;
    CString FrogText(double value) const;
    static bool PlainNumber(const CString& text, double& value);
    bool ParseNumber(Edit edit, double& value) const;

    WZTurnout& mTurnout;
    IDocumentModel& mDoc;
    const TurnoutPlugIn* mPlugIn;
    std::unique_ptr<WZTurnout> mCopy;
};

} // namespace qvx::turnout
