// A list that only grows at its end and is emptied as a whole, kept in fixed-size
// chunks: an element never moves once listed, so growing the list never copies
// what it already holds, and emptying it keeps the chunks for the next fill.
// A stroke's fragment list grows by hundreds of thousands of records of a few
// hundred bytes; in one contiguous buffer every doubling copied all of them into
// freshly mapped pages and the old buffer was unmapped again.
//
// A list that goes away gives its chunks to a pool that the lists of the same
// element type share, up to POOL_BYTES, and a new list fills those first. A brush
// on a new canvas, or on the canvas's input thread, whose allocator arena hands
// freed memory straight back to the system, would otherwise fault in every page of
// its first stroke's list afresh: tens of thousands of faults for a long thin
// stroke.
#pragma once

#include "zelk/core/tile_pool.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace zelk {

namespace detail {

// The budget of the pool that the lists of one element type share.
template <class T>
struct NChunkBudget {
    static constexpr int64_t BYTES = int64_t(64) << 20;
    static std::atomic<int64_t>& Used()
    {
        static std::atomic<int64_t> used{0};
        return used;
    }
};

} // namespace detail

template <class T, int CHUNK_SHIFT = 7>
class CChunkList {
    static constexpr size_t CHUNK = size_t(1) << CHUNK_SHIFT;
    static constexpr size_t MASK = CHUNK - 1;
    struct alignas(T) NSlot {
        unsigned char bytes[sizeof(T)];
    };

    template <class L, class V>
    class TIter {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = V*;
        using reference = V&;

        TIter() = default;
        TIter(L* list, size_t i) : m_list(list), m_i(i) {}
        // The const iterator from the plain one.
        template <class L2, class V2>
        TIter(const TIter<L2, V2>& o) : m_list(o.m_list), m_i(o.m_i)
        {
        }

        reference operator*() const { return (*m_list)[m_i]; }
        pointer operator->() const { return &(*m_list)[m_i]; }
        reference operator[](difference_type n) const { return (*m_list)[size_t(difference_type(m_i) + n)]; }
        TIter& operator++()
        {
            ++m_i;
            return *this;
        }
        TIter operator++(int)
        {
            TIter t = *this;
            ++m_i;
            return t;
        }
        TIter& operator--()
        {
            --m_i;
            return *this;
        }
        TIter operator--(int)
        {
            TIter t = *this;
            --m_i;
            return t;
        }
        TIter& operator+=(difference_type n)
        {
            m_i = size_t(difference_type(m_i) + n);
            return *this;
        }
        TIter& operator-=(difference_type n) { return *this += -n; }
        friend TIter operator+(TIter a, difference_type n) { return a += n; }
        friend TIter operator+(difference_type n, TIter a) { return a += n; }
        friend TIter operator-(TIter a, difference_type n) { return a -= n; }
        friend difference_type operator-(const TIter& a, const TIter& b)
        {
            return difference_type(a.m_i) - difference_type(b.m_i);
        }
        friend bool operator==(const TIter& a, const TIter& b) { return a.m_i == b.m_i; }
        friend bool operator!=(const TIter& a, const TIter& b) { return a.m_i != b.m_i; }
        friend bool operator<(const TIter& a, const TIter& b) { return a.m_i < b.m_i; }
        friend bool operator>(const TIter& a, const TIter& b) { return a.m_i > b.m_i; }
        friend bool operator<=(const TIter& a, const TIter& b) { return a.m_i <= b.m_i; }
        friend bool operator>=(const TIter& a, const TIter& b) { return a.m_i >= b.m_i; }

    private:
        template <class, class>
        friend class TIter;
        L* m_list = nullptr;
        size_t m_i = 0;
    };

public:
    // What the pool of this element type keeps at most; chunks given beyond it are freed.
    static constexpr size_t POOL_BYTES = size_t(detail::NChunkBudget<T>::BYTES);

    using value_type = T;
    using size_type = size_t;
    using reference = T&;
    using const_reference = const T&;
    using iterator = TIter<CChunkList, T>;
    using const_iterator = TIter<const CChunkList, const T>;

    CChunkList() = default;
    CChunkList(const CChunkList& o) { append(o.begin(), o.end()); }
    CChunkList& operator=(const CChunkList& o)
    {
        if (this != &o) {
            clear();
            append(o.begin(), o.end());
        }
        return *this;
    }
    CChunkList(CChunkList&& o) noexcept : m_chunks(std::move(o.m_chunks)), m_size(o.m_size)
    {
        o.m_chunks.clear();
        o.m_size = 0;
    }
    CChunkList& operator=(CChunkList&& o) noexcept
    {
        if (this != &o) {
            Release();
            m_chunks = std::move(o.m_chunks);
            m_size = o.m_size;
            o.m_chunks.clear();
            o.m_size = 0;
        }
        return *this;
    }
    ~CChunkList() { Release(); }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // Elements i, i + 1, ... up to the next multiple of RUN lie in one piece of memory.
    static constexpr size_t RUN = CHUNK;
    // Elements the chunks hold without a new allocation.
    size_t capacity() const { return m_chunks.size() * CHUNK; }

    T& operator[](size_t i) { return *Slot(i); }
    const T& operator[](size_t i) const { return *Slot(i); }
    T& at(size_t i)
    {
        Check(i);
        return *Slot(i);
    }
    const T& at(size_t i) const
    {
        Check(i);
        return *Slot(i);
    }
    T& front() { return *Slot(0); }
    const T& front() const { return *Slot(0); }
    T& back() { return *Slot(m_size - 1); }
    const T& back() const { return *Slot(m_size - 1); }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, m_size); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_size); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    // Inline: a stroke lists a dab with each, and the call would cost a small dab more
    // than its copy.
    [[gnu::always_inline]] void push_back(const T& v)
    {
        new (Room()) T(v);
        ++m_size;
    }
    [[gnu::always_inline]] void push_back(T&& v)
    {
        new (Room()) T(std::move(v));
        ++m_size;
    }
    template <class It>
    void append(It first, It last)
    {
        for (; first != last; ++first) push_back(*first);
    }
    // Destroys every element; the chunks stay for the next fill. Elements without a
    // destructor of their own are not visited: a stroke's list is tens of megabytes.
    void clear()
    {
        if constexpr (!std::is_trivially_destructible<T>::value)
            for (size_t i = 0; i < m_size; ++i) Slot(i)->~T();
        m_size = 0;
    }
    // A contiguous copy, for the callers that keep a list of their own.
    std::vector<T> ToVector() const { return std::vector<T>(begin(), end()); }

    // The chunks that lists of this type gave back and no list took yet.
    static size_t PooledChunks() { return TPool::Get().Kept(); }
    static constexpr size_t ChunkBytes() { return sizeof(NSlot) * CHUNK; }

private:
    T* Slot(size_t i) { return std::launder(reinterpret_cast<T*>(&m_chunks[i >> CHUNK_SHIFT][i & MASK])); }
    const T* Slot(size_t i) const
    {
        return std::launder(reinterpret_cast<const T*>(&m_chunks[i >> CHUNK_SHIFT][i & MASK]));
    }
    void Check(size_t i) const
    {
        if (i >= m_size) throw std::out_of_range("CChunkList::at");
    }
    // Raw room for element m_size; the size counts it once constructed there.
    [[gnu::always_inline]] void* Room()
    {
        if (__builtin_expect(m_size == capacity(), 0)) Grow();
        return &m_chunks[m_size >> CHUNK_SHIFT][m_size & MASK];
    }
    // One chunk more, once in CHUNK elements.
    [[gnu::noinline]] void Grow()
    {
        // Room for the pointer first, so a failed growth cannot lose the chunk.
        if (m_chunks.size() == m_chunks.capacity())
            m_chunks.reserve(m_chunks.empty() ? 8 : 2 * m_chunks.size());
        m_chunks.push_back(TakeChunk());
    }

    using TPool = detail::NTilePool<NSlot, int(CHUNK), detail::NChunkBudget<T>, false>;
    // A kept chunk, or a new one.
    static NSlot* TakeChunk()
    {
        if (NSlot* chunk = TPool::Get().Take(int64_t(ChunkBytes()))) {
#if defined(__SANITIZE_ADDRESS__)
            ASAN_UNPOISON_MEMORY_REGION(chunk, ChunkBytes());
#endif
            return chunk;
        }
        return new NSlot[CHUNK];
    }
    // Every element destroyed and every chunk given to the pool, or freed when it is full.
    void Release()
    {
        clear();
        for (NSlot* chunk : m_chunks) {
#if defined(__SANITIZE_ADDRESS__)
            // A kept chunk is freed memory to anything still pointing into it; poisoned
            // before another thread can take it.
            ASAN_POISON_MEMORY_REGION(chunk, ChunkBytes());
#endif
            if (TPool::Get().Keep(chunk, int64_t(ChunkBytes()))) continue;
#if defined(__SANITIZE_ADDRESS__)
            ASAN_UNPOISON_MEMORY_REGION(chunk, ChunkBytes());
#endif
            delete[] chunk;
        }
        m_chunks.clear();
    }

    std::vector<NSlot*> m_chunks;
    size_t m_size = 0;
};

} // namespace zelk
