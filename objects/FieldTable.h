#pragma once
// One description of a record class's fields (name, type, default, range, the file version that
// first holds it, the export versions that write it, and how file and state records place it),
// and the generic walks it drives: defaults, copy, equality, file store and load through CArchive,
// and state records through ByteBuffer. A field added to a description appears in all of them.
//
// The table lists fields in file order. State records take the fields by their state position (in
// table order after every placed field when none is given). What a record does differently (old
// layouts, repairs of read values, owned objects and links) stays in its own code around the walks.
// docs/records.md describes the form.

#include "foundation/WZVector3.h"
#include "objects/ByteBuffer.h"
#include "platform/core/CArchive.h"
#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <vector>

namespace qvx::fields {

enum class Type : std::uint8_t { Bool, Byte, Word, Short, Int, DWord, Float, Double, Vector3, Text };

// How one form holds a field: not at all, as its own type, as one byte, as one bit of a byte it
// shares with the fields next to it in the table, as zero bytes of its type with nothing behind, or
// (files) written as zero and read into the field.
enum class Coding : std::uint8_t { Absent, Native, Byte, Bit, Zero, ReadOnly };

// What copies do with a field: take the source's value, reset it to the default, or leave it.
enum class CopyRule : std::uint8_t { Take, Reset, Keep };

template <class T>
constexpr Type TypeOf()
{
    if constexpr (std::is_same_v<T, bool>)
        return Type::Bool;
    else if constexpr (std::is_same_v<T, BYTE>)
        return Type::Byte;
    else if constexpr (std::is_same_v<T, WORD>)
        return Type::Word;
    else if constexpr (std::is_same_v<T, short>)
        return Type::Short;
    else if constexpr (std::is_same_v<T, int>)
        return Type::Int;
    else if constexpr (std::is_same_v<T, DWORD>)
        return Type::DWord;
    else if constexpr (std::is_same_v<T, float>)
        return Type::Float;
    else if constexpr (std::is_same_v<T, double>)
        return Type::Double;
    else if constexpr (std::is_same_v<T, WZVector3>)
        return Type::Vector3;
    else {
        static_assert(std::is_same_v<T, CString>, "a field type the tables do not know");
        return Type::Text;
    }
}

// Calls f with a std::type_identity of the field type's C++ type.
template <class F>
decltype(auto) WithType(Type type, F&& f)
{
    switch (type) {
    case Type::Bool:
        return f(std::type_identity<bool>{});
    case Type::Byte:
        return f(std::type_identity<BYTE>{});
    case Type::Word:
        return f(std::type_identity<WORD>{});
    case Type::Short:
        return f(std::type_identity<short>{});
    case Type::Int:
        return f(std::type_identity<int>{});
    case Type::DWord:
        return f(std::type_identity<DWORD>{});
    case Type::Float:
        return f(std::type_identity<float>{});
    case Type::Double:
        return f(std::type_identity<double>{});
    case Type::Vector3:
        return f(std::type_identity<WZVector3>{});
    case Type::Text:
        break;
    }
    return f(std::type_identity<CString>{});
}

struct Form {
    Coding coding = Coding::Native;
    int bit = 0;       // Bit: which bit of the shared byte
    int slot = 0;      // Bit: fields of one byte share a slot
    int position = -1; // state records: where the field goes (-1: after the placed ones)
};

template <class R>
struct Field {
    const char* name = "";
    Type type = Type::Int;
    void* (*at)(R&) = nullptr; // null for bytes that hold nothing
    int count = 1;             // arrays: how many elements, each a field of its own in the table
    int index = 0;             //   which element
    std::size_t stride = 0;    //   bytes from one element to the next
    double number = 0.0;       // default of numbers and flags
    const char* text = "";     // default of texts
    WZVector3 vector;          // default of vectors
    double min = 1.0;          // numbers read from a file outside [min, max] take the default
    double max = 0.0;          //   (no range while min > max)
    int since = 0;             // the first file version holding the field
    int exportFrom = 0;        // exports to older versions leave it out
    Form file;
    Form state;
    CopyRule copy = CopyRule::Take;
    bool equal = true;  // equality compares it
    bool again = false; // a second place of a field stored twice

    Field Default(double value) const { return With([&](Field& f) { f.number = value; }); }
    Field Default(const char* value) const { return With([&](Field& f) { f.text = value; }); }
    Field Default(const WZVector3& value) const { return With([&](Field& f) { f.vector = value; }); }
    Field Range(double low, double high) const { return With([&](Field& f) { f.min = low, f.max = high; }); }
    Field Since(int version) const { return With([&](Field& f) { f.since = version; }); }
    Field ExportFrom(int version) const { return With([&](Field& f) { f.exportFrom = version; }); }
    Field FileAs(Coding coding) const { return With([&](Field& f) { f.file.coding = coding; }); }
    Field FileBit(int slot, int bit) const
    {
        return With([&](Field& f) { f.file = Form{Coding::Bit, bit, slot, -1}; });
    }
    Field NoFile() const { return FileAs(Coding::Absent); }
    Field State(int position, Coding coding = Coding::Native) const
    {
        return With([&](Field& f) { f.state = Form{coding, 0, 0, position}; });
    }
    Field NoState() const { return With([&](Field& f) { f.state.coding = Coding::Absent; }); }
    Field NoCopy() const { return With([&](Field& f) { f.copy = CopyRule::Reset; }); }
    Field KeptByCopy() const { return With([&](Field& f) { f.copy = CopyRule::Keep; }); }
    Field NoEqual() const { return With([&](Field& f) { f.equal = false; }); }
    // A second place of a field stored twice: defaults, copy and equality leave it to the first.
    Field Again() const { return With([&](Field& f) { f.equal = false, f.again = true; }); }

    bool InFile() const { return file.coding != Coding::Absent; }
    bool InState() const { return state.coding != Coding::Absent; }
    bool HasMember() const { return at != nullptr; }
    bool IsValue() const { return at != nullptr && !again; }
    bool HasRange() const { return min <= max; }

private:
    template <class F>
    Field With(F&& change) const
    {
        Field copy = *this;
        change(copy);
        return copy;
    }
};

// A field of member expression m of record R, e.g. QVX_FIELD(WZSymbol, mText) or
// QVX_FIELD(WZAnimation, mInts[3]); QVX_ARRAY(R, m) is every element of array m, in order.
#define QVX_FIELD(R, m)                                                                                              \
    ::qvx::fields::MakeField<R, std::remove_cvref_t<decltype(std::declval<R&>().m)>>(                               \
        #m, [](R& r) -> void* { return &r.m; })
#define QVX_ARRAY(R, m)                                                                                              \
    ::qvx::fields::MakeArray<R, std::remove_cvref_t<decltype(std::declval<R&>().m)>>(                               \
        #m, [](R& r) -> void* { return &r.m[0]; })

template <class R, class T>
Field<R> MakeField(const char* name, void* (*at)(R&))
{
    Field<R> f;
    f.name = name;
    f.type = TypeOf<T>();
    f.at = at;
    return f;
}

template <class R, class A>
Field<R> MakeArray(const char* name, void* (*at)(R&))
{
    using T = std::remove_cvref_t<decltype(std::declval<A&>()[0])>;
    Field<R> f = MakeField<R, T>(name, at);
    f.count = static_cast<int>(std::extent_v<A>);
    f.stride = sizeof(T);
    return f;
}

// Bytes of type T that hold nothing: written as zero, skipped when read.
template <class R, class T>
Field<R> Reserved(const char* name)
{
    Field<R> f;
    f.name = name;
    f.type = TypeOf<T>();
    f.file.coding = Coding::Zero;
    f.state.coding = Coding::Absent;
    f.equal = false;
    return f;
}

template <class R>
class Table {
public:
    Table(std::initializer_list<Field<R>> fields)
    {
        for (const Field<R>& f : fields) {
            for (int i = 0; i < f.count; ++i) {
                Field<R> element = f;
                element.count = 1;
                element.index = i;
                element.file.bit += f.file.coding == Coding::Bit ? i : 0;
                mFields.push_back(element);
            }
        }
        for (const Field<R>& f : mFields) {
            if (f.InState())
                mStateOrder.push_back(&f);
        }
        const auto rank = [this](const Field<R>* f) {
            return f->state.position >= 0 ? f->state.position : 1000000 + static_cast<int>(f - mFields.data());
        };
        std::stable_sort(mStateOrder.begin(), mStateOrder.end(),
                         [&](const Field<R>* a, const Field<R>* b) { return rank(a) < rank(b); });
    }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const std::vector<Field<R>>& Fields() const { return mFields; }
    const std::vector<const Field<R>*>& StateOrder() const { return mStateOrder; }

private:
    std::vector<Field<R>> mFields;
    std::vector<const Field<R>*> mStateOrder;
};

// ------------------------------------------------------------------------------------ one value

template <class R, class T>
T& Member(const Field<R>& f, R& r)
{
    return *reinterpret_cast<T*>(static_cast<char*>(f.at(r)) + f.index * f.stride);
}

template <class R, class T>
const T& Member(const Field<R>& f, const R& r)
{
    return Member<R, T>(f, const_cast<R&>(r));
}

template <class T>
constexpr bool kNumber = std::is_arithmetic_v<T>;

// Numbers travel as doubles between a field and its stored form: every field type fits exactly.
template <class T>
T FromNumber(double value)
{
    if constexpr (std::is_same_v<T, bool>)
        return value != 0.0;
    else if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(value);
    else
        return static_cast<T>(static_cast<std::int64_t>(value));
}

template <class R>
void SetDefault(const Field<R>& f, R& r)
{
    WithType(f.type, [&]<class T>(std::type_identity<T>) {
        if constexpr (std::is_same_v<T, CString>)
            Member<R, T>(f, r) = f.text;
        else if constexpr (std::is_same_v<T, WZVector3>)
            Member<R, T>(f, r) = f.vector;
        else
            Member<R, T>(f, r) = FromNumber<T>(f.number);
    });
}

template <class R>
bool SameValue(const Field<R>& f, const R& a, const R& b)
{
    return WithType(f.type, [&]<class T>(std::type_identity<T>) {
        const T& x = Member<R, T>(f, a);
        const T& y = Member<R, T>(f, b);
        if constexpr (std::is_same_v<T, WZVector3>)
            return x.x == y.x && x.y == y.y && x.z == y.z;
        else
            return x == y;
    });
}

template <class R>
void CopyValue(const Field<R>& f, R& to, const R& from)
{
    WithType(f.type, [&]<class T>(std::type_identity<T>) { Member<R, T>(f, to) = Member<R, T>(f, from); });
}

template <class R>
double NumberOf(const Field<R>& f, const R& r)
{
    return WithType(f.type, [&]<class T>(std::type_identity<T>) -> double {
        if constexpr (kNumber<T>)
            return static_cast<double>(Member<R, T>(f, r));
        else
            return 0.0;
    });
}

// ------------------------------------------------------------------------------------ whole records

template <class R>
void SetDefaults(const Table<R>& table, R& r)
{
    for (const Field<R>& f : table.Fields()) {
        if (f.IsValue())
            SetDefault(f, r);
    }
}

// Fields copies take from the source; the others go back to their defaults or stay.
template <class R>
void Copy(const Table<R>& table, R& to, const R& from)
{
    if (&to == &from)
        return;
    for (const Field<R>& f : table.Fields()) {
        if (!f.IsValue())
            continue;
        if (f.copy == CopyRule::Take)
            CopyValue(f, to, from);
        else if (f.copy == CopyRule::Reset)
            SetDefault(f, to);
    }
}

template <class R>
bool Equal(const Table<R>& table, const R& a, const R& b)
{
    for (const Field<R>& f : table.Fields()) {
        if (f.IsValue() && f.equal && !SameValue(f, a, b))
            return false;
    }
    return true;
}

// ------------------------------------------------------------------------------------ file records

namespace detail {

template <class T>
void PutZero(CArchive& ar)
{
    if constexpr (std::is_same_v<T, CString>)
        ar << CString();
    else if constexpr (std::is_same_v<T, WZVector3>)
        ar << 0.0 << 0.0 << 0.0;
    else
        ar << T{};
}

template <class T>
void SkipStored(CArchive& ar)
{
    if constexpr (std::is_same_v<T, WZVector3>) {
        double skipped = 0.0;
        ar >> skipped >> skipped >> skipped;
    } else {
        T skipped{};
        ar >> skipped;
    }
}

template <class R>
void PutOne(CArchive& ar, const Field<R>& f, const R& r)
{
    WithType(f.type, [&]<class T>(std::type_identity<T>) {
        if (f.file.coding == Coding::Zero || f.file.coding == Coding::ReadOnly) {
            PutZero<T>(ar);
            return;
        }
        const T& value = Member<R, T>(f, r);
        if constexpr (std::is_same_v<T, WZVector3>)
            ar << value.x << value.y << value.z;
        else if constexpr (std::is_same_v<T, CString>)
            ar << value;
        else if (f.file.coding == Coding::Byte)
            ar << static_cast<BYTE>(static_cast<std::int64_t>(value));
        else
            ar << value;
    });
}

template <class R>
void Repair(const Field<R>& f, R& r)
{
    if (!f.HasRange())
        return;
    const double value = NumberOf(f, r);
    if (!(value >= f.min && value <= f.max))
        SetDefault(f, r);
}

template <class R>
void GetOne(CArchive& ar, const Field<R>& f, R& r)
{
    WithType(f.type, [&]<class T>(std::type_identity<T>) {
        if (f.file.coding == Coding::Zero) {
            SkipStored<T>(ar);
            return;
        }
        T& value = Member<R, T>(f, r);
        if constexpr (std::is_same_v<T, WZVector3>) {
            ar >> value.x >> value.y >> value.z;
        } else if constexpr (std::is_same_v<T, CString>) {
            ar >> value;
        } else if (f.file.coding == Coding::Byte) {
            BYTE stored = 0;
            ar >> stored;
            value = FromNumber<T>(stored);
        } else {
            ar >> value;
        }
    });
    Repair(f, r);
}

// The fields of the shared byte that starts at first, up to the first field of another byte.
template <class R>
const Field<R>* EndOfBits(const Field<R>* first, const Field<R>* end)
{
    const Field<R>* f = first;
    while (f != end && f->file.coding == Coding::Bit && f->file.slot == first->file.slot)
        ++f;
    return f;
}

} // namespace detail

// Writes the fields the export version (0: the current version) keeps, in table order.
template <class R>
void Store(const Table<R>& table, CArchive& ar, const R& r, int exportVersion)
{
    const Field<R>* f = table.Fields().data();
    const Field<R>* end = f + table.Fields().size();
    while (f != end) {
        const bool written = f->InFile() && (exportVersion == 0 || exportVersion >= f->exportFrom);
        if (f->file.coding != Coding::Bit) {
            if (written)
                detail::PutOne(ar, *f, r);
            ++f;
            continue;
        }
        const Field<R>* last = detail::EndOfBits(f, end);
        if (written) {
            unsigned bits = 0;
            for (const Field<R>* b = f; b != last; ++b)
                bits |= NumberOf(*b, r) != 0.0 ? 1u << b->file.bit : 0u;
            ar << static_cast<BYTE>(bits);
        }
        f = last;
    }
}

// Reads the fields a file of the version holds, in table order; fields it does not hold keep their
// values. Numbers outside their range take their defaults.
template <class R>
void Load(const Table<R>& table, CArchive& ar, R& r, int fileVersion)
{
    const Field<R>* f = table.Fields().data();
    const Field<R>* end = f + table.Fields().size();
    while (f != end) {
        const bool held = f->InFile() && fileVersion >= f->since;
        if (f->file.coding != Coding::Bit) {
            if (held)
                detail::GetOne(ar, *f, r);
            ++f;
            continue;
        }
        const Field<R>* last = detail::EndOfBits(f, end);
        if (held) {
            BYTE bits = 0;
            ar >> bits;
            for (const Field<R>* b = f; b != last; ++b)
                Member<R, bool>(*b, r) = (bits >> b->file.bit) & 1u;
        }
        f = last;
    }
}

// ------------------------------------------------------------------------------------ state records

namespace detail {

template <class R>
bool PushOne(ByteBuffer& b, const Field<R>& f, const R& r)
{
    return WithType(f.type, [&]<class T>(std::type_identity<T>) -> bool {
        if (f.state.coding == Coding::Zero) {
            const BYTE zeros[8] = {};
            return b.PushBytes(sizeof(T) <= 8 ? sizeof(T) : 0, zeros) != 0;
        }
        const T& value = Member<R, T>(f, r);
        if constexpr (std::is_same_v<T, WZVector3>)
            return b.PushVector3(value) != 0;
        else if constexpr (std::is_same_v<T, CString>)
            return b.PushString(value) != 0;
        else {
            if (f.state.coding == Coding::Byte || sizeof(T) == 1)
                return b.PushByte(static_cast<BYTE>(static_cast<std::int64_t>(value))) != 0;
            if constexpr (std::is_same_v<T, short> || std::is_same_v<T, WORD>)
                return b.PushUShort(static_cast<unsigned short>(value)) != 0;
            else if constexpr (std::is_same_v<T, float>)
                return b.PushFloat(value) != 0;
            else if constexpr (std::is_same_v<T, double>)
                return b.PushDouble(value) != 0;
            else
                return b.PushUInt(static_cast<unsigned int>(value)) != 0;
        }
    });
}

// A value read from a state record, held until the whole record has been read.
struct Staged {
    double number = 0.0;
    WZVector3 vector;
    CString text;
};

template <class R>
const BYTE* ReadOne(const BYTE* p, const BYTE* end, const Field<R>& f, Staged& out)
{
    return WithType(f.type, [&]<class T>(std::type_identity<T>) -> const BYTE* {
        if constexpr (std::is_same_v<T, WZVector3>)
            return ReadVector3(p, end, out.vector);
        else if constexpr (std::is_same_v<T, CString>)
            return ReadCountedString(p, end, out.text);
        else {
            if (f.state.coding == Coding::Zero) {
                T skipped{};
                return ReadBytes(p, end, sizeof(T), &skipped);
            }
            if (f.state.coding == Coding::Byte || sizeof(T) == 1) {
                BYTE v = 0;
                p = ReadByte(p, end, v);
                out.number = v;
                return p;
            }
            if constexpr (std::is_same_v<T, short> || std::is_same_v<T, WORD>) {
                unsigned short v = 0;
                p = ReadUShort(p, end, v);
                out.number = static_cast<T>(v);
            } else if constexpr (std::is_same_v<T, float>) {
                float v = 0;
                p = ReadFloat(p, end, v);
                out.number = v;
            } else if constexpr (std::is_same_v<T, double>) {
                p = ReadDouble(p, end, out.number);
            } else {
                unsigned int v = 0;
                p = ReadUInt(p, end, v);
                out.number = static_cast<T>(v);
            }
            return p;
        }
    });
}

template <class R>
void Apply(const Field<R>& f, R& r, const Staged& value)
{
    WithType(f.type, [&]<class T>(std::type_identity<T>) {
        if constexpr (std::is_same_v<T, WZVector3>)
            Member<R, T>(f, r) = value.vector;
        else if constexpr (std::is_same_v<T, CString>)
            Member<R, T>(f, r) = value.text;
        else
            Member<R, T>(f, r) = FromNumber<T>(value.number);
    });
}

} // namespace detail

// Appends the state record; false as soon as the buffer cannot grow.
template <class R>
bool WriteState(const Table<R>& table, ByteBuffer& buffer, const R& r)
{
    for (const Field<R>* f : table.StateOrder()) {
        if (!detail::PushOne(buffer, *f, r))
            return false;
    }
    return true;
}

// Reads a state record at pos; the position after it, or null when it is cut short (the record is
// then unchanged).
template <class R>
const BYTE* ReadState(const Table<R>& table, const BYTE* pos, const BYTE* end, R& r)
{
    std::vector<detail::Staged> values(table.StateOrder().size());
    for (size_t i = 0; i < values.size() && pos != nullptr; ++i)
        pos = detail::ReadOne(pos, end, *table.StateOrder()[i], values[i]);
    if (pos == nullptr)
        return nullptr;
    for (size_t i = 0; i < values.size(); ++i) {
        const Field<R>& f = *table.StateOrder()[i];
        if (f.HasMember() && f.state.coding != Coding::Zero)
            detail::Apply(f, r, values[i]);
    }
    return pos;
}

} // namespace qvx::fields
