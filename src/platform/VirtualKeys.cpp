/*
 * Holds the one table of named virtual keys, sorted by virtual-key number, and answers lookups by
 * number, by name, and for the X keysym to send. Both lookups scan the table in order; names
 * compare without regard to letter case, after blanks at both ends are trimmed from both sides, so
 * "grey +" finds "GREY + ". Digits and letters are not in the table and get their keysyms by
 * offset.
 */
#include "platform/VirtualKeys.h"

#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace veltrim::platform {
namespace {

// X pointer button numbers for left, middle and right.
constexpr std::uint8_t kLeftButton = 1;
constexpr std::uint8_t kMiddleButton = 2;
constexpr std::uint8_t kRightButton = 3;

// The count of 75 must match the entries: fewer would leave zero-filled entries with vk 0 and an
// empty name. Mouse entries have keysym 0 and a button; keys have the reverse. 42 and 44 share
// XK_Print but stay apart by number and name.
constexpr std::array<VirtualKey, 75> kNamedKeys{{
    {1, "LEFT MOUSE", 0, kLeftButton},
    {2, "RIGHT MOUSE", 0, kRightButton},
    {3, "CANCEL", XK_Cancel, 0},
    {4, "MIDDLE MOUSE", 0, kMiddleButton},
    {8, "BACKSPACE", XK_BackSpace, 0},
    {9, "TAB", XK_Tab, 0},
    {12, "CLEAR", XK_Clear, 0},
    {13, "ENTER", XK_Return, 0},
    {16, "SHIFT", XK_Shift_L, 0},
    {17, "CONTROL", XK_Control_L, 0},
    {18, "ALT", XK_Alt_L, 0},
    {19, "PAUSE", XK_Pause, 0},
    {20, "CAPSLOCK", XK_Caps_Lock, 0},
    {27, "ESCAPE", XK_Escape, 0},
    {32, "SPACE", XK_space, 0},
    {33, "PAGE UP", XK_Prior, 0},
    {34, "PAGE DOWN", XK_Next, 0},
    {35, "END", XK_End, 0},
    {36, "HOME", XK_Home, 0},
    {37, "LEFT ARROW", XK_Left, 0},
    {38, "UP ARROW", XK_Up, 0},
    {39, "RIGHT ARROW", XK_Right, 0},
    {40, "DOWN ARROW", XK_Down, 0},
    {41, "SELECT", XK_Select, 0},
    {42, "PRINT SCREEN", XK_Print, 0},
    {43, "EXECUTE", XK_Execute, 0},
    {44, "SNAPSHOT", XK_Print, 0},
    {45, "INSERT", XK_Insert, 0},
    {46, "DELETE", XK_Delete, 0},
    {47, "HELP", XK_Help, 0},
    {96, "NUMPAD 0", XK_KP_0, 0},
    {97, "NUMPAD 1", XK_KP_1, 0},
    {98, "NUMPAD 2", XK_KP_2, 0},
    {99, "NUMPAD 3", XK_KP_3, 0},
    {100, "NUMPAD 4", XK_KP_4, 0},
    {101, "NUMPAD 5", XK_KP_5, 0},
    {102, "NUMPAD 6", XK_KP_6, 0},
    {103, "NUMPAD 7", XK_KP_7, 0},
    {104, "NUMPAD 8", XK_KP_8, 0},
    {105, "NUMPAD 9", XK_KP_9, 0},
    {106, "GREY *", XK_KP_Multiply, 0},
    {107, "GREY + ", XK_KP_Add, 0},
    {108, "NUMPAD ENTER", XK_KP_Enter, 0},
    {109, "GREY -", XK_KP_Subtract, 0},
    {110, "GREY . ", XK_KP_Decimal, 0},
    {111, "GREY /", XK_KP_Divide, 0},
    {112, "F1", XK_F1, 0},
    {113, "F2", XK_F2, 0},
    {114, "F3", XK_F3, 0},
    {115, "F4", XK_F4, 0},
    {116, "F5", XK_F5, 0},
    {117, "F6", XK_F6, 0},
    {118, "F7", XK_F7, 0},
    {119, "F8", XK_F8, 0},
    {120, "F9", XK_F9, 0},
    {121, "F10", XK_F10, 0},
    {122, "F11", XK_F11, 0},
    {123, "F12", XK_F12, 0},
    {124, "F13", XK_F13, 0},
    {125, "F14", XK_F14, 0},
    {126, "F15", XK_F15, 0},
    {127, "F16", XK_F16, 0},
    {144, "NUMLOCK", XK_Num_Lock, 0},
    {145, "SCROLL LOCK", XK_Scroll_Lock, 0},
    {186, ";", XK_semicolon, 0},
    {187, "=", XK_equal, 0},
    {188, ",", XK_comma, 0},
    {189, "-", XK_minus, 0},
    {190, ".", XK_period, 0},
    {191, "/", XK_slash, 0},
    {192, "`", XK_grave, 0},
    {219, "[", XK_bracketleft, 0},
    {220, "\\", XK_backslash, 0},
    {221, "]", XK_bracketright, 0},
    {222, "'", XK_apostrophe, 0},
}};

// Only spaces are trimmed, not tabs or other white space.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool sameName(std::string_view a, std::string_view b) {
  // The range comparison also requires equal lengths; the unsigned char cast keeps toupper defined
  // for bytes above 127.
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

}  // namespace

// A view of the constant table, valid for the program's whole run.
std::span<const VirtualKey> namedVirtualKeys() { return kNamedKeys; }

const VirtualKey* findVirtualKey(int vk) {
  // The projection widens the stored byte to int, so a number outside 0 to 255 never matches.
  const auto* found = std::ranges::find(kNamedKeys, vk, [](const VirtualKey& key) { return int{key.vk}; });
  return found != kNamedKeys.end() ? found : nullptr;
}

const VirtualKey* findVirtualKeyByName(std::string_view name) {
  const std::string_view wanted = trimmed(name);
  // A name of blanks only matches nothing.
  if (wanted.empty()) return nullptr;
  for (const VirtualKey& key : kNamedKeys) {
    // The first match in table order wins.
    if (sameName(trimmed(key.name), wanted)) return &key;
  }
  return nullptr;
}

std::uint32_t keysymOfVirtualKey(int vk) {
  if (vk >= '0' && vk <= '9') return static_cast<std::uint32_t>(XK_0 + (vk - '0'));
  // Letters give the lower-case keysym: 67 ('C') gives XK_a + 2, that is XK_c.
  if (vk >= 'A' && vk <= 'Z') return static_cast<std::uint32_t>(XK_a + (vk - 'A'));
  const VirtualKey* key = findVirtualKey(vk);
  // Unknown numbers give 0, and so do the mouse entries, whose keysym field is 0.
  return key != nullptr ? key->keysym : 0;
}

}  // namespace veltrim::platform
