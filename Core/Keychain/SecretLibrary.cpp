/*
 * Fills the table of libsecret and GObject functions that the Secret Service keychain calls
 * through. The first load() opens the libraries and looks the symbols up; later calls answer from
 * the same stored table, or repeat the same stored failure.
 */
#include "Keychain/SecretLibrary.h"

#include "Native/NativeLibrary.h"

namespace mivra {

const SecretLibrary *SecretLibrary::load(QString *error)
{
    return loadFunctionsOnce<SecretLibrary>(error, [](SecretLibrary &f) {
        NativeLibrary secret(QStringLiteral("secret-1"), SECRET_MAJOR_VERSION);
        secret.resolve(f.secret_service_get_sync, "secret_service_get_sync")
            .resolve(f.secret_service_search_sync, "secret_service_search_sync")
            .resolve(f.secret_collection_for_alias_sync, "secret_collection_for_alias_sync")
            .resolve(f.secret_collection_get_locked, "secret_collection_get_locked")
            .resolve(f.secret_item_get_attributes, "secret_item_get_attributes")
            .resolve(f.secret_item_get_locked, "secret_item_get_locked")
            .resolve(f.secret_item_get_secret, "secret_item_get_secret")
            .resolve(f.secret_item_set_secret_sync, "secret_item_set_secret_sync")
            .resolve(f.secret_item_create_sync, "secret_item_create_sync")
            .resolve(f.secret_item_delete_sync, "secret_item_delete_sync")
            .resolve(f.secret_value_new, "secret_value_new")
            .resolve(f.secret_value_get, "secret_value_get")
            .resolve(f.secret_value_unref, "secret_value_unref")
            .resolve(f.secret_error_get_quark, "secret_error_get_quark");
        // A failure in libsecret ends the fill here, so its reason is the one reported and GObject
        // is not opened for nothing.
        if (!secret.isComplete())
            return secret.error();
        NativeLibrary gobject(QStringLiteral("gobject-2.0"), 0);
        gobject.resolve(f.g_object_unref, "g_object_unref");
        // Empty when g_object_unref was found, which loadFunctionsOnce() takes as success.
        return gobject.error();
    });
}

} // namespace mivra
