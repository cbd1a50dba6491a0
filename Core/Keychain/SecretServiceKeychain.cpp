/*
 * Reads, writes and removes secrets as items of the desktop's Secret Service. The three operations
 * take the object's mutex, connect through connectService(), which loads libsecret when needed,
 * and find their items with searchItems() by service, account and synchronizable attribute. lib()
 * may be used only after connectService() has succeeded, because it dereferences the loaded table.
 * What GLib and libsecret hand out is held in unique_ptrs that release it, and failures are turned
 * into a KeychainStatus.
 */
#include "Keychain/SecretServiceKeychain.h"

#include "Keychain/SecretLibrary.h"

#include <QLoggingCategory>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with this macro, Clang through __has_feature below; either one
// turns on the calls into the leak checker.
#define MIVRA_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIVRA_LEAK_CHECKED 1
#endif
#endif
#ifndef MIVRA_LEAK_CHECKED
#define MIVRA_LEAK_CHECKED 0
#endif
#if MIVRA_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <memory>
#include <vector>

namespace mivra {

namespace {

Q_LOGGING_CATEGORY(lcSecretService, "com.mivra.core.Keychain")

constexpr char attrService[] = "service";
constexpr char attrAccount[] = "account";
constexpr char attrSynchronizable[] = "synchronizable";

// Shared by searching and creating. Without a flag that says otherwise, libsecret matches the
// schema name too, so an item stored under another name is not found: changing the name would hide
// the keys stored so far.
const SecretSchema *itemSchema()
{
    static const SecretSchema schema = [] {
        // Value-initialised, so the entry after the third attribute has a null name, which is
        // where libsecret stops reading the list.
        SecretSchema s{};
        s.name = "com.mivra.Keychain";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {attrService, SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {attrAccount, SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[2] = {attrSynchronizable, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// libsecret's functions, once connectService() has loaded them: every object below was made by it.
const SecretLibrary &lib()
{
    // Not checked for null: load() answers the same pointer each time, so it is valid once
    // connectService() has got past its own check.
    return *SecretLibrary::load();
}

// unique_ptr runs a deleter only on a non-null pointer, so the holders below may wrap an error or
// result that was never set.
struct GErrorDeleter {
    void operator()(GError *error) const { g_error_free(error); }
};
struct GObjectDeleter {
    void operator()(gpointer object) const { lib().g_object_unref(object); }
};
struct HashTableDeleter {
    void operator()(GHashTable *table) const { g_hash_table_unref(table); }
};
struct SecretValueDeleter {
    void operator()(SecretValue *value) const { lib().secret_value_unref(value); }
};

using ErrorPtr = std::unique_ptr<GError, GErrorDeleter>;
using ServicePtr = std::unique_ptr<SecretService, GObjectDeleter>;
using CollectionPtr = std::unique_ptr<SecretCollection, GObjectDeleter>;
using ItemPtr = std::unique_ptr<SecretItem, GObjectDeleter>;
using AttributesPtr = std::unique_ptr<GHashTable, HashTableDeleter>;
using ValuePtr = std::unique_ptr<SecretValue, SecretValueDeleter>;

// No error gives an empty string, so callers need no null test; the text is a copy and outlives
// the error.
QString messageOf(const GError *error)
{
    return error ? QString::fromUtf8(error->message) : QString();
}

// The attribute strings live in the UTF-8 buffers, which must outlive the table.
struct Attributes {
    QByteArray service;
    QByteArray account;
    QByteArray synchronizable;
    // Made without destroy functions: the table keeps bare pointers and frees none of the strings.
    AttributesPtr table{g_hash_table_new(g_str_hash, g_str_equal)};

    Attributes(const QString &serviceName, const QString &accountName, KeychainSyncMatch match)
        : service(serviceName.toUtf8())
        , account(accountName.toUtf8())
    {
        g_hash_table_insert(table.get(), const_cast<char *>(attrService), service.data());
        g_hash_table_insert(table.get(), const_cast<char *>(attrAccount), account.data());
        // With `any` the attribute is left out and items of both kinds match; otherwise only items
        // carrying exactly "true" or "false" do.
        if (match != KeychainSyncMatch::any) {
            synchronizable = match == KeychainSyncMatch::synchronizable ? "true" : "false";
            g_hash_table_insert(table.get(), const_cast<char *>(attrSynchronizable), synchronizable.data());
        }
    }
};

// Null means that either the library or the service failed, with the cause in `reason` if the
// caller passed one. On success `reason` is left untouched, which read(), write() and remove()
// rely on when they pass the same string on to searchItems().
ServicePtr connectService(QString *reason)
{
    QString loadError;
    if (!SecretLibrary::load(&loadError)) {
        if (reason)
            *reason = QStringLiteral("libsecret cannot be loaded: ") + loadError;
        return nullptr;
    }
    GError *rawError = nullptr;
    ServicePtr service(lib().secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &rawError));
    ErrorPtr error(rawError);
    if (!service && reason)
        *reason = messageOf(error.get());
    return service;
}

// An item without the attribute counts as not synchronised.
bool isSynchronizable(SecretItem *item)
{
    AttributesPtr attributes(lib().secret_item_get_attributes(item));
    const auto *value = static_cast<const char *>(g_hash_table_lookup(attributes.get(), attrSynchronizable));
    return value && qstrcmp(value, "true") == 0;
}

// GIO keeps 8 bytes for good for each D-Bus proxy it initialises, and a search makes every item
// it finds as one (g_malloc0 <- libgio <- libsecret <- g_initable_new <-
// secret_item_new_for_dbus_path_sync <- secret_service_search_sync), although every item, the
// list and the service are released. The leak check of the sanitized builds leaves what this
// thread allocates during the search alone; nothing else of GLib's is exempt.
class LeakCheckPausedForSearch
{
public:
    LeakCheckPausedForSearch()
    {
#if MIVRA_LEAK_CHECKED
        __lsan_disable();
#endif
    }
    ~LeakCheckPausedForSearch()
    {
#if MIVRA_LEAK_CHECKED
        __lsan_enable();
#endif
    }
    Q_DISABLE_COPY_MOVE(LeakCheckPausedForSearch)
};

// Every matching item, synchronised ones first, found without unlocking anything; secrets are
// loaded for the unlocked ones.
std::vector<ItemPtr> searchItems(SecretService *service, const KeychainQuery &query, QString *error)
{
    Attributes attributes(query.service, query.account, query.synchronizable);
    GError *rawError = nullptr;
    // Stays in force until this function returns, on the error path as well, so that disabling and
    // enabling pair up on the same thread.
    const LeakCheckPausedForSearch paused;
    // Without SECRET_SEARCH_ALL only the first match would come back. SECRET_SEARCH_UNLOCK is left
    // out on purpose: locked items are returned locked instead of raising a prompt.
    GList *found = lib().secret_service_search_sync(service, itemSchema(), attributes.table.get(),
                                              SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS),
                                              nullptr, &rawError);
    ErrorPtr errorHolder(rawError);
    // Callers tell failure from "nothing found" by `error`, since the vector is empty in both
    // cases.
    if (rawError) {
        *error = messageOf(rawError);
        return {};
    }
    std::vector<ItemPtr> items;
    for (GList *node = found; node; node = node->next)
        items.emplace_back(static_cast<SecretItem *>(node->data));
    // Frees the list nodes alone; the references to the items now belong to `items`.
    g_list_free(found);
    // Callers that want one item take the front, so a synchronised item wins over a device-only
    // one. The order within each kind is kept: device A, synchronised B, device C, synchronised D
    // becomes B, D, A, C.
    std::stable_partition(items.begin(), items.end(), [](const ItemPtr &item) { return isSynchronizable(item.get()); });
    return items;
}

// Only libsecret's own "is locked" error is told apart; any other error, and a missing one, gives
// `unavailable`.
KeychainStatus statusOf(const GError *error)
{
    if (error && g_error_matches(error, lib().secret_error_get_quark(), SECRET_ERROR_IS_LOCKED))
        return KeychainStatus::interactionNotAllowed;
    return KeychainStatus::unavailable;
}

} // namespace

bool SecretServiceKeychain::isReachable(QString *reason)
{
    ServicePtr service = connectService(reason);
    if (!service)
        return false;
    GError *rawError = nullptr;
    CollectionPtr collection(lib().secret_collection_for_alias_sync(service.get(), SECRET_COLLECTION_DEFAULT,
                                                              SECRET_COLLECTION_NONE, nullptr, &rawError));
    ErrorPtr error(rawError);
    // The call can answer null without an error, when the service runs but no collection has the
    // default alias; the fixed text covers that case.
    if (!collection && reason)
        *reason = error ? messageOf(error.get()) : QStringLiteral("no default collection");
    return collection != nullptr;
}

KeychainReadResult SecretServiceKeychain::read(const KeychainQuery &query)
{
    std::lock_guard lock(m_mutex);
    QString reason;
    ServicePtr service = connectService(&reason);
    if (!service) {
        qCWarning(lcSecretService) << "Secret Service unavailable:" << reason;
        return {KeychainStatus::unavailable, {}};
    }
    const std::vector<ItemPtr> items = searchItems(service.get(), query, &reason);
    // `reason` was left empty by the successful connection, so text in it can only come from the
    // search.
    if (!reason.isEmpty()) {
        qCWarning(lcSecretService) << "Secret Service search failed:" << reason;
        return {KeychainStatus::unavailable, {}};
    }
    if (items.empty())
        return {KeychainStatus::itemNotFound, {}};
    SecretItem *item = items.front().get();
    // Reported apart from itemNotFound, so that a caller does not take a locked key for a missing
    // one and make a new one.
    if (lib().secret_item_get_locked(item))
        return {KeychainStatus::interactionNotAllowed, {}};
    ValuePtr value(lib().secret_item_get_secret(item));
    if (!value)
        return {KeychainStatus::unavailable, {}};
    gsize length = 0;
    const gchar *bytes = lib().secret_value_get(value.get(), &length);
    // Copied by length, as a secret is raw bytes and may contain zeros; the copy is made before
    // `value` is released.
    return {KeychainStatus::success, QByteArray(bytes, qsizetype(length))};
}

// Updates the item with the same service, account and kind if there is one, else creates it in the
// default collection. A locked item or collection is refused before the service is asked to change
// anything.
KeychainStatus SecretServiceKeychain::write(const KeychainItem &item)
{
    std::lock_guard lock(m_mutex);
    QString reason;
    ServicePtr service = connectService(&reason);
    if (!service) {
        qCWarning(lcSecretService) << "Secret Service unavailable:" << reason;
        return KeychainStatus::unavailable;
    }
    // Never `any`: a synchronised and a device-only item of the same name are two items, and
    // writing one must not overwrite the other.
    const KeychainQuery identity{item.service, item.account,
                                 item.synchronizable ? KeychainSyncMatch::synchronizable : KeychainSyncMatch::deviceOnly};
    const std::vector<ItemPtr> existing = searchItems(service.get(), identity, &reason);
    if (!reason.isEmpty()) {
        qCWarning(lcSecretService) << "Secret Service search failed:" << reason;
        return KeychainStatus::unavailable;
    }
    ValuePtr value(lib().secret_value_new(item.data.constData(), item.data.size(), "application/octet-stream"));
    GError *rawError = nullptr;

    // An existing item gets its secret replaced in place, so the old value stays until the new
    // one is stored.
    if (!existing.empty()) {
        SecretItem *target = existing.front().get();
        if (lib().secret_item_get_locked(target))
            return KeychainStatus::interactionNotAllowed;
        if (!lib().secret_item_set_secret_sync(target, value.get(), nullptr, &rawError)) {
            ErrorPtr error(rawError);
            qCWarning(lcSecretService) << "Secret Service refused to update an item:" << messageOf(rawError);
            return statusOf(rawError);
        }
        return KeychainStatus::success;
    }

    // rawError is still null here, as GLib requires of an error passed in, because the branch
    // above returns in each case.
    CollectionPtr collection(lib().secret_collection_for_alias_sync(service.get(), SECRET_COLLECTION_DEFAULT,
                                                              SECRET_COLLECTION_NONE, nullptr, &rawError));
    if (!collection) {
        ErrorPtr error(rawError);
        qCWarning(lcSecretService) << "Secret Service has no default collection:" << messageOf(rawError);
        return KeychainStatus::unavailable;
    }
    // Creating an item in a locked collection is a step where the service may ask the user to
    // unlock it, so it is not tried.
    if (lib().secret_collection_get_locked(collection.get()))
        return KeychainStatus::interactionNotAllowed;
    Attributes attributes(item.service, item.account, identity.synchronizable);
    // Shown by keyring managers and not used for finding the item. Both values go into one arg()
    // call, so a "%2" inside the service name is not replaced in turn.
    const QByteArray label = QStringLiteral("Mivra: %1 (%2)").arg(item.service, item.account).toUtf8();
    ItemPtr created(lib().secret_item_create_sync(collection.get(), itemSchema(), attributes.table.get(), label.constData(),
                                            value.get(), SECRET_ITEM_CREATE_NONE, nullptr, &rawError));
    if (!created) {
        ErrorPtr error(rawError);
        qCWarning(lcSecretService) << "Secret Service refused to add an item:" << messageOf(rawError);
        return statusOf(rawError);
    }
    return KeychainStatus::success;
}

// Deletes each match, synchronised ones first, and stops at the first that is locked or refused.
// Items deleted before that stay deleted: with two matches and the second one locked, the first is
// gone and the answer is interactionNotAllowed.
KeychainStatus SecretServiceKeychain::remove(const KeychainQuery &query)
{
    std::lock_guard lock(m_mutex);
    QString reason;
    ServicePtr service = connectService(&reason);
    if (!service)
        return KeychainStatus::unavailable;
    const std::vector<ItemPtr> items = searchItems(service.get(), query, &reason);
    if (!reason.isEmpty())
        return KeychainStatus::unavailable;
    if (items.empty())
        return KeychainStatus::itemNotFound;
    for (const ItemPtr &item : items) {
        if (lib().secret_item_get_locked(item.get()))
            return KeychainStatus::interactionNotAllowed;
        GError *rawError = nullptr;
        if (!lib().secret_item_delete_sync(item.get(), nullptr, &rawError)) {
            ErrorPtr error(rawError);
            qCWarning(lcSecretService) << "Secret Service refused to remove an item:" << messageOf(rawError);
            return statusOf(rawError);
        }
    }
    return KeychainStatus::success;
}

QString SecretServiceKeychain::backendName() const
{
    // The same text KeychainFactory records in the settings for this backend.
    return QStringLiteral("secret-service");
}

} // namespace mivra
