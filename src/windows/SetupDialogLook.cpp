#include "windows/SetupDialogLook.h"

#include <QWidget>
#include <limits>

#include "base/TextHelpers.h"

namespace veltrim::windows {
namespace {

constexpr std::int16_t kNoDecimals = 1;
constexpr std::int16_t kNoNegative = 0;

}  // namespace

void UseSetupDialogBackground(QWidget& widget) {
  QPalette colours = widget.palette();
  colours.setColor(QPalette::Window, kSetupDialogBackground);
  // Greyed-out captions stay readable on the grey-blue.
  colours.setColor(QPalette::Disabled, QPalette::WindowText, QColor(110, 110, 120));
  colours.setColor(QPalette::Disabled, QPalette::Text, QColor(110, 110, 120));
  widget.setPalette(colours);
  widget.setAutoFillBackground(true);
}

QString WholeNumberBoxText(const QString& text) {
  // Each change of the box runs its filter again, until the text stays.
  std::string current = text.toStdString();
  for (;;) {
    std::string filtered = base::FilterNumericText(current, kNoDecimals, kNoNegative);
    if (filtered == current) break;
    current = std::move(filtered);
  }
  const auto firstDigit = current.find_first_not_of('0');
  constexpr auto kLargest = std::numeric_limits<std::int32_t>::max();
  const std::string digits = firstDigit == std::string::npos ? "0" : current.substr(firstDigit);
  const std::string largest = std::to_string(kLargest);
  const bool tooLarge = digits.size() > largest.size() || (digits.size() == largest.size() && digits > largest);
  return tooLarge ? QString::number(kLargest) : QString::fromStdString(current);
}

QString AccelerationBoxText(const QString& text) {
  const bool number = !text.isEmpty() && !base::FilterNumericText(text.toStdString(), kNoDecimals, kNoNegative).empty();
  return number ? WholeNumberBoxText(text) : QStringLiteral("1");
}

}  // namespace veltrim::windows
