// Growable byte buffer in which codecs and the zlib helpers assemble binary data.
// At least one zero byte always follows the data and every byte behind the data is
// zero, so the buffer can be read as a C string at any time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zelk {

class CStringMerge {
public:
    CStringMerge();
    ~CStringMerge();
    CStringMerge(const CStringMerge&) = delete;
    CStringMerge& operator=(const CStringMerge&) = delete;

    // Each addition returns false, leaving the buffer as it was, when memory runs out.
    bool Add(const void* data, unsigned long size);
    // The text without its terminator.
    bool Add(const char* text);
    bool AddBYTE(unsigned char v);
    // Little-endian; with swap true the bytes are reversed (big-endian).
    bool AddWORD(unsigned short v);
    bool AddDWORD(unsigned v);
    bool AddWORD(unsigned short v, bool swap);
    bool AddDWORD(unsigned v, bool swap);
    bool AddCRLF();
    // Zero bytes up to a multiple of n, for n = 2 or 4; other n do nothing.
    bool Align(unsigned long n);
    // Doubles the capacity.
    bool Extend();

    uint64_t Length() const { return m_length; }
    uint64_t Capacity() const { return m_capacity; }
    // Valid until the next addition.
    unsigned char* Buffer() { return m_data; }
    const char* c_str() const { return m_data ? reinterpret_cast<const char*>(m_data) : ""; }
    // Releases the data and starts again with 16 zero bytes.
    void Clear();

private:
    bool Reserve(uint64_t extra);

    unsigned char* m_data = nullptr;
    uint64_t m_capacity = 0;
    uint64_t m_length = 0;
};

// A zero-terminated copy of a wide string's characters.
class CStringBuffer {
public:
    explicit CStringBuffer(const std::wstring& s);
    const wchar_t* Buffer() const { return m_text.get(); }

private:
    std::unique_ptr<wchar_t[]> m_text;
};

} // namespace zelk
