// The busy cursor for one scope: shown at construction, restored at destruction, with
// BeginWaitCursor's nesting (see libzelk_sys.h).
#pragma once

#include "zelk/core/libzelk_sys.h"

namespace zelk {

class NWaitCursor {
public:
    NWaitCursor() : m_token(BeginWaitCursor()) {}
    ~NWaitCursor() { EndWaitCursor(m_token); }
    NWaitCursor(const NWaitCursor&) = delete;
    NWaitCursor& operator=(const NWaitCursor&) = delete;

private:
    int m_token;
};

} // namespace zelk
