/*
 * Checks ReadOffsetsFile, which parses the offsets file into OffsetsFileValues, and the two steps
 * that carry those values on: ApplyOffsetsToLink into a ModuleLink and ApplyOffsetsToAutopilot
 * into an AutopilotWriter. Values absent from the file stay empty optionals, and applying them
 * keeps the receiver's own defaults. The fixture's file lies in a fresh TempFolder under
 * kOffsetsFileName, and read passes the regional decimal separator under which the factor is
 * parsed.
 */
#include <gtest/gtest.h>

#include "app/OffsetsFile.h"
#include "simlink/AutopilotWriter.h"
#include "simlink/ModuleLink.h"
#include "support/fixtures/TempFolder.h"
#include "support/fixtures/TestPlatform.h"

namespace veltrim::app {
namespace {

using test::TempFolder;

class OffsetsFileTest : public ::testing::Test {
 protected:
  void write(const std::string& content) { TempFolder::write(file_, content); }
  OffsetsFileValues read(const std::string& separator = ".") { return ReadOffsetsFile(file_, separator); }

  TempFolder folder_;
  std::string file_ = folder_.file(kOffsetsFileName);
};

// Offsets are hexadecimal without a prefix, in either case, so ffff reads as 0xFFFF. LNAV lands at
// McpButtons[1] and HOLDN1 at [20], while keys missing from the file and the factor stay empty.
TEST_F(OffsetsFileTest, HexadecimalOffsetsAsTheFileWritesThem) {
  write(
      "[APHeading]\r\nOffset=2E80\r\n[Mcpbuttons]\r\nLNAV=0100\r\nHOLDN1=ffff\r\n[CDU]\r\nEXEC=73C0\r\n"
      "[Battery]\r\nOffset=3102\r\n");
  const OffsetsFileValues values = read();
  EXPECT_EQ(values.APHeadingOffset, 0x2E80);
  EXPECT_EQ(values.McpButtons[1], 0x0100);
  EXPECT_EQ(values.McpButtons[20], 0xFFFF);
  EXPECT_EQ(values.CduExec, 0x73C0);
  EXPECT_EQ(values.MainBatteryOffset, 0x3102);
  EXPECT_FALSE(values.McpButtons[0].has_value());
  EXPECT_FALSE(values.APHeadingFactor.has_value());
}

// 182.0444 gives the same float under '.' and under ','.
TEST_F(OffsetsFileTest, FactorReadsTheSameUnderACommaLocale) {
  write("[APHeading]\r\nFactor=182.0444\r\n");
  const float underPoint = read(".").APHeadingFactor.value();
  EXPECT_EQ(read(",").APHeadingFactor.value(), underPoint);
  EXPECT_EQ(underPoint, 182.0444f);
}

// ".5" under ',' still gives 0.5.
TEST_F(OffsetsFileTest, FactorThatIsTextStillReadsRightUnderACommaLocale) {
  write("[APHeading]\r\nFactor=.5\r\n");
  EXPECT_EQ(read(",").APHeadingFactor.value(), 0.5f);
}

// With an empty separator the point still counts as the decimal point, giving 0.5.
TEST_F(OffsetsFileTest, AnEmptySeparatorDoesNotSwallowThePoint) {
  write("[APHeading]\r\nFactor=.5\r\n");
  EXPECT_EQ(read("").APHeadingFactor.value(), 0.5f);
}

// A missing file is no error. The link keeps 0x07CC, 182.0444 and 0x281C.
TEST_F(OffsetsFileTest, MissingFileKeepsEveryDefault) {
  test::TestPlatform platform;
  simlink::ModuleLink link(platform.real().ipc, platform.real().clock, platform.real().messageBoxes, nullptr);
  ApplyOffsetsToLink(read(), link);
  EXPECT_EQ(link.Offset_APHeading(), 0x07CC);
  EXPECT_EQ(link.Factor_APHeading(), 182.0444f);
  EXPECT_EQ(link.Offset_MainBattery(), 0x281C);
}

TEST_F(OffsetsFileTest, ValuesReachTheLink) {
  write("[APHeading]\r\nOffset=2E80\r\nFactor=2\r\n[Battery]\r\nOffset=3102\r\n");
  test::TestPlatform platform;
  simlink::ModuleLink link(platform.real().ipc, platform.real().clock, platform.real().messageBoxes, nullptr);
  ApplyOffsetsToLink(read(), link);
  EXPECT_EQ(link.Offset_APHeading(), 0x2E80);
  EXPECT_EQ(link.Factor_APHeading(), 2.0f);
  EXPECT_EQ(link.Offset_MainBattery(), 0x3102);
}

TEST_F(OffsetsFileTest, PanelButtonsReachTheirButtonsOfTheAutopilotWriter) {
  // Each offset is 0x0100 plus the number of the button it belongs to.
  write(
      "[Mcpbuttons]\r\nLVLCHG=0101\r\nINTV=010C\r\nHOLDIAS=010E\r\nHOLDNAV=0112\r\nHOLDN1=0116\r\n"
      "[CDU]\r\nEXEC=010D\r\n");
  test::TestPlatform platform;
  simlink::ModuleLink link(platform.real().ipc, platform.real().clock, platform.real().messageBoxes, nullptr);
  simlink::AutopilotWriter autopilot(link);
  ApplyOffsetsToAutopilot(read(), autopilot);
  // The six buttons named in the file get their offsets, and button 2, which the file does not
  // name, stays 0.
  for (const int button : {1, 12, 13, 14, 18, 22}) EXPECT_EQ(autopilot.PanelButtonOffset(button), 0x0100 + button);
  EXPECT_EQ(autopilot.PanelButtonOffset(2), 0);
}

// Each of these values fails: a G among the digits, a 0x prefix, more digits than 16 bits hold, a
// word, factors beyond double in both signs, and 1e39, which is beyond float.
TEST_F(OffsetsFileTest, ValuesThatDoNotConvertAreErrorsNamingTheKey) {
  for (const char* content :
       {"[APHeading]\r\nOffset=07CG\r\n", "[CDU]\r\nEXEC=0x73C0\r\n", "[Mcpbuttons]\r\nAP=123456789\r\n",
        "[APHeading]\r\nFactor=fast\r\n", "[APHeading]\r\nFactor=1e400\r\n", "[APHeading]\r\nFactor=-1e400\r\n",
        "[APHeading]\r\nFactor=1e39\r\n"}) {
    SCOPED_TRACE(content);
    write(content);
    try {
      read();
      ADD_FAILURE() << "no error";
    } catch (const OffsetsFileError& error) {
      EXPECT_NE(std::string(error.what()).find(file_), std::string::npos);
      // content + index is pointer arithmetic into the literal, leaving the text after '='; substr
      // then drops the trailing "\r\n".
      const std::string value = content + std::string(content).find('=') + 1;
      EXPECT_NE(std::string(error.what()).find(value.substr(0, value.size() - 2)), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace veltrim::app
