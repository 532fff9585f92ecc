/*
 * Turns the view's options into an access policy and decides, per request, whether it is granted,
 * refused as read-only or refused for a missing or wrong token.
 */
#include "access_rule.h"

namespace zarnview {

AccessPolicy accessPolicy(const Options& options)
{
    AccessPolicy policy;
    policy.loopback = isLoopbackHost(options.listenHost);
    policy.allowControl = options.allowControl;
    policy.tokenForViewing = options.tokenForViewing;
    return policy;
}

bool tokenNeeded(const AccessPolicy& policy)
{
    // A token is made at start only off loopback, and only when control is allowed or viewing was
    // asked to need one.
    return !policy.loopback && (policy.allowControl || policy.tokenForViewing);
}

Access decideAccess(const AccessPolicy& policy, RequestKind kind, TokenShown token)
{
    // Checked before any token, so a control request to a read-only view gets ReadOnly even with
    // the right token.
    if (kind == RequestKind::Control && !policy.allowControl)
        return Access::ReadOnly;
    // For example, listening beyond loopback without --token-for-viewing: a view request needs
    // nothing, and a control request with no token gives NeedsToken.
    const bool needed = !policy.loopback && (kind == RequestKind::Control || policy.tokenForViewing);
    if (!needed || token == TokenShown::Right)
        return Access::Granted;
    return token == TokenShown::None ? Access::NeedsToken : Access::WrongToken;
}

}  // namespace zarnview
