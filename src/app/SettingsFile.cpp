/*
 * Turns the settings file into a ProgramSettings and writes part of it back. Reading goes key by
 * key through a SettingsStore and the IniToInteger and IniToBoolean rules, using the caller's
 * decimal separator. Any key that fails to convert ends the read with an exception. Writing stores
 * only eight of the fields, and the others keep whatever the file already holds.
 */
#include "app/SettingsFile.h"

#include <stdexcept>

#include "app/SettingsStore.h"
#include "base/ProgramFolder.h"

namespace veltrim::app {
namespace {

// What a settings file without the keys of the tracking service uses: the
// tracking stand-in on this machine, and the service's live map.
constexpr const char* kDefaultTrackingHost = "127.0.0.1:8470";

bool isWebAddress(const std::string& text) { return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0; }

}  // namespace

std::string SettingsFilePath() { return base::ProgramFolder() + "/Veltrim.ini"; }

ProgramSettings ReadSettingsFile(const std::string& file, const std::string& decimalSeparator) {
  const SettingsStore store(decimalSeparator);
  const auto read = [&](const char* section, const char* key) {
    IniValue value;
    store.ReadIniValue(section, key, file, value);
    return value;
  };
  ProgramSettings settings;
  // Keys are read in the struct's order, and the first one that fails to convert throws, leaving
  // the rest unread.
  settings.Joysticks = IniToInteger(read("Veltrim", "Joysticks"), decimalSeparator);
  settings.JoysticksOn = IniToInteger(read("Veltrim", "JoysticksOn"), decimalSeparator);
  settings.Polling = IniToInteger(read("Veltrim", "Polling"), decimalSeparator);
  settings.SoundOn = IniToBoolean(read("Veltrim", "SoundOn"), decimalSeparator);
  settings.ShowTip =
      IniToInteger(read("Veltrim", "ShowTip"), decimalSeparator);  // must be readable, though nothing uses it
  const std::int16_t device = IniToInteger(read("Veltrim", "IDSoundDevice"), decimalSeparator);
  // A stored 0 becomes 1, so the device number stays counted from 1. Any other value, negative
  // included, is kept as read.
  settings.IDSoundDevice = device == 0 ? 1 : device;
  settings.AutoTQ = IniToBoolean(read("Veltrim", "AutoTQ"), decimalSeparator);
  settings.FSOnTop = IniToBoolean(read("Veltrim", "FSOnTop"), decimalSeparator);
  settings.FSMax = IniToBoolean(read("Veltrim", "FSMax"), decimalSeparator);
  settings.WriteMcpOffsets = IniToBoolean(read("Veltrim", "WriteMcpOffsets"), decimalSeparator);
  settings.Tracking = IniToBoolean(read("Server", "Tracking"), decimalSeparator);
  const std::string host = store.ReadIniText("Server", "Host", file);
  // A missing or empty Host falls back to the default host, so only a Host that is present and
  // cannot be parsed throws.
  const auto server = tracking::ReadTrackingServer(host.empty() ? kDefaultTrackingHost : host);
  if (!server) throw std::runtime_error("\"Host\" is no host name or address with an optional port: " + host);
  settings.TrackingServer = *server;
  settings.TrackingPage = store.ReadIniText("Server", "Page", file);
  if (settings.TrackingPage.empty()) settings.TrackingPage = kTrackingPageAddress;
  if (!isWebAddress(settings.TrackingPage)) throw std::runtime_error("\"Page\" is no web address");
  return settings;
}

// AutoTQ, WriteMcpOffsets, ShowTip, Host and Page are not written, so the file keeps whatever it
// had for them.
void WriteSettingsFile(const std::string& file, const ProgramSettings& settings, const std::string& decimalSeparator) {
  const SettingsStore store(decimalSeparator);
  store.WriteIniValue("Veltrim", "Joysticks", settings.Joysticks, file);
  store.WriteIniValue("Veltrim", "JoysticksOn", settings.JoysticksOn, file);
  store.WriteIniValue("Veltrim", "Polling", settings.Polling, file);
  store.WriteIniValue("Veltrim", "SoundOn", settings.SoundOn, file);
  store.WriteIniValue("Veltrim", "IDSoundDevice", settings.IDSoundDevice, file);
  store.WriteIniValue("Veltrim", "FSOnTop", settings.FSOnTop, file);
  store.WriteIniValue("Veltrim", "FSMax", settings.FSMax, file);
  store.WriteIniValue("Server", "Tracking", settings.Tracking, file);
}

}  // namespace veltrim::app
