/*
 * Keeps settings in memory as a tree of named nodes with text values, and moves that tree to and
 * from a store through a strategy object. A factory owns the nodes it creates; the parent and
 * child links between nodes are plain pointers that own nothing. A node must pass through Create
 * before it takes values or children, or can be saved or loaded. Numbers, flags and binary data
 * become text on the way in and are parsed on the way out. Saving and loading both handle a node
 * before its children and address it by its path of names.
 */
#include "uikit/persist/SECPersistentTreeNode.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/core/Registry.h"
#include "uikit/persist/SECPTNStrategy.h"

// The factory builds nodes through their runtime class, so a derived node class needs the same
// macro to be creatable.
IMPLEMENT_DYNCREATE(SECPersistentTreeNode, CObject)

namespace {

// Counted in letters, two per byte, so 125 bytes is the most that is stored unsplit.
constexpr size_t kPieceLength = 250;
constexpr size_t kMaxPieceNameLength = 255;
// A value called "Layout" split in two is kept as "Layout_BinCount" = "2", "Layout_BinVal0" and
// "Layout_BinVal1".
const char* const kCountSuffix = "_BinCount";
const char* const kPieceInfix = "_BinVal";

CString PieceName(const CString& name, size_t index)
{
    return name + kPieceInfix + CString(std::to_string(index));
}

// The leading decimal number: optional white space and sign; no digits give 0.
long long LeadingNumber(const CString& text)
{
    // Text beyond the range of long long is clamped to its limits by strtoll.
    return std::strtoll(text.c_str(), nullptr, 10);
}

} // namespace

SECPTNFactory::~SECPTNFactory()
{
    // Resetting one by one fixes the order of deletion, which clear() alone would not promise.
    for (auto& node : mNodes)
        node.reset();
    mNodes.clear();
}

SECPersistentTreeNode* SECPTNFactory::CreateNode(const CRuntimeClass* nodeClass)
{
    if (nodeClass == nullptr)
        nodeClass = RUNTIME_CLASS(SECPersistentTreeNode);
    // Tested before anything is built, because the static_cast below relies on it.
    if (!nodeClass->IsDerivedFrom(RUNTIME_CLASS(SECPersistentTreeNode)))
        return nullptr;
    CObject* object = nodeClass->CreateObject();
    if (object == nullptr)
        return nullptr;
    mNodes.emplace_back(static_cast<SECPersistentTreeNode*>(object));
    // The pointer survives later growth of mNodes: only the unique_ptr moves, not the node.
    return mNodes.back().get();
}

SECPersistentTreeNode* SECPTNFactory::CreateNode(const CString& name, SECPersistentTreeNode* parent,
                                                 const CRuntimeClass* nodeClass)
{
    SECPersistentTreeNode* node = CreateNode(nodeClass);
    if (node == nullptr)
        return nullptr;
    // The code from Create is dropped here; a caller who needs the reason has to call Create
    // itself on an unnamed node.
    if (node->Create(name, parent) != 0) {
        DestroyNode(node);
        return nullptr;
    }
    return node;
}

BOOL SECPTNFactory::DestroyNode(SECPersistentTreeNode* node)
{
    const auto found = std::ranges::find_if(mNodes, [node](const auto& owned) { return owned.get() == node; });
    if (node == nullptr || found == mNodes.end())
        return FALSE;
    // Out of the list first: the node's destructor must not find itself here.
    std::unique_ptr<SECPersistentTreeNode> doomed = std::move(*found);
    mNodes.erase(found);
    return TRUE;
}

// Clearing mParent in the children matters for those owned by this node's own mFactory. That
// member is destroyed after mChildren, so a child still linked at that point would unlink itself
// from a list that is gone.
SECPersistentTreeNode::~SECPersistentTreeNode()
{
    // Links go both ways so that parent and child may die in either order, through any factory.
    for (SECPersistentTreeNode* child : mChildren)
        child->mParent = nullptr;
    if (mParent != nullptr)
        mParent->Unlink(this);
}

void SECPersistentTreeNode::Unlink(SECPersistentTreeNode* child)
{
    std::erase(mChildren, child);
}

// Codes add up: an empty name on a node already created gives 1 + 4 = 5. On failure the node keeps
// its former name, parent and state.
UINT SECPersistentTreeNode::Create(const CString& name, SECPersistentTreeNode* parent)
{
    UINT code = 0;
    if (mCreated)
        code |= kAlreadyCreated;
    if (name.IsEmpty())
        code |= kNoName;
    if (code != 0)
        return code;
    const CString previous = mName;
    // The name has to be in place before AddChild, which checks the child's mName against its
    // siblings.
    mName = name;
    if (parent != nullptr) {
        const UINT added = parent->AddChild(this);
        if (added != 0) {
            mName = previous;
            // Other refusals become kFailed. The parent's kNotCreated, for example, would read
            // here as a statement about this node.
            return (added & kChildExists) != 0 ? kChildExists : kFailed;
        }
    }
    mParent = parent;
    mCreated = TRUE;
    return 0;
}

// Makes only the downward link; Create sets the child's mParent once this has succeeded.
UINT SECPersistentTreeNode::AddChild(SECPersistentTreeNode* child)
{
    if (!mCreated)
        return kNotCreated;
    if (child == nullptr)
        return kNoName;
    if (FindChild(child->mName) != nullptr)
        return kChildExists;
    mChildren.push_back(child);
    return 0;
}

// The other AddValue overloads end here. Overwriting changes the existing pair in place, so its
// position in the save order stays the same.
UINT SECPersistentTreeNode::AddValue(const CString& name, const CString& value, BOOL overwrite)
{
    UINT code = 0;
    if (!mCreated)
        code |= kNotCreated;
    if (name.IsEmpty())
        code |= kNoValueName;
    SECPersTreeNodeKeyValuePair* pair = FindPair(name);
    if (!overwrite && pair != nullptr)
        code |= kValueExists;
    if (code != 0)
        return code;
    if (pair == nullptr) {
        pair = mPairs.emplace_back(std::make_unique<SECPersTreeNodeKeyValuePair>()).get();
        pair->mKey = name;
    }
    pair->mValue = value;
    return 0;
}

UINT SECPersistentTreeNode::AddValue(const CString& name, int value, BOOL overwrite)
{
    return AddValue(name, CString(std::to_string(value)), overwrite);
}

UINT SECPersistentTreeNode::AddValue(const CString& name, bool value, BOOL overwrite)
{
    return AddValue(name, CString(value ? "True" : "False"), overwrite);
}

// Stores up to 250 letters under the name itself and anything longer as a count plus numbered
// pieces. 300 bytes give 600 letters, and (600 + 249) / 250 = 3 pieces of 250, 250 and 100
// letters.
UINT SECPersistentTreeNode::AddValue(const CString& name, const BYTE* data, UINT count, BOOL overwrite)
{
    if (data == nullptr)
        return kNoBuffer;
    // The encoded length is twice the count and must still fit in a UINT.
    if (count > UINT_MAX / 2)
        return kNotConvertible;
    const CString text = EncodeBinary(data, count);
    const CString countName = name + kCountSuffix;
    const size_t length = static_cast<size_t>(text.GetLength());
    if (length <= kPieceLength) {
        // A leftover split form would be read in preference to the new value.
        if (!overwrite && mCreated && FindPair(countName) != nullptr)
            return kValueExists;
        const UINT code = AddValue(name, text, overwrite);
        // Dropping the count is enough to make the plain form current, since BinaryText looks for
        // pieces only when a count exists. It happens after the new text is stored, so a refused
        // write changes nothing.
        if (code == 0)
            DeleteValue(countName);
        return code;
    }
    const size_t pieces = (length + kPieceLength - 1) / kPieceLength;
    // The last index gives the longest name, so one test covers all the pieces, and it comes
    // before anything is stored.
    if (static_cast<size_t>(PieceName(name, pieces - 1).GetLength()) > kMaxPieceNameLength)
        return kFailed;
    // Writing the count first lets it decide for the whole value: if it is refused, no piece has
    // been touched.
    const UINT code = AddValue(countName, CString(std::to_string(pieces)), overwrite);
    if (code != 0)
        return code;
    // Pieces always overwrite, because some may remain from an earlier split value whose count was
    // deleted.
    for (size_t index = 0; index < pieces; ++index)
        AddValue(PieceName(name, index), CString(text.str().substr(index * kPieceLength, kPieceLength)), TRUE);
    return 0;
}

UINT SECPersistentTreeNode::DeleteValue(const CString& name)
{
    const auto removed = std::erase_if(mPairs, [&name](const auto& pair) { return pair->mKey == name; });
    return removed == 0 ? kNoValue : 0;
}

UINT SECPersistentTreeNode::GetValue(const CString& name, CString& value, const CString& defaultValue)
{
    value = defaultValue;
    const SECPersTreeNodeKeyValuePair* pair = FindPair(name);
    if (pair == nullptr)
        return kNoValue;
    value = pair->mValue;
    return 0;
}

// The default is used only when the name is missing. Text without digits yields 0 and success, and
// "12px" yields 12.
template <typename T> UINT SECPersistentTreeNode::GetNumber(const CString& name, T& value, T defaultValue)
{
    value = defaultValue;
    const SECPersTreeNodeKeyValuePair* pair = FindPair(name);
    if (pair == nullptr)
        return kNoValue;
    value = static_cast<T>(LeadingNumber(pair->mValue));
    return 0;
}

UINT SECPersistentTreeNode::GetValue(const CString& name, int& value, int defaultValue)
{
    return GetNumber(name, value, defaultValue);
}

UINT SECPersistentTreeNode::GetValue(const CString& name, unsigned int& value, unsigned int defaultValue)
{
    return GetNumber(name, value, defaultValue);
}

UINT SECPersistentTreeNode::GetValue(const CString& name, long& value, long defaultValue)
{
    return GetNumber(name, value, defaultValue);
}

UINT SECPersistentTreeNode::GetValue(const CString& name, unsigned long& value, unsigned long defaultValue)
{
    return GetNumber(name, value, defaultValue);
}

UINT SECPersistentTreeNode::GetValue(const CString& name, bool& value, bool defaultValue)
{
    value = defaultValue;
    const SECPersTreeNodeKeyValuePair* pair = FindPair(name);
    if (pair == nullptr)
        return kNoValue;
    std::string upper = pair->mValue.str();
    // Taking unsigned char keeps toupper from getting a negative value, which it does not accept.
    std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Any other text, "1" and "yes" included, reads as false with a success code.
    value = upper == "TRUE";
    return 0;
}

// Looks for the count first, so the split form wins over a plain value of the same name. A count
// of zero or less yields empty text, which the binary GetValue reports as kFailed.
CString SECPersistentTreeNode::BinaryText(const CString& name, UINT& code) const
{
    code = 0;
    const SECPersTreeNodeKeyValuePair* countPair = FindPair(name + kCountSuffix);
    if (countPair == nullptr) {
        const SECPersTreeNodeKeyValuePair* pair = FindPair(name);
        if (pair == nullptr)
            code = kNoValue;
        return pair != nullptr ? pair->mValue : CString();
    }
    // A count no node could back is foreign data, not a reason to loop for a long time.
    const long long pieces = LeadingNumber(countPair->mValue);
    if (pieces > static_cast<long long>(mPairs.size())) {
        code = kFailed;
        return {};
    }
    CString text;
    for (long long index = 0; index < pieces; ++index) {
        if (const SECPersTreeNodeKeyValuePair* piece = FindPair(PieceName(name, static_cast<size_t>(index))))
            text += piece->mValue;
    }
    return text;
}

UINT SECPersistentTreeNode::GetValue(const CString& name, BYTE** data, UINT* count)
{
    // Both results are cleared before any later failure, so a caller never deletes a stale
    // pointer.
    if (data == nullptr || count == nullptr)
        return kNoBuffer;
    *data = nullptr;
    *count = 0;
    UINT code = 0;
    const CString text = BinaryText(name, code);
    if (code != 0)
        return code;
    std::vector<BYTE> bytes;
    // Empty data counts as failure, so success means a buffer of at least one byte.
    if (!DecodeBinary(text, bytes) || bytes.empty())
        return kFailed;
    *count = static_cast<UINT>(bytes.size());
    *data = new BYTE[bytes.size()];
    std::ranges::copy(bytes, *data);
    return 0;
}

CString SECPersistentTreeNode::EncodeBinary(const BYTE* data, UINT count)
{
    std::string text;
    text.reserve(static_cast<size_t>(count) * 2);
    for (UINT index = 0; index < count; ++index) {
        // 0x1F becomes "PB": low half 15 is 'P', high half 1 is 'B'. DecodeBinary reverses it as
        // 15 + 16 * 1 = 31.
        text += static_cast<char>('A' + (data[index] & 0x0F));
        text += static_cast<char>('A' + (data[index] >> 4));
    }
    return CString(std::move(text));
}

bool SECPersistentTreeNode::DecodeBinary(const CString& text, std::vector<BYTE>& bytes)
{
    const std::string& letters = text.str();
    bytes.clear();
    const auto valid = [](char letter) { return letter >= 'A' && letter <= 'P'; };
    // Written as index + 1 because size() - 1 would wrap around for empty text.
    for (size_t index = 0; index + 1 < letters.size(); index += 2) {
        if (!valid(letters[index]) || !valid(letters[index + 1]))
            return false;
        bytes.push_back(static_cast<BYTE>((letters[index] - 'A') + 16 * (letters[index + 1] - 'A')));
    }
    return true;
}

BOOL SECPersistentTreeNode::SaveTree(SECPTNStrategy* strategy)
{
    if (!mCreated || strategy == nullptr)
        return FALSE;
    // A tree reaches the settings store in one write, or not at all.
    qvx::RegistryBatch batch;
    const SECPTNPath path = GetPathNames();
    // Clearing has to stay ahead of the writes and of the children's saves, or it could remove
    // what they have just stored.
    bool ok = strategy->ClearNode(path) != FALSE;
    // The call stands left of && so that one failed write does not skip the rest; ok remembers the
    // failure.
    for (const auto& pair : mPairs)
        ok = strategy->WriteValue(path, pair->mKey, pair->mValue) != FALSE && ok;
    // LoadTreeAt learns from this list which children to create.
    ok = strategy->WriteChildNames(path, GetChildNames()) != FALSE && ok;
    // A copy: saving a child may not change the list, but the loop must not depend on that.
    const std::vector<SECPersistentTreeNode*> children = mChildren;
    for (SECPersistentTreeNode* child : children)
        ok = child->SaveTree(strategy) != FALSE && ok;
    // End also stands on the left, so the batch is ended even after a failed write.
    ok = batch.End() == ERROR_SUCCESS && ok;
    return ok ? TRUE : FALSE;
}

BOOL SECPersistentTreeNode::LoadTree(SECPTNStrategy* strategy)
{
    if (strategy == nullptr)
        return FALSE;
    return LoadTreeAt(*strategy, 1);
}

// The result speaks for this node's own read only; a child that cannot be read stays in the tree
// without values.
BOOL SECPersistentTreeNode::LoadTreeAt(SECPTNStrategy& strategy, int depth)
{
    if (!mCreated)
        return FALSE;
    std::vector<CString> childNames;
    std::vector<CString> valueNames;
    std::vector<CString> values;
    if (!strategy.ReadNode(GetPathNames(), childNames, valueNames, values))
        return FALSE;
    // Stored values replace those of the same name, and values the store does not mention are
    // kept.
    for (size_t index = 0; index < valueNames.size() && index < values.size(); ++index)
        AddValue(valueNames[index], values[index], TRUE);
    // A node at level 64 still gets its values, but its children are not created.
    if (depth >= kMaxLoadDepth)
        return TRUE;
    for (const CString& childName : childNames) {
        // Loaded children belong to this node's mFactory and so die with it. An empty name, or one
        // a child already has, gives null and is passed over.
        if (SECPersistentTreeNode* child = mFactory.CreateNode(childName, this))
            child->LoadTreeAt(strategy, depth + 1);
    }
    return TRUE;
}

SECPersistentTreeNode* SECPersistentTreeNode::FindChild(const CString& name) const
{
    const auto found = std::ranges::find_if(mChildren, [&name](const auto* child) { return child->mName == name; });
    return found == mChildren.end() ? nullptr : *found;
}

SECPersistentTreeNode::SECPersTreeNodeKeyValuePair* SECPersistentTreeNode::FindPair(const CString& name) const
{
    // The returned pointer stays valid while pairs are added, because each pair has its own
    // allocation; deleting the value ends it.
    const auto found = std::ranges::find_if(mPairs, [&name](const auto& pair) { return pair->mKey == name; });
    return found == mPairs.end() ? nullptr : found->get();
}

std::vector<CString> SECPersistentTreeNode::GetPathNames() const
{
    std::vector<CString> names;
    // For "Grid" under "Views" under "App" this gives {"Grid", "Views", "App"}.
    for (const SECPersistentTreeNode* node = this; node != nullptr; node = node->mParent)
        names.push_back(node->mName);
    return names;
}

std::vector<CString> SECPersistentTreeNode::GetChildNames() const
{
    std::vector<CString> names;
    for (const SECPersistentTreeNode* child : mChildren)
        names.push_back(child->mName);
    return names;
}
