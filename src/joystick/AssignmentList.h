#pragma once
// The assignment list files of the program's "text" folder, which offer the
// functions a setup dialog can put on an axis or a button: a row text (the name
// a simmer reads) and the function code it stands for, in the file's order.
//
// A file is a sequence of records, each a text field and a whole-number field.
// Fields end at a comma or a line end and blanks before a field are skipped; a
// text field may be enclosed in double quotes, and may then hold commas. One
// record per line is the ordinary form.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FatalFailure.h"

namespace veltrim::joystick {

inline constexpr const char* kAnalogListFile = "anasort.txt";
inline constexpr const char* kSwitchListFile = "togsort.txt";
inline constexpr const char* kButtonListFile = "butsort.txt";
inline constexpr const char* kEncoderListFile = "encoder.txt";

struct AssignmentRow {
  std::string text;  // UTF-8
  std::int16_t code = 0;
};

struct AssignmentList {
  std::vector<AssignmentRow> rows;
  // Records that could not be read (a code that is no 16-bit whole number, a last
  // record without its code): they give no row; each entry names the line.
  std::vector<std::string> problems;
};

enum class CommentRecords {
  Skip,  // a record whose text begins with "#" gives no row
  Keep,  // every record gives a row (the encoder list)
};

// Reads the records of a file's content (Windows-1252 text).
AssignmentList ParseAssignmentList(std::string_view content, CommentRecords comments);

// The path of a list file: the program folder + "/text/" + name.
std::string AssignmentListPath(const std::string& programFolder, const std::string& name);

// Reads a list file; an unreadable file, or one that is no regular file, gives an
// empty list with one problem.
AssignmentList ReadAssignmentList(const std::string& path, CommentRecords comments);

// How each list file treats its comment records.
CommentRecords CommentRuleOf(const std::string& name);

// The four lists that the setup dialogs offer, read once per set-up of the sticks.
struct AssignmentLists {
  AssignmentList analog;    // "anasort.txt"
  AssignmentList switches;  // "togsort.txt"
  AssignmentList buttons;   // "butsort.txt"
  AssignmentList encoders;  // "encoder.txt"
};

// Reads the four list files of the program folder's "text" folder in that order.
// A missing one ends the program through fatal (its path and " not found", titled
// "File error"); a record a list cannot offer is left out, and the log says which.
AssignmentLists ReadAssignmentLists(const std::string& programFolder, const platform::FatalHandler& fatal);

}  // namespace veltrim::joystick
