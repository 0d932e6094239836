#pragma once
// A tree of named nodes, each holding named text values and named children, written to and read from a
// store through an interchangeable strategy. Node operations answer bit-valued codes; 0 is success.

#include <memory>
#include <vector>

#include "platform/core/CObject.h"
#include "platform/core/CString.h"

class SECPersistentTreeNode;
class SECPTNStrategy;

// Creates nodes and owns them; destroying the factory deletes them in creation order.
class SECPTNFactory {
public:
    SECPTNFactory() = default;
    ~SECPTNFactory();
    SECPTNFactory(const SECPTNFactory&) = delete;
    SECPTNFactory& operator=(const SECPTNFactory&) = delete;

    // Unnamed and not created; null when the class is not a creatable node class.
    SECPersistentTreeNode* CreateNode(const CRuntimeClass* nodeClass);
    // Created with the name and parent, or null (and nothing kept) when that fails.
    SECPersistentTreeNode* CreateNode(const CString& name, SECPersistentTreeNode* parent,
                                      const CRuntimeClass* nodeClass = nullptr);
    BOOL DestroyNode(SECPersistentTreeNode* node);

private:
    std::vector<std::unique_ptr<SECPersistentTreeNode>> mNodes;
};

class SECPersistentTreeNode : public CObject {
    DECLARE_DYNCREATE(SECPersistentTreeNode)
public:
    class SECPersTreeNodeKeyValuePair : public CObject {
    public:
        CString mKey;
        CString mValue;
    };

    static constexpr UINT kAlreadyCreated = 1;
    static constexpr UINT kNotCreated = 2;
    static constexpr UINT kNoName = 4;
    static constexpr UINT kNoValueName = 8;
    static constexpr UINT kValueExists = 16;
    static constexpr UINT kChildExists = 32;
    static constexpr UINT kNoValue = 64;
    static constexpr UINT kNoBuffer = 128;
    static constexpr UINT kNotConvertible = 256;
    static constexpr UINT kFailed = 65535;

    // Nodes below this depth (the root is level 1) are not read: a foreign store cannot recurse forever.
    static constexpr int kMaxLoadDepth = 64;

    SECPersistentTreeNode() = default;
    ~SECPersistentTreeNode() override;
    SECPersistentTreeNode(const SECPersistentTreeNode&) = delete;
    SECPersistentTreeNode& operator=(const SECPersistentTreeNode&) = delete;

    virtual UINT Create(const CString& name, SECPersistentTreeNode* parent);
    virtual UINT AddValue(const CString& name, int value, BOOL overwrite);
    virtual UINT AddValue(const CString& name, const CString& value, BOOL overwrite);
    virtual UINT AddValue(const CString& name, bool value, BOOL overwrite);
    virtual UINT AddValue(const CString& name, const BYTE* data, UINT count, BOOL overwrite);
    virtual UINT DeleteValue(const CString& name);
    virtual UINT GetValue(const CString& name, CString& value, const CString& defaultValue);
    virtual UINT GetValue(const CString& name, int& value, int defaultValue);
    virtual UINT GetValue(const CString& name, unsigned int& value, unsigned int defaultValue);
    virtual UINT GetValue(const CString& name, long& value, long defaultValue);
    virtual UINT GetValue(const CString& name, unsigned long& value, unsigned long defaultValue);
    virtual UINT GetValue(const CString& name, bool& value, bool defaultValue);
    // *data receives a new[] buffer the caller deletes, *count its size.
    virtual UINT GetValue(const CString& name, BYTE** data, UINT* count);
    virtual BOOL SaveTree(SECPTNStrategy* strategy);
    virtual BOOL LoadTree(SECPTNStrategy* strategy);
    virtual UINT AddChild(SECPersistentTreeNode* child);

    SECPersistentTreeNode* FindChild(const CString& name) const;
    SECPersTreeNodeKeyValuePair* FindPair(const CString& name) const;
    // This node's name first, the root's last.
    std::vector<CString> GetPathNames() const;
    std::vector<CString> GetChildNames() const;
    const CString& GetName() const { return mName; }
    SECPersistentTreeNode* GetParent() const { return mParent; }
    BOOL IsCreated() const { return mCreated; }

    // The text form of binary values: two capitals per byte, low four bits first.
    static CString EncodeBinary(const BYTE* data, UINT count);
    // False for text holding anything but the letters 'A' to 'P'; a trailing odd letter is ignored.
    static bool DecodeBinary(const CString& text, std::vector<BYTE>& bytes);

private:
    BOOL LoadTreeAt(SECPTNStrategy& strategy, int depth);
    template <typename T> UINT GetNumber(const CString& name, T& value, T defaultValue);
    CString BinaryText(const CString& name, UINT& code) const;
    void Unlink(SECPersistentTreeNode* child);

    CString mName;
    SECPersistentTreeNode* mParent = nullptr;
    SECPTNFactory mFactory;
    std::vector<SECPersistentTreeNode*> mChildren;
    std::vector<std::unique_ptr<SECPersTreeNodeKeyValuePair>> mPairs;
    BOOL mCreated = FALSE;
};
