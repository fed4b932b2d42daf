/*
 * Runs one tick of tmrTrack. It builds the report from the state held before this tick, looks the
 * host up once, probes it, then sends the report and applies the reply. After any probe has
 * succeeded, reachedBefore_ keeps later ticks reporting even when their probe fails. Before that,
 * a failed probe shows a box and stops the timer.
 */
#include "tracking/TrackingCycle.h"

#include "tracking/PingHost.h"
#include "tracking/ServerCommands.h"
#include "tracking/TrackingQuery.h"
#include "tracking/TrackingRequest.h"

namespace veltrim::tracking {

void TrackingCycle::tmrTrack_Timer() {
  if (!context_.window.TrackingChecked()) return;
  // The report carries the read before this tick's; the tick count wraps into a
  // signed number after about 24.9 days of uptime, as the service expects.
  const auto tickCount = static_cast<std::int32_t>(context_.services.clock.tickCount());
  // The query is built before readSimulatorState runs in ReportAndApply, so it reports the
  // previous read.
  const std::string query = BuildTrackingQuery(context_.aircraft, tickCount, context_.start.DecimalSeparator);
  const platform::NameLookup host = ResolveHostAddress(context_.services.nameResolver, server_.host);
  std::string address;
  // The probe runs first, so it is still sent on every tick after the host was reached.
  if (PingHost(context_.services.ping, host, address) || reachedBefore_) {
    reachedBefore_ = true;
    ReportAndApply(host, query);
    return;
  }
  context_.services.messageBoxes.show(
      {std::string("Unable to get to tracking server") + "\r\n" + "please check your internet connection", "",
       platform::MessageIcon::Exclamation});
  context_.window.StopTrackingTimer();
}

void TrackingCycle::ReportAndApply(const platform::NameLookup& host, const std::string& query) {
  // This read comes after the query was built; its fresh position is what panel 1 shows below.
  context_.readSimulatorState(context_.window.AircraftSoundChecked());
  ServerCommandTargets targets{context_.link,      context_.controlsWriter,      context_.functions,
                               context_.status,    context_.aircraft.SimVersion, context_.start.DecimalSeparator,
                               &context_.logSwitch};
  SendTrackingRequest(context_.services.httpClient, TrackingUrl(server_), host, query, targets);
  // Latitude and longitude are joined by a plain ",", whatever the decimal separator is.
  context_.status.SetStatusText(1, PositionText(context_.aircraft.Latitude, context_.start.DecimalSeparator) + "," +
                                       PositionText(context_.aircraft.Longitude, context_.start.DecimalSeparator));
}

}  // namespace veltrim::tracking
