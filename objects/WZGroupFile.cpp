/*
 * Stores groups and reads them back in two forms: archive records in a CArchive, whose layout
 * varies with the file version, and state records in a byte buffer. Both pack a group's flags into
 * words or bytes that also tell the reader which optional parts follow, so writer and reader must
 * agree on every bit and on the order of the parts. Members that are groups themselves go through
 * the same functions again, and a depth count bounds that recursion when reading. Archive reading
 * shares a TransferContext across the nest, which holds the file version, the nesting state and
 * the objects given up on the way. State reading has no such context: it returns the position
 * after what it read, or null on failure.
 */
#include "objects/WZGroupFile.h"

#include "foundation/LogFile.h"
#include "objects/ByteBuffer.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/FileVersion.h"
#include "objects/WZGroup.h"
#include "objects/WZGroupRecord.h"
#include "objects/WZLayer.h"

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace qvx {

namespace {

// The number a group's records store for its cut-and-fill record: its own, else the document's first.
int CutAndFillNumberOf(const WZGroup& group)
{
    const IDocumentModel* doc = group.mDoc;
    // Without a document there is no numbering to look the record up in, so 0 is stored, the same
    // value as for a group that finds no record at all.
    if (doc == nullptr)
        return 0;
    const WZCutAndFill* record = group.mCutAndFill != nullptr ? group.mCutAndFill : doc->FirstCutAndFill();
    return record != nullptr ? doc->CutAndFillNumber(record) : 0;
}

bool Bit(DWORD word, int bit)
{
    return ((word >> bit) & 1u) != 0;
}

// Bits count from 0, so SetBit(flags, 2, true) sets 0x0004 and leaves the other bits alone. The
// casts bring the mask and the result back to the field's own width, which lets one template serve
// WORD, DWORD and the group's flag fields.
template <class T>
void SetBit(T& field, int bit, bool on)
{
    const auto mask = static_cast<T>(1u << bit);
    field = static_cast<T>(on ? (field | mask) : (field & ~mask));
}

// Writes a DWORD count and then that many records. A missing list is stored as a count of 0, which
// ReadList turns into an empty list.
void WriteList(CArchive& ar, const CObList* list)
{
    ar << static_cast<DWORD>(list != nullptr ? list->GetCount() : 0);
    if (list == nullptr)
        return;
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
        WriteObjectRecord(ar, list->GetNext(pos));
}

// Reads a counted list whose entries must pass accepts (a wrong class is refused: the group walks
// these lists as the class it expects).
void ReadList(CArchive& ar, CObList*& list, const char* expected, bool (*accepts)(CObject*))
{
    DWORD count = 0;
    ar >> count;
    // The list is made even for a count of 0. ReadGroup relies on this when it walks mAnimations
    // right after the call without testing the pointer.
    if (list == nullptr)
        list = new CObList(10);
    for (DWORD i = 0; i < count; ++i) {
        CObject* object = ReadObjectRecord(ar);
        // A null record is passed over, so the list may end up shorter than its count. ReadMembers
        // is stricter and throws in the same case.
        if (object == nullptr)
            continue;
        if (!accepts(object)) {
            // The object is in no list yet, so it has to be given up here before the throw; after
            // it nothing would hold a pointer to it.
            DropReadObject(ar, object);
            AfxThrowArchiveException(CArchiveException::badClass, expected);
        }
        list->AddTail(object);
    }
}

bool IsObject(CObject* object)
{
    return dynamic_cast<WZObject*>(object) != nullptr;
}

// Compares the exact class name, so an object of a derived class is refused too, while IsObject
// accepts whatever derives from WZObject.
bool IsAnimation(CObject* object)
{
    return std::strcmp(object->GetRuntimeClass()->m_lpszClassName, kAnimationClass) == 0;
}

bool IsAnimationData(CObject* object)
{
    return std::strcmp(object->GetRuntimeClass()->m_lpszClassName, kAnimationDataClass) == 0;
}

// A car's truck read without a record gets one, with its single point and single line as pivots.
void GiveTruckRecord(WZGroup& truck)
{
    CObject* record = CreateGroupRecord(kRollingStockClass);
    if (record == nullptr)
        return;
    truck.mRollingStock = record;
    // Bit 2 is 0x0004, the flag that says a rolling stock record is present. Setting it makes
    // WriteGroup and WriteGroupState store the new record, and it stops ReadMembers from taking
    // the truck for one without a record.
    SetBit(truck.mGroupFlags, 2, true);
    truck.RefreshPlanBounds();
    WZObject* point = nullptr;
    WZObject* line = nullptr;
    int points = 0;
    int lines = 0;
    // Points and lines are counted and the last of each kind remembered. The remembered one
    // becomes a pivot only if its count is exactly 1: a truck with one point and two lines gets
    // pivot 0 and no pivot 1, as the choice between the lines would be arbitrary.
    for (POSITION pos = truck.Members().GetHeadPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(truck.Members().GetNext(pos));
        if (member->GetKind() == kKindPoint) {
            point = member;
            ++points;
        } else if (member->GetKind() == kKindLine) {
            line = member;
            ++lines;
        }
    }
    IGroupRecord* car = AsGroupRecord(record);
    if (points == 1)
        car->SetPivot(0, point);
    if (lines == 1)
        car->SetPivot(1, line);
}

// The position counts from 0 in the stored order, including members that were dropped on the way.
// The same text goes to the log and into the exception.
[[noreturn]] void ThrowMemberMissing(const WZGroup& group, int position)
{
    CString text;
    text.Format("Group member NULL, obj %d, seq %d", group.mNumber, position);
    LogPrintfLevel(LogErrorReport, "%s", (LPCTSTR)text);
    AfxThrowArchiveException(CArchiveException::badIndex, text);
}

// A deep nest of single-member groups is flattened into the outermost one.
void ReduceNesting(WZGroup& group, TransferContext& transfer)
{
    GroupReadState& state = transfer.mGroups;
    // Each round dissolves the group at the head of the list and lowers maxDepth by one until it
    // is below 22. With a maxDepth of 24 and a group at the head each time, three rounds bring it
    // to 21. A head that is no group ends the loop early.
    while (state.maxDepth >= 22 && !group.Members().IsEmpty()) {
        auto* first = static_cast<WZObject*>(group.Members().GetHead());
        if (first->GetKind() != kKindGroup)
            break;
        auto* inner = static_cast<WZGroup*>(first);
        while (!inner->Members().IsEmpty()) {
            auto* member = static_cast<WZObject*>(inner->Members().RemoveHead());
            // The member is detached from the inner group before it is offered to the outer one.
            // Whether AddMember took it shows in the parent of the object it returns; a member
            // that was not taken has no owner left and is dropped.
            member->SetParent(nullptr);
            if (group.AddMember(member)->GetParent() != &group)
                transfer.Drop(member);
        }
        // This takes away the emptied inner group, which must still be at the head. It therefore
        // depends on AddMember placing the moved members behind it.
        group.Members().RemoveHead();
        inner->SetParent(nullptr);
        transfer.Drop(inner);
        --state.maxDepth;
    }
    if (group.mLayer != nullptr)
        group.mLayer->mVisible = 1;
    state.nestingReduced = true;
    if (group.mDoc != nullptr)
        group.mDoc->SelectObject(&group, FALSE, TRUE, FALSE);
}

void ReadMembers(WZGroup& group, CArchive& ar, TransferContext& transfer, int count)
{
    IDocumentModel* doc = transfer.mDocument;
    for (int i = 0; i < count; ++i) {
        CObject* read = ReadObjectRecord(ar);
        // The count in the group's flag word covers real members only, so a null here means the
        // record cannot be followed any further.
        if (read == nullptr)
            ThrowMemberMissing(group, i);
        if (dynamic_cast<WZObject*>(read) == nullptr) {
            transfer.Drop(read);
            AfxThrowArchiveException(CArchiveException::badClass, read->GetRuntimeClass()->m_lpszClassName);
        }
        auto* member = static_cast<WZObject*>(read);
        // Asked once the member is completely read. A nested group whose own members were all
        // dropped is empty by now and goes as well, so the check works its way up from the
        // innermost group.
        if (IsDroppedOnRead(member)) {
            transfer.Drop(member);
            continue;
        }
        transfer.mObjectBeingRead = member;
        // Numbers below 1 are not valid object numbers here; such a member gets one from the
        // document before it joins the group.
        if (member->mNumber < 1 && doc != nullptr)
            doc->AssignObjectNumber(member, FALSE, nullptr);
        WZObject* added = nullptr;
        // Until AddMember returns, the member belongs to neither the group nor a list, so an
        // exception must hand it to the transfer before passing on.
        try {
            added = group.AddMember(member);
        } catch (...) {
            transfer.Drop(member);
            throw;
        }
        // A parent other than this group means the member was not taken. It is dropped and reading
        // goes on with the next one.
        if (added->GetParent() != &group) {
            transfer.Drop(member);
            continue;
        }
        // A car has 0x0004 set and 0x0008 clear, a truck without a record the reverse. This works
        // because ReadGroup fills in the flags of the outer group before it reads the members, and
        // a nested group is complete when it gets here.
        const bool isCar = (group.mGroupFlags & 0x0004) != 0 && (group.mGroupFlags & 0x0008) == 0;
        if (isCar && member->GetKind() == kKindGroup) {
            auto* truck = static_cast<WZGroup*>(member);
            if ((truck->mGroupFlags & 0x0008) != 0 && (truck->mGroupFlags & 0x0004) == 0)
                GiveTruckRecord(*truck);
        }
    }
}

void WriteGroup(const WZGroup& group, CArchive& ar)
{
    const int exportVersion = ExportVersionOf(ar);
    // Export versions 119 and 191 leave out what their readers do not expect. v191 is also true
    // for 119, so a test of !v191 means the field is in neither of the two; other values write the
    // full layout.
    const bool v119 = exportVersion == 119;
    const bool v191 = v119 || exportVersion == 191;
    const unsigned short flags = group.mGroupFlags;
    // The flag alone is not enough: bit 28 makes ReadGroup expect a rolling stock record, so it is
    // set only when there is one to write.
    const bool hasRollingStock = (flags & 0x0004) != 0 && group.mRollingStock != nullptr;
    const bool hasAnimations = group.HasAnimationList1Entries() && !v119;
    const bool hasAnimationData = group.HasAnimationList2Entries() && !v119;
    const bool hasAttached = group.mAttachedObjects != nullptr && !group.mAttachedObjects->IsEmpty();
    const int memberCount = group.Members().GetCount();
    // The count shares a DWORD with the flags and has bits 0 to 17 to itself. A larger number
    // would spill into the flag bits from 18 upward and be read as something else.
    if (memberCount > kMaxGroupMembers)
        AfxThrowArchiveException(CArchiveException::badIndex, "Too many group members");

    ar << group.mName << group.mPartNumber << static_cast<double>(group.mCost);
    if (!v191)
        ar << group.mStoredMotionValue;
    ar << static_cast<double>(group.mHeightAboveBase);
    ar << static_cast<WORD>(CutAndFillNumberOf(group));
    ar << static_cast<WORD>((flags & 0x4000) ? 1 : 0);

    // Low bits are the member count, high bits flags and marks for the parts that follow. Five
    // members in a group with only 0x0008 set give 5 plus bit 22, that is 0x00400005. ReadGroup
    // takes the same bits apart by number, so a bit moved here must move there too.
    DWORD a = static_cast<DWORD>(memberCount);
    SetBit(a, 18, !v191 && (group.mGroupFlags3 & 0x0100) != 0);
    SetBit(a, 20, (flags & 0x0002) != 0);
    SetBit(a, 21, (flags & 0x0400) != 0);
    SetBit(a, 22, (flags & 0x0008) != 0);
    SetBit(a, 23, hasAttached);
    a |= static_cast<DWORD>(group.mVisibilityDetail & 3) << 24;
    SetBit(a, 26, (flags & 0x0200) != 0);
    SetBit(a, 27, (flags & 0x0040) != 0);
    SetBit(a, 28, hasRollingStock);
    SetBit(a, 29, hasAnimationData);
    SetBit(a, 30, (flags & 0x0001) != 0);
    SetBit(a, 31, (group.mFlags & kFlagCopied) != 0);
    ar << a;

    // The second word holds flags for which the first has no room. Bits left out for an older
    // export stay 0, as the word starts from 0.
    WORD b = 0;
    const IGroupRecord* symbol = AsGroupRecord(group.mSymbol.get());
    // A label without text is not stored. Bit 14 and the Serialize call further down use this one
    // result, so the mark and the data cannot disagree.
    const bool hasSymbol = symbol != nullptr && symbol->HasLabelText();
    SetBit(b, 15, (flags & 0x1000) != 0);
    SetBit(b, 14, hasSymbol);
    SetBit(b, 13, group.mTexture != nullptr);
    SetBit(b, 12, (flags & 0x0010) != 0);
    SetBit(b, 11, (group.mFlags & kFlagTunnel) != 0);
    SetBit(b, 10, (group.mGroupFlags2 & 0x04) != 0);
    SetBit(b, 8, (group.mGroupFlags3 & 0x0002) != 0);
    SetBit(b, 7, hasAnimations);
    if (!v119) {
        SetBit(b, 6, (flags & 0x2000) != 0);
        SetBit(b, 5, (group.mFlags & kFlagConverging) != 0);
        SetBit(b, 4, (group.mFlags & kFlagBit14) != 0);
        SetBit(b, 3, (group.mGroupFlags3 & 0x0004) != 0);
    }
    if (!v191) {
        SetBit(b, 2, group.mFluidSurface != nullptr || (group.mGroupFlags3 & 0x2000) != 0);
        SetBit(b, 1, (group.mGroupFlags3 & 0x4000) != 0);
        SetBit(b, 0, (group.mGroupFlags2 & 0x08) != 0);
    }
    ar << b;
    // From version 145 on the reader takes these two bytes straight after the flag words, with no
    // mark of their own, so only the 119 export may leave them out.
    if (!v119)
        ar << group.mMaterialB << group.mMaterialA;
    // From here on the parts have to come in the order in which ReadGroup takes them: label,
    // texture, members, animations, animation data, attached objects, rolling stock. Nothing but
    // the bits in the two words tells the reader which of them are there.
    if (hasSymbol)
        group.mSymbol->Serialize(ar);
    if (group.mTexture != nullptr)
        group.mTexture->Serialize(ar);
    for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;)
        WriteObjectRecord(ar, group.Members().GetNext(pos));
    if (hasAnimations) {
        WriteList(ar, group.mAnimations);
        // The phase name goes after each of the two lists, so it is stored twice when both are
        // present. The reader puts both into the same field.
        ar << group.mPhaseName;
    }
    if (hasAnimationData) {
        WriteList(ar, group.mAnimationData);
        ar << group.mPhaseName;
    }
    if (hasAttached)
        WriteList(ar, group.mAttachedObjects);
    if (hasRollingStock)
        WriteObjectRecord(ar, group.mRollingStock);
}

// Fields are read in the order WriteGroup stores them, each behind the version that introduced it.
// Flags come first, then the parts they announce, then corrections for old files that need the
// members in place. A wrong version test shifts everything read after it.
void ReadGroup(WZGroup& group, CArchive& ar, TransferContext& transfer)
{
    IDocumentModel* doc = transfer.mDocument;
    const int v = transfer.mFileVersion;
    GroupReadState& state = transfer.mGroups;
    // Nested groups recurse through ReadObjectRecord, so the depth is checked before anything is
    // read, to keep a deep nest from using up the stack.
    if (state.depth >= kMaxReadNesting)
        AfxThrowArchiveException(CArchiveException::badIndex, "Groups nested too deeply");

    double cost = 0.0;
    double height = 0.0;
    ar >> group.mName;
    if (v >= 23)
        ar >> group.mPartNumber;
    ar >> cost;
    group.mCost = static_cast<float>(cost);
    if (v >= 203)
        ar >> group.mStoredMotionValue;
    if (v >= 55) {
        ar >> height;
        group.mHeightAboveBase = static_cast<float>(height);
    }
    if (v >= 102) {
        WORD number = 0;
        WORD useRecord = 0;
        ar >> number >> useRecord;
        group.mCutAndFill = doc != nullptr ? doc->FindCutAndFill(number) : nullptr;
        SetBit(group.mGroupFlags, 14, (useRecord & 1) != 0);
    }
    DWORD a = 0;
    ar >> a;
    WORD b = 0;
    if (v >= 115)
        ar >> b;

    // Before version 115 bit 17 marks a texture, leaving 17 bits for the count; from 115 on that
    // mark is in the second word and the count has 18 bits. For 0x00400005 both masks give 5
    // members, and bit 22 sets flag bit 3.
    const int members = static_cast<int>(a & (v >= 115 ? 0x3FFFFu : 0x1FFFFu));
    unsigned short& flags = group.mGroupFlags;
    SetBit(flags, 1, Bit(a, 20));
    SetBit(flags, 10, Bit(a, 21));
    SetBit(flags, 3, Bit(a, 22));
    group.mVisibilityDetail = static_cast<BYTE>((a >> 24) & 3);
    SetBit(flags, 9, Bit(a, 26));
    SetBit(flags, 6, Bit(a, 27));
    SetBit(flags, 2, Bit(a, 28));
    SetBit(flags, 0, v >= 43 && Bit(a, 30));
    SetBit(group.mFlags, 3, Bit(a, 31));

    bool symbolFollows = false;
    bool textureFollows = false;
    bool animationsFollow = false;
    // Without a second word, the marks for label and texture sit in bits 18 and 17 of the first.
    // Each is trusted only from the version that introduced it, 98 and 110.
    if (v < 115) {
        SetBit(flags, 12, Bit(a, 19));
        symbolFollows = v >= 98 && Bit(a, 18);
        textureFollows = v >= 110 && Bit(a, 17);
    } else {
        // Bit 18 has its own meaning only from version 196 on. In earlier files bit 20 supplies
        // this flag as well as flag bit 1 above.
        SetBit(group.mGroupFlags3, 8, v >= 196 ? Bit(a, 18) : Bit(a, 20));
        // Files up to version 129 may announce the animations by bit 19 of the first word instead
        // of bit 7 of the second.
        animationsFollow = Bit(b, 7) || (v <= 129 && Bit(a, 19));
        SetBit(flags, 12, Bit(b, 15));
        symbolFollows = Bit(b, 14);
        textureFollows = Bit(b, 13);
        SetBit(flags, 4, Bit(b, 12));
        SetBit(group.mFlags, 8, Bit(b, 11));
        SetBit(group.mGroupFlags2, 2, Bit(b, 10));
        SetBit(group.mGroupFlags3, 1, Bit(b, 8));
        SetBit(flags, 13, Bit(b, 6));
        SetBit(group.mFlags, 9, Bit(b, 5));
        SetBit(group.mFlags, 14, Bit(b, 4));
        SetBit(group.mGroupFlags3, 2, Bit(b, 3));
        SetBit(group.mGroupFlags3, 13, Bit(b, 2));
        // Up to version 213 two more words follow when this bit is set. Their values are not used,
        // but they must be read to reach the next field.
        if (Bit(b, 2) && v <= 213) {
            WORD dropped = 0;
            ar >> dropped >> dropped;
        }
        SetBit(group.mGroupFlags3, 14, Bit(b, 1));
        SetBit(group.mGroupFlags2, 3, false);
    }
    if (v >= 145) {
        ar >> group.mMaterialB >> group.mMaterialA;
        if (v < 160 && group.mMaterialB == 10)
            group.mMaterialB = 0;
    }
    if (symbolFollows) {
        // The label's data is already in the stream, so without an object to read it the following
        // parts could not be found. That is why a missing symbol throws.
        CObject* symbol = group.EnsureSymbol();
        if (symbol == nullptr)
            AfxThrowArchiveException(CArchiveException::badClass, kSymbolClass);
        symbol->Serialize(ar);
    }
    // A group that already has a texture is being read over: the old one is freed first, and the
    // pointer stays null if no texture follows.
    delete group.mTexture;
    group.mTexture = nullptr;
    if (textureFollows) {
        group.mTexture = new WZTextureRef;
        group.mTexture->Serialize(ar);
    }

    // Keeps the numbers of up to three groups, innermost first. Entering group 12 inside group 7
    // gives 12, 7, 0, and leaving it gives 7, 0, 0. A number pushed out by a fourth level does not
    // come back.
    state.numbers[2] = state.numbers[1];
    state.numbers[1] = state.numbers[0];
    state.numbers[0] = group.mNumber;
    ++state.depth;
    // depth falls again as groups close, while maxDepth keeps the deepest level reached under the
    // outermost group, which decides about flattening at the end.
    if (state.maxDepth < state.depth)
        state.maxDepth = state.depth;
    transfer.mGroupsBeingRead.push_back(&group);
    // An exception from a nested read must still take this group off the stack and lower the
    // depth, since the context outlives this call and may serve further reads.
    try {
        ReadMembers(group, ar, transfer, members);
        if (animationsFollow) {
            ReadList(ar, group.mAnimations, kAnimationClass, IsAnimation);
            for (POSITION pos = group.mAnimations->GetHeadPosition(); pos != nullptr;) {
                if (IGroupRecord* record = AsGroupRecord(group.mAnimations->GetNext(pos)))
                    record->SetOwner(&group, group.mDoc);
            }
            if (v >= 53)
                ar >> group.mPhaseName;
        }
        if (Bit(a, 29)) {
            ReadList(ar, group.mAnimationData, kAnimationDataClass, IsAnimationData);
            if (v >= 53)
                ar >> group.mPhaseName;
        }
        if (Bit(a, 23))
            ReadList(ar, group.mAttachedObjects, "WZObject", IsObject);
        // This flag was set from bit 28 above, so it tells whether a record follows. A null record
        // is accepted and leaves the group without one; another class is refused, as the pointer
        // is later used as rolling stock.
        if ((flags & 0x0004) != 0) {
            CObject* record = ReadObjectRecord(ar);
            if (record != nullptr && std::strcmp(record->GetRuntimeClass()->m_lpszClassName, kRollingStockClass) != 0) {
                transfer.Drop(record);
                AfxThrowArchiveException(CArchiveException::badClass, kRollingStockClass);
            }
            delete group.mRollingStock;
            group.mRollingStock = record;
        }
    } catch (...) {
        transfer.mGroupsBeingRead.pop_back();
        --state.depth;
        throw;
    }
    transfer.mGroupsBeingRead.pop_back();
    group.FindCouplers(nullptr);
    // These files do not store flag 0x0010 or the tunnel bit, so both are worked out from the
    // members. Only a single member able to carry trains decides; with two or more there is no one
    // member to take the tunnel bit from.
    if (v < 115) {
        WZObject* carrier = nullptr;
        int carriers = 0;
        for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;) {
            auto* member = static_cast<WZObject*>(group.Members().GetNext(pos));
            if (member->CanCarryTrains()) {
                carrier = member;
                ++carriers;
            }
        }
        if (carriers == 1) {
            SetBit(flags, 4, true);
            SetBit(group.mFlags, 8, (carrier->mFlags & kFlagTunnel) != 0);
        }
    }
    // Overrides the value read for bit 14 earlier. It has to come after the step above, which may
    // only now have set 0x0010.
    if (v < 121 && (flags & 0x0010) != 0)
        SetBit(flags, 14, true);
    state.numbers[0] = state.numbers[1];
    state.numbers[1] = state.numbers[2];
    state.numbers[2] = 0;
    // depth still counts this group, so 1 means the outermost. Flattening waits until here because
    // only now is the whole nest read and maxDepth final; it is then reset for the next group read
    // with the same context.
    if (state.depth == 1) {
        if (state.maxDepth >= 22 && group.Members().GetCount() == 1)
            ReduceNesting(group, transfer);
        state.maxDepth = 0;
    }
    if (v < 185 && (flags & 0x0004) != 0) {
        if (IGroupRecord* car = AsGroupRecord(group.mRollingStock))
            car->LimitOldMaxSpeed(doc);
    }
    --state.depth;
}

} // namespace

// Picks out objects not worth keeping: handles, groups without members, spirals shorter than 1e-5
// and polygons with fewer than two vertices. The object must be fully read, since the answer
// depends on its contents.
bool IsDroppedOnRead(WZObject* object)
{
    switch (object->GetKind()) {
    case kKindHandle:
        return true;
    case kKindGroup:
        return static_cast<WZGroup*>(object)->Members().IsEmpty();
    case kKindSpiral:
        return object->Length3D() < 1e-5;
    case kKindPolygon:
        return object->GetVertexCount() < 2;
    default:
        return false;
    }
}

// Only objects of exactly the class WZGroup take the route below; null and other classes are left
// to the archive. The three calls after the test do for a group what WriteObject does for a new
// object, with SerializeGroup writing the contents. Nothing checks whether the group was stored
// before, so each call writes it in full.
void WriteObjectRecord(CArchive& ar, const CObject* object)
{
    if (object == nullptr || object->GetRuntimeClass() != RUNTIME_CLASS(WZGroup)) {
        ar.WriteObject(object);
        return;
    }
    ar.WriteClass(RUNTIME_CLASS(WZGroup));
    // Gives the group its index in the archive's object map. ReadObjectRecord does the same at the
    // same point; otherwise later class references would be off by one.
    ar.MapObject(object);
    SerializeGroup(const_cast<WZGroup&>(static_cast<const WZGroup&>(*object)), ar);
}

CRuntimeClass* ReadRecordClass(CArchive& ar, UINT& schema)
{
    DWORD tag = 0;
    CRuntimeClass* type = ar.ReadClass(nullptr, &schema, &tag);
    // ReadClass returns null in two cases. A tag of 0 is a stored null and is passed on as such;
    // another tag refers back to an object already stored, which is refused here because each
    // object is to have one owner.
    if (type == nullptr && tag != 0)
        AfxThrowArchiveException(CArchiveException::badIndex, "Object stored twice");
    return type;
}

CObject* ReadObjectRecord(CArchive& ar)
{
    // A record read outside a running transfer gets a context of its own for the length of this
    // call. The scope attaches it to the archive, so the second call finds it and goes on below.
    if (TransferOf(ar) == nullptr) {
        TransferContext transfer;
        ArchiveContextScope scope(ar, transfer);
        return ReadObjectRecord(ar);
    }
    UINT schema = 0;
    CRuntimeClass* type = ReadRecordClass(ar, schema);
    if (type == nullptr)
        return nullptr;
    std::unique_ptr<CObject> object(type->CreateObject());
    if (object == nullptr)
        AfxThrowArchiveException(CArchiveException::badClass, type->m_lpszClassName);
    // Comes before the contents are read, because nested objects take the following indexes, just
    // as they did when written.
    ar.MapObject(object.get());
    ar.SetObjectSchema(schema);
    try {
        if (type == RUNTIME_CLASS(WZGroup))
            SerializeGroup(static_cast<WZGroup&>(*object), ar);
        else
            object->Serialize(ar);
    } catch (...) {
        // release takes the object from the unique_ptr, so it is given up through the transfer and
        // not deleted here a second time.
        TransferOf(ar)->Drop(object.release());
        throw;
    }
    return object.release();
}

void SerializeGroup(WZGroup& group, CArchive& ar)
{
    // The base part comes first in both directions. The version-dependent part follows from
    // WriteGroup or ReadGroup.
    group.WZObject::Serialize(ar);
    if (ar.IsStoring()) {
        WriteGroup(group, ar);
        return;
    }
    // Inside a running transfer the shared context must be used, or the depth count and the list
    // of open groups would start afresh at each nested group.
    if (TransferContext* transfer = TransferOf(ar)) {
        ReadGroup(group, ar, *transfer);
        return;
    }
    TransferContext transfer;
    ArchiveContextScope scope(ar, transfer);
    ReadGroup(group, ar, transfer);
}

} // namespace qvx

// ------------------------------------------------------------------------------------------- state records

namespace qvx {

namespace {

// The last marker is 1 when another record follows in the same list and 0 for the last one.
// ReadStateList has no count and stops on that 0.
int WriteMemberState(const WZObject& member, ByteBuffer& buffer, bool another)
{
    if (member.GetRuntimeClass() == RUNTIME_CLASS(WZGroup))
        return WriteGroupState(static_cast<const WZGroup&>(member), buffer, 1, another ? 1 : 0);
    return member.WriteState(buffer, 1, another ? 1 : 0);
}

int WriteStateList(const CObList& list, ByteBuffer& buffer)
{
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const auto* member = static_cast<const WZObject*>(list.GetNext(pos));
        // GetNext has already moved pos on, so pos tells whether another member comes after this
        // one. An empty list writes nothing at all, which is why the group's byte block says
        // whether a list is there.
        if (!WriteMemberState(*member, buffer, pos != nullptr))
            return 0;
    }
    return 1;
}

// Unlike member lists, these carry a count in front and no markers. The list must not be null.
int WriteRecordList(const CObList* list, ByteBuffer& buffer)
{
    if (!buffer.PushInt(list->GetCount()))
        return 0;
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
        const IGroupRecord* record = AsGroupRecord(list->GetNext(pos));
        if (record == nullptr || !record->WriteRecordState(buffer))
            return 0;
    }
    return 1;
}

// Reads a count and that many records of the class into the list (made when missing); null on failure.
const BYTE* ReadRecordList(const BYTE* p, const BYTE* end, CObList*& list, const char* className, WZGroup* owner)
{
    int count = 0;
    p = ReadInt(p, end, count);
    if (p == nullptr || count < 0)
        return nullptr;
    if (list == nullptr)
        list = new CObList(10);
    for (int i = 0; i < count; ++i) {
        // The unique_ptr frees a record that fails halfway. Records already added stay in the
        // list.
        std::unique_ptr<CObject> object(CreateGroupRecord(className));
        if (object == nullptr)
            return nullptr;
        IGroupRecord* record = AsGroupRecord(object.get());
        p = record->ReadRecordState(p, end);
        if (p == nullptr)
            return nullptr;
        if (owner != nullptr)
            record->SetOwner(owner, owner->mDoc);
        list->AddTail(object.release());
    }
    return p;
}

// Counts nested state reads for each thread separately, so reads on two threads do not use up each
// other's limit.
int& StateDepth()
{
    thread_local int depth = 0;
    return depth;
}

// Reads member records until one says no further record follows; null on failure.
const BYTE* ReadStateList(const BYTE* pos, const BYTE* end, IDocumentModel* doc,
                          const std::function<void(WZObject*)>& keep)
{
    BOOL last = FALSE;
    while (!last) {
        int kind = 0;
        int first = 0;
        int second = 0;
        // Looks at the header to learn the kind. A group is read on from p, behind the header,
        // while other kinds start again at pos because CreateObjectOfKind takes the header itself.
        const BYTE* p = ReadStateHeader(pos, end, kind, first, second);
        if (p == nullptr)
            return nullptr;
        if (kind == kKindGroup) {
            auto member = std::make_unique<WZGroup>(doc);
            member->SetLayer(doc != nullptr ? doc->mCurrentLayer : nullptr, TRUE);
            pos = ReadGroupState(*member, p, end);
            if (pos == nullptr)
                return nullptr;
            member->RefreshPlanBounds();
            // A second marker of 0 ends the list; the writer sets 1 while more records follow.
            last = second == 0;
            // keep takes over the object, so it must store or delete it. The group is handed over
            // only after its whole record was read.
            keep(member.release());
            continue;
        }
        WZObject* member = nullptr;
        bool failed = false;
        pos = CreateObjectOfKind(pos, end, WZVector3(), doc, &member, &last, &failed);
        if (failed || member == nullptr || pos == nullptr) {
            delete member;
            return nullptr;
        }
        keep(member);
    }
    return pos;
}

} // namespace

// Stands in for a group without a label, so the record has the same fields either way: two
// strings, two doubles and two unsigned integers. SkipSymbolState steps over these same six, and a
// change to one needs the other.
int WriteDefaultSymbolState(ByteBuffer& buffer)
{
    return buffer.PushString(CString()) && buffer.PushString(CString("Arial")) && buffer.PushDouble(0.04445) &&
           buffer.PushDouble(0.0254) && buffer.PushUInt(0) && buffer.PushUInt(1u << 25);
}

const BYTE* SkipSymbolState(const BYTE* p, const BYTE* end)
{
    CString text;
    double value = 0.0;
    unsigned int word = 0;
    p = ReadCountedString(p, end, text);
    p = ReadCountedString(p, end, text);
    p = ReadDouble(p, end, value);
    p = ReadDouble(p, end, value);
    p = ReadUInt(p, end, word);
    return ReadUInt(p, end, word);
}

// Writes the parts in the fixed order ReadGroupState expects and returns 0 as soon as one fails,
// in which case the buffer holds an incomplete record. Nested groups come back here through
// WriteMemberState.
int WriteGroupState(const WZGroup& group, ByteBuffer& buffer, int firstMarker, int secondMarker)
{
    if (!group.WZObject::WriteState(buffer, firstMarker, secondMarker))
        return 0;
    const IGroupRecord* symbol = AsGroupRecord(group.mSymbol.get());
    if (!(symbol != nullptr ? symbol->WriteRecordState(buffer) : WriteDefaultSymbolState(buffer)))
        return 0;
    const unsigned short f = group.mGroupFlags;
    const auto bit = [](unsigned int word, int n) { return static_cast<BYTE>((word >> n) & 1u); };
    const bool attached = group.mAttachedObjects != nullptr && !group.mAttachedObjects->IsEmpty();
    // Null if either the flag or the record is missing. Byte 3 and the write further down both go
    // by this pointer, so the byte is 1 only when the record follows.
    const IGroupRecord* car = (f & 0x0004) != 0 ? AsGroupRecord(group.mRollingStock) : nullptr;
    const bool animations = group.HasAnimationList1Entries();
    const bool animationData = group.HasAnimationList2Entries();
    // The place of each byte is its meaning: ReadGroupState picks them by index. Byte 5 holds flag
    // bit 10, for instance, matching the pair {5, 10} there. Bytes 3, 10, 11, 16, 22 and 27 say
    // which optional parts follow.
    const BYTE block[28] = {bit(f, 0), bit(group.mFlags, 3), bit(f, 8), static_cast<BYTE>(car != nullptr ? 1 : 0),
                            bit(f, 6), bit(f, 10), bit(f, 3), bit(f, 1), group.mVisibilityDetail, bit(f, 14),
                            static_cast<BYTE>(animationData ? 1 : 0), static_cast<BYTE>(attached ? 1 : 0),
                            bit(f, 12), bit(f, 9), bit(group.mGroupFlags3, 8), bit(f, 13),
                            static_cast<BYTE>(animations ? 1 : 0),
                            bit(group.mGroupFlags3, 1), bit(group.mGroupFlags3, 2), group.mMaterialB, group.mMaterialA,
                            bit(group.mGroupFlags3, 13), static_cast<BYTE>(group.Members().IsEmpty() ? 0 : 1), 0,
                            bit(group.mGroupFlags2, 2), bit(group.mFlags, 8), bit(f, 4),
                            static_cast<BYTE>(group.mTexture != nullptr ? 1 : 0)};
    bool ok = buffer.PushString(group.mName) && buffer.PushString(group.mPartNumber) && buffer.PushFloat(group.mCost) &&
              buffer.PushFloat(group.mHeightAboveBase) && buffer.PushBytes(sizeof block, block);
    if (ok && group.mTexture != nullptr)
        ok = group.mTexture->WriteState(buffer);
    ok = ok && buffer.PushInt(CutAndFillNumberOf(group));
    ok = ok && WriteStateList(group.Members(), buffer);
    ok = ok && buffer.PushString(group.mPhaseName) && buffer.PushString(group.mCurrentPhase);
    if (ok && car != nullptr)
        ok = car->WriteRecordState(buffer);
    if (ok && attached)
        ok = WriteStateList(*group.mAttachedObjects, buffer);
    if (ok && animations)
        ok = WriteRecordList(group.mAnimations, buffer);
    if (ok && animationData)
        ok = WriteRecordList(group.mAnimationData, buffer);
    return ok ? 1 : 0;
}

// Returns the position after the record, or null on failure. A group that failed may be partly
// filled, since fields and members are stored as they are read, so the caller should discard it.
const BYTE* ReadGroupState(WZGroup& group, const BYTE* pos, const BYTE* end)
{
    if (StateDepth() >= kMaxReadNesting)
        return nullptr;
    // The destructor lowers the count on each of the many returns below, so a failed read does not
    // leave the limit partly used up.
    struct Depth {
        Depth() { ++StateDepth(); }
        ~Depth() { --StateDepth(); }
    } depth;

    const BYTE* p = group.WZObject::ReadState(pos, end);
    // The label's fields are in the record even when the group has no symbol to take them, so they
    // are skipped in that case to reach the name.
    if (IGroupRecord* symbol = AsGroupRecord(group.EnsureSymbol()))
        p = p != nullptr ? symbol->ReadRecordState(p, end) : nullptr;
    else
        p = SkipSymbolState(p, end);
    CString name;
    CString part;
    float cost = 0.0f;
    float height = 0.0f;
    BYTE b[28] = {};
    p = ReadCountedString(p, end, name);
    p = ReadCountedString(p, end, part);
    p = ReadFloat(p, end, cost);
    p = ReadFloat(p, end, height);
    p = ReadBytes(p, end, sizeof b, b);
    // The fixed fields go into locals first and reach the group only when all of them were read.
    if (p == nullptr)
        return nullptr;
    group.mName = name;
    group.mPartNumber = part;
    group.mCost = cost;
    group.mHeightAboveBase = height;
    unsigned short& f = group.mGroupFlags;
    // Pairs of byte index and flag bit: {5, 10} means a nonzero b[5] sets bit 10, 0x0400. Bytes
    // that go to other fields or announce parts are handled separately.
    const std::pair<int, int> flagBytes[] = {{0, 0}, {2, 8}, {4, 6}, {5, 10}, {6, 3}, {7, 1}, {9, 14},
                                              {12, 12}, {13, 9}, {15, 13}, {26, 4}};
    for (const auto& [index, n] : flagBytes)
        SetBit(f, n, b[index] != 0);
    SetBit(f, 2, b[3] != 0);
    SetBit(group.mFlags, 3, b[1] != 0);
    group.mVisibilityDetail = b[8];
    SetBit(group.mGroupFlags3, 8, b[14] != 0);
    SetBit(group.mGroupFlags3, 1, b[17] != 0);
    SetBit(group.mGroupFlags3, 2, b[18] != 0);
    group.mMaterialB = b[19];
    group.mMaterialA = b[20];
    SetBit(group.mGroupFlags3, 13, b[21] != 0);
    SetBit(group.mGroupFlags2, 2, b[24] != 0);
    SetBit(group.mFlags, 8, b[25] != 0);
    group.mFluidSurface = nullptr;

    delete group.mTexture;
    group.mTexture = nullptr;
    if (b[27] != 0) {
        // Held by the unique_ptr until it is completely read, so a failure frees it and leaves the
        // group's pointer null.
        auto texture = std::make_unique<WZTextureRef>();
        p = texture->ReadState(p, end, group.mDoc);
        if (p == nullptr)
            return nullptr;
        group.mTexture = texture.release();
    }
    int number = 0;
    p = ReadInt(p, end, number);
    if (p == nullptr)
        return nullptr;
    // The mask clears the sign bit, so the number looked up is not negative: 0x80000005 becomes 5.
    group.mCutAndFill = group.mDoc != nullptr ? group.mDoc->FindCutAndFill(number & 0x7FFFFFFF) : nullptr;

    IDocumentModel* doc = group.mDoc;
    // ReadStateList reads at least one record before it can see an end marker, so it must not be
    // called for an empty group. Byte 22 guards against that.
    if (b[22] != 0) {
        p = ReadStateList(p, end, doc, [&group](WZObject* member) {
            // A member the group did not take has no other owner here and is deleted at once.
            if (group.AddMember(member)->GetParent() != &group)
                delete member;
        });
        if (p == nullptr)
            return nullptr;
    }
    group.SetDocument(doc, TRUE);
    CString phase;
    CString current;
    p = ReadCountedString(p, end, phase);
    p = ReadCountedString(p, end, current);
    if (p == nullptr)
        return nullptr;
    group.mPhaseName = phase;
    group.mCurrentPhase = current;
    if (b[3] != 0) {
        // An existing record is read over and kept; one is made only if the group has none.
        if (group.mRollingStock == nullptr)
            group.mRollingStock = CreateGroupRecord(kRollingStockClass);
        IGroupRecord* car = AsGroupRecord(group.mRollingStock);
        p = car != nullptr ? car->ReadRecordState(p, end) : nullptr;
        if (p == nullptr)
            return nullptr;
    }
    if (b[11] != 0) {
        if (group.mAttachedObjects == nullptr)
            group.mAttachedObjects = new CObList(10);
        // Attached objects go into their own list without AddMember, so they do not become members
        // of the group.
        p = ReadStateList(p, end, doc, [&group](WZObject* object) { group.mAttachedObjects->AddTail(object); });
        if (p == nullptr)
            return nullptr;
    }
    // The two lists follow in the order they were written. Animations get the group as their
    // owner, while animation data is read with no owner set.
    if (b[16] != 0 && (p = ReadRecordList(p, end, group.mAnimations, kAnimationClass, &group)) == nullptr)
        return nullptr;
    if (b[10] != 0 && (p = ReadRecordList(p, end, group.mAnimationData, kAnimationDataClass, nullptr)) == nullptr)
        return nullptr;
    // This function reads none of these motion values from the group's own part of the record, so
    // the group starts at rest, with zero offsets, angles and rates and an identity matrix.
    group.mAnimOffset = group.mAnimOffsetRate = WZVector3();
    group.mAnimAngleZ = group.mAnimAngleZRate = group.mAnimAngleY = group.mAnimAngleYRate = 0.0;
    group.mAnimAngleX = group.mAnimAngleXRate = 0.0;
    group.mMatrix = WZMatrix::Identity();
    group.SetDocument(doc, TRUE);
    return p;
}

} // namespace qvx
