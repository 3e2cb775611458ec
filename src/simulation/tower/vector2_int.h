/*
 * Pairs two ints into a small value type that can be compared, ordered, added and printed.
 */
#pragma once
// A grid cell of the tower: (column, floor).
#include <compare>
#include <string>

namespace game {

struct Vector2Int {
    int x = 0;
    int y = 0;
    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}
    friend constexpr bool operator==(const Vector2Int&, const Vector2Int&) = default;
    // Compares x first and y only on a tie, so (1, 9) sorts before (2, 0).
    friend constexpr auto operator<=>(const Vector2Int&, const Vector2Int&) = default;
    constexpr Vector2Int operator+(Vector2Int o) const { return {x + o.x, y + o.y}; }
};

inline std::string ToString(Vector2Int cell) {
    return "(" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")";
}

}  // namespace game
