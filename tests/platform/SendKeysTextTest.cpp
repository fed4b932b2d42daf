/*
 * Checks ParseSendKeys, which turns key notation into a list of KeyAction steps, or nullopt when
 * any part of the text is invalid. Braces name a key, optionally with a repeat count. +, ^ and %
 * hold Shift, Control and Alt over the next key or parenthesised group, and plain characters
 * become Type actions. A last test feeds every entry of namedVirtualKeys through the parser.
 */
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/SendKeysText.h"
#include "platform/VirtualKeys.h"

namespace veltrim {
namespace {

using platform::KeyAction;
using platform::ParseSendKeys;
using Kind = KeyAction::Kind;

// Builders for expected actions, so each case reads as a short sequence.
KeyAction Hold(std::uint32_t sym) { return {Kind::Hold, sym}; }
KeyAction Release(std::uint32_t sym) { return {Kind::Release, sym}; }
KeyAction Key(std::uint32_t sym) { return {Kind::Key, sym}; }
KeyAction Type(char c) { return {Kind::Type, static_cast<std::uint32_t>(c)}; }

struct ParseCase {
  std::string text;
  std::vector<KeyAction> actions;
};

TEST(SendKeysTextTest, ModifiersHoldOverTheNextKeyOrGroup) {
  const std::vector<ParseCase> cases = {
      {"{A}", {Key(XK_a)}},
      {"+{A}", {Hold(XK_Shift_L), Key(XK_a), Release(XK_Shift_L)}},
      {"^%{F1}", {Hold(XK_Control_L), Hold(XK_Alt_L), Key(XK_F1), Release(XK_Alt_L), Release(XK_Control_L)}},
      {"+%{DOWN ARROW}", {Hold(XK_Shift_L), Hold(XK_Alt_L), Key(XK_Down), Release(XK_Alt_L), Release(XK_Shift_L)}},
      {"{GREY + }", {Key(XK_KP_Add)}},
      {"{GREY . }", {Key(XK_KP_Decimal)}},
      {"{NUMPAD 0}", {Key(XK_KP_0)}},  // a name ending in a number is no repeat count
      {"{\\}", {Key(XK_backslash)}},
      {"{[}", {Key(XK_bracketleft)}},
      {"+{SHIFT}", {Hold(XK_Shift_L), Key(XK_Shift_L), Release(XK_Shift_L)}},
      {"{LEFT MOUSE}", {{Kind::Click, 1}}},
      {"{RIGHT MOUSE}", {{Kind::Click, 3}}},
      // The usual short names and plain characters.
      {"{down}{PGUP}{esc}~", {Key(XK_Down), Key(XK_Prior), Key(XK_Escape), Key(XK_Return)}},
      {"aB1", {Type('a'), Type('B'), Type('1')}},
      {"+(ab)c", {Hold(XK_Shift_L), Type('a'), Type('b'), Release(XK_Shift_L), Type('c')}},
      {"{TAB 3}", {Key(XK_Tab), Key(XK_Tab), Key(XK_Tab)}},
      {"{+}{}}{{}{ }", {Type('+'), Type('}'), Type('{'), Type(' ')}},
      {"", {}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    const auto actions = ParseSendKeys(c.text);
    ASSERT_TRUE(actions.has_value());
    EXPECT_EQ(*actions, c.actions);
  }
}

TEST(SendKeysTextTest, InvalidNotationIsRefusedWhole) {
  for (const std::string& text :
       std::vector<std::string>{"{NO SUCH KEY}", "{F1", "a}", "{}", "+", "a^", "(ab", "ab)", "+()x)", "{TAB 256}",
                                "{TAB x}", "\xC3\xA9", std::string("{\0}", 3)}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseSendKeys(text).has_value());
  }
}

TEST(SendKeysTextTest, EveryNamedKeyCanBeSent) {
  for (const platform::VirtualKey& key : platform::namedVirtualKeys()) {
    SCOPED_TRACE(std::string(key.name));
    // Every named key must map to a keysym or a mouse button.
    EXPECT_TRUE(key.keysym != 0 || key.mouseButton != 0);
    const auto actions = ParseSendKeys("{" + std::string(key.name) + "}");
    ASSERT_TRUE(actions.has_value());
    // A named key in braces yields exactly one action.
    ASSERT_EQ(actions->size(), 1u);
  }
}

}  // namespace
}  // namespace veltrim
