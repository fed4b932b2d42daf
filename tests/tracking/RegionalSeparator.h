#pragma once
// The regional decimal separator for one test, the previous one put back after.
#include <string>

#include "base/NumericRules.h"

namespace veltrim::test {

class RegionalSeparator {
 public:
  explicit RegionalSeparator(std::string separator) : previous_(num::regionalDecimalSeparator()) {
    num::setRegionalDecimalSeparator(std::move(separator));
  }
  ~RegionalSeparator() { num::setRegionalDecimalSeparator(previous_); }
  RegionalSeparator(const RegionalSeparator&) = delete;
  RegionalSeparator& operator=(const RegionalSeparator&) = delete;

 private:
  std::string previous_;
};

}  // namespace veltrim::test
