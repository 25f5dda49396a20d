#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace kwo {

// A segment tree (min/max tree) over the ranks of a range's positions: the smallest and largest
// rank of every run of positions that a binary tree over the range splits it into, so that the
// next position from a given one whose rank passes a test on such bounds is found in steps of
// the tree's height, not of the positions. Invariant: every node holds the bounds of the ranks
// below it, brought up to date at every swap.
class RankTree {
  public:
    struct Bounds {
        std::uint32_t smallest;
        std::uint32_t largest;
    };
    static constexpr std::size_t None = std::numeric_limits<std::size_t>::max();

    template <typename RankAt>
    RankTree(std::size_t count, const RankAt& rankAt) {
        while (leaves_ < count) {
            leaves_ *= 2;
        }
        nodes_.assign(2 * leaves_, Bounds{std::numeric_limits<std::uint32_t>::max(), 0});
        for (std::size_t position = 0; position < count; ++position) {
            nodes_[leaves_ + position] = {rankAt(position), rankAt(position)};
        }
        for (std::size_t node = leaves_ - 1; node > 0; --node) {
            nodes_[node] = Join(nodes_[2 * node], nodes_[2 * node + 1]);
        }
    }

    void Set(std::size_t position, std::uint32_t rank) {
        std::size_t node = leaves_ + position;
        nodes_[node] = {rank, rank};
        for (node /= 2; node > 0; node /= 2) {
            nodes_[node] = Join(nodes_[2 * node], nodes_[2 * node + 1]);
        }
    }

    // The first position from `position` on, and the last up to it, whose rank may hold:
    // holds(bounds) says whether a run with those bounds can have one. None where no position
    // does.
    template <typename Holds>
    std::size_t FirstFrom(std::size_t position, const Holds& holds) const {
        std::size_t node = leaves_ + position;
        while (!holds(nodes_[node])) {
            while (node % 2 == 1) {  // the last of its run: on to the run after its parent's
                node /= 2;
            }
            if (node == 0) {
                return None;
            }
            ++node;
        }
        while (node < leaves_) {
            node = holds(nodes_[2 * node]) ? 2 * node : 2 * node + 1;
        }
        return node - leaves_;
    }
    template <typename Holds>
    std::size_t LastUpTo(std::size_t position, const Holds& holds) const {
        std::size_t node = leaves_ + position;
        while (!holds(nodes_[node])) {
            while (node % 2 == 0) {  // the first of its run: on to the run before its parent's
                node /= 2;
            }
            if (node == 1) {
                return None;
            }
            --node;
        }
        while (node < leaves_) {
            node = holds(nodes_[2 * node + 1]) ? 2 * node + 1 : 2 * node;
        }
        return node - leaves_;
    }

    // Gives back the tree's memory; it is not asked again.
    void Release() { std::vector<Bounds>().swap(nodes_); }

  private:
    static Bounds Join(Bounds a, Bounds b) {
        return {std::min(a.smallest, b.smallest), std::max(a.largest, b.largest)};
    }

    std::size_t leaves_ = 1;
    std::vector<Bounds> nodes_;  // node 1 is the whole range; node n has 2n and 2n + 1 below it
};

}  // namespace kwo
