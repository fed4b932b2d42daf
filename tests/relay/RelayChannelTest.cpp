// The channel between the relay's halves, natively: its frames and file, the
// callers it refuses, the Windows half's end, and the window each program link
// keeps.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "FakeWindows.h"
#include "RelayChannel.h"
#include "RunningRelay.h"
#include "platform/IpcWire.h"
#include "simlink/ModuleLink.h"
#include "support/doubles/LinkFailures.h"
#include "support/doubles/ServiceDoubles.h"
#include "support/fixtures/ScopedRuntimeFolder.h"
#include "support/fixtures/TestPlatform.h"

namespace veltrim {
namespace {

namespace channel = relay::channel;
using test::comesTrue;
using test::FakeWindows;
using test::RunningRelay;

// Each byte is appended alone and the reader drained after each, so both frames must be rebuilt
// across many appends.
TEST(RelayChannelFrames, ComeWholeHoweverTheStreamIsCutAndAnOversizedOneBreaksIt) {
  const std::vector<std::uint8_t> block = {1, 2, 3, 4, 5};
  std::vector<std::uint8_t> stream = channel::EncodeExchange(0x10012, block);
  const std::vector<std::uint8_t> settle = channel::EncodeSettle(7);
  stream.insert(stream.end(), settle.begin(), settle.end());
  channel::FrameReader reader;
  std::vector<channel::Frame> frames;
  for (const std::uint8_t byte : stream) {
    reader.append(&byte, 1);
    for (channel::Frame frame; reader.next(frame);) frames.push_back(frame);
  }
  ASSERT_EQ(frames.size(), 2u);
  const auto exchange = channel::DecodeWindowRequest(frames[0]);
  ASSERT_TRUE(exchange);
  EXPECT_EQ(exchange->window, 0x10012u);
  EXPECT_EQ(std::vector<std::uint8_t>(exchange->block.begin(), exchange->block.end()), block);
  // DecodeWindowRequest also takes a settle frame and gives its window.
  EXPECT_EQ(channel::DecodeWindowRequest(frames[1])->window, 7u);
  EXPECT_FALSE(channel::DecodeWindows(frames[0])) << "a frame is read only as its own kind";

  // A bare header, kind then payload length as two 32-bit fields; a length one over kPayloadLimit
  // breaks the reader before any payload arrives, and next() then yields nothing.
  std::vector<std::uint8_t> head(8);
  simlink::StoreLong(head.data(), static_cast<std::uint32_t>(channel::Kind::Exchange));
  simlink::StoreLong(head.data() + 4, static_cast<std::uint32_t>(channel::kPayloadLimit + 1));
  channel::FrameReader oversized;
  oversized.append(head.data(), head.size());
  channel::Frame frame;
  EXPECT_FALSE(oversized.next(frame));
  EXPECT_TRUE(oversized.broken());
}

TEST(RelayChannelFile, ReadsBackWhatIsWrittenAndNothingMalformed) {
  channel::ChannelFile file;
  file.port = 40123;
  // The two keys get distinct byte patterns, so a swapped or reused key would not read back equal.
  for (std::size_t i = 0; i < channel::kKeyBytes; ++i) {
    file.windowsKey[i] = static_cast<std::uint8_t>(i);
    file.relayKey[i] = static_cast<std::uint8_t>(0xFF - i);
  }
  const std::string text = channel::ChannelFileText(file);
  const auto read = channel::ParseChannelFile(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->port, 40123);
  EXPECT_EQ(read->windowsKey, file.windowsKey);
  EXPECT_EQ(read->relayKey, file.relayKey);
  // Copies the text with the first occurrence of part replaced.
  const auto without = [&text](const std::string& part, const std::string& instead) {
    std::string changed = text;
    changed.replace(changed.find(part), part.size(), instead);
    return changed;
  };
  // Each text must fail as a whole: port 0, a port over 65535, a port with a non-digit, a key with
  // a non-hex digit, the "veltrim-relay channel 1" line replaced, and the text cut at 60
  // characters.
  for (const std::string& bad : {without("port 40123", "port 0"), without("port 40123", "port 70000"),
                                 without("port 40123", "port 4x"), without("windows-key 00", "windows-key 0g"),
                                 without("veltrim-relay channel 1", "something else"), text.substr(0, 60)}) {
    EXPECT_FALSE(channel::ParseChannelFile(bad)) << bad;
  }
}

class RelayChannelTest : public ::testing::Test {
 protected:
  // A link over an IPC layer of its own, as another program's: two links of one
  // layer would share one mapping name.
  std::unique_ptr<simlink::ModuleLink> newLink() {
    // Each TestPlatform is held by a unique_ptr in layers, so it outlives the links made in a test
    // and keeps its address as layers grows.
    auto& layer = *layers.emplace_back(std::make_unique<test::TestPlatform>());
    return std::make_unique<simlink::ModuleLink>(layer.real().ipc, layer.real().clock, boxes,
                                                 test::StatusThenEnd(status, end));
  }
  static int count(const std::string& report, const std::string& text) {
    int found = 0;
    // The search resumes one byte past each match, so overlapping matches are counted too.
    for (std::size_t at = report.find(text); at != std::string::npos; at = report.find(text, at + 1)) ++found;
    return found;
  }
  static int joins(const std::string& report) { return count(report, " joined"); }
  static int found(const std::string& report) { return count(report, "module found"); }

  test::ScopedRuntimeFolder runtime;
  std::vector<std::unique_ptr<test::TestPlatform>> layers;
  test::MessageRecorder boxes;
  test::StatusRecorder status;
  test::EndRecorder end;
  FakeWindows windows;
};

// What a caller hears: nothing at all (the connection ends), or a whole frame.
std::vector<std::uint8_t> heard(int fd) {
  // The socket takes over fd and closes it on return; the result is empty when a 5-second receive
  // times out or fails, or the connection closes before a whole frame, and a whole frame is
  // encoded again so tests can compare it with EncodeFrame's bytes.
  std::vector<std::uint8_t> bytes;
  test::PosixHalfSocket socket(fd);
  channel::FrameReader reader;
  channel::Frame frame;
  while (!reader.next(frame)) {
    if (socket.receive(reader, 5000) <= 0) return bytes;
  }
  return channel::EncodeFrame(frame.kind, frame.payload);
}

TEST_F(RelayChannelTest, AFileOfItsUsersOwnAndFreshKeysOnEveryStart) {
  std::optional<channel::ChannelFile> first;
  {
    // Without a joined Windows half the relay still writes the channel file; its mode must be
    // exactly 0600 and its two keys must differ.
    RunningRelay relay(windows, false);
    struct stat info {};
    ASSERT_EQ(stat((runtime.path() + "/" + channel::kChannelFileName).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    first = test::ReadChannelFile();
    ASSERT_TRUE(first);
    EXPECT_NE(first->windowsKey, first->relayKey);
  }
  EXPECT_FALSE(std::filesystem::exists(runtime.path() + "/" + channel::kChannelFileName)) << "gone with it";
  // A second relay must write new keys, not the first's.
  RunningRelay relay(windows, false);
  const auto second = test::ReadChannelFile();
  ASSERT_TRUE(second);
  EXPECT_NE(second->windowsKey, first->windowsKey);
  EXPECT_NE(second->relayKey, first->relayKey);
}

TEST_F(RelayChannelTest, CallersWithoutTheKeyOrBesideAJoinedHalfAreRefusedAndChangeNothing) {
  windows.showWindow("UIPCMAIN");
  RunningRelay relay(windows);
  auto link = newLink();
  ASSERT_TRUE(link->ConnectSimulator());
  const auto file = test::ReadChannelFile();
  ASSERT_TRUE(file);

  // The relay must drop a silent caller in under 4 seconds, before heard's own 5-second wait
  // could, so the empty answer comes from the relay.
  const auto silentSince = std::chrono::steady_clock::now();
  EXPECT_TRUE(heard(test::ConnectToPort(file->port)).empty()) << "a caller that says nothing";
  EXPECT_LT(std::chrono::steady_clock::now() - silentSince, std::chrono::seconds(4));

  // Only the low bit of the last key byte differs.
  channel::Key wrong = file->windowsKey;
  wrong[31] ^= 1;
  const int guesser = test::ConnectToPort(file->port);
  ASSERT_TRUE(
      relay::SendAll(guesser, channel::EncodeHello(wrong), std::chrono::steady_clock::now() + std::chrono::seconds(1)));
  EXPECT_TRUE(heard(guesser).empty()) << "a wrong key learns nothing, the native half's key least of all";

  // The right key while a half is already joined gets a Busy frame with no payload.
  const int second = test::ConnectToPort(file->port);
  ASSERT_TRUE(relay::SendAll(second, channel::EncodeHello(file->windowsKey),
                             std::chrono::steady_clock::now() + std::chrono::seconds(1)));
  EXPECT_EQ(heard(second), channel::EncodeFrame(channel::Kind::Busy, {}));

  // None of these callers disturbed the joined half: the link still writes, one join is reported,
  // and no leaving.
  EXPECT_TRUE(link->WriteOffsetByte(0x033C, 1, 1).ok());
  EXPECT_EQ(joins(relay.report()), 1);
  EXPECT_EQ(relay.report().find("went away"), std::string::npos);
}

// A Windows half that cannot map the exchange area: every exchange crosses on the
// socket, the largest block and a time-out included.
TEST_F(RelayChannelTest, WithoutTheExchangeAreaTheSocketCarriesEveryExchange) {
  windows.showWindow("UIPCMAIN");
  windows.store(0x0BC8, 0x00004321);
  // The Windows half joins but does not map the exchange area.
  RunningRelay relay(windows, true, false);
  auto link = newLink();
  ASSERT_TRUE(link->ConnectSimulator());
  link->ReadOffsetBytes(0x0BC8, 2);
  EXPECT_EQ(link->SharedReadBuffer, (std::vector<std::uint8_t>{0, 0x21, 0x43}));
  // 32492 data bytes, a 16-byte read header and a 4-byte end mark make 0x7F00, the largest block
  // RelayBlockTest shows fitting.
  std::vector<std::uint8_t> largest(32492);
  ASSERT_TRUE(link->IpcQueueRead(0, 32492, largest.data()).ok());
  EXPECT_TRUE(link->IpcExchange().ok());
  EXPECT_TRUE(link->WriteOffsetByte(0x033C, 1, 1).ok());
  // The write reached the fake module: the journal's last entry is one byte 1 at 0x033C.
  EXPECT_EQ(windows.journal().back(), (FakeWindows::Write{0x033C, {0x01}}));
}

TEST_F(RelayChannelTest, AWindowsHalfThatGoesTakesTheModuleWithIt) {
  windows.showWindow("UIPCMAIN");
  RunningRelay relay(windows);
  auto link = newLink();
  ASSERT_TRUE(link->ConnectSimulator());
  // Ending the half thread closes its connection; the relay must then remove the window's socket
  // and report that it waits.
  relay.stopHalf();
  EXPECT_TRUE(comesTrue([] { return !std::filesystem::exists(platform::WindowSocketPath("UIPCMAIN")); }));
  EXPECT_NE(relay.report().find("veltrim-relay: veltrim-relay-win.exe went away; waiting for veltrim-relay-win.exe "
                                "in the simulator's prefix\n"),
            std::string::npos)
      << relay.report();
  // With no half, the link's next write ends the program, seen here as ProgramEnded, after the
  // status message checked below.
  EXPECT_THROW(static_cast<void>(link->WriteOffsetByte(0x033C, 1, 1)), test::ProgramEnded);
  EXPECT_EQ(status.last(1), "FSUIPC Process errorIPC sendmessage failed all retries");

  relay.startHalf();
  // The report keeps every line, so a second join makes the count 2.
  EXPECT_TRUE(comesTrue([&] { return joins(relay.report()) == 2; }));
  auto next = newLink();
  EXPECT_TRUE(next->ConnectSimulator()) << "the next Windows half brings the module back";
}

TEST_F(RelayChannelTest, EachLinkKeepsTheWindowItsLookFound) {
  const platform::WindowHandle first = windows.showWindow("UIPCMAIN");
  RunningRelay relay(windows);
  auto early = newLink();
  ASSERT_TRUE(early->ConnectSimulator());

  // Waiting for a second "module found" line means the relay saw this window before any new link
  // looks.
  const platform::WindowHandle second = windows.showWindow("UIPCMAIN");  // a second module
  ASSERT_TRUE(comesTrue([&] { return relay.report().find("\nveltrim-relay: module found") != std::string::npos; }));
  // early still talks to the window found when it connected.
  early->ReadOffsetBytes(0x0BC8, 2);
  EXPECT_EQ(windows.lastWindow(), first);
  auto late = newLink();
  ASSERT_TRUE(late->ConnectSimulator());
  EXPECT_EQ(windows.lastWindow(), second);

  // The second window made anew, at once: no look sees the class without one.
  windows.destroyWindow(second);
  const platform::WindowHandle renewed = windows.showWindow("UIPCMAIN");
  // The third "module found" line shows the relay found the renewed window.
  ASSERT_TRUE(comesTrue([&] { return found(relay.report()) == 3; })) << relay.report();
  const int sends = windows.ipcSends();
  // late's window is gone, so its read must end the program without one more send.
  EXPECT_THROW(late->ReadOffsetBytes(0x0BC8, 2), test::ProgramEnded);
  EXPECT_EQ(status.last(1), "FSUIPC Process error IPC sendmessage failed all retries");
  EXPECT_EQ(windows.ipcSends(), sends) << "never carried on with the window that took its place";
  // early is unaffected, and only a new link finds renewed.
  early->ReadOffsetBytes(0x0BC8, 2);
  EXPECT_EQ(windows.lastWindow(), first);
  auto fresh = newLink();
  ASSERT_TRUE(fresh->ConnectSimulator());
  EXPECT_EQ(windows.lastWindow(), renewed);
}

}  // namespace
}  // namespace veltrim
