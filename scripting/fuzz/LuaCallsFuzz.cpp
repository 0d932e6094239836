// Calls the functions of every table scripts see with arguments of every type, read from the
// input, on a small document of lines, a polygon, a group and a train: whatever the arguments, the
// program stays up and the document stays whole.

#include "animation/WZRollingStockData.h"
#include "document/CDocInfo.h"
#include "objects/WZGroup.h"
#include "preferences/CWZPreferences.h"
#include "scripting/lua/LuaScriptManager.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"

#include <lua.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const kTables[] = {"obj", "draw", "ani", "script", "prefs", "doc", "wnd", "camera", "planet", "datetime", "csv"};

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    bool Empty() const { return mAt >= mSize; }
    uint8_t Byte() { return mAt < mSize ? mData[mAt++] : 0; }
    double Double()
    {
        double value = 0.0;
        const size_t n = std::min(sizeof value, mSize - std::min(mAt, mSize));
        std::memcpy(&value, mData + mAt, n);
        mAt += n;
        return value;
    }
    std::string Text()
    {
        const size_t wanted = Byte() % 24;
        const size_t n = std::min(wanted, mSize - std::min(mAt, mSize));
        std::string text(reinterpret_cast<const char*>(mData + mAt), n);
        mAt += n;
        return text;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
};

void PrepareProcess()
{
    // One registry a process: regression runs of several builds share the machine.
    static const std::string path = "/tmp/qvx-lua-calls-" + std::to_string(::getpid()) + ".registry";
    static const bool registry = (setenv("QVX_REGISTRY", path.c_str(), 1), true);
    static CWZPreferences prefs;
    (void)registry;
}

// Lines 1 and 2, a polygon 3, group 4 ("Yard") holding line 5, and train 6 ("Train").
std::vector<WZObject*> FillDocument(CDocInfo& doc)
{
    std::vector<WZObject*> objects;
    const auto add = [&](WZObject* object, int number) {
        object->SetNumber(number);
        doc.AddObject(object, TRUE, TRUE);
        objects.push_back(object);
    };
    add(new WZLine(WZVector3(0, 0, 0), WZVector3(1, 0, 0), &doc), 1);
    add(new WZLine(WZVector3(0, 1, 0), WZVector3(1, 2, 0), &doc), 2);
    auto* polygon = new WZPolygon(&doc);
    polygon->AddPoint(WZVector3(0, 0, 0), FALSE);
    add(polygon, 3);
    auto* yard = new WZGroup(&doc);
    yard->mName = "Yard";
    auto* member = new WZLine(WZVector3(5, 5, 0), WZVector3(6, 5, 0), &doc);
    member->SetNumber(5);
    yard->AddMember(member);
    add(yard, 4);
    auto* train = new WZGroup(&doc);
    train->mName = "Train";
    train->mRollingStock = new WZRollingStockData();
    add(train, 6);
    objects.push_back(member);
    return objects;
}

void PushArgument(lua_State* state, Bytes& bytes, const std::vector<WZObject*>& objects)
{
    switch (bytes.Byte() % 8) {
    case 0:
        lua_pushnil(state);
        return;
    case 1:
        lua_pushnumber(state, bytes.Double());
        return;
    case 2:
        lua_pushnumber(state, static_cast<int8_t>(bytes.Byte()));
        return;
    case 3: {
        const std::string text = bytes.Text();
        lua_pushlstring(state, text.data(), text.size());
        return;
    }
    case 4:
        lua_pushlightuserdata(state, objects[bytes.Byte() % objects.size()]);
        return;
    case 5:
        // A token that names nothing of the document.
        lua_pushlightuserdata(state, reinterpret_cast<void*>(static_cast<uintptr_t>(bytes.Byte()) * 64 + 64));
        return;
    case 6:
        lua_pushboolean(state, bytes.Byte() & 1);
        return;
    default:
        lua_newtable(state);
        return;
    }
}

// The name of the n-th function of the table on the top of the stack; false when it has none.
bool PushNthFunction(lua_State* state, int n)
{
    std::vector<std::string> names;
    lua_pushnil(state);
    while (lua_next(state, -2) != 0) {
        if (lua_type(state, -2) == LUA_TSTRING && lua_isfunction(state, -1))
            names.push_back(lua_tostring(state, -2));
        lua_pop(state, 1);
    }
    if (names.empty())
        return false;
    std::sort(names.begin(), names.end());
    lua_getfield(state, -1, names[static_cast<size_t>(n) % names.size()].c_str());
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PrepareProcess();
    LuaLimits limits;
    limits.entrySeconds = 0.05;
    limits.stateBytes = std::size_t{4} << 20;
    limits.logLines = 20;
    limits.objectsMade = 50;
    auto doc = std::make_unique<CDocInfo>();
    std::vector<WZObject*> objects = FillDocument(*doc);
    {
        CLuaScriptManager manager(*doc, limits);
        if (!manager.HasState())
            return 0;
        lua_State* state = manager.MainState();
        Bytes bytes(data, size);
        for (int call = 0; call < 32 && !bytes.Empty(); ++call) {
            CLuaScriptManager::Entry entry(manager, state);
            const int top = lua_gettop(state);
            lua_getglobal(state, kTables[bytes.Byte() % std::size(kTables)]);
            if (!lua_istable(state, -1) || !PushNthFunction(state, bytes.Byte())) {
                lua_settop(state, top);
                continue;
            }
            const int count = bytes.Byte() % 7;
            for (int i = 0; i < count; ++i)
                PushArgument(state, bytes, objects);
            lua_pcall(state, count, LUA_MULTRET, 0);
            lua_settop(state, top);
        }
    }
    // The objects handed to the calls may have been replaced; the document's own list is whole.
    for (POSITION pos = doc->mObjects.GetHeadPosition(); pos != nullptr;)
        if (doc->mObjects.GetNext(pos) == nullptr)
            std::abort();
    return 0;
}
