/*
 * Writes and reads the stick event text. AppendStickEvent adds one triple of kind, function code
 * and value, each field closed by a blank. ReadStickEvents cuts the text back into such triples
 * and converts the two numbers with the same separator.
 */
#include "joystick/StickEvents.h"

#include "base/NumericRules.h"

namespace veltrim::joystick {
namespace {

constexpr char kSeparator = ' ';

// Cuts the text before the next blank off text; false when no blank is left.
bool cutField(std::string_view& text, std::string_view& field) {
  const std::size_t blank = text.find(kSeparator);
  if (blank == std::string_view::npos) return false;
  field = text.substr(0, blank);
  // The blank itself is dropped too: "A 13 " gives the field "A" and leaves "13 ".
  text.remove_prefix(blank + 1);
  return true;
}

}  // namespace

void AppendStickEvent(std::string& text, char kind, std::int16_t function, std::optional<double> value,
                      std::string_view decimalSeparator) {
  text += kind;
  text += kSeparator;
  text += num::formatInteger(function);
  text += kSeparator;
  if (value) text += num::formatDouble(*value, decimalSeparator);
  text += kSeparator;
}

bool ReadStickEvents(std::string_view text, std::string_view decimalSeparator,
                     const std::function<void(const StickEvent&)>& carryOut) {
  while (!text.empty()) {
    std::string_view kind;
    std::string_view function;
    std::string_view value;
    // A text whose last event lacks a closing blank, such as a trailing "A 13", fails a cut and
    // returns false; the events before it were already handed on.
    if (!cutField(text, kind) || !cutField(text, function) || !cutField(text, value)) return false;
    StickEvent event;
    try {
      event.function = num::toInteger(num::parseNumber(function, decimalSeparator));
      event.value = num::toSingle(num::parseNumber(value, decimalSeparator));
    } catch (const num::RuntimeError&) {
      return false;
    }
    // An empty kind field (two blanks in a row) also becomes '\0'.
    event.kind = kind.size() == 1 ? kind.front() : '\0';
    carryOut(event);
  }
  return true;
}

float ButtonEventValue(std::int16_t state) { return static_cast<float>(state); }

}  // namespace veltrim::joystick
