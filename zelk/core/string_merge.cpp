/*
 * Builds a byte buffer by appending, with the typed appends all ending in the one raw Add.
 * Capacity doubles on demand, and the bytes past the length are kept zero, so the contents stay
 * zero-terminated. A failed append leaves the length and the contents as they were.
 */
#include "zelk/core/string_merge.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace zelk {

namespace {
constexpr uint64_t kInitialCapacity = 16;
} // namespace

CStringMerge::CStringMerge() { Clear(); }

CStringMerge::~CStringMerge() { std::free(m_data); }

void CStringMerge::Clear()
{
    std::free(m_data);
    m_data = static_cast<unsigned char*>(std::calloc(kInitialCapacity, 1));
    // A capacity of 0 after a failed allocation lets the next append try again through Extend.
    m_capacity = m_data ? kInitialCapacity : 0;
    m_length = 0;
}

bool CStringMerge::Extend()
{
    const uint64_t grown = m_capacity ? m_capacity * 2 : kInitialCapacity;
    if (grown < m_capacity || grown > uint64_t(SIZE_MAX))
        return false;
    // The result is held apart from m_data because a failed realloc leaves the old block allocated
    // and still owned here.
    void* p = std::realloc(m_data, size_t(grown));
    if (!p)
        return false;
    m_data = static_cast<unsigned char*>(p);
    std::memset(m_data + m_capacity, 0, size_t(grown - m_capacity));
    m_capacity = grown;
    return true;
}

// Room for extra bytes plus the terminating zero.
bool CStringMerge::Reserve(uint64_t extra)
{
    // This bound keeps the sum in the loop from wrapping. With a length of 10 and capacity 16, 6
    // more bytes need 17, so the buffer doubles to 32.
    if (extra > UINT64_MAX / 4 - m_length)
        return false;
    while (m_length + extra + 1 > m_capacity)
        if (!Extend())
            return false;
    return true;
}

bool CStringMerge::Add(const void* data, unsigned long size)
{
    if (size == 0)
        return true;
    if (!data || !Reserve(size))
        return false;
    std::memcpy(m_data + m_length, data, size);
    m_length += size;
    return true;
}

bool CStringMerge::Add(const char* text)
{
    if (!text)
        return true;
    return Add(text, std::strlen(text));
}

bool CStringMerge::AddBYTE(unsigned char v) { return Add(&v, 1); }

bool CStringMerge::AddWORD(unsigned short v) { return AddWORD(v, false); }

bool CStringMerge::AddDWORD(unsigned v) { return AddDWORD(v, false); }

bool CStringMerge::AddWORD(unsigned short v, bool swap)
{
    unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    if (swap)
        std::swap(b[0], b[1]);
    return Add(b, 2);
}

bool CStringMerge::AddDWORD(unsigned v, bool swap)
{
    unsigned char b[4];
    // Shifts fix the byte order on any machine: 0x11223344 is stored as 44 33 22 11, or as 11 22
    // 33 44 with swap.
    for (int i = 0; i < 4; ++i)
        b[swap ? 3 - i : i] = static_cast<unsigned char>(v >> (8 * i));
    return Add(b, 4);
}

bool CStringMerge::AddCRLF() { return Add("\r\n", 2); }

bool CStringMerge::Align(unsigned long n)
{
    if (n != 2 && n != 4)
        return true;
    // At length 5 and n = 4, r is 1 and three zeros bring the length to 8.
    const uint64_t r = m_length % n;
    if (r == 0)
        return true;
    static const unsigned char zeros[4] = {0, 0, 0, 0};
    return Add(zeros, n - r);
}

CStringBuffer::CStringBuffer(const std::wstring& s) : m_text(new wchar_t[s.size() + 1])
{
    std::copy(s.begin(), s.end(), m_text.get());
    m_text[s.size()] = L'\0';
}

} // namespace zelk
