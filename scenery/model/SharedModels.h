#pragma once
// The program's list of loaded OBJ models, one entry per stored path (compared byte for byte, so
// paths differing in case load twice), counted by the objects that show it. The last release
// frees the model.

#include "codecs/ObjModel.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qvx {

class SharedModels {
public:
    static SharedModels& Instance();

    // The model listed under path with one more reference, or null when none is.
    ObjModel* FindModelByName(const std::string& path);
    // Lists a model just read under path with one reference (or adds one when it is listed); the
    // list owns it from now on.
    ObjModel* AddModel(std::unique_ptr<ObjModel> model, const std::string& path);
    void AddRefModel(const ObjModel* model);
    void ReleaseModel(const ObjModel* model);

    std::size_t Count() const;
    int References(const ObjModel* model) const;

private:
    struct CModelEntry {
        std::string path;
        std::unique_ptr<ObjModel> model;
        int references = 0;
    };
    CModelEntry* EntryOf(const ObjModel* model);

    mutable std::mutex mMutex;
    std::vector<CModelEntry> mEntries;
};

} // namespace qvx
