#pragma once
// The character a key press types, as the saver's input handlers see it.
#include <string>

class QKeyEvent;

// The typed text (UTF-8), empty for a key that types no character (Shift,
// an arrow key). Delete types no character, whatever text the system gives it.
std::string TypedCharacter(const QKeyEvent& event);
