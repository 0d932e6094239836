/*
 * Shares loaded models between objects by counting references in one locked list. A reader first
 * asks FindModelByName, reads the file only on a miss, and hands the result to AddModel; each
 * reference gained must be given back through ReleaseModel.
 */
#include "scenery/model/SharedModels.h"

#include <algorithm>

namespace qvx {

SharedModels& SharedModels::Instance()
{
    static SharedModels models;
    return models;
}

// Takes no lock itself: the caller must hold mMutex, which cannot be locked twice by one thread.
// The entry pointer is good only until the list changes.
SharedModels::CModelEntry* SharedModels::EntryOf(const ObjModel* model)
{
    const auto it = std::find_if(mEntries.begin(), mEntries.end(),
        [model](const CModelEntry& e) { return e.model.get() == model; });
    return it == mEntries.end() ? nullptr : &*it;
}

ObjModel* SharedModels::FindModelByName(const std::string& path)
{
    std::lock_guard lock(mMutex);
    for (CModelEntry& e : mEntries) {
        if (e.path == path) {
            ++e.references;
            return e.model.get();
        }
    }
    return nullptr;
}

ObjModel* SharedModels::AddModel(std::unique_ptr<ObjModel> model, const std::string& path)
{
    if (model == nullptr)
        return nullptr;
    std::lock_guard lock(mMutex);
    // Another object may have listed the same file meanwhile: the first copy stays shared.
    for (CModelEntry& e : mEntries) {
        if (e.path == path) {
            ++e.references;
            // The model passed in is freed on return, so callers must go on with the returned
            // pointer.
            return e.model.get();
        }
    }
    mEntries.push_back(CModelEntry{path, std::move(model), 1});
    return mEntries.back().model.get();
}

void SharedModels::AddRefModel(const ObjModel* model)
{
    std::lock_guard lock(mMutex);
    if (CModelEntry* e = EntryOf(model))
        ++e->references;
}

void SharedModels::ReleaseModel(const ObjModel* model)
{
    std::lock_guard lock(mMutex);
    CModelEntry* e = EntryOf(model);
    // A model that is not listed, null included, is ignored.
    if (e == nullptr || --e->references > 0)
        return;
    mEntries.erase(mEntries.begin() + (e - mEntries.data()));
}

std::size_t SharedModels::Count() const
{
    std::lock_guard lock(mMutex);
    return mEntries.size();
}

int SharedModels::References(const ObjModel* model) const
{
    std::lock_guard lock(mMutex);
    for (const CModelEntry& e : mEntries) {
        if (e.model.get() == model)
            return e.references;
    }
    return 0;
}

} // namespace qvx
