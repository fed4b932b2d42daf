#include "windows/AboutWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "windows/Logo.h"

namespace veltrim::windows {

QString ProductTitle() { return QStringLiteral(VELTRIM_PRODUCT_NAME " ") + QString::number(VELTRIM_VERSION_MAJOR); }

QString VersionText() {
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
  productLabel = new QLabel(ProductTitle(), this);
  QFont big = productLabel->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.4);
  productLabel->setFont(big);
  versionLabel = new QLabel(VersionText(), this);
  componentLabel = new QLabel(QStringLiteral("Tracking Component"), this);
  noteLabel = new QLabel(QStringLiteral("The component does not connect to Quillmar!"), this);
  okButton = new QPushButton(QStringLiteral("OK"), this);
  okButton->setDefault(true);
  connect(okButton, &QPushButton::clicked, this, &QDialog::close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(logo, 0, Qt::AlignHCenter);
  for (QLabel* line : {productLabel, versionLabel, componentLabel, noteLabel})
    layout->addWidget(line, 0, Qt::AlignHCenter);
  layout->addSpacing(8);
  layout->addWidget(okButton, 0, Qt::AlignHCenter);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace veltrim::windows
