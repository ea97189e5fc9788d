#pragma once

#include "webdav/OnlineStorage.h"

// The numbers Tovana Sync has always reported for the online account's
// answers, from a storage status.
namespace StorageCodes {

inline constexpr int success = 1;               // kDMSuccess
inline constexpr int serverError = 100;         // any other refusal of the server
inline constexpr int invalidCredentials = 101;  // kDMInvalidCredentials: 401 or 403
inline constexpr int insufficientStorage = 102; // the account is full: 507
inline constexpr int networkError = 103;        // kDMNetworkError: no connection
inline constexpr int timedOut = 104;            // the server stalled
inline constexpr int refused = 105;             // not sent: no account, a bad address, plain http
inline constexpr int notFound = 106;            // 404
inline constexpr int badReply = 107;            // a reply too large or unreadable

inline int codeOf(const tovana::StorageStatus& status)
{
    switch (status.error) {
    case tovana::StorageError::None:
        return success;
    case tovana::StorageError::InvalidCredentials:
        return invalidCredentials;
    case tovana::StorageError::InsufficientStorage:
        return insufficientStorage;
    case tovana::StorageError::NoConnection:
        return networkError;
    case tovana::StorageError::TimedOut:
        return timedOut;
    case tovana::StorageError::Refused:
        return refused;
    case tovana::StorageError::NotFound:
        return notFound;
    case tovana::StorageError::BadReply:
        return badReply;
    case tovana::StorageError::ServerError:
    case tovana::StorageError::Aborted:
        break;
    }
    return serverError;
}

} // namespace StorageCodes
