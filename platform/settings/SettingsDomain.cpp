#include "settings/SettingsDomain.h"

#include "log/Log.h"
#include "paths/Paths.h"
#include "plist/PropertyList.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcSettings, "tovana.settings")

} // namespace

namespace tovana {
namespace {

// Lock holds last a read and a write of one small file, so waiting longer than
// this means a stuck holder; the caller keeps its changes and tries again later.
constexpr int lockWaitMs = 2000;

// Stands for "there was no file" in m_lastFileDigest; a real digest is 20 bytes.
const QByteArray missingFileDigest = QByteArrayLiteral("missing");

void logFor(const QString& domain, const QString& text)
{
    logLine(lcSettings(), u"Settings domain \""_s + domain + u"\": "_s + text);
}

bool isSafeDomainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u"..") && !name.contains(QChar(0));
}

using PropertyList::isIntegerType;
using PropertyList::isRealType;

// An unsigned value that a signed 64-bit integer cannot hold.
bool isHugeUnsigned(const QVariant& v)
{
    return (v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong)
           && v.toULongLong() > quint64(std::numeric_limits<qint64>::max());
}

// The form a value has after a trip through the file (qlonglong, double, UTC
// dates), so a value set here compares equal to the same value read back and
// typed reads answer the same before and after a synchronise.
QVariant normalised(const QVariant& v)
{
    const int type = v.typeId();
    if (isIntegerType(type))
        return isHugeUnsigned(v) ? QVariant(v.toULongLong()) : QVariant(qlonglong(v.toLongLong()));
    switch (type) {
    case QMetaType::Float:
        return QVariant(double(v.toFloat()));
    case QMetaType::QDateTime:
        return QVariant(v.toDateTime().toUTC());
    case QMetaType::QVariantMap: {
        QVariantMap out;
        const QVariantMap in = v.toMap();
        for (auto it = in.cbegin(); it != in.cend(); ++it)
            out.insert(it.key(), normalised(it.value()));
        return out;
    }
    case QMetaType::QVariantList: {
        QVariantList out;
        const QVariantList in = v.toList();
        out.reserve(in.size());
        for (const QVariant& item : in)
            out.append(normalised(item));
        return out;
    }
    default:
        return v;
    }
}

// Equality as a property list sees it. QVariant's own operator== lets true
// equal 1, which would hide a change from an integer to a boolean.
bool sameValue(const QVariant& a, const QVariant& b)
{
    const int ta = a.typeId();
    const int tb = b.typeId();
    if (isIntegerType(ta) && isIntegerType(tb)) {
        const bool hugeA = isHugeUnsigned(a);
        if (hugeA != isHugeUnsigned(b))
            return false;
        return hugeA ? a.toULongLong() == b.toULongLong() : a.toLongLong() == b.toLongLong();
    }
    if (isRealType(ta) && isRealType(tb)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        // NaN never equals itself, which would report a change on every re-read.
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    if (ta != tb)
        return false;
    if (ta == QMetaType::QVariantMap) {
        const QVariantMap ma = a.toMap();
        const QVariantMap mb = b.toMap();
        if (ma.size() != mb.size())
            return false;
        for (auto ia = ma.cbegin(), ib = mb.cbegin(); ia != ma.cend(); ++ia, ++ib) {
            if (ia.key() != ib.key() || !sameValue(ia.value(), ib.value()))
                return false;
        }
        return true;
    }
    if (ta == QMetaType::QVariantList) {
        const QVariantList la = a.toList();
        const QVariantList lb = b.toList();
        return std::equal(la.cbegin(), la.cend(), lb.cbegin(), lb.cend(), sameValue);
    }
    return a == b;
}

bool sameOptional(const std::optional<QVariant>& a, const std::optional<QVariant>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || sameValue(*a, *b);
}

QByteArray digestOf(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

// What reading the domain file found.
struct FileRead {
    enum class State { Missing, Unchanged, Good, Damaged, Unreadable };
    State state = State::Missing;
    QVariantMap values; // Good only
    QByteArray digest;  // Missing, Good, Damaged
    QString reason;     // Damaged, Unreadable
};

// Reads and parses path, unless its contents still have lastDigest. A
// digest rather than size and modification time: a coarse file-system clock
// would hide a same-sized change written within the same second.
FileRead readDomainFile(const QString& path, const QByteArray& lastDigest)
{
    using State = FileRead::State;
    FileRead read;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(path)) {
            read.state = lastDigest == missingFileDigest ? State::Unchanged : State::Missing;
            read.digest = missingFileDigest;
        } else {
            read.state = State::Unreadable;
            read.reason = u"cannot read "_s + path + u": "_s + file.errorString();
        }
        return read;
    }
    const PropertyList::Limits limits;
    if (file.size() > limits.maxBytes) {
        read.state = State::Damaged;
        read.reason = u"%1 is larger than %2 bytes"_s.arg(path).arg(limits.maxBytes);
        read.digest = "size " + QByteArray::number(file.size()) + ' '
                      + QByteArray::number(QFileInfo(file).lastModified().toMSecsSinceEpoch());
        if (read.digest == lastDigest)
            read.state = State::Unchanged;
        return read;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        read.state = State::Unreadable;
        read.reason = u"cannot read "_s + path + u": "_s + file.errorString();
        return read;
    }
    read.digest = digestOf(bytes);
    if (read.digest == lastDigest) {
        read.state = State::Unchanged;
        return read;
    }
    // A zero-length file holds nothing worth keeping aside.
    if (bytes.isEmpty()) {
        read.state = State::Good;
        return read;
    }
    const Result<QVariant> parsed = PropertyList::parse(bytes, limits);
    if (!parsed) {
        read.state = State::Damaged;
        read.reason = path + u" does not parse: "_s + parsed.error();
    } else if (parsed->typeId() != QMetaType::QVariantMap) {
        read.state = State::Damaged;
        read.reason = path + u" does not hold a dictionary"_s;
    } else {
        read.state = State::Good;
        read.values = parsed->toMap();
    }
    return read;
}

// Copies a damaged file to "<path>.damaged-<stamp>" so that replacing it loses
// nothing. A copy, not a rename: the domain file stays in place until the
// atomic replacement, so a failed write leaves things as they were.
Result<QString> keepDamagedCopy(const QString& path)
{
    const QString stem = path + u".damaged-"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s);
    QString target = stem;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = stem + u'-' + QString::number(n);
    if (!QFile::copy(path, target))
        return Result<QString>::failure(u"cannot keep a copy of the damaged file "_s + path + u" as "_s + target);
    return target;
}

// An exclusive flock() on "<domain file>.lock", taken with a bounded wait. The
// kernel drops it when the holder exits, so a crashed process leaves no stale
// lock. The lock file itself stays: removing it would let two processes lock
// two different files of the same name.
class FileLock {
public:
    FileLock(const QString& path, int waitMs)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            m_error = u"cannot open the lock file "_s + path + u": "_s + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        const QDeadlineTimer deadline(waitMs);
        unsigned long pauseMs = 1;
        for (;;) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
                m_locked = true;
                return;
            }
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK) {
                m_error = u"cannot lock "_s + path + u": "_s + QString::fromLocal8Bit(std::strerror(errno));
                return;
            }
            if (deadline.hasExpired()) {
                m_error = u"%1 stayed locked by another process for %2 ms"_s.arg(path).arg(waitMs);
                return;
            }
            QThread::msleep(pauseMs);
            pauseMs = std::min<unsigned long>(pauseMs * 2, 20);
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // closing the only descriptor releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool locked() const { return m_locked; }
    const QString& error() const { return m_error; }

private:
    int m_fd = -1;
    bool m_locked = false;
    QString m_error;
};

std::map<QString, std::unique_ptr<SettingsDomain>>& registry()
{
    static std::map<QString, std::unique_ptr<SettingsDomain>> domains;
    return domains;
}

QString& chosenStandardName()
{
    static QString name;
    return name;
}

QString derivedStandardName()
{
    const QString organisation = QCoreApplication::organizationDomain();
    const QString application = QCoreApplication::applicationName();
    if (!organisation.isEmpty() && !application.isEmpty()) {
        QStringList parts = organisation.split(u'.', Qt::SkipEmptyParts);
        std::reverse(parts.begin(), parts.end());
        return parts.join(u'.') + u'.' + application;
    }
    if (!application.isEmpty())
        return application;
    return u"tovana.unnamed"_s;
}

} // namespace

SettingsDomain::SettingsDomain(const QString& name)
    : m_name(name)
{
    if (!isSafeDomainName(name)) {
        logFor(name, u"refused as a file name; this domain is kept in memory only and never written"_s);
        return;
    }
    m_filePath = Paths::userPreferences() + u'/' + name + u".plist"_s;
    QStringList ignored; // nobody listens yet
    reread(ignored);
    // A last chance for changes nobody synchronised; forgetAllForTesting()
    // still drops them, since the connection dies with the object.
    if (auto* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            if (!m_pendingSet.isEmpty() || !m_pendingRemove.isEmpty())
                synchronise();
        });
    }
}

SettingsDomain& SettingsDomain::named(const QString& name)
{
    auto& domains = registry();
    auto it = domains.find(name);
    if (it == domains.end())
        it = domains.emplace(name, std::unique_ptr<SettingsDomain>(new SettingsDomain(name))).first;
    return *it->second;
}

SettingsDomain& SettingsDomain::standard()
{
    return named(standardDomainName());
}

void SettingsDomain::setStandardDomainName(const QString& name)
{
    chosenStandardName() = name;
}

QString SettingsDomain::standardDomainName()
{
    if (!chosenStandardName().isEmpty())
        return chosenStandardName();
    const QString derived = derivedStandardName();
    static QString lastLogged;
    if (derived != lastLogged) {
        lastLogged = derived;
        logLine(lcSettings(),
                u"No standard settings domain was set; using \""_s + derived + u"\" from the application object"_s);
    }
    return derived;
}

void SettingsDomain::forgetAllForTesting()
{
    registry().clear();
}

QString SettingsDomain::filePath() const
{
    return m_filePath;
}

std::optional<QVariant> SettingsDomain::visibleIn(const QVariantMap& values, const QString& key) const
{
    auto it = values.constFind(key);
    if (it != values.cend())
        return it.value();
    it = m_defaults.constFind(key);
    if (it != m_defaults.cend())
        return it.value();
    return std::nullopt;
}

std::optional<QVariant> SettingsDomain::value(const QString& key) const
{
    return visibleIn(m_values, key);
}

std::optional<QString> SettingsDomain::string(const QString& key) const
{
    const auto v = value(key);
    if (!v || v->typeId() != QMetaType::QString)
        return std::nullopt;
    return v->toString();
}

std::optional<qint64> SettingsDomain::integer(const QString& key) const
{
    const auto v = value(key);
    if (!v || !isIntegerType(v->typeId()) || isHugeUnsigned(*v))
        return std::nullopt;
    return v->toLongLong();
}

std::optional<double> SettingsDomain::real(const QString& key) const
{
    const auto v = value(key);
    if (!v || !(isRealType(v->typeId()) || isIntegerType(v->typeId())))
        return std::nullopt;
    return v->toDouble();
}

std::optional<bool> SettingsDomain::boolean(const QString& key) const
{
    const auto v = value(key);
    if (!v || v->typeId() != QMetaType::Bool)
        return std::nullopt;
    return v->toBool();
}

std::optional<QVariantMap> SettingsDomain::dictionary(const QString& key) const
{
    const auto v = value(key);
    if (!v || v->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return v->toMap();
}

std::optional<QVariantList> SettingsDomain::array(const QString& key) const
{
    const auto v = value(key);
    if (!v || v->typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return v->toList();
}

QStringList SettingsDomain::keys() const
{
    return m_values.keys();
}

QVariantMap SettingsDomain::dictionaryRepresentation() const
{
    QVariantMap all = m_defaults;
    all.insert(m_values);
    return all;
}

void SettingsDomain::setValue(const QString& key, const QVariant& value)
{
    if (!PropertyList::isPropertyList(value)) {
        logFor(m_name, u"refused a value of type %1 for \"%2\": not a property list"_s
                           .arg(QString::fromLatin1(value.typeName() ? value.typeName() : "invalid"), key));
        return;
    }
    const std::optional<QVariant> before = this->value(key);
    m_values.insert(key, normalised(value));
    m_pendingSet.insert(key);
    m_pendingRemove.remove(key);
    if (!sameOptional(before, this->value(key)))
        emit changed(key);
}

void SettingsDomain::remove(const QString& key)
{
    const std::optional<QVariant> before = value(key);
    m_values.remove(key);
    m_pendingSet.remove(key);
    m_pendingRemove.insert(key);
    if (!sameOptional(before, value(key)))
        emit changed(key);
}

void SettingsDomain::registerDefaults(const QVariantMap& defaults)
{
    QStringList changedKeys;
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        const QVariant v = normalised(it.value());
        if (!m_values.contains(it.key()) && !sameOptional(visibleIn(m_values, it.key()), v))
            changedKeys.append(it.key());
        m_defaults.insert(it.key(), v);
    }
    emitChanged(changedKeys);
}

void SettingsDomain::reset()
{
    const QStringList stored = m_values.keys();
    for (const QString& key : stored)
        remove(key);
}

Status SettingsDomain::synchronise()
{
    if (m_filePath.isEmpty())
        return Status::failure(u"the settings domain name \""_s + m_name + u"\" was refused; it is never written"_s);
    QStringList changedKeys;
    const Status status = (m_pendingSet.isEmpty() && m_pendingRemove.isEmpty()) ? reread(changedKeys)
                                                                                 : writePending(changedKeys);
    // Only now, with the lock released and the state whole: a listener may
    // read, set or synchronise again.
    emitChanged(changedKeys);
    return status;
}

void SettingsDomain::emitChanged(const QStringList& keys)
{
    for (const QString& key : keys)
        emit changed(key);
}

QStringList SettingsDomain::adoptFileValues(QVariantMap fileValues)
{
    QVariantMap visible = fileValues;
    for (const QString& key : std::as_const(m_pendingRemove))
        visible.remove(key);
    for (const QString& key : std::as_const(m_pendingSet))
        visible.insert(key, m_values.value(key));

    QStringList changedKeys;
    if (!visible.isSharedWith(m_values)) {
        // Both key lists are sorted: walk them together.
        const auto defaultOf = [this](const QString& key) -> std::optional<QVariant> {
            const auto it = m_defaults.constFind(key);
            return it == m_defaults.cend() ? std::nullopt : std::optional<QVariant>(it.value());
        };
        auto a = m_values.cbegin();
        auto b = visible.cbegin();
        while (a != m_values.cend() || b != visible.cend()) {
            if (b == visible.cend() || (a != m_values.cend() && a.key() < b.key())) {
                if (!sameOptional(a.value(), defaultOf(a.key())))
                    changedKeys.append(a.key());
                ++a;
            } else if (a == m_values.cend() || b.key() < a.key()) {
                if (!sameOptional(defaultOf(b.key()), b.value()))
                    changedKeys.append(b.key());
                ++b;
            } else {
                if (!sameValue(a.value(), b.value()))
                    changedKeys.append(a.key());
                ++a;
                ++b;
            }
        }
    }
    m_fileValues = std::move(fileValues);
    m_values = std::move(visible);
    return changedKeys;
}

Status SettingsDomain::reread(QStringList& changedKeys)
{
    using State = FileRead::State;
    FileRead read = readDomainFile(m_filePath, m_lastFileDigest);
    switch (read.state) {
    case State::Unchanged:
        return {};
    case State::Missing:
    case State::Good:
        m_lastFileDigest = read.digest;
        m_fileDamaged = false;
        changedKeys = adoptFileValues(std::move(read.values));
        return {};
    case State::Damaged:
        // Logged once per damaged content: the digest makes later re-reads
        // of the same bytes Unchanged. The last good view stays visible.
        logFor(m_name, read.reason + u"; keeping the last good contents until it is replaced"_s);
        m_lastFileDigest = read.digest;
        m_fileDamaged = true;
        return {};
    case State::Unreadable:
        logFor(m_name, read.reason);
        return Status::failure(read.reason);
    }
    return {};
}

Status SettingsDomain::writePending(QStringList& changedKeys)
{
    using State = FileRead::State;
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(folder)) {
        const QString reason = u"cannot create the folder "_s + folder;
        logFor(m_name, reason + u"; the changes are kept for the next try"_s);
        reread(changedKeys);
        return Status::failure(reason);
    }

    std::optional<QVariantMap> changedBase; // the file's contents when they differ from m_fileValues
    bool damaged = false;
    QByteArray readDigest;
    bool wrote = false;
    {
        const FileLock lock(m_filePath + u".lock"_s, lockWaitMs);
        if (!lock.locked()) {
            logFor(m_name, lock.error() + u"; the changes are kept for the next try"_s);
            reread(changedKeys);
            return Status::failure(lock.error());
        }

        FileRead read = readDomainFile(m_filePath, m_lastFileDigest);
        switch (read.state) {
        case State::Unchanged:
            damaged = m_fileDamaged;
            break;
        case State::Missing:
        case State::Good:
            changedBase = std::move(read.values);
            break;
        case State::Damaged:
            logFor(m_name, read.reason);
            damaged = true;
            break;
        case State::Unreadable:
            // Writing now would replace keys that cannot be seen.
            logFor(m_name, read.reason + u"; not writing over it, the changes are kept for the next try"_s);
            return Status::failure(read.reason);
        }
        readDigest = read.state == State::Unchanged ? m_lastFileDigest : read.digest;

        // Only this process's own changes go on top of what the file holds,
        // so keys other processes wrote meanwhile survive.
        const QVariantMap& base = changedBase ? *changedBase : m_fileValues;
        bool differs = damaged;
        for (const QString& key : std::as_const(m_pendingRemove))
            differs = differs || base.contains(key);
        for (const QString& key : std::as_const(m_pendingSet)) {
            const auto it = base.constFind(key);
            differs = differs || it == base.cend() || !sameValue(it.value(), *m_values.constFind(key));
        }
        // On an unchanged file, what this process sees is already the merge.
        QVariantMap merged = changedBase ? base : m_values;
        if (changedBase) {
            for (const QString& key : std::as_const(m_pendingRemove))
                merged.remove(key);
            for (const QString& key : std::as_const(m_pendingSet))
                merged.insert(key, *m_values.constFind(key));
        }

        if (differs) {
            if (damaged) {
                const Result<QString> copy = keepDamagedCopy(m_filePath);
                if (!copy) {
                    logFor(m_name, copy.error() + u"; not replacing it, the changes are kept for the next try"_s);
                    return Status::failure(copy.error());
                }
                logFor(m_name, u"kept the damaged file as "_s + copy.value() + u" and replaced it"_s);
            }
            const Status written = PropertyList::writeFile(m_filePath, merged);
            if (!written) {
                logFor(m_name, u"cannot write "_s + m_filePath + u": "_s + written.error()
                                   + u"; the changes are kept for the next try"_s);
                if (changedBase) {
                    m_lastFileDigest = readDigest;
                    m_fileDamaged = false;
                    changedKeys = adoptFileValues(*changedBase);
                }
                return Status::failure(written.error());
            }
            wrote = true;
            // Hashing the bytes just written lets the next re-read skip parsing
            // them; an empty digest just means parsing once more.
            QFile back(m_filePath);
            readDigest = back.open(QIODevice::ReadOnly) ? digestOf(back.readAll()) : QByteArray();
        }
        m_lastFileDigest = readDigest;
        m_fileDamaged = false;
        m_pendingSet.clear();
        m_pendingRemove.clear();
        if (changedBase)
            changedKeys = adoptFileValues(std::move(merged));
        else
            m_fileValues = std::move(merged); // shares m_values: nothing to compare
    }
    debugLine(lcSettings(),
              u"Settings domain \""_s + m_name + (wrote ? u"\" written"_s : u"\" already up to date"_s), 2);
    return {};
}

} // namespace tovana
