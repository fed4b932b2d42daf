#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/NumericRules.h"
#include "controls/KeyCodes.h"
#include "support/doubles/ServiceDoubles.h"

namespace veltrim {
namespace {

using namespace controls;

struct KeyTextCase {
  std::int16_t code;
  std::string display;
  std::string keystroke;
};

TEST(KeyCodesTest, DisplayAndKeystrokeTexts) {
  const std::vector<KeyTextCase> cases = {
      {2065, "Shft-A", "+{A}"},
      {3112, "Ctrl-F1", "^{F1}"},
      {5112, "Alt-F1", "%{F1}"},
      {4112, "Ctrl-Shft-F1", "^+{F1}"},
      // Shift is dropped when Ctrl and Alt are both held.
      {8112, "Ctrl-Alt-F1", "^%{F1}"},
      {7112, "Ctrl-Alt-F1", "^%{F1}"},
      {6040, "Shft-Alt-DOWN ARROW", "+%{DOWN ARROW}"},
      {1107, "GREY + ", "{GREY + }"},
      {2016, "Shft-SHIFT", "+{SHIFT}"},
      {1220, "\\", "{\\}"},
      {1091, "[", "{[}"},
      // Letters and digits go in braces too.
      {1048, "0", "{0}"},
      {8255, "Ctrl-Alt-\xC3\xBF", "^%{\xC3\xBF}"},  // vk 255 is y with diaeresis in Windows-1252
      // Codes of 1000 or less are not key codes; they decode with every modifier set.
      {1000, std::string("\0", 1), std::string("{\0}", 3)},
      {65, "Ctrl-Alt-A", "^%{A}"},
      // Above the modifier range no mask bit is set.
      {9065, "A", "{A}"},
  };
  for (const KeyTextCase& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(KeyCodeToDisplayText(c.code), c.display);
    EXPECT_EQ(KeyCodeToSendKeys(c.code), c.keystroke);
  }
}

TEST(KeyCodesTest, KeyNamesOfTheWholeRange) {
  const std::vector<std::pair<std::int16_t, std::string>> names = {
      {1, "LEFT MOUSE"}, {4, "MIDDLE MOUSE"}, {33, "PAGE UP"},
      {44, "SNAPSHOT"},  {96, "NUMPAD 0"},    {105, "NUMPAD 9"},
      {106, "GREY *"},   {110, "GREY . "},    {112, "F1"},
      {127, "F16"},      {144, "NUMLOCK"},    {145, "SCROLL LOCK"},
      {192, "`"},        {222, "'"},          {65, "A"},
      {90, "Z"},         {57, "9"},           {128, "\xE2\x82\xAC"},  // the euro sign of Windows-1252
      {200, "\xC3\x88"},
  };
  for (const auto& [vk, name] : names) {
    SCOPED_TRACE(vk);
    EXPECT_EQ(KeyName(vk), name);
  }
}

TEST(KeyCodesTest, NumbersWithoutACharacterFail) {
  for (const std::int16_t vk : {std::int16_t{256}, std::int16_t{-1}, std::int16_t{999}}) {
    SCOPED_TRACE(vk);
    try {
      KeyName(vk);
      ADD_FAILURE() << "no error";
    } catch (const num::RuntimeError& e) {
      EXPECT_EQ(e.code(), num::ErrorCode::InvalidProcedureCall);
    }
  }
  // A code whose key part is above 255 fails in both texts.
  EXPECT_THROW(KeyCodeToSendKeys(1999), num::RuntimeError);
  EXPECT_THROW(KeyCodeToDisplayText(-5), num::RuntimeError);
  // The thousands of a very negative code leave the 16-bit range.
  try {
    DecodeKeyCode(-32768);
    ADD_FAILURE() << "no error";
  } catch (const num::RuntimeError& e) {
    EXPECT_EQ(e.code(), num::ErrorCode::Overflow);
  }
}

TEST(KeyCodesTest, EncodeAndDecodeAreInverse) {
  for (std::int16_t modifiers = 0; modifiers <= 7; ++modifiers) {
    for (const std::int16_t vk : {std::int16_t{1}, std::int16_t{65}, std::int16_t{255}}) {
      const std::int16_t code = EncodeKeyCode(modifiers, vk);
      EXPECT_TRUE(IsKeyCode(code));
      const KeyCodeParts parts = DecodeKeyCode(code);
      EXPECT_EQ(parts.modifiers, modifiers);
      EXPECT_EQ(parts.vk, vk);
    }
  }
  EXPECT_EQ(EncodeKeyCode(1, 65), 2065);
  EXPECT_EQ(EncodeKeyCode(0, 1), kLowestKeyCode);
  EXPECT_FALSE(IsKeyCode(1000));
  EXPECT_EQ(DecodeKeyCode(999).modifiers, -1);
  EXPECT_EQ(DecodeKeyCode(999).vk, 999);
  EXPECT_THROW(EncodeKeyCode(40, 1), num::RuntimeError);
}

TEST(KeyCodesTest, SendKeyCodeHandsTheKeystrokeTextOverAndRaisesWhenItCannotBeSent) {
  test::KeySenderRecorder sender;
  SendKeyCode(sender, 6040);
  EXPECT_EQ(sender.texts, std::vector<std::string>{"+%{DOWN ARROW}"});
  sender.answer = false;
  try {
    SendKeyCode(sender, 2065);
    ADD_FAILURE() << "no error";
  } catch (const num::RuntimeError& e) {
    EXPECT_EQ(e.code(), num::ErrorCode::InvalidProcedureCall);
  }
  EXPECT_EQ(sender.texts.size(), 2u);
}

}  // namespace
}  // namespace veltrim
