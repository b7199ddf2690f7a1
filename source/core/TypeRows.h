#pragma once

#include <cstddef>

// Look-ups in the constant tables that describe unit and source types, one row per type with
// its code in `code`.
namespace vo::rows
{
// The row that carries `code`; nullptr when none does.
template <typename Rows>
constexpr auto find (const Rows& rows, int code) noexcept -> decltype (&rows[0])
{
    for (const auto& row : rows)
        if (row.code == code)
            return &row;
    return nullptr;
}

// The codes run on without a gap from the first row's, so a row's place is its code less the
// first code.
template <typename Rows>
constexpr bool codesRunOn (const Rows& rows) noexcept
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].code != rows[0].code + (int) i)
            return false;
    return true;
}

// Both tables carry the same codes in the same order.
template <typename RowsA, typename RowsB>
constexpr bool sameCodes (const RowsA& a, const RowsB& b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].code != b[i].code)
            return false;
    return true;
}
} // namespace vo::rows
