#include "scenery/SceneryKinds.h"

#include "objects/CreateObjectOfKind.h"
#include "objects/ObjectKinds.h"
#include "scenery/plant/WZRuleFractal.h"
#include "scenery/water/WZWater.h"

namespace qvx {

void RegisterSceneryKinds()
{
    RegisterObjectFactory(kKindFractalPlant, [](IDocumentModel* d) -> WZObject* { return new WZRuleFractal(d); });
    RegisterObjectFactory(kKindWater, [](IDocumentModel* d) -> WZObject* { return new WZWater(d); });
    // The archive finds classes by name; registering them here keeps their code in every program.
    CRuntimeClass::Register(RUNTIME_CLASS(WZRuleFractal));
    CRuntimeClass::Register(RUNTIME_CLASS(WZWater));
}

}  // namespace qvx
