#pragma once

#include "plist/PropertyList.h"

// The two readers behind PropertyList::parse. Internal to the plist folder.
namespace tovana::PropertyList::detail {

// Recursion in the readers and the writer is bounded by the nesting depth, so
// a caller-supplied maxDepth is capped here to keep the stack safe.
inline constexpr int kDepthCeiling = 2048;

inline int effectiveMaxDepth(const Limits& limits)
{
    return limits.maxDepth < kDepthCeiling ? limits.maxDepth : kDepthCeiling;
}

// bytes is an XML property list (any leading byte-order mark included).
Result<QVariant> parseXml(const QByteArray& bytes, const Limits& limits);

// bytes starts with "bplist00".
Result<QVariant> parseBinary(const QByteArray& bytes, const Limits& limits);

} // namespace tovana::PropertyList::detail
