#pragma once

/// Makes the game's sound clips in code and adds them to the clip library under the names the
/// scene data uses. Idempotent: a second call adds nothing. A static initialiser in
/// GameSounds.cpp calls it at program start, so the clips exist before any content is loaded (in
/// the app, the sim and the tests). The list of names is at the top of GameSounds.cpp.
void RegisterGameSounds();
