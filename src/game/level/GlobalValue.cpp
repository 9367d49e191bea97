#include "game/level/GlobalValue.h"

#include "engine/prefs/PlayerPrefs.h"

using engine::PlayerPrefs;

namespace {

// Keys and defaults of the saved progress. Keys are the saved data's own names: never rename one,
// or every player's progress under it is lost.
constexpr const char* kLevelHighestKey = "LevelHighest";
constexpr int kLevelHighestDefault = 1;
constexpr const char* kSavedCoinsKey = "SavedCoins";
constexpr int kSavedCoinsDefault = 0;
constexpr const char* kSavedLiveKey = "SavedLive";
constexpr int kSavedLiveDefault = 5;
constexpr const char* kBulletsKey = "Bullets";
constexpr int kBulletsDefault = 0;
constexpr const char* kChooseCharacterIDKey = "ChooseCharacterID";
constexpr int kChooseCharacterIDDefault = 0;
constexpr const char* kStarPrefix = "ATE";
constexpr const char* kUnlockCharPrefix = "UnlockChar";

}  // namespace

int GlobalValue::levelPlaying = -1;
bool GlobalValue::isSound = true;
bool GlobalValue::isMusic = true;
std::string GlobalValue::ChoosenCharacterID = "choosenCharacterID";

int GlobalValue::LevelHighest() {
    return PlayerPrefs::GetInt(kLevelHighestKey, kLevelHighestDefault);
}
void GlobalValue::LevelHighest(int value) {
    PlayerPrefs::SetInt(kLevelHighestKey, value);
}

int GlobalValue::SavedCoins() {
    return PlayerPrefs::GetInt(kSavedCoinsKey, kSavedCoinsDefault);
}
void GlobalValue::SavedCoins(int value) {
    PlayerPrefs::SetInt(kSavedCoinsKey, value);
}

int GlobalValue::SavedLive() {
    return PlayerPrefs::GetInt(kSavedLiveKey, kSavedLiveDefault);
}
void GlobalValue::SavedLive(int value) {
    PlayerPrefs::SetInt(kSavedLiveKey, value);
}

int GlobalValue::Bullets() {
    return PlayerPrefs::GetInt(kBulletsKey, kBulletsDefault);
}
void GlobalValue::Bullets(int value) {
    PlayerPrefs::SetInt(kBulletsKey, value);
}

int GlobalValue::ChooseCharacterID() {
    return PlayerPrefs::GetInt(kChooseCharacterIDKey, kChooseCharacterIDDefault);
}
void GlobalValue::ChooseCharacterID(int value) {
    PlayerPrefs::SetInt(kChooseCharacterIDKey, value);
}

// Composite keys are the prefix followed by the decimal numbers, no separator: the level number
// before the star number. Star numbers are single digits, so the keys stay unambiguous.
std::string GlobalValue::StarKey(int bigStar, int level) {
    return kStarPrefix + std::to_string(level) + std::to_string(bigStar);
}

std::string GlobalValue::UnlockCharKey(int ID) {
    return kUnlockCharPrefix + std::to_string(ID);
}

void GlobalValue::SetScrollLevelAte(int bigStar, int level) {
    PlayerPrefs::SetInt(StarKey(bigStar, level), 1);
}
bool GlobalValue::IsScrollLevelAte(int bigStar, int level) {
    return PlayerPrefs::GetInt(StarKey(bigStar, level), 0) == 1;
}

void GlobalValue::UnlockChar(int ID) {
    PlayerPrefs::SetInt(UnlockCharKey(ID), 1);
}
bool GlobalValue::IsCharUnlocked(int ID) {
    return PlayerPrefs::GetInt(UnlockCharKey(ID), 0) == 1;
}
