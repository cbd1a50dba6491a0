#pragma once

// GLib names a struct field "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <QString>

namespace mivra {

// The libsecret functions the Secret Service keychain calls, looked up the first time a key is
// read or stored. Linked into the application, libsecret and the GIO stack under it would load
// at every start; most starts never touch a key.
struct SecretLibrary {
    decltype(&::secret_service_get_sync) secret_service_get_sync = nullptr;
    decltype(&::secret_service_search_sync) secret_service_search_sync = nullptr;
    decltype(&::secret_collection_for_alias_sync) secret_collection_for_alias_sync = nullptr;
    decltype(&::secret_collection_get_locked) secret_collection_get_locked = nullptr;
    decltype(&::secret_item_get_attributes) secret_item_get_attributes = nullptr;
    decltype(&::secret_item_get_locked) secret_item_get_locked = nullptr;
    decltype(&::secret_item_get_secret) secret_item_get_secret = nullptr;
    decltype(&::secret_item_set_secret_sync) secret_item_set_secret_sync = nullptr;
    decltype(&::secret_item_create_sync) secret_item_create_sync = nullptr;
    decltype(&::secret_item_delete_sync) secret_item_delete_sync = nullptr;
    decltype(&::secret_value_new) secret_value_new = nullptr;
    decltype(&::secret_value_get) secret_value_get = nullptr;
    decltype(&::secret_value_unref) secret_value_unref = nullptr;
    decltype(&::secret_error_get_quark) secret_error_get_quark = nullptr;
    // GObject, which libsecret brings along (GLib itself is loaded with Qt).
    decltype(&::g_object_unref) g_object_unref = nullptr;

    // Loaded once per process by the SONAMEs this build was compiled against; null when they
    // cannot be loaded or lack a function, with the reason in `error`. Thread-safe.
    static const SecretLibrary *load(QString *error = nullptr);
};

} // namespace mivra
