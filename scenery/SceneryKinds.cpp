/*
 * Makes the scenery types known in two separate ways: a factory per kind number, which creates an
 * object for a given document, and a run-time class per name. A new type that is to be both
 * created by kind and read from an archive needs a line in each group.
 */
#include "scenery/SceneryKinds.h"

#include "objects/CreateObjectOfKind.h"
#include "objects/ObjectKinds.h"
#include "scenery/grid/WZGrid.h"
#include "scenery/image/WZImage.h"
#include "scenery/light/WZLight.h"
#include "scenery/model/WZObj.h"
#include "scenery/plant/WZRuleFractal.h"
#include "scenery/sprite/WZSprite.h"
#include "scenery/text/WZText.h"
#include "scenery/tunnel/WZTunnelOpening.h"
#include "scenery/water/CFluidObject.h"
#include "scenery/water/WZWater.h"

namespace qvx {

void RegisterSceneryKinds()
{
    // The return type is spelled out so that all nine lambdas share one signature, though each
    // creates a different class. The object comes from new and is handed to the caller as a bare
    // pointer.
    RegisterObjectFactory(kKindFractalPlant, [](IDocumentModel* d) -> WZObject* { return new WZRuleFractal(d); });
    RegisterObjectFactory(kKindWater, [](IDocumentModel* d) -> WZObject* { return new WZWater(d); });
    RegisterObjectFactory(kKindText, [](IDocumentModel* d) -> WZObject* { return new WZText(d); });
    RegisterObjectFactory(kKindTunnelOpening, [](IDocumentModel* d) -> WZObject* { return new WZTunnelOpening(d); });
    RegisterObjectFactory(kKindLight, [](IDocumentModel* d) -> WZObject* { return new WZLight(d); });
    RegisterObjectFactory(kKindImage, [](IDocumentModel* d) -> WZObject* { return new WZImage(d); });
    RegisterObjectFactory(kKindObj, [](IDocumentModel* d) -> WZObject* { return new WZObj(d); });
    RegisterObjectFactory(kKindGrid, [](IDocumentModel* d) -> WZObject* { return new WZGrid(d); });
    RegisterObjectFactory(kKindSprite, [](IDocumentModel* d) -> WZObject* { return new WZSprite(d); });
    // The archive finds classes by name; registering them here keeps their code in every program.
    CRuntimeClass::Register(RUNTIME_CLASS(WZRuleFractal));
    CRuntimeClass::Register(RUNTIME_CLASS(WZWater));
    CRuntimeClass::Register(RUNTIME_CLASS(WZTunnelOpening));
    CRuntimeClass::Register(RUNTIME_CLASS(WZText));
    CRuntimeClass::Register(RUNTIME_CLASS(WZLight));
    CRuntimeClass::Register(RUNTIME_CLASS(WZImage));
    CRuntimeClass::Register(RUNTIME_CLASS(WZGrid));
    CRuntimeClass::Register(RUNTIME_CLASS(WZObj));
    CRuntimeClass::Register(RUNTIME_CLASS(WZSprite));
    // Floating water has its own registering function, so it has no line in either group above.
    RegisterFloatingWater();
}

}  // namespace qvx
