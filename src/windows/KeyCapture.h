#pragma once
// Key capture of the setup dialogs: a key going down in a key box, as Qt reports
// it, turned into the program's key code (the Windows virtual-key number of the
// key and the Shift/Ctrl/Alt mask held with it).
#include <Qt>
#include <cstdint>
#include <optional>

class QKeyEvent;

namespace veltrim::windows {

struct CapturedKey {
  std::int16_t vk = 0;         // Windows virtual-key number, 1 to 255
  std::int16_t modifiers = 0;  // 1 Shift, 2 Ctrl, 4 Alt
};

// The key of a key-press event; nothing for keys without a virtual-key number
// (the Windows and menu keys, dead keys, media keys). A modifier key counts as
// held with itself (Ctrl going down alone is Ctrl + CONTROL). Shifted characters
// are taken back to the key that types them on a US keyboard ("!" is the 1 key),
// and keypad digits and operators are the NUMPAD and GREY keys.
std::optional<CapturedKey> CaptureKey(int qtKey, Qt::KeyboardModifiers modifiers);
std::optional<CapturedKey> CaptureKey(const QKeyEvent& event);

// 1000 x (modifiers + 1) + vk.
std::int16_t KeyCodeOf(const CapturedKey& key);

}  // namespace veltrim::windows
