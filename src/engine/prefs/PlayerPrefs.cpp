/*
 * Routes preference calls through one process-wide store pointer, which is null until SetStore
 * supplies one. Reads and HasKey test the pointer themselves and stay silent without a store,
 * while changes and saves go through StoreFor, whose null result tells the caller to skip the
 * work.
 */
#include "engine/prefs/PlayerPrefs.h"

#include "engine/core/Log.h"

namespace engine {
namespace {

// Not owned and not locked: whoever sets it must clear it before the store is destroyed.
PrefsStore* currentStore = nullptr;

/// The current store for an operation that changes or saves it; logs when there is none.
PrefsStore* StoreFor(std::string_view operation, std::string_view key) {
    if (currentStore == nullptr) {
        std::string text = "PlayerPrefs used with no store: ";
        text += operation;
        // With key coins the text ends in SetInt("coins") ignored; operations without a key pass
        // an empty one and get no brackets.
        if (!key.empty()) {
            text += "(\"";
            text += key;
            text += "\")";
        }
        text += " ignored";
        Log::Error(text);
    }
    return currentStore;
}

} // namespace

void PlayerPrefs::SetStore(PrefsStore* store) { currentStore = store; }

PrefsStore* PlayerPrefs::Store() { return currentStore; }

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return currentStore != nullptr ? currentStore->GetInt(key, defaultValue) : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return currentStore != nullptr ? currentStore->GetFloat(key, defaultValue) : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    // The default is copied into a string of its own, so the result does not depend on the
    // caller's view.
    return currentStore != nullptr ? currentStore->GetString(key, defaultValue) : std::string(defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    if (PrefsStore* store = StoreFor("SetInt", key)) store->SetInt(key, value);
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    if (PrefsStore* store = StoreFor("SetFloat", key)) store->SetFloat(key, value);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    if (PrefsStore* store = StoreFor("SetString", key)) store->SetString(key, value);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return currentStore != nullptr && currentStore->HasKey(key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    if (PrefsStore* store = StoreFor("DeleteKey", key)) store->DeleteKey(key);
}

void PlayerPrefs::DeleteAll() {
    if (PrefsStore* store = StoreFor("DeleteAll", {})) store->DeleteAll();
}

bool PlayerPrefs::Save() {
    PrefsStore* store = StoreFor("Save", {});
    // The null test must come first, since StoreFor has only logged the problem.
    return store != nullptr && store->Save();
}

} // namespace engine
