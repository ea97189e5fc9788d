#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace tovana {

// A value or the reason there is none. Errors are values in this code base:
// nothing throws through the event loop.
template <typename T>
class Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    static Result failure(QString reason) { return Result(std::move(reason), Failure{}); }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return *m_value; }
    T& value() & { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    const T& operator*() const& { return *m_value; }
    const T* operator->() const { return &*m_value; }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }

    // Empty when ok().
    const QString& error() const { return m_error; }

private:
    struct Failure {};
    Result(QString reason, Failure) : m_error(std::move(reason)) {}

    std::optional<T> m_value;
    QString m_error;
};

// Success or the reason for a failure, for operations that return nothing.
class Status {
public:
    Status() = default;
    static Status failure(QString reason) { Status s; s.m_failed = true; s.m_error = std::move(reason); return s; }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const QString& error() const { return m_error; }

private:
    bool m_failed = false;
    QString m_error;
};

} // namespace tovana
