#pragma once
// The keyboard scan codes the tests press, as the toolkit's key messages
// carry them.

inline constexpr int KEY_ESCAPE = 1;
inline constexpr int KEY_TAB = 15;
inline constexpr int KEY_ENTER = 28;
inline constexpr int KEY_RETURN = 28;
inline constexpr int KEY_SPACE = 57;
inline constexpr int KEY_UP = 200;
inline constexpr int KEY_LEFT = 203;
inline constexpr int KEY_DOWN = 208;
