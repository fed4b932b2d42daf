#pragma once
// One stick on a scripted controller, loaded from a stick file in a private
// cockpit folder, with its setup dialog built over small assignment lists; and
// the user's ways with the dialogs' controls (Qt Test key and mouse events).
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>

#include "joystick/Stick.h"
#include "joystick/StickFile.h"
#include "support/doubles/ScriptedGameControllers.h"
#include "support/doubles/ServiceDoubles.h"
#include "support/doubles/StickDoubles.h"
#include "support/fixtures/QtApp.h"
#include "support/fixtures/TempFolder.h"
#include "windows/StickSetupDialog.h"

namespace veltrim::test {

// Lists a little like the shipped ones; the button list starts with a comment,
// and the encoder list holds one that is an ordinary row there.
inline joystick::AssignmentLists SmallAssignmentLists() {
  using joystick::CommentRecords;
  using joystick::ParseAssignmentList;
  return {
      ParseAssignmentList("No function,0\r\nAilerons,13\r\n\"Throttle, all engines\",49\r\n"
                          "\"COM1 frequency, whole MHz\",20\r\n",
                          CommentRecords::Skip),
      ParseAssignmentList("No function,999\r\nLanding lights on/off,45\r\nGear down (on) / up (off),27\r\n",
                          CommentRecords::Skip),
      ParseAssignmentList("\"# Lights\",0\r\nNo function,0\r\nLanding lights on/off,84\r\nGear up/down,64\r\n"
                          "COM1 active/standby swap,46\r\nPitot heat on/off,107\r\n",
                          CommentRecords::Skip),
      ParseAssignmentList("\"# Radios\",0\r\n\"COM1 frequency, whole MHz\",13\r\n\"Autopilot heading\",7\r\n",
                          CommentRecords::Keep),
  };
}

// A stick file: axes X, Y, Z, R with functions 13, 49, 20, 0 and the identity
// curve, buttons 1 to 4 as given, coded buttons 5 to 15 with 84.
inline std::string StickFileText(const std::string& buttonLines =
                                     "Button-1,84,0,1\r\nButton-2,64,0,1\r\n"
                                     "Button-3,46,0,1\r\nButton-4,107,0,1\r\n",
                                 const std::string& axisMode = "0") {
  std::string text;
  const char* labels[] = {"X-Axis", "Y-Axis", "Z-Axis", "R-Axis"};
  const int functions[] = {13, 49, 20, 0};
  for (int a = 0; a < 4; ++a) {
    text +=
        std::string(labels[a]) + ", " + std::to_string(functions[a]) + ",0,0," + axisMode + ",1,0,33,66,1,1,1,0\r\n";
  }
  text += buttonLines;
  for (int k = 5; k <= 15; ++k) text += "Button-" + std::to_string(k) + ",84\r\n";
  return text;
}

class StickDialogTest : public testing::Test {
 protected:
  StickDialogTest() {
    EnsureQtApplication();
    std::filesystem::create_directories(folder.path() + "/stick");
    controllers.attach(2);
  }

  // Builds stick n from the file text and its dialog (which runs Form_Init).
  windows::StickSetupDialog& build(const std::string& fileText = StickFileText(), int n = 0) {
    TempFolder::write(stickFile(n), fileText);
    joystick::StickAssignment assignment = joystick::ReadStickFile(stickFile(n));
    assignment.MyID = static_cast<std::int16_t>(n);
    std::string error;
    stick =
        std::make_unique<joystick::Stick>(joystick::StickServices{controllers, clock, events, pollPeriod, separator},
                                          controllers.open(n, error), assignment);
    dialog = std::make_unique<windows::StickSetupDialog>(*stick, lists, stickFile(n),
                                                         windows::DialogServices{messages, end.fatalHandler(messages)});
    return *dialog;
  }
  std::string stickFile(int n = 0) const { return joystick::StickFilePath(folder.path() + "/", n); }
  joystick::StickAssignment& assignment() { return stick->Assignment(); }

  // Shows the dialog as "Stick setup..." does.
  void show() {
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  }

  TempFolder folder;
  ScriptedGameControllers controllers;
  ManualClock clock;
  StickEventRecorder events;
  MessageRecorder messages;
  EndRecorder end;
  float pollPeriod = 0.0f;
  const std::string separator = ".";  // the regional decimal separator
  joystick::AssignmentLists lists = SmallAssignmentLists();
  std::unique_ptr<joystick::Stick> stick;
  std::unique_ptr<windows::StickSetupDialog> dialog;
};

// ---- The user's ways with the controls -------------------------------------------

inline void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, widget->height() / 2)); }

// Chooses a list row from the keyboard, as a user does: from the first row down.
inline void ChooseRow(QComboBox* list, int row) {
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Home);
  for (int i = 0; i < row; ++i) QTest::keyClick(list, Qt::Key_Down);
}

// Replaces a box's whole text at once, as a user pasting over all of it does
// (an empty text: the user deleting all of it).
inline void Type(QLineEdit* box, const QString& text) {
  box->setFocus();
  box->selectAll();
  if (text.isEmpty()) {
    QTest::keyClick(box, Qt::Key_Delete);
  } else {
    box->insert(text);
  }
}

inline std::string Text(const QLineEdit* box) { return box->text().toStdString(); }
inline int CodeShown(const QComboBox* list) { return list->currentData().toInt(); }

}  // namespace veltrim::test
