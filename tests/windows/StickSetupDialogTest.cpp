/*
 * Drives StickSetupDialog with the user's clicks, keys and typed text, on a stick the fixture
 * builds from a stick file and small assignment lists. Each test checks both what the controls
 * show and what lands in the stick's assignment. A test builds first and shows only when it needs
 * visibility or focus; a few work on the dialog unshown. Edits reach the assignment at once, while
 * the stick file changes only through OK: Cancel leaves it unwritten, and a failed write is
 * reported.
 */
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "controls/KeyCodes.h"
#include "windows/ActivityMark.h"
#include "windows/ExtraButtonsDialog.h"
#include "windows/KeyBox.h"
#include "windows/StickDialogFixture.h"

namespace veltrim::test {
namespace {

using joystick::kButtonEncoders;
using joystick::kCodedButtonBox;
using joystick::kSwitchesAndButtons;

TEST_F(StickDialogTest, OpensOnTheXAxisAndButton1WithTheirFunctionsShown) {
  auto& d = build(StickFileText(), 1);
  // Stick n = 1 gives "Joystick #2", the number shown being n + 1. The 4 axes and 4
  // buttons/switches match the default file's four axis lines and buttons 1 to 4.
  EXPECT_EQ(d.windowTitle().toStdString(), "Joystick #2 setup - 4 axes, 4 buttons/switches");
  EXPECT_EQ(d.SelectedAxis(), 0);
  EXPECT_EQ(d.SelectedButton(), 0);
  // The channel follows the selected axis, here X at 0; clicking axis 3 later moves it to 3.
  EXPECT_EQ(assignment().ChannelID(), 0);
  EXPECT_EQ(CodeShown(d.ControlsForTests().cboAxes), 13);
  // isHidden rather than isVisible: the dialog is not shown yet, so isVisible would be false for
  // every control.
  EXPECT_FALSE(d.ControlsForTests().cboButtons->isHidden());
  EXPECT_EQ(CodeShown(d.ControlsForTests().cboButtons), 84);
  EXPECT_EQ(d.ControlsForTests().SSTab1->currentIndex(), 0);
  EXPECT_EQ(d.ControlsForTests().cmdCoderAxis->text().toStdString(), "Encoder...");
  // No switch among buttons 1 to 4: a coded button box, whose buttons 5 to 15 can be set.
  EXPECT_EQ(assignment().ButtonMode, kCodedButtonBox);
  EXPECT_TRUE(d.ControlsForTests().cmdMore->isEnabled());
  EXPECT_EQ(d.ControlsForTests().cmdMore->toolTip().toStdString(),
            "If you have no switches, you can use up to 15 buttons");
  // The live value box reads 0 before any poll.
  EXPECT_EQ(Text(d.ControlsForTests().txtValue[0]), "0");
  // Only the selected button's type can be changed.
  EXPECT_TRUE(d.ControlsForTests().OnOff[0]->isEnabled());
  EXPECT_FALSE(d.ControlsForTests().OnOff[1]->isEnabled());
}

TEST_F(StickDialogTest, ChosenRowsBecomeFunctionsAndSelectionsOnlyPositionTheLists) {
  auto& d = build();
  show();
  ChooseRow(d.ControlsForTests().cboAxes, 2);  // "Throttle, all engines"
  // Choosing a row stores its code at once, and the list's tooltip takes the row's text.
  EXPECT_EQ(assignment().Axes[0].Function, 49);
  EXPECT_EQ(d.ControlsForTests().cboAxes->toolTip().toStdString(), "Throttle, all engines");

  // Another axis: the list shows its function, nothing is stored, the tooltip stays.
  Click(d.ControlsForTests().optAxes[3]);
  // Clicking axis 3 moves the channel there and repositions the list on that axis's code 0 without
  // writing back. Axes[3] keeps 0, and the tooltip still names the last row chosen by hand.
  EXPECT_EQ(assignment().ChannelID(), 3);
  EXPECT_EQ(CodeShown(d.ControlsForTests().cboAxes), 0);
  EXPECT_EQ(assignment().Axes[3].Function, 0);
  EXPECT_EQ(d.ControlsForTests().cboAxes->toolTip().toStdString(), "Throttle, all engines");

  // Tab 1 holds the button controls, which must be on the shown page to take clicks.
  d.ControlsForTests().SSTab1->setCurrentIndex(1);
  Click(d.ControlsForTests().optSwitches[2]);
  EXPECT_EQ(CodeShown(d.ControlsForTests().cboButtons), 46);
  ChooseRow(d.ControlsForTests().cboButtons, 4);  // "Pitot heat on/off"; the comment record gave no row
  // Rows of the button list, its "# Lights" record skipped: 0 No function 0, 1 Landing lights 84,
  // 2 Gear 64, 3 COM1 46, 4 Pitot heat 107.
  EXPECT_EQ(assignment().Buttons[2].Function, 107);
  // Button 1 keeps 84: only the selected button's function changes.
  EXPECT_EQ(assignment().Buttons[0].Function, 84);
  // Selecting another button disables the On/Off boxes of all the others.
  EXPECT_TRUE(d.ControlsForTests().OnOff[2]->isEnabled());
  EXPECT_FALSE(d.ControlsForTests().OnOff[0]->isEnabled());
}

TEST_F(StickDialogTest, CodeWithoutARowLeavesTheListOnItsLastRowAndKeepsTheCode) {
  // Button 1's 999 is in no row of the push-button list; only the switch list has it.
  auto& d = build(StickFileText("Button-1,999,0,1\r\nButton-2,64,0,1\r\nButton-3,46,0,1\r\nButton-4,107,0,1\r\n"));
  // With no matching row the list falls to its last row, yet the stored code stays 999. Moving to
  // other axes and buttons and back must not write that last row's code over it.
  EXPECT_EQ(d.ControlsForTests().cboButtons->currentIndex(), d.ControlsForTests().cboButtons->count() - 1);
  EXPECT_EQ(assignment().Buttons[0].Function, 999);
  Click(d.ControlsForTests().optAxes[1]);
  Click(d.ControlsForTests().optSwitches[1]);
  Click(d.ControlsForTests().optSwitches[0]);
  EXPECT_EQ(assignment().Buttons[0].Function, 999);
}

TEST_F(StickDialogTest, AnOnOffSwitchKeepsItsPushButtonCodeUntilASwitchRowIsChosen) {
  auto& d = build();
  show();
  d.ControlsForTests().SSTab1->setCurrentIndex(1);
  Click(d.ControlsForTests().optSwitches[1]);
  // Ticking On/Off of button 2 makes it a switch. The switch list replaces the push-button list,
  // and Send Key and buttons 5 to 15 (cmdMore) turn off.
  Click(d.ControlsForTests().OnOff[1]);
  EXPECT_EQ(assignment().Buttons[1].Type, joystick::kOnOffSwitch);
  EXPECT_TRUE(d.ControlsForTests().cboSwitches->isVisible());
  EXPECT_FALSE(d.ControlsForTests().cboButtons->isVisible());
  EXPECT_FALSE(d.ControlsForTests().chkKeyBtn->isEnabled());
  EXPECT_FALSE(d.ControlsForTests().cmdMore->isEnabled());
  // The code stays 64 though the switch list has no such row. ButtonMode stays the coded box until
  // a switch row is chosen.
  EXPECT_EQ(assignment().Buttons[1].Function, 64);
  EXPECT_EQ(assignment().ButtonMode, kCodedButtonBox);

  ChooseRow(d.ControlsForTests().cboSwitches, 1);  // "Landing lights on/off"
  // Row 1 stores 45. Only now is there a switch among buttons 1 to 4, which turns the mode to
  // switches and buttons.
  EXPECT_EQ(assignment().Buttons[1].Function, 45);
  EXPECT_EQ(assignment().ButtonMode, kSwitchesAndButtons);

  // Back to a push button: the push-button list, Send Key usable again.
  Click(d.ControlsForTests().OnOff[1]);
  // Unticking turns it back into a push button.
  EXPECT_EQ(assignment().Buttons[1].Type, joystick::kPushButton);
  EXPECT_TRUE(d.ControlsForTests().cboButtons->isVisible());
  EXPECT_TRUE(d.ControlsForTests().chkKeyBtn->isEnabled());
  EXPECT_TRUE(d.ControlsForTests().cmdMore->isEnabled());
}

TEST_F(StickDialogTest, KeyCodesShowAsTheirKeys) {
  // Buttons 1 and 2 hold key codes 3065 and 1065, button 3 the plain function code 23.
  auto& d = build(StickFileText("Button-1,3065,0,1\r\nButton-2,1065,0,1\r\nButton-3,23,0,1\r\nButton-4,107,0,1\r\n"));
  show();
  d.ControlsForTests().SSTab1->setCurrentIndex(1);
  // On opening, button 1's key code ticks Send Key and swaps the list for the key box.
  EXPECT_TRUE(d.ControlsForTests().chkKeyBtn->isChecked());
  EXPECT_TRUE(d.ControlsForTests().txtKeyBtn->isVisible());
  EXPECT_FALSE(d.ControlsForTests().cboButtons->isVisible());
  EXPECT_EQ(Text(d.ControlsForTests().txtKeyBtn), "Ctrl-A");
  Click(d.ControlsForTests().optSwitches[1]);
  // 1065 shows as "A" and 3065 as "Ctrl-A": the codes differ only by 2000 and the texts only by
  // "Ctrl-".
  EXPECT_EQ(Text(d.ControlsForTests().txtKeyBtn), "A");
  EXPECT_EQ(d.ControlsForTests().txtKeyBtn->toolTip().toStdString(), "Click here and press key combination");

  // A function code: Send Key cleared, the list; ticked by hand the key box shows the code.
  Click(d.ControlsForTests().optSwitches[2]);
  EXPECT_FALSE(d.ControlsForTests().chkKeyBtn->isChecked());
  EXPECT_TRUE(d.ControlsForTests().cboButtons->isVisible());
  Click(d.ControlsForTests().chkKeyBtn);
  EXPECT_TRUE(d.ControlsForTests().txtKeyBtn->isVisible());
  // Ticked by hand on a function code, the key box shows the stored 23 as a bare number and hides
  // the list.
  EXPECT_EQ(Text(d.ControlsForTests().txtKeyBtn), "23");
  EXPECT_FALSE(d.ControlsForTests().cboButtons->isVisible());
  Click(d.ControlsForTests().chkKeyBtn);
  EXPECT_FALSE(d.ControlsForTests().txtKeyBtn->isVisible());
}

TEST_F(StickDialogTest, KeyCaptureWhileTheKeyBoxHasTheFocus) {
  auto& d = build(StickFileText("Button-1,23,0,1\r\nButton-2,64,0,1\r\nButton-3,46,0,1\r\nButton-4,107,0,1\r\n"));
  show();
  d.ControlsForTests().SSTab1->setCurrentIndex(1);
  Click(d.ControlsForTests().chkKeyBtn);
  // The colour before focus, compared once focus has left the box.
  const QColor normal = d.ControlsForTests().txtKeyBtn->palette().color(QPalette::Base);
  Click(d.ControlsForTests().txtKeyBtn);
  ASSERT_TRUE(d.ControlsForTests().txtKeyBtn->hasFocus());
  // While focused, the key box turns pink (255,192,192) and captures keys.
  EXPECT_EQ(d.ControlsForTests().txtKeyBtn->palette().color(QPalette::Base), QColor(255, 192, 192));

  // Ctrl going down is captured by itself, then Ctrl+A.
  QTest::keyPress(d.ControlsForTests().txtKeyBtn, Qt::Key_Control, Qt::ControlModifier);
  // Ctrl pressed alone is stored as a key of its own, 3017, shown "Ctrl-CONTROL"; the next press
  // with A replaces it.
  EXPECT_EQ(assignment().Buttons[0].Function, 3017);
  EXPECT_EQ(Text(d.ControlsForTests().txtKeyBtn), "Ctrl-CONTROL");
  QTest::keyPress(d.ControlsForTests().txtKeyBtn, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(assignment().Buttons[0].Function, 3065);
  EXPECT_EQ(Text(d.ControlsForTests().txtKeyBtn), "Ctrl-A");

  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int code;
    const char* shown;
  } combinations[] = {
      {Qt::Key_F1, Qt::ShiftModifier | Qt::AltModifier, 6112, "Shft-Alt-F1"},
      {Qt::Key_Exclam, Qt::ShiftModifier, 2049, "Shft-1"},  // the 1 key typed with Shift
      {Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, 4040, "Ctrl-Shft-DOWN ARROW"},
      {Qt::Key_X, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, 8088, "Ctrl-Alt-X"},
      {Qt::Key_7, Qt::KeypadModifier, 1103, "NUMPAD 7"},
      {Qt::Key_Plus, Qt::KeypadModifier, 1107, "GREY + "},
      // Enter and Esc are keys to assign here: the dialog neither closes nor cancels.
      {Qt::Key_Return, Qt::NoModifier, 1013, "ENTER"},
      {Qt::Key_Escape, Qt::NoModifier, 1027, "ESCAPE"},
  };
  // Each combination overwrites button 1's code and text. Escape, the last, leaves 1027, which is
  // checked again below. Ctrl+Alt+Shift+X is expected as "Ctrl-Alt-X", so not every modifier held
  // appears in the text.
  for (const auto& c : combinations) {
    SCOPED_TRACE(c.shown);
    QTest::keyClick(d.ControlsForTests().txtKeyBtn, c.key, c.modifiers);
    EXPECT_EQ(assignment().Buttons[0].Function, c.code);
    EXPECT_EQ(Text(d.ControlsForTests().txtKeyBtn), c.shown);
  }
  // Enter and Escape went to the key box, so the dialog is still open.
  EXPECT_TRUE(d.isVisible());

  // Anywhere else the keys are the boxes' own: typing a null zone captures nothing.
  d.ControlsForTests().SSTab1->setCurrentIndex(0);
  // Changing the tab takes the focus from the key box, which ends capture and restores the normal
  // colour.
  EXPECT_FALSE(d.ControlsForTests().txtKeyBtn->hasFocus());
  EXPECT_EQ(d.ControlsForTests().txtKeyBtn->palette().color(QPalette::Base), normal);
  Type(d.ControlsForTests().txtNull[0], "25");
  // 25 typed in axis 0's null zone is only a null zone. Button 1 still holds Escape's 1027, and
  // axis 0's function is untouched.
  EXPECT_EQ(assignment().Axes[0].NullZone, 25);
  EXPECT_EQ(assignment().Buttons[0].Function, 1027);
  EXPECT_EQ(assignment().Axes[0].Function, 13);
}

TEST_F(StickDialogTest, AKeyForAnOnOffSwitchIsRefused) {
  auto& d = build(StickFileText("Button-1,45,1,1\r\nButton-2,64,0,1\r\nButton-3,46,0,1\r\nButton-4,107,0,1\r\n"));
  // Called directly on the unshown dialog: Ctrl+A (65 with the Ctrl mask) while button 1 is
  // selected, an on/off switch by its file type 1.
  d.Form_KeyDown(65, controls::kCtrlMask);
  // Refused with exactly one message box. The function keeps 45, though the key box text reads
  // Ctrl-A.
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].text, "Switches are not allowed to have keystrokes assigned!");
  EXPECT_EQ(assignment().Buttons[0].Function, 45);
  EXPECT_EQ(Text(d.ControlsForTests().txtKeyBtn), "Ctrl-A");
}

TEST_F(StickDialogTest, NumberBoxesKeepUnsignedWholeNumbers) {
  auto& d = build();
  show();
  // Each text goes into axis 2's null zone and button 2's acceleration; each box is rewritten with
  // the number kept, which is also stored. Text that is not an unsigned whole number (empty, 5a,
  // -3, 1.5) falls back to 0 for a null zone and 1 for an acceleration, while a typed 0 stays 0 in
  // both. 123456789012 is held at 2147483647, the largest 32-bit signed value.
  const struct {
    const char* typed;
    const char* nullZone;
    const char* acceleration;
  } cases[] = {
      {"12", "12", "12"},
      {"", "0", "1"},
      {"5a", "0", "1"},
      {"-3", "0", "1"},
      {"1.5", "0", "1"},
      {"0", "0", "0"},
      {"99999", "99999", "99999"},
      {"123456789012", "2147483647", "2147483647"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(d.ControlsForTests().txtNull[2], c.typed);
    EXPECT_EQ(Text(d.ControlsForTests().txtNull[2]), c.nullZone);
    EXPECT_EQ(assignment().Axes[2].NullZone, std::stol(c.nullZone));
    Type(d.ControlsForTests().txtAccBtn[1], c.typed);
    EXPECT_EQ(Text(d.ControlsForTests().txtAccBtn[1]), c.acceleration);
    EXPECT_EQ(assignment().Buttons[1].Acceleration, std::stol(c.acceleration));
  }
  // Axis 1's damping and invert boxes write their flags straight to the assignment; a second click
  // clears invert.
  Click(d.ControlsForTests().chkDamp[1]);
  Click(d.ControlsForTests().chkInvert[1]);
  EXPECT_TRUE(assignment().Axes[1].Damping);
  EXPECT_TRUE(assignment().Axes[1].Inverted);
  Click(d.ControlsForTests().chkInvert[1]);
  EXPECT_FALSE(assignment().Axes[1].Inverted);
}

TEST_F(StickDialogTest, AxisEncodersAndBackWithTheCodesUnchanged) {
  auto& d = build();
  show();
  Click(d.ControlsForTests().optAxes[2]);
  // Axis 2 is selected before switching. Encoder mode sets every axis's mode to encoder and
  // reselects axis 0.
  Click(d.ControlsForTests().cmdCoderAxis);
  EXPECT_TRUE(assignment().AxisEncoderMode);
  for (const auto& axis : assignment().Axes) EXPECT_EQ(axis.Mode, joystick::kAxisEncoder);
  // Axes pair into encoders: axis 0 shows as Encoder 1 and axis 2 as Encoder 2, while axes 1 and 3
  // hide.
  EXPECT_EQ(d.ControlsForTests().optAxes[0]->text().toStdString(), "Encoder 1");
  EXPECT_EQ(d.ControlsForTests().optAxes[2]->text().toStdString(), "Encoder 2");
  EXPECT_FALSE(d.ControlsForTests().optAxes[1]->isVisible());
  EXPECT_FALSE(d.ControlsForTests().optAxes[3]->isVisible());
  EXPECT_TRUE(d.ControlsForTests().cboACoder->isVisible());
  EXPECT_FALSE(d.ControlsForTests().cboAxes->isVisible());
  EXPECT_EQ(CodeShown(d.ControlsForTests().cboACoder), 13);  // axis 0's code read as an encoder function
  EXPECT_EQ(d.SelectedAxis(), 0);
  // Sensitivity is off for encoders. The value label reads Active, and of the acceleration and
  // null zone boxes only the first encoder's acceleration shows.
  EXPECT_FALSE(d.ControlsForTests().cmdSens->isEnabled());
  EXPECT_EQ(d.ControlsForTests().cmdCoderAxis->text().toStdString(), "Axes...");
  EXPECT_EQ(d.ControlsForTests().lblValue->text().toStdString(), "Active");
  EXPECT_TRUE(d.ControlsForTests().txtAccA[0]->isVisible());
  EXPECT_FALSE(d.ControlsForTests().txtAccA[1]->isVisible());
  EXPECT_FALSE(d.ControlsForTests().txtNull[0]->isVisible());

  ChooseRow(d.ControlsForTests().cboACoder, 2);  // "Autopilot heading"
  EXPECT_EQ(assignment().Axes[0].Function, 7);

  // Back to axes, the labels return and no code is reset: axis 0 keeps the encoder function 7 and
  // axis 1 keeps 49.
  Click(d.ControlsForTests().cmdCoderAxis);
  EXPECT_FALSE(assignment().AxisEncoderMode);
  EXPECT_EQ(d.ControlsForTests().optAxes[0]->text().toStdString(), "X-Axis");
  EXPECT_TRUE(d.ControlsForTests().optAxes[3]->isVisible());
  EXPECT_TRUE(d.ControlsForTests().cmdSens->isEnabled());
  EXPECT_EQ(assignment().Axes[0].Function, 7);
  EXPECT_EQ(assignment().Axes[1].Function, 49);
}

TEST_F(StickDialogTest, ButtonEncodersTurnSwitchesAndKeysIntoEncodersAndBackIntoACodedBox) {
  // Buttons 1 and 4 are switches by type 1, button 1 holding key code 1065, so the file opens as
  // switches and buttons.
  auto& d = build(StickFileText("Button-1,1065,1,1\r\nButton-2,64,0,1\r\nButton-3,46,0,1\r\nButton-4,45,1,1\r\n"));
  show();
  d.ControlsForTests().SSTab1->setCurrentIndex(1);
  EXPECT_EQ(assignment().ButtonMode, kSwitchesAndButtons);
  // Encoder mode makes every button an encoder and replaces button 1's key code with
  // kUnusedButtonFunction. The On/Off boxes are cleared and hidden, as are the Send Key box and
  // the lamp of button 4.
  Click(d.ControlsForTests().cmdCoderBtn);
  for (const auto& button : assignment().Buttons) EXPECT_EQ(button.Type, joystick::kEncoderButton);
  EXPECT_EQ(assignment().ButtonMode, kButtonEncoders);
  EXPECT_EQ(assignment().Buttons[0].Function, joystick::kUnusedButtonFunction);
  for (const QCheckBox* box : d.ControlsForTests().OnOff) {
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(box->isVisible());
  }
  EXPECT_TRUE(d.ControlsForTests().cboCoder->isVisible());
  EXPECT_FALSE(d.ControlsForTests().chkKeyBtn->isVisible());
  EXPECT_EQ(d.ControlsForTests().optSwitches[0]->text().toStdString(), "Encoder 1");
  EXPECT_FALSE(d.ControlsForTests().optSwitches[1]->isVisible());
  EXPECT_TRUE(d.ControlsForTests().txtAccBtn[2]->isVisible());
  EXPECT_FALSE(d.ControlsForTests().shpOnOff[3]->isVisible());
  EXPECT_FALSE(d.ControlsForTests().cmdMore->isEnabled());
  EXPECT_EQ(d.ControlsForTests().cmdCoderBtn->text().toStdString(), "Buttons...");

  // Back to buttons, every button becomes a push button. With no switch left, the mode is the
  // coded box, not the starting one.
  Click(d.ControlsForTests().cmdCoderBtn);
  for (const auto& button : assignment().Buttons) EXPECT_EQ(button.Type, joystick::kPushButton);
  EXPECT_EQ(assignment().ButtonMode, kCodedButtonBox);
  EXPECT_TRUE(d.ControlsForTests().OnOff[3]->isVisible());
  EXPECT_TRUE(d.ControlsForTests().cmdMore->isEnabled());
  EXPECT_EQ(d.ControlsForTests().optSwitches[0]->text().toStdString(), "Button 1");
}

TEST_F(StickDialogTest, AStickFileWithButton4AsEncoderOpensInTheEncoderLayout) {
  // Type 2 on buttons 2 and 4 opens in encoder mode. Key codes 3065 and 1112 become
  // kUnusedButtonFunction, and button 3, a switch in the file, becomes an encoder.
  auto& d = build(StickFileText("Button-1,3065,0,1\r\nButton-2,64,2,1\r\nButton-3,1112,1,1\r\nButton-4,13,2,1\r\n"));
  EXPECT_EQ(assignment().ButtonMode, kButtonEncoders);
  EXPECT_EQ(assignment().Buttons[0].Function, joystick::kUnusedButtonFunction);
  EXPECT_EQ(assignment().Buttons[2].Function, joystick::kUnusedButtonFunction);
  EXPECT_EQ(assignment().Buttons[2].Type, joystick::kEncoderButton);
  // Opened straight into the encoder layout: the toggle reads "Buttons..." and the encoder list is
  // not hidden.
  EXPECT_EQ(d.ControlsForTests().cmdCoderBtn->text().toStdString(), "Buttons...");
  EXPECT_FALSE(d.ControlsForTests().cboCoder->isHidden());
  EXPECT_EQ(d.ControlsForTests().cboCoder->currentIndex(),
            d.ControlsForTests().cboCoder->count() - 1);  // 126 is in no list
}

TEST_F(StickDialogTest, OkWritesTheStickFileThatTheReaderLoadsBack) {
  auto& d = build();
  show();
  ChooseRow(d.ControlsForTests().cboAxes, 2);
  Type(d.ControlsForTests().txtNull[0], "40");
  Click(d.ControlsForTests().chkDamp[0]);
  d.ControlsForTests().SSTab1->setCurrentIndex(1);
  Click(d.ControlsForTests().optSwitches[3]);
  Click(d.ControlsForTests().OnOff[3]);
  ChooseRow(d.ControlsForTests().cboSwitches, 2);
  assignment().ChannelID(1);
  assignment().m2(0.5f);

  Click(d.ControlsForTests().cmdOK);
  EXPECT_FALSE(d.isVisible());
  const std::string written = TempFolder::read(stickFile());
  // Axis 0 is written with function 49 (row 2), null zone 40 and damping 1 in the fields after the
  // label.
  EXPECT_NE(written.find("X-Axis, 49,40,1,0,1,0,33,66,1,1,1,0\r\n"), std::string::npos) << written;
  EXPECT_NE(written.find("Y-Axis, 49,0,0,0,1,0,33,66,1,0.5,1,0\r\n"), std::string::npos) << written;
  // Button 4 is written as code 27 (switch row 2, Gear down) with type 1.
  EXPECT_NE(written.find("Button-4,27,1,1\r\n"), std::string::npos) << written;
  const joystick::StickAssignment loaded = joystick::ReadStickFile(stickFile());
  // Reading the written file and formatting it again must give the same bytes, so writer and
  // reader agree.
  EXPECT_EQ(joystick::FormatStickFile(loaded), written);
  EXPECT_EQ(loaded.Axes[0].Function, 49);
  EXPECT_EQ(loaded.Buttons[3].Type, joystick::kOnOffSwitch);
}

TEST_F(StickDialogTest, OkWithoutEditsWritesTheSameBytes) {
  std::string text = StickFileText();
  // The 12 characters "R-Axis, 0,0," become "R-Axis, 0,40000,", a null zone of 40000 for axis R.
  // OK with no edits must write the text back byte for byte.
  text.replace(text.find("R-Axis, 0,0,"), 12, "R-Axis, 0,40000,");
  build(text);
  show();
  Click(dialog->ControlsForTests().cmdOK);
  EXPECT_EQ(TempFolder::read(stickFile()), text);
}

TEST_F(StickDialogTest, CancelHidesAndKeepsTheEditsInForceWithoutWriting) {
  auto& d = build();
  const std::string before = TempFolder::read(stickFile());
  show();
  // Row 1 is Ailerons, 13, the code axis 0 already holds.
  ChooseRow(d.ControlsForTests().cboAxes, 1);
  // Escape on the dialog cancels. It hides, the file is not rewritten and no message box appears.
  QTest::keyClick(&d, Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(TempFolder::read(stickFile()), before);
  EXPECT_EQ(assignment().Axes[0].Function, 13);
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(StickDialogTest, AStickFileThatCannotBeWrittenIsReportedAndTheDialogStays) {
  auto& d = build();
  std::filesystem::remove(stickFile());
  // A folder under the stick file's name makes the write on OK fail.
  std::filesystem::create_directory(stickFile());  // there, but no file to write
  show();
  Click(d.ControlsForTests().cmdOK);
  // One "File error" box naming stick0.cfg, and the dialog stays open.
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].title, "File error");
  EXPECT_NE(messages.boxes[0].text.find("stick0.cfg"), std::string::npos);
  EXPECT_TRUE(d.isVisible());
}

TEST_F(StickDialogTest, WhatThePollLeavesIsShown) {
  auto& d = build();
  show();
  controllers.states[0].X = 2 * 12000;
  controllers.press(0, 1);
  stick->PollStick();
  // A raw X of 2 * 12000 shows as 12000.
  EXPECT_EQ(Text(d.ControlsForTests().txtValue[0]), "12000");
  // Pressing button index 1 lights its lamp and leaves button 0's dark.
  EXPECT_TRUE(d.ControlsForTests().shpOnOff[1]->IsLit());
  EXPECT_FALSE(d.ControlsForTests().shpOnOff[0]->IsLit());
  d.hide();
  controllers.states[0].X = 2 * 100;
  stick->PollStick();
  // Once hidden, a poll with raw X 200 leaves the last shown 12000.
  EXPECT_EQ(Text(d.ControlsForTests().txtValue[0]), "12000");  // hidden: nothing follows the stick
}

TEST_F(StickDialogTest, Buttons5To15OpenOverTheDialog) {
  auto& d = build(StickFileText(), 1);
  show();
  d.ControlsForTests().SSTab1->setCurrentIndex(1);
  // cmdMore opens the dialog for buttons 5 to 15 as a modal window over this one.
  Click(d.ControlsForTests().cmdMore);
  windows::ExtraButtonsDialog& more = d.ExtraButtons();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&more));
  EXPECT_TRUE(more.isModal());
  EXPECT_EQ(more.windowTitle().toStdString(), "Joystick #2 setup - Assign 4 additional buttons");
  EXPECT_EQ(more.SelectedButton(), 0);
  Click(more.ControlsForTests().optSwitches[6]);  // "Button 11"
  ChooseRow(more.ControlsForTests().cboButtons, 4);
  // Row 6 of that dialog is button 11, rows starting at button 5. Row 4 of its list is Pitot heat,
  // 107, stored in CodedButtons[6].
  EXPECT_EQ(assignment().CodedButtons[6], 107);
  Click(more.ControlsForTests().cmdOK);
  EXPECT_FALSE(more.isVisible());
  Click(d.ControlsForTests().cmdOK);
  // The extra dialog's OK, then the main OK, writes Button-11,107 into stick 1's file.
  EXPECT_NE(TempFolder::read(stickFile(1)).find("Button-11,107\r\n"), std::string::npos);
}

}  // namespace
}  // namespace veltrim::test
