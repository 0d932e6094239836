#pragma once
// A whole circle for folders below the circle class: the circle's folder registers its maker with
// the kinds it registers, and callers find it here (none when that folder is not linked in).

class IDocumentModel;
class WZObject;
struct WZVector3;

// A whole circle round the centre's plan place, at its height, of the radius.
using CircleMaker = WZObject* (*)(IDocumentModel* doc, const WZVector3& centre, double radius);

void RegisterCircleMaker(CircleMaker maker);
CircleMaker FindCircleMaker();
