#pragma once
// The keys a stored key code can name: the Windows virtual-key numbers that key
// capture records, the upper-case names that key-stroke texts put in braces, and
// the X key (or mouse button) that sends each one. Key names and the key sender
// read the same table, so every name a key code turns into can be sent.
#include <cstdint>
#include <span>
#include <string_view>

namespace veltrim::platform {

struct VirtualKey {
  std::uint8_t vk;
  std::string_view name;     // as key-stroke texts carry it (two names end in a blank)
  std::uint32_t keysym;      // the X keysym; 0 for a mouse button
  std::uint8_t mouseButton;  // the X pointer button; 0 for a key
};

// The named keys, in virtual-key order.
std::span<const VirtualKey> namedVirtualKeys();

// The named key with this number; nullptr when it has no name.
const VirtualKey* findVirtualKey(int vk);

// The named key with this name, letter case and blanks at the ends ignored;
// nullptr when no key has it.
const VirtualKey* findVirtualKeyByName(std::string_view name);

// The X keysym of any virtual-key number: the named keys, the digit keys 48 to 57
// and the letter keys 65 to 90; 0 when the key has no X counterpart.
std::uint32_t keysymOfVirtualKey(int vk);

}  // namespace veltrim::platform
