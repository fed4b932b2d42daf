#include "support/processes/TrackStandIn.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "TestPaths.h"

namespace veltrim::test {
namespace {

// "2026-05-01 12:34:56.789 GET /public/flightdata?... 200"
bool readQuery(const std::string& line, TrackQuery& query) {
  std::istringstream fields(line);
  std::string date;
  std::string clock;
  // A line with fewer than five fields, or with a status that is not a number, is skipped. The
  // date is read only to get past it.
  if (!(fields >> date >> clock >> query.method >> query.target >> query.status)) return false;
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int millis = 0;
  if (std::sscanf(clock.c_str(), "%d:%d:%d.%d", &hours, &minutes, &seconds, &millis) != 4) return false;
  // For example, "12:34:56.789" gives ((12*60+34)*60+56)*1000+789 = 45296789 ms.
  query.time = std::chrono::milliseconds(((hours * 60 + minutes) * 60 + seconds) * 1000 + millis);
  return true;
}

}  // namespace

TrackStandIn::TrackStandIn(const std::string& reply, int status)
    : commandsPath_(folder_.file("commands.json")),
      logPath_(folder_.file("queries.log")),
      readyPath_(folder_.file("ready")),
      outputPath_(folder_.file("veltrim-track.out")),
      status_(status) {
  TempFolder::write(commandsPath_, reply);
  start();
}

TrackStandIn::~TrackStandIn() = default;

std::string TrackStandIn::url() const { return "http://" + hostSetting() + "/public/flightdata"; }

void TrackStandIn::setReply(const std::string& reply) {
  // Written aside and renamed over, so the stand-in never reads half a file.
  const std::string aside = commandsPath_ + ".new";
  TempFolder::write(aside, reply);
  // Within one file system, rename replaces commandsPath_ in a single step. A partly written file
  // only ever exists under the .new name.
  std::rename(aside.c_str(), commandsPath_.c_str());
}

void TrackStandIn::start() {
  if (running()) return;
  // Without this, a restart would find the previous ready file and return before the new process
  // listens.
  unlink(readyPath_.c_str());
  process_.start(
      {kTrackStandInPath, "--port", std::to_string(port_), "--commands", commandsPath_, "--status",
       std::to_string(status_), "--log", logPath_, "--ready-file", readyPath_, "--parent", std::to_string(getpid())},
      outputPath_, true);
  process_.waitForReadyFile(readyPath_);
  std::istringstream ready(TempFolder::read(readyPath_));
  long pid = 0;
  // The ready file holds the pid and then the port. The pid is read only to get past it.
  ready >> pid >> port_;
}

std::vector<TrackQuery> TrackStandIn::queries() const {
  std::ifstream log(logPath_);
  std::vector<TrackQuery> found;
  for (std::string line; std::getline(log, line);) {
    TrackQuery query;
    if (readQuery(line, query)) found.push_back(std::move(query));
  }
  return found;
}

bool TrackStandIn::waitForQueries(std::size_t count, std::chrono::milliseconds bound) const {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (queries().size() < count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace veltrim::test
