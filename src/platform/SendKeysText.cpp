#include "platform/SendKeysText.h"

#include <X11/keysym.h>

#include <array>
#include <cctype>
#include <charconv>

#include "platform/VirtualKeys.h"

namespace veltrim::platform {
namespace {

using Kind = KeyAction::Kind;

// The usual short names of send-keys notation, beside the key names.
struct Alias {
  std::string_view name;
  int vk;
};
constexpr std::array<Alias, 22> kAliases{{
    {"BS", 8},         {"BKSP", 8},         {"BREAK", 19},     {"ESC", 27},      {"PGUP", 33},      {"PGDN", 34},
    {"LEFT", 37},      {"UP", 38},          {"RIGHT", 39},     {"DOWN", 40},     {"PRTSC", 44},     {"INS", 45},
    {"DEL", 46},       {"SCROLLLOCK", 145}, {"MULTIPLY", 106}, {"ADD", 107},     {"SUBTRACT", 109}, {"DIVIDE", 111},
    {"CAPS LOCK", 20}, {"NUM LOCK", 144},   {"PAGEUP", 33},    {"PAGEDOWN", 34},
}};

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

bool isPrintableAscii(char c) { return c >= ' ' && c <= '~'; }

// The action of a name in braces: a key name, a short name, one letter (its key)
// or one other character (typed).
std::optional<KeyAction> actionOfName(std::string_view name) {
  if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) {
    return KeyAction{Kind::Key, keysymOfVirtualKey(std::toupper(static_cast<unsigned char>(name[0])))};
  }
  const VirtualKey* key = findVirtualKeyByName(name);
  if (key == nullptr) {
    for (const Alias& alias : kAliases) {
      if (sameName(alias.name, name)) key = findVirtualKey(alias.vk);
    }
  }
  if (key != nullptr) {
    if (key->mouseButton != 0) return KeyAction{Kind::Click, key->mouseButton};
    return KeyAction{Kind::Key, key->keysym};
  }
  if (name.size() == 1 && isPrintableAscii(name[0])) {
    return KeyAction{Kind::Type, static_cast<std::uint32_t>(static_cast<unsigned char>(name[0]))};
  }
  return std::nullopt;
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::optional<std::vector<KeyAction>> run() {
    if (!sequence(false) || pos_ != text_.size()) return std::nullopt;
    return std::move(actions_);
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::vector<KeyAction> actions_;

  bool atEnd() const { return pos_ >= text_.size(); }

  bool sequence(bool inGroup) {
    while (!atEnd()) {
      if (text_[pos_] == ')') return inGroup;
      if (!item()) return false;
    }
    return !inGroup;
  }

  // Modifiers, then one key or one group, with the modifiers held over it.
  bool item() {
    std::vector<std::uint32_t> held;
    while (!atEnd() && modifierOf(text_[pos_]) != 0) {
      held.push_back(modifierOf(text_[pos_]));
      actions_.push_back({Kind::Hold, held.back()});
      ++pos_;
    }
    if (atEnd()) return false;
    if (!group() && !key()) return false;
    for (auto it = held.rbegin(); it != held.rend(); ++it) actions_.push_back({Kind::Release, *it});
    return true;
  }

  static std::uint32_t modifierOf(char c) {
    switch (c) {
      case '+':
        return XK_Shift_L;
      case '^':
        return XK_Control_L;
      case '%':
        return XK_Alt_L;
      default:
        return 0;
    }
  }

  bool group() {
    if (text_[pos_] != '(') return false;
    ++pos_;
    if (!sequence(true) || atEnd()) return false;
    ++pos_;  // the closing parenthesis
    return true;
  }

  bool key() {
    const char c = text_[pos_];
    if (c == '{') return braced();
    if (c == '(' || c == ')' || c == '}') return false;
    ++pos_;
    if (c == '~') return add({Kind::Key, XK_Return}, 1);
    if (!isPrintableAscii(c)) return false;
    return add({Kind::Type, static_cast<std::uint32_t>(static_cast<unsigned char>(c))}, 1);
  }

  // "{name}" or "{name count}"; "{}}" is the closing brace itself.
  bool braced() {
    const std::size_t start = pos_ + 1;
    const std::size_t close = text_.find('}', start == text_.size() || text_[start] != '}' ? start : start + 1);
    if (close == std::string_view::npos) return false;
    pos_ = close + 1;
    const std::string_view body = text_.substr(start, close - start);
    if (const auto action = actionOfName(body)) return add(*action, 1);
    const std::size_t blank = body.rfind(' ');
    if (blank == std::string_view::npos) return false;
    const std::string_view digits = body.substr(blank + 1);
    int count = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return false;
    if (count > kMaxKeyRepeat) return false;
    const auto action = actionOfName(body.substr(0, blank));
    return action.has_value() && add(*action, count);
  }

  bool add(KeyAction action, int count) {
    if (action.code == 0) return false;
    for (int i = 0; i < count; ++i) actions_.push_back(action);
    return true;
  }
};

}  // namespace

std::optional<std::vector<KeyAction>> ParseSendKeys(std::string_view text) { return Parser(text).run(); }

}  // namespace veltrim::platform
