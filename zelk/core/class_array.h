// Ordered lists of owned heap objects with a fixed capacity and a current entry:
// the layer stack, the objects of a vector layer, the materials on a layer, the
// objects of a 3D scene and decoded image sequences. The pointer table is
// allocated once and never grows; moves only shuffle pointers, so an entry keeps
// its address for its whole life.
//
// T needs only a default constructor and a destructor. Entries are created with
// new T() (so a bool flag starts false) and destroyed with delete.
//
// Indices come from documents and undo records, so every index or range is
// checked: a bad one is answered with false or null and changes nothing.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

namespace zelk {

template <class T, int N>
class class_array {
    static_assert(N > 0, "an array needs room for at least one entry");

public:
    class_array() : m_items(new T*[N]()) {}
    ~class_array() { clear(); }
    class_array(const class_array&) = delete;
    class_array& operator=(const class_array&) = delete;

    static constexpr int capacity() { return N; }
    int count() const { return m_count; }
    // May be stale (past the end) after clear, until the next add.
    int current() const { return m_current; }
    bool set_current(int pos)
    {
        if (!valid(pos))
            return false;
        m_current = pos;
        return true;
    }

    T* item(int pos) const { return valid(pos) ? m_items[pos] : nullptr; }
    T* operator[](int pos) const { return item(pos); }

    // Appends a new entry and makes it current; null when full (nothing is
    // created then).
    T* add()
    {
        if (m_count >= N)
            return nullptr;
        T* entry = new T();
        m_items[m_count] = entry;
        m_current = m_count;
        ++m_count;
        return entry;
    }

    bool erase(int pos)
    {
        if (!valid(pos))
            return false;
        // Unlink before deleting, so the destructor never sees a half-updated table.
        T** p = m_items.get();
        T* victim = p[pos];
        std::move(p + pos + 1, p + m_count, p + pos);
        --m_count;
        m_items[m_count] = nullptr;
        if (m_current >= m_count)
            m_current = m_count - 1;
        if (m_current < 0)
            m_current = 0;
        delete victim;
        return true;
    }

    // Stores entry in slot pos and hands back the one it held, which the caller
    // then owns (the undo history keeps layers alive this way). Null, with nothing
    // changed, for a pos outside the array.
    T* set(int pos, T* entry)
    {
        if (!valid(pos))
            return nullptr;
        T* old = m_items[pos];
        m_items[pos] = entry;
        return old;
    }

    // Destroys every entry; the current index is left as it was.
    void clear()
    {
        const int n = m_count;
        m_count = 0;
        for (int i = 0; i < n; ++i) {
            T* victim = m_items[i];
            m_items[i] = nullptr;
            delete victim;
        }
    }

    // Moves the entry at from so that it ends up at index to; it becomes current.
    bool insert(int to, int from)
    {
        if (m_count < 2 || to == from || !valid(from) || !valid(to))
            return false;
        T** p = m_items.get();
        if (from < to)
            std::rotate(p + from, p + from + 1, p + to + 1);
        else
            std::rotate(p + to, p + from, p + from + 1);
        m_current = to;
        return true;
    }

    // Moves the n entries starting at from in front of the entry that was at to
    // (to = count: to the end). The block's last entry becomes current. A block
    // reaching past the end, or a target inside the block, is refused.
    bool inserts(int to, int from, int n)
    {
        if (m_count < 2 || to == from || !valid(from) || to < 0 || to > m_count)
            return false;
        if (n < 1 || n > m_count - from)
            return false;
        if (to > from && to < from + n)
            return false;
        T** p = m_items.get();
        int start;
        if (to < from) {
            std::rotate(p + to, p + from, p + from + n);
            start = to;
        } else {
            std::rotate(p + from, p + from + n, p + to);
            start = to - n;
        }
        m_current = start + n - 1;
        return true;
    }

    // Gathers the listed entries (ascending, distinct, valid indices) into one
    // block, in list order, in front of the entry that was at pos (clamped to
    // 0 ... count); the others keep their order. The current index is kept.
    bool inserts(int pos, const std::vector<int>& list)
    {
        if (m_count < 2 || list.empty() || list.size() > size_t(m_count))
            return false;
        int previous = -1;
        for (int index : list) {
            if (index <= previous || index >= m_count)
                return false;
            previous = index;
        }
        pos = std::clamp(pos, 0, m_count);
        // The block starts after the unlisted entries in front of pos.
        const int start = pos - int(std::lower_bound(list.begin(), list.end(), pos) - list.begin());

        std::vector<T*> moved;
        std::vector<T*> rest;
        moved.reserve(list.size());
        rest.reserve(size_t(m_count) - list.size());
        size_t next = 0;
        for (int i = 0; i < m_count; ++i) {
            if (next < list.size() && list[next] == i) {
                moved.push_back(m_items[i]);
                ++next;
            } else {
                rest.push_back(m_items[i]);
            }
        }
        T** out = m_items.get();
        out = std::copy(rest.begin(), rest.begin() + start, out);
        out = std::copy(moved.begin(), moved.end(), out);
        std::copy(rest.begin() + start, rest.end(), out);
        return true;
    }

private:
    bool valid(int pos) const { return pos >= 0 && pos < m_count; }

    std::unique_ptr<T*[]> m_items;
    int m_count = 0;
    int m_current = 0;
};

// An owning array with a parallel array of selection flags. Both always hold the
// same number of entries and share the current index; after every add and erase
// the current entry is selected whenever anything is selected or current is valid.
template <class T, int N>
class class_array_sel {
public:
    class_array_sel() = default;
    class_array_sel(const class_array_sel&) = delete;
    class_array_sel& operator=(const class_array_sel&) = delete;

    static constexpr int capacity() { return N; }
    int count() const { return m_entries.count(); }
    int current() const { return m_entries.current(); }
    T* item(int pos) const { return m_entries.item(pos); }
    T* operator[](int pos) const { return item(pos); }
    const class_array<T, N>& entries() const { return m_entries; }
    const class_array<bool, N>& flags() const { return m_flags; }

    bool set_current(int pos)
    {
        if (!m_entries.set_current(pos))
            return false;
        m_flags.set_current(pos);
        return true;
    }

    // pos becomes the current and only selected entry; false outside the array.
    bool select_only(int pos)
    {
        if (!set_current(pos))
            return false;
        for (int i = 0; i < m_flags.count(); ++i)
            *m_flags.item(i) = i == pos;
        return true;
    }

    bool selected(int pos) const
    {
        const bool* flag = m_flags.item(pos);
        return flag && *flag;
    }
    bool set_selected(int pos, bool on)
    {
        bool* flag = m_flags.item(pos);
        if (!flag)
            return false;
        *flag = on;
        return true;
    }

    // Appends a new entry as the only selected one; *index (when given) receives
    // its index. Null, with nothing changed, when full.
    T* add(int* index)
    {
        T* entry = append();
        if (!entry)
            return nullptr;
        if (index)
            *index = count() - 1;
        clear_flags();
        select_adjust();
        return entry;
    }

    // As add, then moved to pos; a pos that is no valid move target leaves it last.
    T* add(int pos)
    {
        T* entry = append();
        if (!entry)
            return nullptr;
        const int last = count() - 1;
        m_flags.insert(pos, last);
        m_entries.insert(pos, last);
        clear_flags();
        select_adjust();
        return entry;
    }

    bool erase(int pos)
    {
        m_flags.erase(pos);
        const bool erased = m_entries.erase(pos);
        select_adjust();
        return erased;
    }

    void clear()
    {
        m_flags.clear();
        m_entries.clear();
    }

    // The entry in slot pos exchanged for entry, its flag untouched; see
    // class_array::set.
    T* set(int pos, T* entry) { return m_entries.set(pos, entry); }

    // Moves apply the same arguments to entries and flags, so a selection travels
    // with its entry.
    bool insert(int to, int from)
    {
        if (!m_entries.insert(to, from))
            return false;
        m_flags.insert(to, from);
        return true;
    }
    bool inserts(int to, int from, int n)
    {
        if (!m_entries.inserts(to, from, n))
            return false;
        m_flags.inserts(to, from, n);
        return true;
    }
    bool inserts(int pos, const std::vector<int>& list)
    {
        if (!m_entries.inserts(pos, list))
            return false;
        m_flags.inserts(pos, list);
        select_adjust();
        return true;
    }

    void select_adjust()
    {
        const int n = m_entries.count();
        if (n == 0)
            return;
        const int s = std::min(n, m_flags.count());
        const int cur = m_entries.current();
        bool any = false;
        for (int i = 0; i < s && !any; ++i)
            any = *m_flags.item(i);
        if (!any && cur >= 0 && cur < s) {
            clear_flags();
            *m_flags.item(cur) = true;
            m_flags.set_current(cur);
        }
        if (cur >= 0 && cur < s && *m_flags.item(cur))
            return;
        // Otherwise the selected entry with the highest index becomes current.
        for (int i = s - 1; i >= 0; --i) {
            if (*m_flags.item(i)) {
                m_entries.set_current(i);
                m_flags.set_current(i);
                return;
            }
        }
    }

    std::vector<int> select_list() const
    {
        std::vector<int> list;
        for (int i = 0; i < m_flags.count(); ++i)
            if (*m_flags.item(i))
                list.push_back(i);
        return list;
    }

private:
    // Both or neither: a flag without its entry would break the pairing.
    T* append()
    {
        if (m_entries.count() >= N || m_flags.count() >= N)
            return nullptr;
        m_flags.add();
        return m_entries.add();
    }

    void clear_flags()
    {
        for (int i = 0; i < m_flags.count(); ++i)
            *m_flags.item(i) = false;
    }

    // Declared first: destroyed after the flags.
    class_array<T, N> m_entries;
    class_array<bool, N> m_flags;
};

} // namespace zelk
