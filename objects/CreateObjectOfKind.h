#pragma once
// Recreating objects from state records: a factory per kind, filled by each class's folder.

#include "foundation/WZVector3.h"
#include "platform/core/Types.h"

class IDocumentModel;
class WZObject;

using ObjectFactory = WZObject* (*)(IDocumentModel* doc);

// Registers (or replaces) the factory of a kind; the kinds of this folder are registered already.
void RegisterObjectFactory(int kind, ObjectFactory factory);
ObjectFactory FindObjectFactory(int kind);

// The kind and the two markers that open every state record; null when they do not fit.
const BYTE* ReadStateHeader(const BYTE* pos, const BYTE* end, int& kind, int& first, int& second);

// Reads one object state record at pos (never past end). With result given (rebuild mode: group,
// turnout and tunnel-opening members) the object goes there; without (paste mode) it joins the
// document's paste target group (else the sectional builder's group) when there is one, else it is
// numbered, added to the current list, selected and recorded for undo. Answers the position after the record
// while the record's first marker says another follows, else null. failed (when given) is set when
// the record was cut short, of an unknown kind or did not read; nothing is then created.
const BYTE* CreateObjectOfKind(const BYTE* pos, const BYTE* end, const WZVector3& offset, IDocumentModel* doc,
                               WZObject** result, BOOL* lastMember, bool* failed = nullptr);
