#pragma once

#include "options.h"

namespace zarnview {

// Who may do what, from where the view listens and what it was asked to allow.
struct AccessPolicy {
    bool loopback = true;          // listening on 127.x.x.x only
    bool allowControl = false;     // --allow-control
    bool tokenForViewing = false;  // --token-for-viewing
};

AccessPolicy accessPolicy(const Options& options);

// True when some request needs the access token: the view makes one at start.
bool tokenNeeded(const AccessPolicy& policy);

enum class RequestKind { View, Control };
enum class TokenShown { None, Wrong, Right };
enum class Access {
    Granted,
    ReadOnly,    // control asked of a view without --allow-control: 403
    NeedsToken,  // 401
    WrongToken,  // 401
};

// On loopback nothing needs a token. Beyond it, control always does and
// viewing only with --token-for-viewing.
Access decideAccess(const AccessPolicy& policy, RequestKind kind, TokenShown token);

}  // namespace zarnview
