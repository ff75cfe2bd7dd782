#pragma once
#include <mutex>

// The process-wide record of the administrator prompt. It remembers only
// whether the next command must show the caller's prompt text; the right to
// act as root is asked for again with every command, so that each one is tied
// to the user's own action and nothing stays authorised behind their back.
class AuthorizationUtility {
public:
    static AuthorizationUtility& singleton();

    // No stored authorisation is kept; status returns to 0.
    void clearAuthorizeInfo();

    int status() const { return m_status; }
    void setStatus(int status) { m_status = status; }
    bool needAuthorize() const { return m_needAuthorize; }
    void setNeedAuthorize(bool need) { m_needAuthorize = need; }

private:
    AuthorizationUtility() = default;
    int m_status = 0;
    bool m_needAuthorize = true;
};
