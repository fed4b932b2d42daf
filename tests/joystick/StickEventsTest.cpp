#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/NumericRules.h"
#include "joystick/StickEvents.h"
#include "support/fixtures/ConnectedStandIn.h"

namespace veltrim::joystick {
namespace {

// The events of text read with the decimal separator, their values written back with it.
std::vector<std::string> readBack(const std::string& text, std::string_view separator, bool* whole = nullptr) {
  std::vector<std::string> events;
  const bool all = ReadStickEvents(text, separator, [&events, separator](const StickEvent& e) {
    events.push_back(std::string(1, e.kind == '\0' ? '?' : e.kind) + std::to_string(e.function) + "=" +
                     num::formatSingle(e.value, separator));
  });
  if (whole != nullptr) *whole = all;
  return events;
}

TEST(StickEventsTest, ReadingStopsSilentlyAtTheFirstEventThatIsNotNumbers) {
  struct ReadCase {
    std::string text;
    std::vector<std::string> events;
    bool whole;
  };
  const std::vector<ReadCase> cases = {
      {"", {}, true},
      {"A 13 -16383 P 46 1 ", {"A13=-16383", "P46=1"}, true},
      // An empty value (an axis without a conversion) ends the reading there.
      {"T 5 1 A 22  P 46 1 ", {"T5=1"}, false},
      {"E 12 x P 46 1 ", {}, false},
      {"E 1e 4 ", {}, false},
      {"A 40000 1 ", {}, false},  // beyond a function code's range
      {"P 46 1", {}, false},      // no closing blank
      // Function codes round half to even; unknown kinds are axis values.
      {"E 2.5 -4 EE 3.5 2 ", {"E2=-4", "?4=2"}, true},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.text);
    bool whole = false;
    EXPECT_EQ(readBack(c.text, ".", &whole), c.events);
    EXPECT_EQ(whole, c.whole);
  }
}

TEST(StickEventsTest, WrittenEventsReadBackUnderTheRegionalSeparator) {
  const std::string_view comma = ",";
  std::string text;
  AppendStickEvent(text, 'A', 87, 20.0 * 16384 / 32767, comma);
  AppendStickEvent(text, 'A', 22, std::nullopt, comma);
  AppendStickEvent(text, 'P', 46, 1.0, comma);
  const std::vector<std::string> events = readBack(text, comma);
  EXPECT_EQ(text, "A 87 10,0003051850948 A 22  P 46 1 ");
  EXPECT_EQ(events, (std::vector<std::string>{"A87=10,00031"}));
  EXPECT_EQ(ButtonEventValue(0), 0.0f);
  EXPECT_EQ(ButtonEventValue(1), 1.0f);
}

TEST(StickEventsTest, EventsReachTheSimulatorThroughTheFunctionTablesUntilOneDoesNotRead) {
  test::ConnectedStandIn sim;
  StickEventDispatcher dispatcher(sim.objects.controlFunctions, sim.objects.start.DecimalSeparator);
  dispatcher.ProcessLocalStick("A 14 -16384 P 64 1 A 22  P 65 1 ");
  // Elevator full down (a 16-bit word), gear down; the empty value ends the text.
  EXPECT_EQ(sim.journal(), (std::vector<test::JournalEntry>{{0x0BB2, 2, {0x00, 0xC0}}, {0x0BE8, 2, {0xFF, 0x3F}}}));
}

}  // namespace
}  // namespace veltrim::joystick
