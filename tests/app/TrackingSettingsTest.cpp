/*
 * Checks how ReadSettingsFile fills the tracking server and page. Each test writes the valid base
 * settings followed by its own Host and Page lines into a temporary Veltrim.ini and reads it back.
 * Without those lines the loopback server on port 8470 and kTrackingPageAddress are used,
 * well-formed lines are taken as written, and malformed ones raise std::runtime_error.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/SettingsFile.h"
#include "support/fixtures/FrameFixture.h"
#include "support/fixtures/TempFolder.h"

namespace veltrim::app {
namespace {

using test::TempFolder;

class TrackingSettingsTest : public testing::Test {
 protected:
  // Appends serverLines after kValidSettings, so only the tracking keys differ between tests.
  ProgramSettings Read(const std::string& serverLines) {
    TempFolder::write(file, std::string(test::kValidSettings) + serverLines);
    return ReadSettingsFile(file, ".");
  }
  TempFolder folder;
  std::string file = folder.file("Veltrim.ini");
};

TEST_F(TrackingSettingsTest, WithoutHostAndPageTheStandInAndTheLiveMap) {
  const ProgramSettings settings = Read("");
  EXPECT_EQ(settings.TrackingServer, (tracking::TrackingServer{"127.0.0.1", 8470}));
  EXPECT_EQ(settings.TrackingPage, kTrackingPageAddress);
}

TEST_F(TrackingSettingsTest, HostWithPortAndPageAsTheFileSays) {
  const ProgramSettings settings = Read("Host=tracking.example.net:8080\r\nPage=http://tracking.example.net/map\r\n");
  EXPECT_EQ(settings.TrackingServer, (tracking::TrackingServer{"tracking.example.net", 8080}));
  EXPECT_EQ(settings.TrackingPage, "http://tracking.example.net/map");
}

TEST_F(TrackingSettingsTest, AHostOrPageNotOfItsFormIsASettingsError) {
  // Each bad line is tried on its own, in a file that is otherwise valid, so the error can only
  // come from that line.
  for (const char* bad :
       {"Host=evil.net/x?\r\n", "Host=tracker:http\r\n", "Page=file:///etc/passwd\r\n", "Page=-n\r\n"}) {
    EXPECT_THROW(Read(bad), std::runtime_error) << bad;
  }
}

}  // namespace
}  // namespace veltrim::app
