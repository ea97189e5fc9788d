#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"

#include "core/GuiThread.h"
#include "log/Log.h"
#include "paths/Paths.h"
#include "plist/PropertyList.h"
#include "storage/StoredFile.h"
#include "time/Clock.h"
#include "time/SystemClock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <vector>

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

// What a look at the domain file found.
struct FileLook {
    enum class State { Unchanged, Missing, Good, Damaged, Unreadable };
    State state = State::Missing;
    QVariantMap values;             // Good only
    QByteArray bytes;               // Good, and Damaged when the bytes could be read
    std::optional<FileStamp> stamp; // Good and Damaged
    QString reason;                 // Damaged and Unreadable
};

// What this process knows of the file, to tell whether it changed.
struct LastLook {
    bool looked = false;               // false before the first look
    const std::optional<FileStamp>& stamp; // none: missing or unreadable
    const QByteArray& bytes;
    bool missing = false;
};

// Looks at the domain file. With trustStamp, an unchanged stamp is enough
// to say nothing changed, and the file is not opened; otherwise it is read
// and compared byte for byte with what was seen last (still cheaper than
// parsing it, and exact whatever the file system's clock).
FileLook lookAtDomainFile(const QString& path, const LastLook& last, bool trustStamp)
{
    using State = FileLook::State;
    FileLook look;
    if (trustStamp && last.looked) {
        const std::optional<FileStamp> now = StoredFile::stampOf(path);
        if (now && last.stamp && *now == *last.stamp) {
            look.state = State::Unchanged;
            return look;
        }
        if (!now && last.missing && !QFileInfo::exists(path)) {
            look.state = State::Unchanged;
            return look;
        }
    }
    const PropertyList::Limits limits;
    StoredFile::Read read = StoredFile::read(path, limits.maxBytes);
    look.stamp = read.stamp;
    look.reason = read.reason;
    switch (read.state) {
    case StoredFile::State::Missing:
        look.state = last.looked && last.missing ? State::Unchanged : State::Missing;
        return look;
    case StoredFile::State::Unreadable:
        look.state = State::Unreadable;
        return look;
    case StoredFile::State::Damaged:
        // Too large to read: only the stamp tells one such file from another.
        look.state = last.looked && last.stamp && read.stamp == last.stamp ? State::Unchanged : State::Damaged;
        return look;
    case StoredFile::State::Good:
        break;
    }
    if (last.looked && !last.missing && read.bytes == last.bytes) {
        look.state = State::Unchanged;
        return look;
    }
    look.bytes = std::move(read.bytes);
    // A zero-length file holds nothing worth keeping aside.
    if (look.bytes.isEmpty()) {
        look.state = State::Good;
        return look;
    }
    const Result<QVariant> parsed = PropertyList::parse(look.bytes, limits);
    if (!parsed) {
        look.state = State::Damaged;
        look.reason = path + u" does not parse: "_s + parsed.error();
    } else if (parsed->typeId() != QMetaType::QVariantMap) {
        look.state = State::Damaged;
        look.reason = path + u" does not hold a dictionary"_s;
    } else {
        look.state = State::Good;
        look.values = parsed->toMap();
    }
    return look;
}

// An exclusive flock() on "<domain file>.lock", taken at once or within a
// bounded wait. The kernel drops it when the holder exits, so a crashed
// process leaves no stale lock. The lock file itself stays: removing it would
// let two processes lock two different files of the same name.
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
            if (waitMs <= 0) {
                m_busy = true;
                m_error = path + u" is locked by another process"_s;
                return;
            }
            if (deadline.hasExpired()) {
                m_busy = true;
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
    // Another process holds it (as opposed to a lock file that cannot be used).
    bool busy() const { return m_busy; }
    const QString& error() const { return m_error; }

private:
    int m_fd = -1;
    bool m_locked = false;
    bool m_busy = false;
    QString m_error;
};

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

SettingsStore*& installedStore()
{
    static SettingsStore* store = nullptr;
    return store;
}

} // namespace

// ---------------------------------------------------------------------------
// The store

SettingsStore::SettingsStore(const QString& folder, const Clock& clock)
    : m_folder(folder), m_clock(&clock)
{
}

SettingsStore::SettingsStore(FollowTheEnvironment)
    : m_followsEnvironment(true)
{
}

SettingsStore::~SettingsStore()
{
    uninstall(*this);
}

SettingsDomain& SettingsStore::domain(const QString& name)
{
    auto it = m_domains.find(name);
    if (it == m_domains.end())
        it = m_domains.emplace(name, std::unique_ptr<SettingsDomain>(new SettingsDomain(name, *this))).first;
    return *it->second;
}

SettingsDomain& SettingsStore::standard()
{
    return domain(standardName());
}

void SettingsStore::setStandardName(const QString& name)
{
    m_standardName = name;
}

QString SettingsStore::standardName() const
{
    if (!m_standardName.isEmpty())
        return m_standardName;
    const QString derived = derivedStandardName();
    static QString lastLogged;
    if (derived != lastLogged) {
        lastLogged = derived;
        logLine(lcSettings(),
                u"No standard settings domain was set; using \""_s + derived + u"\" from the application object"_s);
    }
    return derived;
}

QString SettingsStore::folder() const
{
    return m_followsEnvironment ? Paths::userPreferences() : m_folder;
}

const Clock& SettingsStore::clock() const
{
    return m_followsEnvironment ? SystemClock::system() : *m_clock;
}

void SettingsStore::forgetAll()
{
    m_domains.clear();
}

SettingsStore& SettingsStore::process()
{
    if (SettingsStore* store = installedStore())
        return *store;
    static SettingsStore followingTheEnvironment{FollowTheEnvironment{}};
    return followingTheEnvironment;
}

void SettingsStore::install(SettingsStore& store)
{
    installedStore() = &store;
}

void SettingsStore::uninstall(SettingsStore& store)
{
    if (installedStore() == &store)
        installedStore() = nullptr;
}

// ---------------------------------------------------------------------------
// The domain

SettingsDomain::SettingsDomain(const QString& name, const SettingsStore& store)
    : m_name(name), m_store(store)
{
    if (!isSafeDomainName(name)) {
        logFor(name, u"refused as a file name; this domain is kept in memory only and never written"_s);
        return;
    }
    m_filePath = store.folder() + u'/' + name + u".plist"_s;
    QStringList ignored; // nobody listens yet
    reread(ignored);
    // A last chance for changes nobody synchronised. The event loop has
    // ended, so nothing is left to keep answering: this one waits for the
    // lock (boundedly). forgetAll() still drops them, since the connection
    // dies with the object.
    if (auto* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            if (!m_pending.isEmpty() || !m_pendingRemove.isEmpty())
                synchroniseWith(LockWait::Bounded);
        });
    }
}

SettingsDomain::~SettingsDomain() = default;

SettingsDomain& SettingsDomain::named(const QString& name)
{
    return SettingsStore::process().domain(name);
}

SettingsDomain& SettingsDomain::standard()
{
    return SettingsStore::process().standard();
}

void SettingsDomain::setStandardDomainName(const QString& name)
{
    SettingsStore::process().setStandardName(name);
}

QString SettingsDomain::standardDomainName()
{
    return SettingsStore::process().standardName();
}

void SettingsDomain::forgetAllForTesting()
{
    SettingsStore::process().forgetAll();
}

QString SettingsDomain::filePath() const
{
    return m_filePath;
}

std::optional<QString> SettingsDomain::fileProblem() const
{
    return m_fileProblem;
}

std::optional<QVariant> SettingsDomain::defaultOf(const QString& key) const
{
    const auto it = m_defaults.constFind(key);
    return it == m_defaults.cend() ? std::nullopt : std::optional<QVariant>(it.value());
}

std::optional<QVariant> SettingsDomain::stored(const QString& key) const
{
    if (!m_pendingRemove.isEmpty() && m_pendingRemove.contains(key))
        return std::nullopt;
    if (!m_pending.isEmpty()) {
        const auto it = m_pending.constFind(key);
        if (it != m_pending.cend())
            return it.value();
    }
    const auto it = m_fileValues.constFind(key);
    return it == m_fileValues.cend() ? std::nullopt : std::optional<QVariant>(it.value());
}

std::optional<QVariant> SettingsDomain::value(const QString& key) const
{
    if (std::optional<QVariant> v = stored(key))
        return v;
    return defaultOf(key);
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
    // Both maps are sorted: walk them together.
    QStringList keys;
    keys.reserve(m_fileValues.size() + m_pending.size());
    auto file = m_fileValues.keyBegin();
    auto own = m_pending.keyBegin();
    while (file != m_fileValues.keyEnd() || own != m_pending.keyEnd()) {
        if (own == m_pending.keyEnd() || (file != m_fileValues.keyEnd() && *file < *own)) {
            if (!m_pendingRemove.contains(*file))
                keys.append(*file);
            ++file;
        } else {
            if (file != m_fileValues.keyEnd() && *file == *own)
                ++file;
            keys.append(*own);
            ++own;
        }
    }
    return keys;
}

QVariantMap SettingsDomain::dictionaryRepresentation() const
{
    QVariantMap all = m_defaults;
    for (auto it = m_fileValues.cbegin(); it != m_fileValues.cend(); ++it) {
        if (!m_pendingRemove.contains(it.key()))
            all.insert(it.key(), it.value());
    }
    all.insert(m_pending);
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
    m_pending.insert(key, normalised(value));
    m_pendingRemove.remove(key);
    if (!sameOptional(before, this->value(key)))
        emit changed(key);
}

void SettingsDomain::remove(const QString& key)
{
    const std::optional<QVariant> before = value(key);
    m_pending.remove(key);
    m_pendingRemove.insert(key);
    if (!sameOptional(before, value(key)))
        emit changed(key);
}

void SettingsDomain::registerDefaults(const QVariantMap& defaults)
{
    QStringList changedKeys;
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        const QVariant v = normalised(it.value());
        if (!stored(it.key()) && !sameOptional(defaultOf(it.key()), v))
            changedKeys.append(it.key());
        m_defaults.insert(it.key(), v);
    }
    emitChanged(changedKeys);
}

void SettingsDomain::reset()
{
    const QStringList storedKeys = keys();
    for (const QString& key : storedKeys)
        remove(key);
}

Status SettingsDomain::synchronise()
{
    return synchroniseWith(LockWait::None);
}

Status SettingsDomain::synchroniseBlocking()
{
    // synchronise() never waits; this form is for worker threads and tools.
    if (Status refused = refuseOnGuiThread("SettingsDomain::synchroniseBlocking"); !refused)
        return refused;
    return synchroniseWith(LockWait::Bounded);
}

Status SettingsDomain::refresh()
{
    if (m_filePath.isEmpty())
        return {};
    QStringList changedKeys;
    const Status status = reread(changedKeys);
    emitChanged(changedKeys);
    return status;
}

Status SettingsDomain::synchroniseWith(LockWait wait)
{
    if (m_filePath.isEmpty())
        return Status::failure(u"the settings domain name \""_s + m_name + u"\" was refused; it is never written"_s);
    QStringList changedKeys;
    const Status status = (m_pending.isEmpty() && m_pendingRemove.isEmpty()) ? reread(changedKeys)
                                                                                 : writePending(changedKeys, wait);
    if (m_pending.isEmpty() && m_pendingRemove.isEmpty()) {
        m_retries = 0;
        if (m_retry)
            m_retry->stop();
    }
    // Only now, with the lock released and the state whole: a listener may
    // read, set or synchronise again.
    emitChanged(changedKeys);
    return status;
}

void SettingsDomain::retryLater()
{
    if (!m_retry) {
        m_retry = new QTimer(this);
        m_retry->setSingleShot(true);
        connect(m_retry, &QTimer::timeout, this, [this] {
            ++m_retries;
            synchronise();
        });
    }
    if (m_retry->isActive())
        return;
    // A writer holds the lock for a read and a write of one small file; a
    // holder still there after a few tries is slow or stuck, so the tries
    // slow down to once a second.
    m_retry->start(std::min(25 << std::min(m_retries, 6), 1000));
}

void SettingsDomain::emitChanged(const QStringList& keys)
{
    for (const QString& key : keys)
        emit changed(key);
}

QStringList SettingsDomain::adoptFileValues(QVariantMap fileValues)
{
    QStringList changedKeys;
    if (!fileValues.isSharedWith(m_fileValues)) {
        // This process's own changes stay visible whatever the file holds, so
        // only the other keys can change. Both key lists are sorted: walk them
        // together.
        const auto overlaid = [this](const QString& key) {
            return m_pending.contains(key) || m_pendingRemove.contains(key);
        };
        auto a = m_fileValues.cbegin();
        auto b = fileValues.cbegin();
        while (a != m_fileValues.cend() || b != fileValues.cend()) {
            if (b == fileValues.cend() || (a != m_fileValues.cend() && a.key() < b.key())) {
                if (!overlaid(a.key()) && !sameOptional(a.value(), defaultOf(a.key())))
                    changedKeys.append(a.key());
                ++a;
            } else if (a == m_fileValues.cend() || b.key() < a.key()) {
                if (!overlaid(b.key()) && !sameOptional(defaultOf(b.key()), b.value()))
                    changedKeys.append(b.key());
                ++b;
            } else {
                if (!overlaid(a.key()) && !sameValue(a.value(), b.value()))
                    changedKeys.append(a.key());
                ++a;
                ++b;
            }
        }
    }
    m_fileValues = std::move(fileValues);
    return changedKeys;
}

Status SettingsDomain::reread(QStringList& changedKeys)
{
    using State = FileLook::State;
    const LastLook last{m_looked, m_fileStamp, m_fileBytes, m_looked && !m_fileStamp && !m_fileProblem};
    FileLook look = lookAtDomainFile(m_filePath, last, true);
    switch (look.state) {
    case State::Unchanged:
        if (look.stamp)
            m_fileStamp = look.stamp; // the same bytes under a new stamp: no need to read them again
        if (!m_fileDamaged)
            m_fileProblem.reset(); // readable again, as it was
        return {};
    case State::Missing:
    case State::Good:
        m_looked = true;
        m_fileStamp = look.stamp;
        m_fileBytes = std::move(look.bytes);
        m_fileDamaged = false;
        m_fileProblem.reset();
        changedKeys = adoptFileValues(std::move(look.values));
        return {};
    case State::Damaged:
        // Logged once per damaged content: the stamp and the bytes make later
        // re-reads of the same file Unchanged. The last good view stays visible.
        logFor(m_name, look.reason + u"; keeping the last good contents until it is replaced"_s);
        m_looked = true;
        m_fileStamp = look.stamp;
        m_fileBytes = std::move(look.bytes);
        m_fileDamaged = true;
        m_fileProblem = look.reason;
        return {};
    case State::Unreadable:
        // Not remembered as seen, so the next look tries again.
        if (m_fileProblem != look.reason)
            logFor(m_name, look.reason + u"; it is never written over"_s);
        m_fileStamp.reset();
        m_fileProblem = look.reason;
        return Status::failure(look.reason);
    }
    return {};
}

Status SettingsDomain::writePending(QStringList& changedKeys, LockWait wait)
{
    using State = FileLook::State;
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(folder)) {
        const QString reason = u"cannot create the folder "_s + folder;
        logFor(m_name, reason + u"; the changes are kept for the next try"_s);
        reread(changedKeys);
        return Status::failure(reason);
    }

    std::optional<QVariantMap> changedBase; // the file's contents when they differ from m_fileValues
    bool wrote = false;
    {
        const FileLock lock(m_filePath + u".lock"_s, wait == LockWait::Bounded ? lockWaitMs : 0);
        if (!lock.locked()) {
            if (lock.busy() && wait == LockWait::None) {
                if (!m_retry || (!m_retry->isActive() && m_retries == 0))
                    logFor(m_name, lock.error() + u"; the changes are kept and written as soon as it is free"_s);
                retryLater();
            } else {
                logFor(m_name, lock.error() + u"; the changes are kept for the next try"_s);
            }
            reread(changedKeys);
            return Status::failure(lock.error());
        }

        // Read in full under the lock: a write must never start from a view
        // another process has overtaken.
        const LastLook last{m_looked, m_fileStamp, m_fileBytes, m_looked && !m_fileStamp && !m_fileProblem};
        FileLook look = lookAtDomainFile(m_filePath, last, false);
        bool damaged = false;
        switch (look.state) {
        case State::Unchanged:
            damaged = m_fileDamaged;
            break;
        case State::Missing:
        case State::Good:
            changedBase = std::move(look.values);
            break;
        case State::Damaged:
            logFor(m_name, look.reason);
            damaged = true;
            break;
        case State::Unreadable:
            // Writing now would replace keys that cannot be seen.
            logFor(m_name, look.reason + u"; not writing over it, the changes are kept for the next try"_s);
            m_fileStamp.reset();
            m_fileProblem = look.reason;
            return Status::failure(look.reason);
        }

        const auto adoptRead = [&] {
            // What the file holds now is what this process saw last.
            if (look.state != State::Unchanged) {
                m_looked = true;
                m_fileStamp = look.stamp;
                m_fileBytes = look.bytes;
                m_fileDamaged = look.state == State::Damaged;
                m_fileProblem = m_fileDamaged ? std::optional<QString>(look.reason) : std::nullopt;
            } else {
                if (look.stamp)
                    m_fileStamp = look.stamp;
                if (!m_fileDamaged)
                    m_fileProblem.reset();
            }
        };

        // Only this process's own changes go on top of what the file holds,
        // so keys other processes wrote meanwhile survive. They are put into
        // the base in place (no copy of a large domain for a changed key),
        // with what they replaced kept to undo them when the write fails.
        QVariantMap& base = changedBase ? *changedBase : m_fileValues;
        bool differs = damaged;
        for (const QString& key : std::as_const(m_pendingRemove))
            differs = differs || base.contains(key);
        for (auto it = m_pending.cbegin(); it != m_pending.cend() && !differs; ++it) {
            const auto there = base.constFind(it.key());
            differs = there == base.cend() || !sameValue(there.value(), it.value());
        }

        if (differs) {
            struct Replaced {
                QString key;
                std::optional<QVariant> value;
            };
            std::vector<Replaced> undo;
            undo.reserve(size_t(m_pending.size() + m_pendingRemove.size()));
            const auto take = [&](const QString& key) {
                auto there = base.find(key);
                undo.push_back({key, there == base.end() ? std::nullopt : std::optional<QVariant>(there.value())});
                return there;
            };
            for (const QString& key : std::as_const(m_pendingRemove)) {
                if (auto there = take(key); there != base.end())
                    base.erase(there);
            }
            for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
                take(it.key());
                base.insert(it.key(), it.value());
            }
            const auto undoAll = [&] {
                for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
                    if (it->value)
                        base.insert(it->key, *it->value);
                    else
                        base.remove(it->key);
                }
            };

            const Result<QByteArray> xml = PropertyList::toXml(base);
            if (!xml) {
                undoAll();
                logFor(m_name, u"cannot write "_s + m_filePath + u": "_s + xml.error()
                                   + u"; the changes are kept for the next try"_s);
                return Status::failure(xml.error());
            }
            if (damaged && StoredFile::isRegularFile(m_filePath)) {
                const Result<QString> copy = StoredFile::keepDamagedCopy(m_filePath, m_store.clock());
                if (!copy) {
                    undoAll();
                    logFor(m_name, copy.error() + u"; not replacing it, the changes are kept for the next try"_s);
                    return Status::failure(copy.error());
                }
                logFor(m_name, u"kept the damaged file as "_s + copy.value() + u" and replaced it"_s);
            }
            const Result<FileStamp> written = StoredFile::replace(m_filePath, *xml);
            if (!written) {
                undoAll();
                logFor(m_name, u"cannot write "_s + m_filePath + u": "_s + written.error()
                                   + u"; the changes are kept for the next try"_s);
                adoptRead();
                if (changedBase) {
                    m_fileDamaged = false;
                    changedKeys = adoptFileValues(std::move(*changedBase));
                }
                return Status::failure(written.error());
            }
            wrote = true;
            // The bytes just written are what the next look compares with.
            m_looked = true;
            m_fileStamp = *written;
            m_fileBytes = *xml;
            m_fileDamaged = false;
            m_fileProblem.reset();
        } else {
            adoptRead();
            m_fileDamaged = false;
        }
        // While the own changes are still laid over it, so that only other
        // processes' keys count as changed.
        if (changedBase)
            changedKeys = adoptFileValues(std::move(*changedBase));
        m_pending.clear();
        m_pendingRemove.clear();
    }
    debugLine(lcSettings(),
              u"Settings domain \""_s + m_name + (wrote ? u"\" written"_s : u"\" already up to date"_s), 2);
    return {};
}

} // namespace tovana

#include "moc_SettingsDomain.cpp"
