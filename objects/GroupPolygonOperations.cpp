/*
 * Forwards the group's polygon operations to one registered implementation, which a higher folder
 * supplies. Each WZGroup method fetches the pointer anew and passes the group itself along. While
 * the pointer is null the void methods return at once and leave their changed and steps counters
 * untouched, so callers must set those beforehand.
 */
#include "objects/GroupPolygonOperations.h"

#include "objects/WZGroup.h"

namespace qvx {

namespace {

IGroupPolygonOperations*& Registered()
{
    // A function-local static is ready whenever it is first reached, so another file may register
    // during its own static initialisation, whatever the order.
    static IGroupPolygonOperations* operations = nullptr;
    return operations;
}

} // namespace

IGroupPolygonOperations* GroupPolygonOperations()
{
    return Registered();
}

void RegisterGroupPolygonOperations(IGroupPolygonOperations* operations)
{
    // Stored but not owned: the object must outlive its registration. A second call replaces the
    // first, and null switches the operations off.
    Registered() = operations;
}

} // namespace qvx

int WZGroup::BuildSubgroups(double angle, int, qvx::IProgress* progress, BOOL topLevel)
{
    qvx::IGroupPolygonOperations* ops = qvx::GroupPolygonOperations();
    return ops != nullptr ? ops->BuildSubgroups(*this, angle, progress, topLevel != 0) : 0;
}

void WZGroup::HarmonizeFaces(qvx::IProgress* progress, int* changed, int* steps, BOOL flatten, BOOL copy)
{
    if (qvx::IGroupPolygonOperations* ops = qvx::GroupPolygonOperations())
        ops->HarmonizeFaces(*this, progress, changed, steps, flatten != 0, copy != 0);
}

void WZGroup::OrientFacesFromCentre(WZGroup* reference, qvx::IProgress* progress, int* changed, int* steps)
{
    // A null reference means the group is its own reference, since the interface takes a C++
    // reference and cannot carry null.
    if (qvx::IGroupPolygonOperations* ops = qvx::GroupPolygonOperations())
        ops->OrientFacesFromCentre(*this, reference != nullptr ? *reference : *this, progress, changed, steps);
}

void WZGroup::OrientFacesByRandomRays(WZGroup* reference, qvx::IProgress* progress, int* changed, int* steps)
{
    if (qvx::IGroupPolygonOperations* ops = qvx::GroupPolygonOperations())
        ops->OrientFacesByRays(*this, reference != nullptr ? *reference : *this, progress, changed, steps, false);
}

void WZGroup::OrientFacesByNormalRays(WZGroup* reference, qvx::IProgress* progress, int* changed, int* steps)
{
    if (qvx::IGroupPolygonOperations* ops = qvx::GroupPolygonOperations())
        ops->OrientFacesByRays(*this, reference != nullptr ? *reference : *this, progress, changed, steps, true);
}

void WZGroup::BuildLumberSolid(WZObject* line, int flange, int sides, double endSize)
{
    qvx::IGroupPolygonOperations* ops = qvx::GroupPolygonOperations();
    // The line is dereferenced for the interface, so a null one has to stop here.
    if (ops != nullptr && line != nullptr)
        ops->BuildLumberSolid(*this, *line, flange != 0, sides, endSize);
}

void WZGroup::Tessellate(int flag)
{
    if (qvx::IGroupPolygonOperations* ops = qvx::GroupPolygonOperations())
        ops->Tessellate(*this, flag);
}

void WZGroup::FillFromModel(const qvx::LoadedModel& model)
{
    if (qvx::IGroupPolygonOperations* ops = qvx::GroupPolygonOperations())
        ops->FillFromModel(*this, model);
}
