/*
 * Builds the one shared record on first use; resetting it clears only the status.
 */
#include "Corvath/authorization/AuthorizationUtility.h"

AuthorizationUtility& AuthorizationUtility::singleton()
{
    static AuthorizationUtility shared;
    return shared;
}

void AuthorizationUtility::clearAuthorizeInfo() { m_status = 0; }
