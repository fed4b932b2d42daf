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
  lblProduct = new QLabel(ProductTitle(), this);
  QFont big = lblProduct->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.4);
  lblProduct->setFont(big);
  lblVersion = new QLabel(VersionText(), this);
  lblComponent = new QLabel(QStringLiteral("Tracking Component"), this);
  lblNote = new QLabel(QStringLiteral("The component does not connect to Quillmar!"), this);
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setDefault(true);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(logo, 0, Qt::AlignHCenter);
  for (QLabel* line : {lblProduct, lblVersion, lblComponent, lblNote}) layout->addWidget(line, 0, Qt::AlignHCenter);
  layout->addSpacing(8);
  layout->addWidget(cmdOK, 0, Qt::AlignHCenter);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace veltrim::windows
