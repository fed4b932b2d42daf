#include "platform/Ipv4Address.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace veltrim {
namespace {

using platform::ReadIpv4Address;

TEST(Ipv4AddressTest, EverySpellingTheCLibraryReads) {
  const struct {
    const char* text;
    std::uint32_t address;  // host byte order
  } cases[] = {
      {"127.0.0.2", 0x7F000002},                                    // dotted
      {"0x7f.0.0.2", 0x7F000002},                                   // a hexadecimal part
      {"0X7F.0x0.0.0x2", 0x7F000002}, {"0177.0.0.02", 0x7F000002},  // octal parts
      {"2130706434", 0x7F000002},                                   // one 32-bit number
      {"0x7f000002", 0x7F000002},     {"017700000002", 0x7F000002},
      {"127.2", 0x7F000002},                                    // two parts: the last fills three bytes
      {"127.16777215", 0x7FFFFFFF},   {"127.0.2", 0x7F000002},  // three parts: the last fills two bytes
      {"127.1.65535", 0x7F01FFFF},    {"0", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadIpv4Address(c.text), htonl(c.address)) << c.text;
}

TEST(Ipv4AddressTest, NamesAndMalformedAddressesAreNone) {
  for (const char* text :
       {"", "localhost", "tracker.example", "127.0.0.256", "127.16777216", "127.1.65536", "4294967296", "1.2.3.4.5",
        "08.0.0.1", "0x7f.0.0.2x", "127.0.0.2 x", " 127.0.0.2", "127.0.0.2\n", "127..0.1"}) {
    EXPECT_FALSE(ReadIpv4Address(text)) << text;
  }
  EXPECT_FALSE(ReadIpv4Address(std::string_view("127.0.0.1\0x", 11)));
  EXPECT_EQ(platform::Ipv4AddressText(htonl(0x7F000002)), "127.0.0.2");
}

}  // namespace
}  // namespace veltrim
