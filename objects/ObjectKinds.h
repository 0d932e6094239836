#pragma once
// Kind codes of drawing objects, the flag bits of their four flag fields and the kind texts.

#include "platform/core/CString.h"

namespace qvx {

enum ObjectKind : int {
    kKindNone = 0,
    kKindLine = 1,
    kKindCircle = 2,
    kKindSpiral = 3,
    kKindPoint = 4,
    kKindGroup = 5,
    kKindText = 6,
    kKindHandle = 7,
    kKindOrigin = 8,
    kKindHelix = 9,
    kKindReferencePoint = 10,
    kKindPolygon = 11,
    kKindLight = 12,
    kKindCamera = 13,
    kKindTurnout = 33,
    kKindFractalPlant = 39,
    kKindImage = 40,
    kKindMesh = 41,
    kKindTunnelOpening = 42,
    kKindSprite = 43,
    kKindTurnoutPoint = 44,
    kKindViewPoint = 47,
    kKindClothoid = 48,
    kKindMath = 53,
    kKindSpline = 54,
    kKindTrack = 55,
    kKindWater = 56,
    kKindCurve = 57,
    kKindObj = 60,
    kKindGrid = 61,
    kKindAny = 71,
};

// mFlags
constexpr unsigned short kFlagTurnoutPart = 0x0001; // a piece a turnout built for itself (no end mark)
constexpr unsigned short kFlagEditHighlight = 0x0002;
constexpr unsigned short kFlagClosedOutline = 0x0004;
constexpr unsigned short kFlagCopied = 0x0008;
constexpr unsigned short kFlagTrack = 0x0010;
constexpr unsigned short kFlagCoupler = 0x0020;
constexpr unsigned short kFlagSectionLine = 0x0040; // the cross-section cut; own colour while a tool is active
constexpr unsigned short kFlagNoConform = 0x0080;
constexpr unsigned short kFlagTunnel = 0x0100;
constexpr unsigned short kFlagConverging = 0x0200;
constexpr unsigned short kFlagMidPending = 0x0400;
constexpr unsigned short kFlagShowLength = 0x0800;
constexpr unsigned short kFlagClearanceConflict = 0x1000; // too close beside another track piece
constexpr unsigned short kFlagVerticalConflict = 0x2000; // too close above or below another piece, or a helix too tight
constexpr unsigned short kFlagBit14 = 0x4000;
constexpr unsigned short kFlagPrepared3D = 0x8000;

// mFlags2
constexpr unsigned short kFlag2FeedbackDrawn = 0x0001; // an XOR image of the object is on screen
constexpr unsigned short kFlag2ToolFeedback = 0x0020;
constexpr unsigned short kFlag2Template = 0x0040;
constexpr unsigned short kFlag2Bit9 = 0x0200;
constexpr unsigned short kFlag2Visited = 0x0800; // walk mark; turnouts and groups set it on their parts
constexpr unsigned short kFlag2Bit12 = 0x1000;
constexpr unsigned short kFlag2SimpleDrawing = 0x2000;
constexpr unsigned short kFlag2Bit14 = 0x4000;
constexpr unsigned short kFlag2NoStartMark = 0x8000;

// mFlags3
// Face culling was on when the object was queued for the translucent pass.
constexpr unsigned char kFlag3CullFace = 0x01;
constexpr unsigned char kFlag3ListStale = 0x02;
constexpr unsigned char kFlag3KinkAllowed = 0x04;

// mFlags4
constexpr unsigned char kFlag4Degenerate = 0x01;
constexpr unsigned char kFlag4InvisibleLines = 0x02;
constexpr unsigned char kFlag4Picked = 0x04;
constexpr unsigned char kFlag4Secondary = 0x08;
constexpr unsigned char kFlag4Selected = 0x20;
constexpr unsigned char kFlag4ThirdRail = 0x40;
constexpr unsigned char kFlag4OpenJoint = 0x80; // an end lies at an open joint (the questionable-track check)

// The colour that asks for the colour the document chooses for the object.
constexpr unsigned int kDocumentColour = 0x54545454u;

constexpr int kMaxStyle = 34;
constexpr int kMaxMarker = 12;
constexpr int kKindTableSize = 69;

// The built-in name of a kind or tool method (0..68), empty outside the table.
const char* BuiltInKindName(int kind);
// The kind text: the string-table text where the kind has one, else the built-in name.
CString KindText(int kind);
// The string-table id of a kind's text, 0 when it has none.
unsigned int KindTextId(int kind);
// Enters the texts this folder shows into the string table where they are missing.
void EnsureObjectStrings();
// One of those texts by its string-table id.
CString ObjectText(unsigned int id);

} // namespace qvx
