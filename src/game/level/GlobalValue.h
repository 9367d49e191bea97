#pragma once

#include <string>

/// The game's saved progress, kept in the preference store under fixed keys: the highest unlocked
/// level, coins, lives, bullets, the stars of each level and the characters. Every read goes to
/// the store with the key's default and every write goes to the store at once; nothing is cached
/// here, so two readers never disagree. The store reaches the disk at the end of the frame.
///
/// All members are class-wide; nothing creates a GlobalValue. Main thread only.
///
/// The counters take any value: callers compare before they subtract (prices, lives, bullets), so
/// the game's own paths never take them below zero.
class GlobalValue {
public:
    GlobalValue() = delete;

    // ---- run-time values (not saved; every start of the program begins with these) ---------
    /// The level being played, 1 to 20; -1 in the home scene and the feature test scene. Set by
    /// the level buttons, next level, home and the feature-test button.
    static int levelPlaying;
    /// Sound effects switched on (the sound buttons).
    static bool isSound;
    /// Music switched on (the music buttons).
    static bool isMusic;
    /// The key under which the character choice screen keeps the menu entry shown as equipped.
    static std::string ChoosenCharacterID;

    // ---- saved values -----------------------------------------------------------------------
    /// "LevelHighest", default 1: levels 1 to this value can be played.
    static int LevelHighest();
    static void LevelHighest(int value);
    /// "SavedCoins", default 0.
    static int SavedCoins();
    static void SavedCoins(int value);
    /// "SavedLive", default 5: lives; one is spent per revive.
    static int SavedLive();
    static void SavedLive(int value);
    /// "Bullets", default 0: throwable bullets.
    static int Bullets();
    static void Bullets(int value);
    /// "ChooseCharacterID", default 0: the playerID of the chosen character; 0 is the first one.
    static int ChooseCharacterID();
    static void ChooseCharacterID(int value);

    /// Marks star `bigStar` (1 to 3) of `level` collected: 1 under "ATE" + level + bigStar. Note
    /// the order: the star comes first here, the level first in the key.
    static void SetScrollLevelAte(int bigStar, int level);
    /// True exactly when the value under "ATE" + level + bigStar is 1 (absent reads 0).
    static bool IsScrollLevelAte(int bigStar, int level);
    /// Marks character menu entry `ID` unlocked: 1 under "UnlockChar" + ID.
    static void UnlockChar(int ID);
    /// True exactly when the value under "UnlockChar" + ID is 1.
    static bool IsCharUnlocked(int ID);

    /// The key of star `bigStar` of `level`: "ATE122" for star 2 of level 12.
    static std::string StarKey(int bigStar, int level);
    /// The key of character entry `ID`: "UnlockChar3".
    static std::string UnlockCharKey(int ID);
};
