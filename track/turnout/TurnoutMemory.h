#pragma once
// The document remembers, per turnout type, the last turnout the user placed or chose from a library:
// new turnouts of that type are drawn with its geometry and labels.

class CDocInfo;
class WZObject;

// Copies a turnout's data record and both labels, lengths scaled by scale, into the document's
// remembered turnout of its type; with setHand types 0 and 1 also become the connect tool's choice.
// Anything that is not a turnout is ignored. True when something was remembered.
bool RememberTurnoutSettings(CDocInfo& doc, bool setHand, double scale, const WZObject* object);
