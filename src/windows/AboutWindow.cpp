/*
 * Builds the About dialog. It shows a logo, the product name in a larger bold font, the version, a
 * component line, a note, and an OK button that closes the dialog, all stacked in one centred
 * column. Every widget has the dialog as parent, and the layout fixes the dialog's size.
 */
#include "windows/AboutWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "windows/Logo.h"

namespace veltrim::windows {

// The product name followed by a blank and the major version number only.
QString ProductTitle() { return QStringLiteral(VELTRIM_PRODUCT_NAME " ") + QString::number(VELTRIM_VERSION_MAJOR); }

QString VersionText() {
  // Each arg fills the next placeholder in turn, giving major.minor.revision.
  return QStringLiteral("Version %1.%2.%3")
      .arg(VELTRIM_VERSION_MAJOR)
      .arg(VELTRIM_VERSION_MINOR)
      .arg(VELTRIM_VERSION_REVISION);
}

AboutWindow::AboutWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
  setWindowTitle(QStringLiteral("About " VELTRIM_PRODUCT_NAME));

  auto* logo = new QLabel(this);
  logo->setPixmap(VeltrimLogo(48));
  controls_.productLabel = new QLabel(ProductTitle(), this);
  QFont big = controls_.productLabel->font();
  big.setBold(true);
  // The bold font is 1.4 times the label's default point size.
  big.setPointSizeF(big.pointSizeF() * 1.4);
  controls_.productLabel->setFont(big);
  controls_.versionLabel = new QLabel(VersionText(), this);
  controls_.componentLabel = new QLabel(QStringLiteral("Tracking Component"), this);
  controls_.noteLabel = new QLabel(QStringLiteral("The component does not connect to Quillmar!"), this);
  controls_.okButton = new QPushButton(QStringLiteral("OK"), this);
  controls_.okButton->setDefault(true);
  connect(controls_.okButton, &QPushButton::clicked, this, &QDialog::close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(logo, 0, Qt::AlignHCenter);
  for (QLabel* line : {controls_.productLabel, controls_.versionLabel, controls_.componentLabel, controls_.noteLabel})
    layout->addWidget(line, 0, Qt::AlignHCenter);
  layout->addSpacing(8);
  layout->addWidget(controls_.okButton, 0, Qt::AlignHCenter);
  // The dialog takes the layout's size hint and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace veltrim::windows
