/*
 * Opens the extra-buttons dialog from a stick setup dialog built on an edited stick file. It
 * checks how the dialog shows, edits and lights buttons 5 to 15 of stick 1. open() rewrites three
 * button entries in the file text before build, so buttons 5 and 6 carry key codes and button 7 a
 * function. It then switches to the second tab and clicks cmdMore. Edits land in assignment() at
 * once, and PollStick drives the on/off marks.
 */
#include "windows/ExtraButtonsDialog.h"

#include <QPushButton>

#include "windows/ActivityMark.h"
#include "windows/KeyBox.h"
#include "windows/StickDialogFixture.h"

namespace veltrim::test {
namespace {

class ExtraButtonsDialogTest : public StickDialogTest {
 protected:
  // Stick 1 with coded buttons 5 and 6 on key codes, 7 on P46, the others P84;
  // its buttons 5 to 15 dialog shown as "Button 5-15..." shows it.
  windows::ExtraButtonsDialog& open() {
    std::string text = StickFileText();
    // Each search string is 11 characters long, so the replace swaps exactly the old entry for the
    // new one.
    text.replace(text.find("Button-5,84"), 11, "Button-5,3065");
    text.replace(text.find("Button-6,84"), 11, "Button-6,1065");
    text.replace(text.find("Button-7,84"), 11, "Button-7,46");
    build(text, 1);
    show();
    dialog->ControlsForTests().SSTab1->setCurrentIndex(1);
    Click(dialog->ControlsForTests().cmdMore);
    windows::ExtraButtonsDialog& more = dialog->ExtraButtons();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&more));
    return more;
  }
};

TEST_F(ExtraButtonsDialogTest, ShowsEachButtonsFunctionOrKey) {
  auto& more = open();
  // Stick 1 is titled "#2". optSwitches index 0 is button 5, so index 10 is button 15.
  EXPECT_EQ(more.windowTitle().toStdString(), "Joystick #2 setup - Assign 4 additional buttons");
  EXPECT_EQ(more.ControlsForTests().optSwitches[10]->text().toStdString(), "Button 15");
  EXPECT_TRUE(more.ControlsForTests().chkKeyBtn->isChecked());
  // Button 5 starts selected, and its stored code 3065 is shown as "Ctrl-A"; button 6's 1065 shows
  // as "A".
  EXPECT_EQ(Text(more.ControlsForTests().txtKeyBtn), "Ctrl-A");
  Click(more.ControlsForTests().optSwitches[1]);
  EXPECT_EQ(Text(more.ControlsForTests().txtKeyBtn), "A");
  Click(more.ControlsForTests().optSwitches[2]);
  EXPECT_FALSE(more.ControlsForTests().chkKeyBtn->isChecked());
  EXPECT_TRUE(more.ControlsForTests().cboButtons->isVisible());
  EXPECT_FALSE(more.ControlsForTests().txtKeyBtn->isVisible());
  EXPECT_EQ(CodeShown(more.ControlsForTests().cboButtons), 46);

  // "Send Key" by hand shows the stored code until a key is pressed.
  Click(more.ControlsForTests().chkKeyBtn);
  EXPECT_EQ(Text(more.ControlsForTests().txtKeyBtn), "46");
  EXPECT_FALSE(more.ControlsForTests().cboButtons->isVisible());
  Click(more.ControlsForTests().txtKeyBtn);
  QTest::keyClick(more.ControlsForTests().txtKeyBtn, Qt::Key_F5, Qt::AltModifier);
  // The captured Alt-F5 is stored at once as code 5116 in button 7's slot.
  EXPECT_EQ(assignment().CodedButtons[2], 5116);
  EXPECT_EQ(Text(more.ControlsForTests().txtKeyBtn), "Alt-F5");
  Click(more.ControlsForTests().chkKeyBtn);
  EXPECT_TRUE(more.ControlsForTests().cboButtons->isVisible());
  EXPECT_FALSE(more.ControlsForTests().txtKeyBtn->isVisible());
}

TEST_F(ExtraButtonsDialogTest, ChosenRowsAreTheButtonsFunctionsAndBothButtonsHide) {
  auto& more = open();
  Click(more.ControlsForTests().optSwitches[9]);  // "Button 14"
  ChooseRow(more.ControlsForTests().cboButtons, 2);
  // Row 2 of the list stores code 64 for button 14, and the list's tip becomes that function's
  // name.
  EXPECT_EQ(assignment().CodedButtons[9], 64);
  EXPECT_EQ(more.ControlsForTests().cboButtons->toolTip().toStdString(), "Gear up/down");
  Click(more.ControlsForTests().cmdCancel);
  EXPECT_FALSE(more.isVisible());
  EXPECT_EQ(assignment().CodedButtons[9], 64);  // in force at once, whichever button closed it

  // Opened again it starts on "Button 5".
  Click(dialog->ControlsForTests().cmdMore);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&more));
  EXPECT_EQ(more.SelectedButton(), 0);
  QTest::keyClick(&more, Qt::Key_Escape);
  EXPECT_FALSE(more.isVisible());
}

TEST_F(ExtraButtonsDialogTest, ItsMarksFollowTheCodedButtonsOfThePoll) {
  auto& more = open();
  controllers.press(1, 0);
  controllers.press(1, 1);  // lines 1 and 2: button 5
  stick->PollStick();
  // Only button 5's mark is lit after the poll.
  EXPECT_TRUE(more.ControlsForTests().shpOnOff[0]->IsLit());
  EXPECT_FALSE(more.ControlsForTests().shpOnOff[1]->IsLit());
}

}  // namespace
}  // namespace veltrim::test
