/*
 * Finds layer indices by binary search over (id, index) pairs that the constructor collects and
 * sorts once. The two chain questions share one helper, Resolve, which follows next links until a
 * node decides, a finished node is met or the chain ends, then hands that one answer to the whole
 * path. Finished nodes are reused, so long chains with shared tails stay linear.
 */
#include "_vazav/document/layer_tree.h"

#include <algorithm>

namespace zelk {

void CLayerIDIndex::Sort() { std::sort(m_sorted.begin(), m_sorted.end()); }

int CLayerIDIndex::First(int id) const
{
    if (id == LAYER_PARENT_NONE) return -1;
    // INT32_MIN sorts before every real index, so the search lands on the lowest index of a
    // repeated id: with (5,2) and (5,7) stored, First(5) gives 2.
    const auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), std::make_pair(id, INT32_MIN));
    return it != m_sorted.end() && it->first == id ? it->second : -1;
}

namespace {

// Resolves value[x] = decided value of x, else value[next[x]], for every x, each
// node visited once. decide(x, &v) answers whether x's value is known by itself.
// Nodes of a cycle that nothing decides take undecided.
template <class T, class Decide>
std::vector<T> Resolve(const std::vector<int>& next, Decide decide, T undecided)
{
    const size_t n = next.size();
    enum : uint8_t { Unseen, OnPath, Done };
    std::vector<uint8_t> state(n, Unseen);
    std::vector<T> value(n, undecided);
    std::vector<int> path;
    for (size_t start = 0; start < n; ++start) {
        if (state[start] != Unseen) continue;
        path.clear();
        int x = int(start);
        T result = undecided;
        for (;;) {
            if (x < 0 || size_t(x) >= n) break;
            if (state[x] == Done) {
                result = value[x];
                break;
            }
            if (state[x] == OnPath) break; // a cycle nothing decided
            state[x] = OnPath;
            path.push_back(x);
            T v;
            // The deciding node keeps its own value and leaves the path. With next {1, 2, -1} and
            // only node 2 marked, nodes 0 and 1 remain on the path and take 1 from it below.
            if (decide(x, &v)) {
                result = v;
                value[x] = v;
                state[x] = Done;
                path.pop_back();
                break;
            }
            x = next[x];
        }
        for (int p : path) {
            value[p] = result;
            state[p] = Done;
        }
    }
    return value;
}

} // namespace

std::vector<uint8_t> ReachesMarked(const std::vector<int>& next, const std::vector<uint8_t>& marked)
{
    return Resolve<uint8_t>(
        next,
        [&](int x, uint8_t* v) {
            if (marked[x]) *v = 1;
            return marked[x] != 0;
        },
        0);
}

std::vector<int> WalkEnd(const std::vector<int>& next, const std::vector<uint8_t>& endHere)
{
    return Resolve<int>(
        next,
        [&](int x, int* v) {
            if (endHere[x]) *v = x;
            return endHere[x] != 0;
        },
        -1);
}

} // namespace zelk
