#pragma once
// Test support for record classes described by field tables: every field set to a value of its own
// away from its default, and checks that walk the description field by field (never through the
// record's own equality, which would miss a field forgotten on both sides).

#include "objects/FieldTable.h"

#include <gtest/gtest.h>

#include <string>

namespace qvx::test {

template <class R>
bool StoredAsByte(const fields::Field<R>& f)
{
    return f.file.coding == fields::Coding::Byte || f.state.coding == fields::Coding::Byte;
}

// A value for field number i: not its default, inside its range, small enough for a byte where a
// form keeps it in one.
template <class R>
void SetDistinct(const fields::Field<R>& f, R& r, int i)
{
    fields::WithType(f.type, [&]<class T>(std::type_identity<T>) {
        T& value = fields::Member<R, T>(f, r);
        if constexpr (std::is_same_v<T, CString>) {
            value.Format("text %d", i);
        } else if constexpr (std::is_same_v<T, WZVector3>) {
            value = WZVector3(i + 0.5, i + 0.25, -i - 0.125);
        } else if (std::is_same_v<T, bool> || f.file.coding == fields::Coding::Bit ||
                   f.state.coding == fields::Coding::Bit) {
            value = fields::FromNumber<T>(fields::DefaultNumber(f) == 0.0 ? 1.0 : 0.0);
        } else {
            double wanted = StoredAsByte(f) || sizeof(T) == 1 ? (i % 200) + 1 : 1000 + i;
            if constexpr (std::is_floating_point_v<T>)
                wanted = fields::DefaultNumber(f) + 1.5 + 0.25 * i;
            if (f.HasRange() && f.max - f.min < 1e12)
                wanted = f.min + (f.max - f.min) * ((i % 7) + 1) / 9.0;
            else if (f.HasRange())
                wanted = f.min + 1.5 + 0.25 * i;
            if (wanted == fields::DefaultNumber(f))
                wanted += 1;
            value = fields::FromNumber<T>(wanted);
        }
    });
}

template <class R>
void SetEveryField(const fields::Table<R>& table, R& r)
{
    int i = 0;
    for (const fields::Field<R>& f : table.Fields()) {
        if (f.IsValue())
            SetDistinct(f, r, ++i);
    }
}

template <class R>
const void* Address(const fields::Field<R>& f, const R& r)
{
    return f.HasMember() ? static_cast<char*>(f.at(const_cast<R&>(r))) + f.index * f.stride : nullptr;
}

template <class R>
std::string FieldName(const fields::Field<R>& f)
{
    return f.count == 1 && f.index == 0 ? f.name : std::string(f.name) + "[" + std::to_string(f.index) + "]";
}

// Fields that pass through: equal to the source; the others: as in fresh, a record made new.
template <class R, class Passes>
void ExpectFields(const fields::Table<R>& table, const R& source, const R& read, const R& fresh, Passes passes,
                  const char* form)
{
    for (const fields::Field<R>& f : table.Fields()) {
        if (!f.IsValue())
            continue;
        const R& expected = passes(f) ? source : fresh;
        EXPECT_TRUE(fields::SameValue(f, expected, read)) << form << ": " << FieldName(f);
    }
}

// Copy, file record (current version) and state record of a record with every field set.
// Ops gives: Make() a new record; Store(r) bytes; Load(bytes, r); with kHasCopy Copy(to, from);
// with kHasState WriteState(r) bytes and ReadState(bytes, r); and may give Adjust(r), which sets
// values that the record's repairs after reading keep, and Fields() when the table is not R::Fields().
template <class R, class Ops>
void RoundTripEveryField(Ops ops)
{
    const fields::Table<R>& table = [&]() -> const fields::Table<R>& {
        if constexpr (requires { ops.Fields(); })
            return ops.Fields();
        else
            return R::Fields();
    }();
    auto source = ops.Make();
    SetEveryField(table, *source);
    if constexpr (requires { ops.Adjust(*source); })
        ops.Adjust(*source);
    auto fresh = ops.Make();

    if constexpr (Ops::kHasCopy) {
        auto copy = ops.Make();
        ops.Copy(*copy, *source);
        for (const fields::Field<R>& f : table.Fields()) {
            if (!f.IsValue() || f.copy == fields::CopyRule::Keep)
                continue;
            const R& expected = f.copy == fields::CopyRule::Take ? *source : *fresh;
            EXPECT_TRUE(fields::SameValue(f, expected, *copy)) << "copy: " << FieldName(f);
        }
    }

    auto read = ops.Make();
    ops.Load(ops.Store(*source), *read);
    ExpectFields(table, *source, *read, *fresh,
                 [](const fields::Field<R>& f) {
                     return f.InFile() && f.file.coding != fields::Coding::ReadOnly &&
                            f.file.coding != fields::Coding::Zero;
                 },
                 "file");

    if constexpr (Ops::kHasState) {
        auto state = ops.Make();
        ASSERT_TRUE(ops.ReadState(ops.WriteState(*source), *state)) << "state record cut short";
        // A field in the state form under one entry and not another (stored twice) passes too.
        ExpectFields(table, *source, *state, *fresh,
                     [&](const fields::Field<R>& f) {
                         for (const fields::Field<R>& g : table.Fields()) {
                             if (Address(g, *source) == Address(f, *source) && g.InState() &&
                                 g.state.coding != fields::Coding::Zero)
                                 return true;
                         }
                         return false;
                     },
                     "state");
    }
}

} // namespace qvx::test
