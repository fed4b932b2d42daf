/*
 * Exercises the main window through the frame fixture: status panels and the log file, the
 * tracking menu switch, and the stick-count and polling-time boxes. It also covers the ways out,
 * Ctrl shortcuts in the text boxes, and the Help items and logo. Browser launches go to a shell
 * double whose targets and result the tests read and set, and message boxes land in a recorder.
 * Tests that need the settings call runInit first. The layout tests show the window and wait for
 * it before measuring geometry.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QInputDevice>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/SettingsFile.h"
#include "support/fixtures/FrameFixture.h"
#include "windows/AboutWindow.h"

namespace veltrim::windows {
namespace {

using test::FrameFixture;
using test::kFullSoundSettings;
using test::kValidSettings;

using test::TempFolder;
using MainWindowTest = FrameFixture;

TEST_F(MainWindowTest, BlankStatusTextsChangeNothingAndLogNothing) {
  form->ControlsForTests().chkLog->setChecked(true);
  form->SetStatusText(2, "FS Ready");
  // Blank and whitespace-only texts leave panel 2 on "FS Ready" and write no log line.
  form->SetStatusText(2, "   ");
  form->SetStatusText(2, "");
  // The trailing space is kept both in the panel and in the log.
  form->SetStatusText(1, "Start ");
  EXPECT_EQ(form->PanelText(2), "FS Ready");
  EXPECT_EQ(form->PanelText(1), "Start ");
  // Each logged text ends with CR LF, in the order set.
  EXPECT_EQ(TempFolder::read(base::LogFilePath()), "FS Ready\r\nStart \r\n");
}

TEST_F(MainWindowTest, StatusTextsAreLoggedOnlyWhileLoggingIsOn) {
  form->SetStatusText(1, "before");
  form->ControlsForTests().chkLog->setChecked(true);
  form->SetStatusText(1, "during");
  form->ControlsForTests().chkLog->setChecked(false);
  form->SetStatusText(1, "after");
  EXPECT_EQ(form->PanelText(1), "after");
  // Only the text set while chkLog was checked reaches the log.
  EXPECT_EQ(TempFolder::read(base::LogFilePath()), "during\r\n");
}

TEST_F(MainWindowTest, TrackingSwitchSetsTheLabelAndZeroesThePanelsWhenOff) {
  ASSERT_TRUE(runInit());
  form->SetStatusText(1, "Start ");
  form->SetStatusText(2, "FS Ready");
  // The first trigger switches tracking on and leaves the panels alone. The second switches it off
  // and sets panels 1 and 2 to "0". The third switches it on again without restoring them.
  form->ControlsForTests().trackingItem->trigger();
  EXPECT_EQ(form->ControlsForTests().Label22->text(), "Flight Tracking Enabled");
  EXPECT_EQ(form->PanelText(2), "FS Ready");
  form->ControlsForTests().trackingItem->trigger();
  EXPECT_EQ(form->ControlsForTests().Label22->text(), "Flight Tracking Disabled");
  EXPECT_EQ(form->PanelText(1), "0");
  EXPECT_EQ(form->PanelText(2), "0");
  form->ControlsForTests().trackingItem->trigger();
  EXPECT_EQ(form->ControlsForTests().Label22->text(), "Flight Tracking Enabled");
  EXPECT_EQ(form->PanelText(1), "0");
  EXPECT_EQ(form->PanelText(2), "0");
}

TEST_F(MainWindowTest, StickCountStaysWithinOneToEightAndSwitchesSticksOff) {
  struct Case {
    const char* typed;
    const char* shown;
    int rows;
  };
  // Blank, zero, non-numeric, negative, fractional and "00" entries become 1. 9 and anything
  // larger become 8, including a number too long for any int. 3 stays 3.
  for (const Case& c : {Case{"", "1", 1}, Case{"0", "1", 1}, Case{"abc", "1", 1}, Case{"-3", "1", 1},
                        Case{"1.5", "1", 1}, Case{"00", "1", 1}, Case{"3", "3", 3}, Case{"9", "8", 8},
                        Case{"12", "8", 8}, Case{"123456789012345678901234567890", "8", 8}}) {
    SCOPED_TRACE(c.typed);
    // Each case starts from 5 sticks with input on, so the typed text is always a change and must
    // switch input off. cboStick gets one row per stick, with the first selected.
    form->ControlsForTests().txtSticks->setText("5");
    form->ControlsForTests().chkStick->setChecked(true);
    form->ControlsForTests().txtSticks->setText(c.typed);
    EXPECT_EQ(form->ControlsForTests().txtSticks->text(), c.shown);
    EXPECT_EQ(form->ControlsForTests().cboStick->count(), c.rows);
    EXPECT_EQ(form->ControlsForTests().cboStick->currentIndex(), 0);
    EXPECT_FALSE(form->ControlsForTests().chkStick->isChecked());
  }
}

// The cap keeps every polling time that the box accepts one that the settings
// file can carry to the next start.
TEST_F(MainWindowTest, PollingTimeTakesUnsignedWholeNumbersOnly) {
  // Non-whole or signed entries show "0". Values above 32767 are capped, and "000099999" is read
  // as 99999 despite its leading zeros.
  for (const auto& [typed, shown] :
       {std::pair{"abc", "0"}, std::pair{"-5", "0"}, std::pair{"2.5", "0"}, std::pair{"", "0"}, std::pair{"35", "35"},
        std::pair{"32767", "32767"}, std::pair{"32768", "32767"}, std::pair{"000099999", "32767"}}) {
    SCOPED_TRACE(typed);
    // Resetting to 7 first makes every typed value a change the box reacts to.
    form->ControlsForTests().txtPoll->setText("7");
    form->ControlsForTests().txtPoll->setText(typed);
    EXPECT_EQ(form->ControlsForTests().txtPoll->text(), shown);
  }
}

TEST_F(MainWindowTest, EveryWayOutPressesExit) {
  int presses = 0;
  // Removing cmdExit4's own handlers and counting its clicks keeps the real exit from running
  // while showing which ways out click it.
  QObject::disconnect(form->ControlsForTests().cmdExit4, &QPushButton::clicked, nullptr, nullptr);
  QObject::connect(form->ControlsForTests().cmdExit4, &QPushButton::clicked, [&presses] { ++presses; });
  form->ControlsForTests().exitItem->trigger();
  EXPECT_EQ(presses, 1);
  form->show();
  // Closing the window clicks Exit as well, but does not close it.
  form->close();
  EXPECT_EQ(presses, 2);
  EXPECT_TRUE(form->isVisible());  // the close waits for Exit
  EXPECT_EQ(form->ControlsForTests().exitItem->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
}

// The text boxes would keep Ctrl+C for copying; it stays the Exit shortcut there too.
TEST_F(MainWindowTest, CtrlCIsLeftToExitInTheTextBoxes) {
  form->ControlsForTests().txtPoll->setText("25");
  // The test's own keyboard: Qt's default one does not survive the static
  // application object at exit.
  const QInputDevice keyboard(QStringLiteral("keyboard"), 1, QInputDevice::DeviceType::Keyboard);
  const auto shortcutOverride = [&keyboard](Qt::Key key) {
    // A Ctrl-modified ShortcutOverride for the given key, tied to the test's keyboard.
    return QKeyEvent(QEvent::ShortcutOverride, key, Qt::ControlModifier, 0, 0, 0, QString(), false, 1, &keyboard);
  };
  for (QWidget* box : {static_cast<QWidget*>(form->ControlsForTests().txtSticks),
                       static_cast<QWidget*>(form->ControlsForTests().txtPoll),
                       static_cast<QWidget*>(form->ControlsForTests().cboStick),
                       static_cast<QWidget*>(form->ControlsForTests().cboStick->lineEdit())}) {
    SCOPED_TRACE(box->metaObject()->className());
    QKeyEvent copy = shortcutOverride(Qt::Key_C);
    // The event starts ignored, so isAccepted afterwards reports only whether the box claimed the
    // key.
    copy.ignore();
    QCoreApplication::sendEvent(box, &copy);
    // Unclaimed, Ctrl+C goes on to the window's Exit shortcut.
    EXPECT_FALSE(copy.isAccepted());
    QKeyEvent paste = shortcutOverride(Qt::Key_V);
    paste.ignore();
    QCoreApplication::sendEvent(box, &paste);
    EXPECT_TRUE(paste.isAccepted());  // the boxes' other keys stay theirs
  }
}

TEST_F(MainWindowTest, HelpOpensTheManualAndTheAboutWindowAndTheLogoTheTrackingPage) {
  ASSERT_TRUE(runInit());  // the settings name no page: the live map
  form->ControlsForTests().manualItem->trigger();
  form->Image1_Click();
  // The manual opens from Docs under the fixture's folder, and the logo opens the tracking page
  // constant.
  EXPECT_EQ(shell.targets, (std::vector<std::string>{folder.path() + "/Docs/manual.htm", app::kTrackingPageAddress}));

  form->ControlsForTests().aboutItem->trigger();
  const auto* about = form->findChild<AboutWindow*>();
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->isVisible());
  // The About window does not block the main window; OK hides it.
  EXPECT_FALSE(about->isModal());
  EXPECT_EQ(about->ControlsForTests().productLabel->text(), "Veltrim 1");
  EXPECT_EQ(about->ControlsForTests().versionLabel->text(), "Version 1.0.0");
  EXPECT_EQ(about->ControlsForTests().componentLabel->text(), "Tracking Component");
  EXPECT_EQ(about->ControlsForTests().noteLabel->text(), "The component does not connect to Quillmar!");
  about->ControlsForTests().okButton->click();
  EXPECT_FALSE(about->isVisible());
}

// Clicks the window where a user would: on whatever control lies at point (in the
// client area's coordinates), or on the bare client area.
void clickClientAt(MainWindow& window, QPoint point) {
  QWidget* client = window.centralWidget();
  // childAt gives the deepest child under the point, and with none the bare client area takes the
  // click. The point is mapped into the target's own coordinates.
  QWidget* under = client->childAt(point);
  QWidget* target = under != nullptr ? under : client;
  QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(client, point));
}

// The logo's tip names the page it opens, the one the settings give.
TEST_F(MainWindowTest, TheLogosTipNamesThePageOfTheSettings) {
  // A Page line appended to valid settings replaces the tracking page.
  writeSettings(std::string(kValidSettings) + "Page=http://tracking.example.net/map\r\n");
  ASSERT_TRUE(runInit());
  EXPECT_TRUE(form->ControlsForTests().Image1->toolTip().endsWith(QStringLiteral(": http://tracking.example.net/map")))
      << form->ControlsForTests().Image1->toolTip().toStdString();
}

// The logo's label used to stretch over the black between the picture and the
// logging box: a click there opened the tracking page.
TEST_F(MainWindowTest, OnlyTheLogoPictureOpensTheTrackingPage) {
  ASSERT_TRUE(runInit());  // the settings name no page: the live map
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  // The logo label is exactly its picture's device-independent size, so no part of it lies outside
  // the picture.
  EXPECT_EQ(form->ControlsForTests().Image1->size(),
            form->ControlsForTests().Image1->pixmap().deviceIndependentSize().toSize());
  const QRect picture = form->ControlsForTests().Image1->geometry();
  const QRect logging = form->ControlsForTests().chkLog->geometry();
  // Points 3 pixels right of the picture and 3 pixels left of the logging box must hit something
  // other than the logo and open nothing.
  for (const QPoint beside :
       {QPoint(picture.right() + 3, picture.center().y()), QPoint(logging.left() - 3, logging.center().y())}) {
    SCOPED_TRACE(beside.x());
    EXPECT_NE(form->centralWidget()->childAt(beside), form->ControlsForTests().Image1);
    clickClientAt(*form, beside);
  }
  EXPECT_TRUE(shell.targets.empty());
  clickClientAt(*form, picture.center());
  EXPECT_EQ(shell.targets, std::vector<std::string>{app::kTrackingPageAddress});
}

TEST_F(MainWindowTest, TheLoggingBoxStaysPutWhenTheTrackingLabelChanges) {
  ASSERT_TRUE(runInit());
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  const QRect before = form->ControlsForTests().chkLog->geometry();
  // Two triggers show both texts of the label. After each, the logging box keeps its first
  // geometry and the label stays inside the client area.
  for (int i = 0; i < 2; ++i) {
    form->ControlsForTests().trackingItem->trigger();
    QCoreApplication::processEvents();  // the layout follows the new text
    SCOPED_TRACE(form->ControlsForTests().Label22->text().toStdString());
    EXPECT_EQ(form->ControlsForTests().chkLog->geometry(), before);
    EXPECT_TRUE(form->centralWidget()->rect().contains(form->ControlsForTests().Label22->geometry()));
  }
}

// On a machine without a browser the box says where the manual (or the page) is.
TEST_F(MainWindowTest, WithoutABrowserTheBoxNamesTheManualsFile) {
  ASSERT_TRUE(runInit());  // the settings name no page: the live map
  test::MessageRecorder& messages = boxes;
  const std::string manual = folder.path() + "/Docs/manual.htm";
  // Asserts that the manual's path is absolute before it is matched in the box text.
  ASSERT_EQ(manual.front(), '/');
  for (const int failure : {platform::kShellFileNotFound, platform::kShellNoAssociation}) {
    SCOPED_TRACE(failure);
    // Both shell failures give the same pair of boxes: the manual first, then the tracking page.
    // Each box ends with where to open it by hand.
    shell.result = failure;
    messages.boxes.clear();
    form->ControlsForTests().manualItem->trigger();
    form->Image1_Click();
    ASSERT_EQ(messages.boxes.size(), 2u);
    EXPECT_EQ(messages.boxes[0].title, "Browser Unavailable");
    EXPECT_TRUE(messages.boxes[0].text.ends_with("\r\nYou can open it by hand: " + manual)) << messages.boxes[0].text;
    EXPECT_TRUE(
        messages.boxes[1].text.ends_with(std::string("\r\nYou can open it by hand: ") + app::kTrackingPageAddress))
        << messages.boxes[1].text;
  }
}

}  // namespace
}  // namespace veltrim::windows
