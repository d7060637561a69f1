#pragma once
// Named grid columns and typed rows, without widgets: what a screen's rule
// functions build and GridColumns.h lays into a grid.
#include <array>
#include <cstddef>
#include <string>

struct GridColumn {
    const char* heading;
    int width;  // pixels; 0 hides the column
};

template <class Col>
using GridColumns = std::array<GridColumn, static_cast<std::size_t>(Col::Count)>;

template <class Col>
constexpr int colIndex(Col c) {
    return static_cast<int>(c);
}

// One row of texts, one per named column.
template <class Col>
class GridRow {
public:
    static constexpr std::size_t size = static_cast<std::size_t>(Col::Count);

    std::string& operator[](Col c) { return cells_[static_cast<std::size_t>(c)]; }
    const std::string& operator[](Col c) const { return cells_[static_cast<std::size_t>(c)]; }
    const std::array<std::string, size>& cells() const { return cells_; }
    bool operator==(const GridRow&) const = default;

private:
    std::array<std::string, size> cells_;
};
