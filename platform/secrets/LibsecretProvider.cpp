/*
 * Looks up, stores and clears passwords through libsecret's asynchronous calls. Each method first
 * checks that GLib's loop runs in this thread and otherwise queues a failure. It then moves the
 * context and handler into a heap-allocated Pending that travels through libsecret as a raw
 * pointer; the callback takes it back, finishes the call, and runs the handler only if the context
 * is still there.
 */
#include "secrets/LibsecretProvider.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#undef signals
#include <libsecret/secret.h>
// GLib's headers use signals as an ordinary name, which Qt's macro would rewrite; it is put back
// once they are read.
#define signals Q_SIGNALS

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

const SecretSchema* schema()
{
    // Static, because libsecret may use the schema after the call that passed it has returned. The
    // null name ends the attribute list.
    static const SecretSchema accountSchema = {
        "org.norvane.Tovana.Account",
        SECRET_SCHEMA_NONE,
        {
            {"address", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &accountSchema;
}

bool glibRunsHere()
{
    // The dispatcher belongs to the calling thread and is null before one is set up. A class name
    // such as QEventDispatcherGlib passes, QEventDispatcherUNIX does not.
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher && QByteArray(dispatcher->metaObject()->className()).contains("Glib");
}

// What a call keeps until libsecret answers. The provider is not kept: the
// answer may come after it is gone.
template <typename Handler>
struct Pending {
    QPointer<QObject> context;
    Handler done;
};

// Takes over the error and frees it, so the caller must not use it afterwards; null gives a
// general reason.
QString reasonOf(GError* error)
{
    const QString reason = error ? QString::fromUtf8(error->message) : u"the secret service failed"_s;
    if (error)
        g_error_free(error);
    return reason;
}

template <typename Answer>
void answerLater(QObject* context, Answer answer)
{
    QPointer<QObject> guard(context);
    // Posted to the application object, so the failure arrives even if the provider goes first.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [guard, answer = std::move(answer)] { if (guard) answer(); },
        Qt::QueuedConnection);
}

} // namespace

void LibsecretProvider::lookup(const SecretKey& key, QObject* context, Found done)
{
    if (!glibRunsHere())
        return answerLater(context, [done] { done(Status::failure(u"the event loop does not run GLib"_s), std::nullopt); });
    auto* pending = new Pending<Found>{context, std::move(done)};
    secret_password_lookup(
        schema(), nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Pending<Found>> kept(static_cast<Pending<Found>*>(data));
            GError* error = nullptr;
            // The result is fetched even when context is gone, since the password and error in it
            // are the callback's to free.
            gchar* password = secret_password_lookup_finish(result, &error);
            if (!kept->context) {
                if (password)
                    secret_password_free(password);
                if (error)
                    g_error_free(error);
                return;
            }
            if (error) {
                kept->done(Status::failure(reasonOf(error)), std::nullopt);
                return;
            }
            // No error and no password means nothing is kept for the key, and found stays without
            // a value; a kept empty password gives an empty string instead.
            std::optional<QString> found;
            if (password) {
                found = QString::fromUtf8(password);
                secret_password_free(password);
            }
            kept->done({}, found);
        },
        pending, "address", key.address.toUtf8().constData(), "user", key.user.toUtf8().constData(), nullptr);
}

void LibsecretProvider::store(const SecretKey& key, const QString& label, const QString& password, QObject* context,
                              Done done)
{
    if (!glibRunsHere())
        return answerLater(context, [done] { done(Status::failure(u"the event loop does not run GLib"_s)); });
    auto* pending = new Pending<Done>{context, std::move(done)};
    // Named rather than a temporary, so that its bytes can be overwritten after the call.
    QByteArray secret = password.toUtf8();
    secret_password_store(
        schema(), SECRET_COLLECTION_DEFAULT, label.toUtf8().constData(), secret.constData(), nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Pending<Done>> kept(static_cast<Pending<Done>*>(data));
            GError* error = nullptr;
            const bool stored = secret_password_store_finish(result, &error);
            if (!kept->context) {
                if (error)
                    g_error_free(error);
                return;
            }
            kept->done(stored ? Status() : Status::failure(reasonOf(error)));
        },
        pending, "address", key.address.toUtf8().constData(), "user", key.user.toUtf8().constData(), nullptr);
    // libsecret has taken its own copy.
    secret.fill('\0');
}

void LibsecretProvider::clear(const SecretKey& key, QObject* context, Done done)
{
    if (!glibRunsHere())
        return answerLater(context, [done] { done(Status::failure(u"the event loop does not run GLib"_s)); });
    auto* pending = new Pending<Done>{context, std::move(done)};
    secret_password_clear(
        schema(), nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Pending<Done>> kept(static_cast<Pending<Done>*>(data));
            GError* error = nullptr;
            // The return value is left unread: it is also false when nothing matched, so only
            // error tells a failure.
            secret_password_clear_finish(result, &error);
            if (!kept->context) {
                if (error)
                    g_error_free(error);
                return;
            }
            // Clearing a password that was never kept is no failure.
            kept->done(error ? Status::failure(reasonOf(error)) : Status());
        },
        pending, "address", key.address.toUtf8().constData(), "user", key.user.toUtf8().constData(), nullptr);
}

SecretProvider& SecretProvider::system()
{
    static LibsecretProvider provider;
    return provider;
}

} // namespace tovana
