/*
 * Tests the query string of the tracking GET and the reading of the server setting. It covers
 * fURLEncode's byte-by-byte escaping, the order and encoding of BuildTrackingQuery's keys, its use
 * of the regional separator and of a signed tick count, and which texts ReadTrackingServer
 * accepts.
 */
#include <gtest/gtest.h>

#include <string>

#include "tracking/TrackingQuery.h"
#include "tracking/TrackingServer.h"

namespace veltrim {
namespace {

using tracking::BuildTrackingQuery;
using tracking::fURLEncode;

TEST(URLEncodeTest, LettersAndDigitsStayAndEveryOtherByteIsItsAnsiCode) {
  const struct {
    const char* text;
    const char* encoded;
  } cases[] = {
      {"Cessna172", "Cessna172"},
      {"a b", "a%20b"},
      {"B&B", "B%26B"},
      {".-,", "%2E%2D%2C"},
      {"\t", "%09"},                     // codes below 16 keep two digits
      {"\xC3\xA9t\xC3\xA9", "%E9t%E9"},  // é is 0xE9 in Windows-1252
      {"\xE2\x82\xAC", "%80"},           // the euro sign is 0x80 there
      {"\xE4\xB8\xAD", "%3F"},           // a character the code page lacks travels as "?"
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(fURLEncode(c.text), c.encoded) << c.text;
}

// The name has spaces and an ampersand, and the numbers have fractions, so the expected query
// shows every kind of escaping.
state::AircraftState ParkedAircraft() {
  state::AircraftState aircraft;
  aircraft.AircraftName = "Piper Cub & Co";
  aircraft.Latitude = 52.3f;
  aircraft.Longitude = -4.25f;
  aircraft.AltitudeFeet = 1234.5;
  aircraft.TrueHeading = 270.0f;
  aircraft.TrueAirspeed = 95;
  return aircraft;
}

// Keys come in a fixed order; 270.0 prints as 270 with no separator, and every point and minus
// sign is escaped.
TEST(TrackingQueryTest, KeysInOrderWithEveryValueEncoded) {
  const std::string point = ".";
  EXPECT_EQ(BuildTrackingQuery(ParkedAircraft(), 123456, point),
            "?plane=Piper%20Cub%20%26%20Co&lat=52%2E3&lon=%2D4%2E25&ALT=1234%2E5&heading=270&speed=95"
            "&Update=123456");
}

// With a comma setting, fractions carry %2C: 52.3 becomes 52%2C3.
TEST(TrackingQueryTest, NumbersCarryTheRegionalSeparator) {
  const std::string comma = ",";
  const std::string query = BuildTrackingQuery(ParkedAircraft(), 1, comma);
  EXPECT_NE(query.find("&lat=52%2C3&"), std::string::npos) << query;
  EXPECT_NE(query.find("&ALT=1234%2C5&"), std::string::npos) << query;
}

TEST(TrackingQueryTest, TickCountPastItsSignedRangeIsNegative) {
  // 2^31 ms are 24.86 days of uptime.
  const auto tick = static_cast<std::int32_t>(std::uint32_t{2'150'000'000});
  const std::string query = BuildTrackingQuery(ParkedAircraft(), tick, ".");
  EXPECT_EQ(query.substr(query.find("&Update=")), "&Update=%2D2144967296");
}

TEST(TrackingServerTest, HostWithOptionalPortAndNothingThatCouldChangeTheAddress) {
  using tracking::ReadTrackingServer;
  using tracking::TrackingServer;
  EXPECT_EQ(ReadTrackingServer("127.0.0.1:8470"), (TrackingServer{"127.0.0.1", 8470}));
  // Blanks around the setting are trimmed, and a host without a port gets 80.
  EXPECT_EQ(ReadTrackingServer(" tracking.example.net "), (TrackingServer{"tracking.example.net", 80}));
  // Refused: an empty host or port, port 0 or above 65535, a non-digit port, a second colon, a
  // path or query, '@', an inner blank, and a bracketed address.
  for (const char* bad :
       {"", ":80", "host:", "host:0", "host:65536", "host:8o", "evil.net/x?", "a@b", "a b", "host:80:81", "[::1]:80"}) {
    EXPECT_FALSE(ReadTrackingServer(bad)) << bad;
  }
  EXPECT_EQ(tracking::TrackingUrl({"127.0.0.1", 8470}), "http://127.0.0.1:8470/public/flightdata");
}

}  // namespace
}  // namespace veltrim
