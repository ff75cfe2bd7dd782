#pragma once

namespace Platform::AppKit {

// A layout pass that can be asked for again while it runs: resizing a view
// it places may come back as a new request. The request is noted and the
// running pass repeats, so the result is measured on the final sizes (at most
// four passes, which settles any grid, table or scroll view here).
class RepeatingPass {
public:
    // Runs pass until no request came in meanwhile. Returns false when a pass
    // was already running: the request is then only noted.
    template <typename Pass> bool run(Pass&& pass)
    {
        if (m_running) {
            m_again = true;
            return false;
        }
        m_running = true;
        int passes = 0;
        do {
            m_again = false;
            pass();
        } while (m_again && ++passes < 4);
        m_running = false;
        return true;
    }

private:
    bool m_running = false;
    bool m_again = false;
};

} // namespace Platform::AppKit
