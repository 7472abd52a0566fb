#pragma once

#include "engine/scene/Node.h"

#include <sys/types.h>

namespace engine {

/// One row (or column) of a TableView: a plain node that remembers which index it shows.
/// Cells are placed by their lower-left corner; content goes in as children.
class TableViewCell : public Node {
public:
    static constexpr ssize_t kInvalidIndex = -1;

    static TableViewCell* create();

    ssize_t getIdx() const { return idx_; }
    void setIdx(ssize_t idx) { idx_ = idx; }
    /// Forgets the index (the cell is no longer shown).
    void reset() { idx_ = kInvalidIndex; }

protected:
    TableViewCell() = default;

private:
    ssize_t idx_ = kInvalidIndex;
};

} // namespace engine
