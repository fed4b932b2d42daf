#pragma once
// The stick file: one stick's whole assignment as plain text, 19 lines ended by
// CR LF, fields separated by ",":
//   lines 1-4   "X-Axis, 5,0,1,0,1,0,33,66,1,1,1,0": label, function, null zone,
//               damping, axis mode, acceleration, y1, x2, X3, m1, m2, m3, inversion
//               (X, Y, Z, R in this order);
//   lines 5-8   "Button-1,46,0,1": function, type, acceleration;
//   lines 9-19  "Button-5,46": the function of coded button 5 to 15.
// Reals are written with at most seven significant digits and "." whatever the
// regional settings ("0.5", "1E-05"). On reading, an axis line may also end after
// damping (then axis mode 0, acceleration 1, inversion on, the initial curve) or
// carry the inversion alone after damping; a button line may leave out the
// acceleration (then 1).
#include <stdexcept>
#include <string>

#include "joystick/StickAssignment.h"

namespace veltrim::joystick {

// A stick file that cannot be read: too few lines, a required field missing, a
// number field that is not a number. what() is the description the message box
// shows.
class StickFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// cockpitFolder (ending in "/") + "stick/stick" + n + ".cfg".
std::string StickFilePath(const std::string& cockpitFolder, int stickNumber);

// The assignment the text holds, settled as the set-up leaves it
// (StickAssignment::SettleAfterLoad), MyID still 0. Throws StickFileError.
StickAssignment ParseStickFile(const std::string& text);
// The 19 lines of the assignment.
std::string FormatStickFile(const StickAssignment& assignment);

// Reads the file at path; StickFileError also when it cannot be read or is no
// regular file (a pipe, a folder, a device: never waited on).
StickAssignment ReadStickFile(const std::string& path);
// Replaces the whole content of the file at path with FormatStickFile's text, as
// platform::ReplaceFileContent does (a stick file that is a link stays one). False
// when it cannot be written; the old content then stays whole.
bool WriteStickFile(const std::string& path, const StickAssignment& assignment);

}  // namespace veltrim::joystick
