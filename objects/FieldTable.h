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
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <vector>

namespace qvx::fields {

enum class Type : std::uint8_t { Bool, Byte, Word, Short, Int, DWord, Float, Double, Vector3, Text };

// How one form holds a field: not at all, as its own type, as one byte, as one bit of a word it
// shares with the fields next to it, as zero bytes of its type with nothing behind, (files) written
// as zero and read into the field, or by the record's own code.
enum class Coding : std::uint8_t { Absent, Native, Byte, Bit, Zero, ReadOnly, Custom };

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
    int bit = 0;       // Bit: which bit of the shared word
    int slot = 0;      // Bit: fields of one word share a slot (state records: their position)
    int position = -1; // state records: where the field goes (-1: after the placed ones)
    int width = 1;     // Bit: bytes of the shared word (1, 2 or 4)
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
    const double* numbers = nullptr; // arrays: a default per element
    const char* text = "";     // default of texts
    WZVector3 vector;          // default of vectors
    double min = 1.0;          // numbers read from a file outside [min, max] take the default
    double max = 0.0;          //   (no range while min > max)
    double tolerance = 0.0;    // equality: numbers nearer than this count as equal
    int since = 0;             // the first file version holding the field
    int exportFrom = 0;        // exports to older versions leave it out
    Form file;
    Form state;
    CopyRule copy = CopyRule::Take;
    bool equal = true;  // equality compares it
    bool again = false; // a second place of a field stored twice
    void (*put)(CArchive&, const R&, int exportVersion) = nullptr; // Custom: the record's own writer
    void (*get)(CArchive&, R&, int fileVersion) = nullptr;         //   and reader

    Field Default(double value) const { return With([&](Field& f) { f.number = value; }); }
    Field Defaults(const double* values) const { return With([&](Field& f) { f.numbers = values; }); }
    Field Default(const char* value) const { return With([&](Field& f) { f.text = value; }); }
    Field Default(const WZVector3& value) const { return With([&](Field& f) { f.vector = value; }); }
    Field Near(double within) const { return With([&](Field& f) { f.tolerance = within; }); }
    Field Range(double low, double high) const { return With([&](Field& f) { f.min = low, f.max = high; }); }
    Field Since(int version) const { return With([&](Field& f) { f.since = version; }); }
    Field ExportFrom(int version) const { return With([&](Field& f) { f.exportFrom = version; }); }
    Field FileAs(Coding coding) const { return With([&](Field& f) { f.file.coding = coding; }); }
    // Bit of the word of the given slot; the fields of one word stand next to each other.
    Field FileBit(int slot, int bit, int width = 1) const
    {
        return With([&](Field& f) { f.file = Form{Coding::Bit, bit, slot, -1, width}; });
    }
    Field NoFile() const { return FileAs(Coding::Absent); }
    Field State(int position, Coding coding = Coding::Native) const
    {
        return With([&](Field& f) { f.state = Form{coding, 0, 0, position}; });
    }
    Field StateBit(int position, int bit, int width = 1) const
    {
        return With([&](Field& f) { f.state = Form{Coding::Bit, bit, position, position, width}; });
    }
    Field NoState() const { return With([&](Field& f) { f.state.coding = Coding::Absent; }); }
    // State records hold the field, written and read by the record's own code.
    Field StateByRecord() const { return With([&](Field& f) { f.state.coding = Coding::Custom; }); }
    Field NoCopy() const { return With([&](Field& f) { f.copy = CopyRule::Reset; }); }
    Field KeptByCopy() const { return With([&](Field& f) { f.copy = CopyRule::Keep; }); }
    Field NoEqual() const { return With([&](Field& f) { f.equal = false; }); }
    // The other place of a field a form holds twice: written there as well, dropped when read (the
    // field's own entry is the place whose value counts); defaults, copy and equality skip it.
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

// A part of the file record the record writes and reads itself (lists, older layouts), in its
// place among the fields.
template <class R>
Field<R> Custom(const char* name, void (*put)(CArchive&, const R&, int), void (*get)(CArchive&, R&, int))
{
    Field<R> f;
    f.name = name;
    f.file.coding = Coding::Custom;
    f.state.coding = Coding::Absent;
    f.equal = false;
    f.put = put;
    f.get = get;
    return f;
}

// Bytes of type T that hold nothing: written as zero (or as the number Default gives), skipped when
// read.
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
            if (f.InState() && f.state.coding != Coding::Custom)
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
double DefaultNumber(const Field<R>& f)
{
    return f.numbers != nullptr ? f.numbers[f.index] : f.number;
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
            Member<R, T>(f, r) = FromNumber<T>(DefaultNumber(f));
    });
}

// Bitwise compares numbers bit for bit (a NaN read from a file equals itself).
template <class R>
bool SameValue(const Field<R>& f, const R& a, const R& b, bool bitwise = false)
{
    return WithType(f.type, [&]<class T>(std::type_identity<T>) {
        const T& x = Member<R, T>(f, a);
        const T& y = Member<R, T>(f, b);
        if constexpr (std::is_floating_point_v<T> || std::is_same_v<T, WZVector3>) {
            if (bitwise)
                return std::memcmp(&x, &y, sizeof(T)) == 0;
        }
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

template <class R>
void SetNumber(const Field<R>& f, R& r, double value)
{
    WithType(f.type, [&]<class T>(std::type_identity<T>) {
        if constexpr (kNumber<T>)
            Member<R, T>(f, r) = FromNumber<T>(value);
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
bool Equal(const Table<R>& table, const R& a, const R& b, bool bitwise = false)
{
    for (const Field<R>& f : table.Fields()) {
        if (!f.IsValue() || !f.equal)
            continue;
        const bool same = f.tolerance > 0.0 ? std::fabs(NumberOf(f, a) - NumberOf(f, b)) < f.tolerance
                                            : SameValue(f, a, b, bitwise);
        if (!same)
            return false;
    }
    return true;
}

// ------------------------------------------------------------------------------------ file records

namespace detail {

// Bytes that hold nothing: zero, or the fixed number a field without a member gives.
template <class R, class T>
void PutFixed(CArchive& ar, const Field<R>& f)
{
    if constexpr (std::is_same_v<T, CString>)
        ar << CString();
    else if constexpr (std::is_same_v<T, WZVector3>)
        ar << 0.0 << 0.0 << 0.0;
    else
        ar << (f.HasMember() ? T{} : FromNumber<T>(f.number));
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
            PutFixed<R, T>(ar, f);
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
        if (f.again && f.file.coding == Coding::Byte) {
            SkipStored<BYTE>(ar);
            return;
        }
        if (f.file.coding == Coding::Zero || f.again) {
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
    if (!f.again)
        Repair(f, r);
}

template <class R>
const Field<R>& Deref(const Field<R>& f)
{
    return f;
}

template <class R>
const Field<R>& Deref(const Field<R>* f)
{
    return *f;
}

// The fields of the shared word that starts at first, up to the first field of another word.
template <class R, class Iterator, class FormOf>
Iterator EndOfBits(Iterator first, Iterator end, FormOf form)
{
    Iterator f = first;
    while (f != end && form(*f).coding == Coding::Bit && form(*f).slot == form(*first).slot)
        ++f;
    return f;
}

template <class R, class Iterator, class FormOf>
std::uint32_t PackBits(Iterator first, Iterator last, FormOf form, const R& r)
{
    std::uint32_t bits = 0;
    for (Iterator b = first; b != last; ++b)
        bits |= NumberOf(Deref(*b), r) != 0.0 ? 1u << form(*b).bit : 0u;
    return bits;
}

template <class R, class Iterator, class FormOf>
void UnpackBits(Iterator first, Iterator last, FormOf form, std::uint32_t bits, R& r)
{
    for (Iterator b = first; b != last; ++b)
        SetNumber(Deref(*b), r, (bits >> form(*b).bit) & 1u);
}

} // namespace detail

// Writes the fields the export version (0: the current version) keeps, in table order.
template <class R>
void Store(const Table<R>& table, CArchive& ar, const R& r, int exportVersion)
{
    const auto form = [](const Field<R>& f) -> const Form& { return f.file; };
    const auto end = table.Fields().end();
    for (auto f = table.Fields().begin(); f != end;) {
        const bool written = f->InFile() && (exportVersion == 0 || exportVersion >= f->exportFrom);
        if (f->file.coding == Coding::Custom) {
            if (written)
                f->put(ar, r, exportVersion);
            ++f;
            continue;
        }
        if (f->file.coding != Coding::Bit) {
            if (written)
                detail::PutOne(ar, *f, r);
            ++f;
            continue;
        }
        const auto last = detail::EndOfBits<R>(f, end, form);
        const std::uint32_t bits = detail::PackBits(f, last, form, r);
        if (written && f->file.width == 4)
            ar << static_cast<DWORD>(bits);
        else if (written && f->file.width == 2)
            ar << static_cast<WORD>(bits);
        else if (written)
            ar << static_cast<BYTE>(bits);
        f = last;
    }
}

// Reads the fields a file of the version holds, in table order; fields it does not hold keep their
// values. Numbers outside their range take their defaults. Fields for which read(field) is false
// are the record's own to read (the whole shared word of a bit field goes by its first field).
template <class R, class Read>
void Load(const Table<R>& table, CArchive& ar, R& r, int fileVersion, Read read)
{
    const auto form = [](const Field<R>& f) -> const Form& { return f.file; };
    const auto end = table.Fields().end();
    for (auto f = table.Fields().begin(); f != end;) {
        const bool held = f->InFile() && fileVersion >= f->since && read(*f);
        if (f->file.coding == Coding::Custom) {
            if (held)
                f->get(ar, r, fileVersion);
            ++f;
            continue;
        }
        if (f->file.coding != Coding::Bit) {
            if (held)
                detail::GetOne(ar, *f, r);
            ++f;
            continue;
        }
        const auto last = detail::EndOfBits<R>(f, end, form);
        if (held) {
            DWORD bits = 0;
            if (f->file.width == 4) {
                ar >> bits;
            } else if (f->file.width == 2) {
                WORD word = 0;
                ar >> word;
                bits = word;
            } else {
                BYTE byte = 0;
                ar >> byte;
                bits = byte;
            }
            detail::UnpackBits(f, last, form, bits, r);
        }
        f = last;
    }
}

template <class R>
void Load(const Table<R>& table, CArchive& ar, R& r, int fileVersion)
{
    Load(table, ar, r, fileVersion, [](const Field<R>&) { return true; });
}

// Sets the bit fields of the file's shared word of a slot from bits read by the record itself.
template <class R>
void SetFileBits(const Table<R>& table, int slot, std::uint32_t bits, R& r)
{
    for (const Field<R>& f : table.Fields()) {
        if (f.file.coding == Coding::Bit && f.file.slot == slot)
            SetNumber(f, r, (bits >> f.file.bit) & 1u);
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
    const auto form = [](const Field<R>* f) -> const Form& { return f->state; };
    const auto end = table.StateOrder().end();
    for (auto f = table.StateOrder().begin(); f != end;) {
        if ((*f)->state.coding != Coding::Bit) {
            if (!detail::PushOne(buffer, **f, r))
                return false;
            ++f;
            continue;
        }
        const auto last = detail::EndOfBits<R>(f, end, form);
        const std::uint32_t bits = detail::PackBits(f, last, form, r);
        const int width = (*f)->state.width;
        const int ok = width == 4 ? buffer.PushUInt(bits)
                       : width == 2 ? buffer.PushUShort(static_cast<unsigned short>(bits))
                                    : buffer.PushByte(static_cast<BYTE>(bits));
        if (!ok)
            return false;
        f = last;
    }
    return true;
}

// Reads a state record at pos; the position after it, or null when it is cut short (the record is
// then unchanged).
template <class R>
const BYTE* ReadState(const Table<R>& table, const BYTE* pos, const BYTE* end, R& r)
{
    const auto form = [](const Field<R>* f) -> const Form& { return f->state; };
    const auto& order = table.StateOrder();
    std::vector<detail::Staged> values(order.size());
    for (size_t i = 0; i < order.size() && pos != nullptr;) {
        if (order[i]->state.coding != Coding::Bit) {
            pos = detail::ReadOne(pos, end, *order[i], values[i]);
            ++i;
            continue;
        }
        const auto lastField = detail::EndOfBits<R>(order.begin() + i, order.end(), form);
        const size_t last = static_cast<size_t>(lastField - order.begin());
        const int width = order[i]->state.width;
        std::uint32_t bits = 0;
        if (width == 4) {
            unsigned int word = 0;
            pos = ReadUInt(pos, end, word);
            bits = word;
        } else if (width == 2) {
            unsigned short word = 0;
            pos = ReadUShort(pos, end, word);
            bits = word;
        } else {
            BYTE byte = 0;
            pos = ReadByte(pos, end, byte);
            bits = byte;
        }
        for (; i < last; ++i)
            values[i].number = (bits >> order[i]->state.bit) & 1u;
    }
    if (pos == nullptr)
        return nullptr;
    for (size_t i = 0; i < values.size(); ++i) {
        const Field<R>& f = *order[i];
        if (f.IsValue() && f.state.coding != Coding::Zero)
            detail::Apply(f, r, values[i]);
    }
    return pos;
}

} // namespace qvx::fields
